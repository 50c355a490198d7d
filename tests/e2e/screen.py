"""Screenshots of the X screen and the pixel questions the tests ask of them."""
import subprocess

BLACK = (0, 0, 0)
OVERLAY_GREY = (160, 160, 160)
CAPTION_YELLOW = (255, 255, 160)
# Every bubble colour has a blue byte of 167 to 253, and the glint and the flash are white;
# the caption (blue 160 at most, also where it is smoothed) and the grey overlay never reach it.
BUBBLE_MIN_BLUE = 167


class Shot:
    """One RGB screenshot, 8 bits per channel."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, left, top, right, bottom):
        left, top = max(0, left), max(0, top)
        right, bottom = min(self.width, right), min(self.height, bottom)
        rows = [self.data[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom)]
        return Shot(right - left, bottom - top, b"".join(rows))

    def points(self, predicate_name, value=None, region=None):
        """The (x, y) of pixels that are not black ('nonblack'), of one exact colour ('equal'),
        or bubble-coloured ('bubble'), within region (left, top, right, bottom)."""
        left, top, right, bottom = region or (0, 0, self.width, self.height)
        found = []
        row_bytes = self.width * 3
        for y in range(max(0, top), min(self.height, bottom)):
            row = self.data[y * row_bytes + left * 3:y * row_bytes + right * 3]
            if predicate_name == "nonblack":
                if not row.strip(b"\0"):
                    continue
                for x in range(0, len(row), 3):
                    if row[x] or row[x + 1] or row[x + 2]:
                        found.append((left + x // 3, y))
            elif predicate_name == "equal":
                needle = bytes(value)
                start = row.find(needle)
                while start >= 0:
                    if start % 3 == 0:
                        found.append((left + start // 3, y))
                        start = row.find(needle, start + 3)
                    else:
                        start = row.find(needle, start + 1)
            elif predicate_name == "bubble":
                blues = row[2::3]
                if max(blues, default=0) < BUBBLE_MIN_BLUE:
                    continue
                for x, blue in enumerate(blues):
                    if blue >= BUBBLE_MIN_BLUE:
                        found.append((left + x, y))
        return found

    def differs_from(self, other, region=None):
        a = self.crop(*region) if region else self
        b = other.crop(*region) if region else other
        return a.data != b.data


def take(window="root", env=None):
    """Screenshot of the whole screen, or of the X window with the given id; on the display of
    env when given. ImageMagick's import, not xwd: on a loaded machine every xwd shot of a
    nested screen showed a mirrored monitor some frames behind its source, and import's did not."""
    ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], capture_output=True, check=True,
                         timeout=30, env=env).stdout
    return parse_ppm(ppm)


def parse_ppm(ppm):
    """A Shot of an 8-bit binary PPM (ImageMagick's output)."""
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        if ppm[pos:pos + 1] == b"#":
            pos = ppm.index(b"\n", pos) + 1
            continue
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit PPM screenshot")
    width, height = int(fields[1]), int(fields[2])
    return Shot(width, height, ppm[pos + 1:pos + 1 + width * height * 3])


def components(points, reach=1):
    """Groups points into 8-connected components (neighbours within reach pixels); returns each
    component's bounding box (left, top, right, bottom), right and bottom inclusive, and size."""
    remaining = set(points)
    boxes = []
    while remaining:
        seed = remaining.pop()
        stack = [seed]
        left = right = seed[0]
        top = bottom = seed[1]
        size = 0
        while stack:
            x, y = stack.pop()
            size += 1
            left, right = min(left, x), max(right, x)
            top, bottom = min(top, y), max(bottom, y)
            for dx in range(-reach, reach + 1):
                for dy in range(-reach, reach + 1):
                    neighbour = (x + dx, y + dy)
                    if neighbour in remaining:
                        remaining.remove(neighbour)
                        stack.append(neighbour)
        boxes.append((left, top, right, bottom, size))
    return boxes


def merge_touching(boxes, gap=2):
    """Merges boxes that overlap or lie within gap pixels: a bubble whose outline another
    bubble's glint box cuts still counts once."""
    boxes = [list(b) for b in boxes]
    merged = True
    while merged:
        merged = False
        for i in range(len(boxes)):
            for j in range(i + 1, len(boxes)):
                a, b = boxes[i], boxes[j]
                if a[0] - gap <= b[2] and b[0] - gap <= a[2] and a[1] - gap <= b[3] and b[1] - gap <= a[3]:
                    boxes[i] = [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]), a[4] + b[4]]
                    del boxes[j]
                    merged = True
                    break
            if merged:
                break
    return [tuple(b) for b in boxes]


def bubbles(shot, region=None, min_size=6):
    """Bounding boxes of the bubbles seen in the shot (outline plus glint)."""
    boxes = merge_touching(components(shot.points("bubble", region=region)))
    return [b for b in boxes if b[4] >= min_size]
