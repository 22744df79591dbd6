#!/usr/bin/env python3
"""Draws the art of Quirlo de Luxe and writes it into res/.

The mascot, Quirlo, is a round orange creature with a curl on its head, big
eyes and blue shoes. The saver shows one picture per heading of travel, so
Quirlo walks towards each of them:

  QRLO2_SE.BMP  QRLO2_NE.BMP  QRLO2_NW.BMP  QRLO2_SW.BMP
      8-bit DIB files (40-byte header, no compression, a full 256-entry
      palette of their own), 96 x 80 pixels on black.
  quirlo.ico
      the program's icon: Quirlo's head, 32 x 32, 32-bit with alpha and an
      AND mask.
  invisible.cur
      the running saver's cursor: 32 x 32 monochrome, hot spot (0, 0), AND
      mask all ones, XOR mask all zeros, so it draws nothing.

Shapes are described by signed distances (negative inside) and sampled 4 x 4
times per pixel, so edges are smooth. The output is the same on every run.

  draw_art.py [--out DIR]     write the files (DIR defaults to res/)
  draw_art.py --check DIR     exit 1 when the files in DIR differ from what
                              this script draws
"""

import argparse
import functools
import math
import os
import struct
import sys

PICTURE_WIDTH = 96
PICTURE_HEIGHT = 80
ICON_SIZE = 32
SAMPLES = 4  # per pixel and axis

OUTLINE = (58, 31, 11)
BODY_LIGHT = (255, 214, 110)
BODY_DARK = (231, 128, 26)
CURL = (236, 146, 36)
BELLY = (255, 240, 200)
LEG = (70, 38, 14)
SHOE = (46, 108, 214)
SHOE_FAR = (34, 80, 168)
SHOE_SHINE = (132, 178, 245)
SOLE = (236, 236, 236)
EYE_WHITE = (255, 255, 255)
GLOVE = (246, 246, 240)
PUPIL = (20, 14, 10)
CHEEK = (255, 128, 142)


# ---- Shapes ------------------------------------------------------------------


class Shape:
    """A region given by its signed distance and a bounding box."""

    def __init__(self, distance, box):
        self.distance = distance
        self.box = box  # (x0, y0, x1, y1)

    def grown(self, amount):
        x0, y0, x1, y1 = self.box
        distance = self.distance
        return Shape(lambda x, y: distance(x, y) - amount,
                     (x0 - amount, y0 - amount, x1 + amount, y1 + amount))

    def joined(self, other):
        a, b = self.distance, other.distance
        box = (min(self.box[0], other.box[0]), min(self.box[1], other.box[1]),
               max(self.box[2], other.box[2]), max(self.box[3], other.box[3]))
        return Shape(lambda x, y: min(a(x, y), b(x, y)), box)

    def within(self, other):
        a, b = self.distance, other.distance
        return Shape(lambda x, y: max(a(x, y), b(x, y)), self.box)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry, degrees=0.0):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    small = min(rx, ry)

    def distance(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        # Not an exact distance, but close enough near the edge for a stroke.
        return (math.hypot(u / rx, v / ry) - 1.0) * small

    r = max(rx, ry)
    return Shape(distance, (cx - r, cy - r, cx + r, cy + r))


def segment_distance(x, y, ax, ay, bx, by):
    px, py, ex, ey = x - ax, y - ay, bx - ax, by - ay
    length = ex * ex + ey * ey
    t = 0.0 if length == 0 else max(0.0, min(1.0, (px * ex + py * ey) / length))
    return math.hypot(px - ex * t, py - ey * t)


def stroke(points, r):
    """A line of width 2r through the points, with round ends."""
    pairs = list(zip(points, points[1:]))

    def distance(x, y):
        return min(segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in pairs) - r

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(distance, (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r))


def arc(cx, cy, radius, start, end, r):
    """A stroke along a circle from angle start to end (degrees, y down)."""
    steps = 12
    points = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return stroke(points, r)


def spiral(cx, cy, r0, r1, start, turn, steps=28):
    points = []
    for i in range(steps + 1):
        t = i / steps
        a = start + turn * t
        radius = r0 + (r1 - r0) * t
        points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return points


# ---- Layers --------------------------------------------------------------------


class Layer:
    def __init__(self, shape, color, alpha=1.0):
        self.shape = shape
        self.color = color  # an (r, g, b) tuple or a function of (x, y)
        self.alpha = alpha

    def color_at(self, x, y):
        return self.color(x, y) if callable(self.color) else self.color


def outlined(layers, shape, color, width):
    """The shape filled with color over a dark rim of the given width."""
    if width > 0:
        layers.append(Layer(shape.grown(width), OUTLINE))
    layers.append(Layer(shape, color))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def body_shading(cx, cy, r):
    light_x, light_y = cx - r * 0.45, cy - r * 0.5

    def color(x, y):
        return mix(BODY_LIGHT, BODY_DARK, math.hypot(x - light_x, y - light_y) / (r * 1.7))

    return color


# ---- The mascot ------------------------------------------------------------------

# Two steps of a walk, facing right. Legs run from hip to ankle; a shoe is
# placed at its ankle, turned by its angle (positive: toe down).
POSES = {
    "stride": {
        "legs": [((41, 57), (33, 69)), ((52, 57), (60, 69))],
        "shoes": [((36, 72), 8), ((64, 71), -10)],
        "arm": ((33, 49), (22, 56)),
    },
    "passing": {
        "legs": [((42, 57), (44, 66)), ((51, 57), (52, 70))],
        "shoes": [((48, 69), 22), ((56, 73), 0)],
        "arm": ((59, 54), (70, 58)),
    },
}


def shoe(layers, ankle, degrees, near, width):
    x, y = ankle
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def at(u, v):  # shoe coordinates to figure coordinates
        return x + u * c - v * s, y + u * s + v * c

    cx, cy = at(3, 0)
    base = ellipse(cx, cy, 8.5, 4.6, degrees)
    outlined(layers, base, SHOE if near else SHOE_FAR, width)
    sx, sy = at(3, 3.2)
    layers.append(Layer(ellipse(sx, sy, 8.0, 1.5, degrees).within(base), SOLE))
    hx, hy = at(5, -2.0)
    layers.append(Layer(ellipse(hx, hy, 3.0, 1.2, degrees).within(base), SHOE_SHINE, 0.8))


def eye(layers, cx, cy, rx, ry, look, pupil, width):
    outlined(layers, ellipse(cx, cy, rx, ry), EYE_WHITE, width)
    px, py = cx + look[0] * (rx - pupil) * 0.75, cy + look[1] * (ry - pupil) * 0.75
    layers.append(Layer(circle(px, py, pupil), PUPIL))
    layers.append(Layer(circle(px - pupil * 0.35, py - pupil * 0.4, pupil * 0.36), EYE_WHITE))


def head(layers, look, width, detail=1.0):
    """The curl, the body with its belly, the eyes, cheek and smile. detail
    above 1 enlarges the eyes and thickens the smile for small sizes."""
    body_x, body_y, body_r = 46, 38, 23
    # The curl that gives Quirlo its name: up from the crown, then three
    # quarters of a turn, open enough that the outline keeps it readable.
    curl = [(44.5, 17.0), (44.0, 12.0)] + spiral(49.5, 9.0, 5.6, 2.9, math.pi * 1.08, 0.78 * 2 * math.pi)
    outlined(layers, stroke(curl, 1.15), CURL, width * 0.8)
    body = circle(body_x, body_y, body_r)
    outlined(layers, body, body_shading(body_x, body_y, body_r), width)
    layers.append(Layer(ellipse(53, 49, 14, 10.5).within(body.grown(-0.6)), BELLY, 0.9))
    eye(layers, 61.5, 30.5, 4.6 * detail, 6.6 * detail, look, 2.5 * detail, width)
    eye(layers, 51.0, 30.0, 6.0 * detail, 8.0 * detail, look, 3.1 * detail, width)
    layers.append(Layer(ellipse(61, 42.5 + 2 * (detail - 1), 3.6, 2.3), CHEEK, 0.65))
    layers.append(Layer(arc(55.5, 37.5 + 3 * (detail - 1), 6.0, 35, 105, 0.75 * detail), OUTLINE))


def mascot(pose_name, look, width=1.3):
    pose = POSES[pose_name]
    layers = []
    far_leg, near_leg = pose["legs"]
    far_shoe, near_shoe = pose["shoes"]
    layers.append(Layer(stroke(list(far_leg), 1.8), LEG))
    shoe(layers, far_shoe[0], far_shoe[1], False, width)
    layers.append(Layer(stroke(list(near_leg), 1.8), LEG))
    shoe(layers, near_shoe[0], near_shoe[1], True, width)
    head(layers, look, width)
    shoulder, hand = pose["arm"]
    outlined(layers, stroke([shoulder, hand], 2.4), BODY_DARK, width)
    outlined(layers, circle(hand[0], hand[1], 3.5), GLOVE, width)
    return layers


# ---- Rendering --------------------------------------------------------------------


def render(layers, width, height, to_figure):
    """Samples the layers; returns rows of (r, g, b, a) with straight alpha 0..1."""
    rows = []
    n = SAMPLES * SAMPLES
    offsets = [((i + 0.5) / SAMPLES, (j + 0.5) / SAMPLES) for j in range(SAMPLES) for i in range(SAMPLES)]
    for py in range(height):
        row = []
        for px in range(width):
            red = green = blue = cover = 0.0
            for ox, oy in offsets:
                fx, fy = to_figure(px + ox, py + oy)
                color, alpha = (0.0, 0.0, 0.0), 0.0
                for layer in layers:
                    x0, y0, x1, y1 = layer.shape.box
                    if fx < x0 or fx > x1 or fy < y0 or fy > y1:
                        continue
                    if layer.shape.distance(fx, fy) >= 0:
                        continue
                    paint = layer.color_at(fx, fy)
                    color = paint if alpha == 0 else mix(color, paint, layer.alpha)
                    alpha = alpha + (1.0 - alpha) * layer.alpha
                red += color[0] * alpha
                green += color[1] * alpha
                blue += color[2] * alpha
                cover += alpha
            if cover > 0:
                row.append((red / cover, green / cover, blue / cover, cover / n))
            else:
                row.append((0.0, 0.0, 0.0, 0.0))
        rows.append(row)
    return rows


def picture_transform(lean):
    """Canvas to figure coordinates: leaning the figure by `lean` degrees
    (positive leans forward, to the right) about its feet."""
    pivot_x, pivot_y = 48.0, 76.0
    c, s = math.cos(math.radians(lean)), math.sin(math.radians(lean))

    def to_figure(x, y):
        dx, dy = x - pivot_x, y - pivot_y
        # The inverse of a turn by `lean` (clockwise on a y-down canvas).
        return pivot_x + dx * c + dy * s, pivot_y - dx * s + dy * c

    return to_figure


# ---- Palette ------------------------------------------------------------------------


def on_black(rows):
    """Composites straight-alpha rows onto black, as 8-bit colours."""
    return [[tuple(int(round(channel * a)) for channel in (r, g, b)) for r, g, b, a in row] for row in rows]


def median_cut(colors, counts, boxes):
    """Splits the colours into at most `boxes` groups along their widest
    channel; returns the weighted mean colour of each group."""
    groups = [list(colors)]
    while len(groups) < boxes:
        best, best_range, best_channel = None, 0, 0
        for index, group in enumerate(groups):
            if len(group) < 2:
                continue
            for channel in range(3):
                values = [c[channel] for c in group]
                spread = max(values) - min(values)
                if spread > best_range:
                    best, best_range, best_channel = index, spread, channel
        if best is None:
            break
        group = sorted(groups.pop(best), key=lambda c: (c[best_channel], c))
        total = sum(counts[c] for c in group)
        half, running, cut = total / 2, 0, 1
        for i, c in enumerate(group):
            running += counts[c]
            if running >= half:
                cut = min(max(i + 1, 1), len(group) - 1)
                break
        groups.append(group[:cut])
        groups.append(group[cut:])
    palette = []
    for group in groups:
        weight = sum(counts[c] for c in group)
        palette.append(tuple(int(round(sum(c[k] * counts[c] for c in group) / weight)) for k in range(3)))
    return palette


def build_palette(pixels):
    """Black first, then up to 255 colours for the rest; every pixel's index."""
    counts = {}
    for row in pixels:
        for color in row:
            counts[color] = counts.get(color, 0) + 1
    others = sorted(c for c in counts if c != (0, 0, 0))
    if len(others) <= 255:
        palette = [(0, 0, 0)] + others
    else:
        palette = [(0, 0, 0)] + sorted(set(median_cut(others, counts, 255)))
    nearest = {}
    for color in counts:
        nearest[color] = min(range(len(palette)),
                             key=lambda i: sum((palette[i][k] - color[k]) ** 2 for k in range(3)))
    indices = [[nearest[color] for color in row] for row in pixels]
    return palette, indices


# ---- Files --------------------------------------------------------------------------


def dib_bmp(palette, indices):
    """An 8-bit DIB file: file header, 40-byte info header, 256 palette
    entries, rows bottom-up padded to four bytes."""
    height, width = len(indices), len(indices[0])
    stride = (width + 3) // 4 * 4
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    table += b"\0" * (4 * (256 - len(palette)))
    bits = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(indices))
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return header + info + table + bits


def icon_file(rows):
    """A one-image .ico: 32-bit pixels with straight alpha, and the AND mask
    that readers without alpha use."""
    size = len(rows)
    pixels = b""
    mask = b""
    for row in reversed(rows):
        bits = 0
        for x, (r, g, b, a) in enumerate(row):
            alpha = int(round(a * 255))
            if alpha == 0:
                pixels += b"\0\0\0\0"
                bits |= 1 << (size - 1 - x)
            else:
                pixels += struct.pack("<BBBB", int(round(b)), int(round(g)), int(round(r)), alpha)
        mask += bits.to_bytes(size // 8, "big") + b"\0" * ((4 - size // 8 % 4) % 4)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def invisible_cursor():
    """A one-image .cur, 32 x 32 monochrome: XOR all zeros, AND all ones."""
    size = 32
    row_bytes = 4
    xor = b"\0" * (row_bytes * size)
    and_mask = b"\xff" * (row_bytes * size)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 1, 0, len(xor) + len(and_mask), 0, 0, 2, 0)
    image = info + palette + xor + and_mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, 0, 0, len(image), 6 + 16)
    return directory + entry + image


# ---- The art --------------------------------------------------------------------------

# Heading: (file, pose, where the eyes look, mirrored, lean in degrees).
# East-bound Quirlo faces right; west-bound it is mirrored. Walking down it
# leans forward and looks down, walking up it leans back and looks up.
HEADINGS = [
    ("QRLO2_SE.BMP", "stride", (0.75, 0.65), False, 5.0),
    ("QRLO2_NE.BMP", "passing", (0.75, -0.65), False, -4.0),
    ("QRLO2_NW.BMP", "passing", (0.75, -0.65), True, -4.0),
    ("QRLO2_SW.BMP", "stride", (0.75, 0.65), True, 5.0),
]


@functools.lru_cache(maxsize=None)
def east_bound(pose, look, lean):
    return render(mascot(pose, look), PICTURE_WIDTH, PICTURE_HEIGHT, picture_transform(lean))


def draw_picture(pose, look, mirror, lean):
    rows = east_bound(pose, look, lean)
    if mirror:
        # West-bound Quirlo is the east-bound one seen in a mirror, pixel for pixel.
        rows = [list(reversed(row)) for row in rows]
    palette, indices = build_palette(on_black(rows))
    return dib_bmp(palette, indices)


def draw_icon():
    layers = []
    head(layers, (0.7, 0.25), 2.0, detail=1.15)
    # The head (figure y 3 to 61 with the curl) fills the icon's height.
    scale = 1.9
    return icon_file(render(layers, ICON_SIZE, ICON_SIZE,
                            lambda x, y: (47 + (x - ICON_SIZE / 2) * scale, 33 + (y - ICON_SIZE / 2) * scale)))


def all_files():
    files = {name: draw_picture(pose, look, mirror, lean) for name, pose, look, mirror, lean in HEADINGS}
    files["quirlo.ico"] = draw_icon()
    files["invisible.cur"] = invisible_cursor()
    return files


def main():
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")
    parser = argparse.ArgumentParser(description="Draws the art of Quirlo de Luxe.")
    parser.add_argument("--out", default=default_out, help="folder to write into (default: res/)")
    parser.add_argument("--check", metavar="DIR", help="compare with the files in DIR instead of writing")
    args = parser.parse_args()
    files = all_files()
    if args.check:
        stale = []
        for name, data in sorted(files.items()):
            path = os.path.join(args.check, name)
            try:
                with open(path, "rb") as existing:
                    same = existing.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(name)
        if stale:
            print("out of date (run tools/art/draw_art.py): " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0
    os.makedirs(args.out, exist_ok=True)
    for name, data in sorted(files.items()):
        with open(os.path.join(args.out, name), "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
