"""Screenshots of an X window or screen as 8-bit RGB. xwd reads the pixels: it costs a fifth of
the processor time of ImageMagick's import, and the tests take a shot at every step of a poll.

    width, height, rgb = x_shot.grab(env, window="root")     window: "root" or an X window id
"""
import struct
import subprocess

# The XWD header: 25 big-endian 32-bit fields, the window's name after them, then the colour map.
HEADER = struct.Struct(">25I")
ZPIXMAP = 2
LSB_FIRST = 0


def grab(env=None, window="root"):
    """(width, height, RGB bytes) of the window, on the display of env (this process's when None)."""
    argv = ["xwd", "-silent"] + (["-root"] if str(window) == "root" else ["-id", str(window)])
    data = subprocess.run(argv, env=env, capture_output=True, check=True, timeout=30).stdout
    return parse_xwd(data)


def parse_xwd(data):
    (header_size, _version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit, _bit_order,
     _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_per_rgb,
     _entries, colours, *_window) = HEADER.unpack_from(data)
    if (pixmap_format, depth) != (ZPIXMAP, 24) or bits_per_pixel not in (24, 32) or (
            red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        raise ValueError("not a 24-bit true-colour screenshot: format %d, depth %d, %d bits per pixel"
                         % (pixmap_format, depth, bits_per_pixel))
    start = header_size + 12 * colours
    rows = data[start:start + bytes_per_line * height]
    if len(rows) < bytes_per_line * height:
        raise ValueError("the screenshot ends early")
    step = bits_per_pixel // 8
    if bytes_per_line != step * width:
        rows = b"".join(rows[y * bytes_per_line:y * bytes_per_line + step * width] for y in range(height))
    # A pixel is 3 or 4 bytes of one word, red in bits 16 to 23: in memory B, G, R (and one
    # unused) when the low byte comes first.
    def at(byte):
        return byte if byte_order == LSB_FIRST else step - 1 - byte
    rgb = bytearray(3 * width * height)
    rgb[0::3] = rows[at(2)::step]
    rgb[1::3] = rows[at(1)::step]
    rgb[2::3] = rows[at(0)::step]
    return width, height, bytes(rgb)
