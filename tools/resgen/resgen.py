#!/usr/bin/env python3
"""Build-time image generator: turns the text pixel art of res/art into the
.bmp and .ico files that the resource script includes.

    resgen.py ART.txt OUT.bmp|OUT.ico

An art file holds, one statement a line ('#' starts a comment line):
    palette standard|info     the 16-colour palette (info: silver and grey swapped)
    size W H                  picture size, needed only when the picture is composed
    fill COLOUR               colour of every pixel not drawn otherwise
    legend CHAR COLOUR        what a character in the rows stands for ('bubble': the
                              colour given by the 'place' that stamps the box)
    pixels ... end            the whole picture, rows from the top
    box ... end               a box stamped by 'place' statements
    place COLOUR X Y          stamp the box with its top-left corner at (X, Y)
"""
import struct
import sys

# (name, red, green, blue) in palette index order.
STANDARD_PALETTE = [
    ("black", 0, 0, 0), ("maroon", 128, 0, 0), ("darkgreen", 0, 128, 0),
    ("olive", 128, 128, 0), ("navy", 0, 0, 128), ("purple", 128, 0, 128),
    ("teal", 0, 128, 128), ("silver", 192, 192, 192), ("grey", 128, 128, 128),
    ("red", 255, 0, 0), ("green", 0, 255, 0), ("yellow", 255, 255, 0),
    ("blue", 0, 0, 255), ("magenta", 255, 0, 255), ("cyan", 0, 255, 255),
    ("white", 255, 255, 255),
]


def Palette(kind):
    palette = list(STANDARD_PALETTE)
    if kind == "info":
        palette[7], palette[8] = palette[8], palette[7]
    elif kind != "standard":
        raise ValueError(f"unknown palette {kind!r}")
    return palette


class ArtError(Exception):
    pass


def ParseArt(text, name):
    """Returns (palette, rows of palette indices)."""
    palette = None
    width = height = None
    fill = None
    legend = {}
    pixels = None
    box = None
    places = []
    lines = text.splitlines()
    i = 0

    def ReadRows():
        nonlocal i
        rows = []
        while i < len(lines) and lines[i].strip() != "end":
            rows.append(lines[i].rstrip())
            i += 1
        if i == len(lines):
            raise ArtError(f"{name}: rows without 'end'")
        i += 1
        if not rows or any(len(r) != len(rows[0]) for r in rows):
            raise ArtError(f"{name}: rows of unequal length")
        return rows

    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            continue
        word, *args = line.split()
        if word == "palette":
            palette = Palette(args[0])
        elif word == "size":
            width, height = int(args[0]), int(args[1])
        elif word == "fill":
            fill = args[0]
        elif word == "legend":
            if len(args[0]) != 1:
                raise ArtError(f"{name}: legend key must be one character")
            legend[args[0]] = args[1]
        elif word == "pixels":
            pixels = ReadRows()
        elif word == "box":
            box = ReadRows()
        elif word == "place":
            places.append((args[0], int(args[1]), int(args[2])))
        else:
            raise ArtError(f"{name}: unknown statement {word!r}")

    if palette is None:
        raise ArtError(f"{name}: no palette")
    index_of = {entry[0]: n for n, entry in enumerate(palette)}

    def Index(colour):
        if colour not in index_of:
            raise ArtError(f"{name}: unknown colour {colour!r}")
        return index_of[colour]

    def Lookup(ch, bubble=None):
        if ch not in legend:
            raise ArtError(f"{name}: character {ch!r} not in the legend")
        colour = legend[ch]
        if colour == "bubble":
            if bubble is None:
                raise ArtError(f"{name}: 'bubble' colour outside a box")
            colour = bubble
        return Index(colour)

    if pixels is not None:
        image = [[Lookup(ch) for ch in row] for row in pixels]
    else:
        if width is None or fill is None or box is None:
            raise ArtError(f"{name}: a composed picture needs size, fill and box")
        image = [[Index(fill)] * width for _ in range(height)]
        for colour, x0, y0 in places:
            if x0 < 0 or y0 < 0 or x0 + len(box[0]) > width or y0 + len(box) > height:
                raise ArtError(f"{name}: box at ({x0}, {y0}) leaves the picture")
            for dy, row in enumerate(box):
                for dx, ch in enumerate(row):
                    image[y0 + dy][x0 + dx] = Lookup(ch, colour)
    return palette, image


def PackRows(image, bits):
    """Bottom-up rows, left pixel in the high bits, each row padded to 4 bytes."""
    out = bytearray()
    for row in reversed(image):
        packed = bytearray()
        if bits == 4:
            for x in range(0, len(row), 2):
                right = row[x + 1] if x + 1 < len(row) else 0
                packed.append(row[x] << 4 | right)
        else:  # 1 bit per pixel
            for x in range(0, len(row), 8):
                byte = 0
                for b, value in enumerate(row[x:x + 8]):
                    byte |= (value & 1) << (7 - b)
                packed.append(byte)
        packed.extend(b"\0" * (-len(packed) % 4))
        out += packed
    return bytes(out)


def InfoHeader(width, height, image_size):
    # BITMAPINFOHEADER: no compression, resolution and colour counts 0.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 0, 0)


def PaletteBytes(palette):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for _, r, g, b in palette)


def MakeBmp(palette, image):
    width, height = len(image[0]), len(image)
    bits = PackRows(image, 4)
    dib = InfoHeader(width, height, len(bits)) + PaletteBytes(palette) + bits
    offset = 14 + 40 + 64
    return struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, offset) + dib


def MakeIco(palette, image):
    width, height = len(image[0]), len(image)
    if width != 16 or height != 16:
        raise ArtError("the icon must be 16 x 16")
    xor = PackRows(image, 4)
    mask = PackRows([[0] * width for _ in range(height)], 1)  # fully opaque
    data = InfoHeader(width, 2 * height, len(xor) + len(mask)) + PaletteBytes(palette) + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    # The colour count is copied into the group resource as it stands, so it says 16.
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(data), 6 + 16)
    return directory + entry + data


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, target = argv[1], argv[2]
    try:
        with open(source, encoding="utf-8") as f:
            palette, image = ParseArt(f.read(), source)
        if target.endswith(".bmp"):
            data = MakeBmp(palette, image)
        elif target.endswith(".ico"):
            data = MakeIco(palette, image)
        else:
            raise ArtError(f"{target}: output must be .bmp or .ico")
    except (ArtError, ValueError, IndexError) as e:
        sys.stderr.write(f"resgen: {e}\n")
        return 1
    with open(target, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
