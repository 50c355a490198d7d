"""Screenshots as (width, height, RGB bytes), as the Linux harnesses take them: one pixel, and
the pixels that are not black."""


def pixel(shot, x, y):
    width, _, rgb = shot
    i = (y * width + x) * 3
    return rgb[i], rgb[i + 1], rgb[i + 2]


def lit_pixels(shot, box=None):
    """The non-black pixels as (x, y), within box (left, top, right, bottom) when given."""
    width, height, rgb = shot
    left, top, right, bottom = box or (0, 0, width, height)
    found = []
    for y in range(max(top, 0), min(bottom, height)):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        if not row.strip(b"\0"):
            continue
        for x in range(max(left, 0), min(right, width)):
            if row[3 * x] or row[3 * x + 1] or row[3 * x + 2]:
                found.append((x, y))
    return found
