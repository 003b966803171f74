#!/usr/bin/env python3
"""Draws Ardenta's pictures into resources/images.

Standard library only. Every shape is a signed distance function in logical
(1x) pixels; a picture is rendered once at 1x as NAME.png and once at 2x as
NAME@2x.png, which Qt picks on high-DPI screens. The output is deterministic, so
running the script again without changes leaves the files as they are.

Usage: tools/make_artwork.py [output folder [picture names...]]
Without arguments it writes every picture into resources/images, rewrites
resources/ardenta.qrc to match and writes the program's icon for the desktop's
icon theme into resources/icons/hicolor (PNG in every theme size and SVG).
"""

import math
import os
import struct
import sys
import zlib

# Palette.
DARK_RED = (128, 0, 0)
TEAL = (0, 128, 128)
DARK_ORANGE = (192, 64, 0)
WHITE = (255, 255, 255)
PAPER = (252, 250, 243)
INK = (48, 48, 48)
# The fixed background of the windows under a dark theme (at its lightest),
# and the ink and the title's reds that read on it as INK and the reds do on
# the light one.
DARK_BACKGROUND = (53, 53, 53)
LIGHT_INK = (212, 212, 212)
LIGHT_RED = (255, 150, 140)
SOFT_RED = (255, 120, 110)
DARK_TEAL = (30, 66, 66)
GREY = (128, 128, 128)
LIGHT_GREY = (205, 205, 205)
LIGHT_TEAL = (200, 232, 232)
PALE_TEAL = (228, 242, 242)
FOLDER = (240, 176, 80)
FOLDER_LIGHT = (252, 208, 120)
YELLOW = (255, 204, 40)
BRONZE_LIGHT = (240, 192, 120)
BRONZE = (205, 127, 50)
BRONZE_DARK = (128, 72, 24)


# ---------------------------------------------------------------- PNG output

def write_png(path, width, height, rgba):
    """rgba: bytes, 4 per pixel, rows top to bottom."""
    opaque = all(rgba[i] == 255 for i in range(3, len(rgba), 4))
    if opaque:
        pixels = bytearray()
        for i in range(0, len(rgba), 4):
            pixels += rgba[i:i + 3]
        stride, colour_type = width * 3, 2
    else:
        pixels, stride, colour_type = rgba, width * 4, 6
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += pixels[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------- shapes
# A shape is (sdf, bbox): sdf(x, y) is negative inside, in logical pixels;
# bbox = (x0, y0, x1, y1) bounds the inside.

def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    def sdf(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(dx, dy)
        g = math.hypot(dx / rx, dy / ry)
        if g < 1e-9:
            return -min(rx, ry)
        return k * (k - 1.0) / g
    return sdf, (cx - rx, cy - ry, cx + rx, cy + ry)


def rect(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return sdf, (x0, y0, x1, y1)


def polygon(points):
    pts = list(points)
    n = len(pts)

    def sdf(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = (wx * ex + wy * ey) / (ex * ex + ey * ey)
            t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
            d = (wx - ex * t) ** 2 + (wy - ey * t) ** 2
            if d < best:
                best = d
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        d = math.sqrt(best)
        return -d if inside else d
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return sdf, (min(xs), min(ys), max(xs), max(ys))


def polyline(points, width):
    """A stroke through the points with round ends and joints."""
    segs = []
    pts = list(points)
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        ex, ey = bx - ax, by - ay
        ll = ex * ex + ey * ey or 1e-12
        segs.append((ax, ay, ex, ey, ll))
    half = width / 2

    def sdf(x, y):
        best = float("inf")
        for ax, ay, ex, ey, ll in segs:
            wx, wy = x - ax, y - ay
            t = (wx * ex + wy * ey) / ll
            t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
            d = (wx - ex * t) ** 2 + (wy - ey * t) ** 2
            if d < best:
                best = d
        return math.sqrt(best) - half
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return sdf, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)


def line(x0, y0, x1, y1, width):
    return polyline([(x0, y0), (x1, y1)], width)


def arc_points(cx, cy, rx, ry, a0, a1, steps=None):
    """Points on an ellipse arc; angles in degrees, counter-clockwise on screen."""
    if steps is None:
        steps = max(4, int(abs(a1 - a0) / 8))
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return out


def union(*shapes):
    fns = [s[0] for s in shapes]
    boxes = [s[1] for s in shapes]
    return (lambda x, y: min(f(x, y) for f in fns)), (
        min(b[0] for b in boxes), min(b[1] for b in boxes),
        max(b[2] for b in boxes), max(b[3] for b in boxes))


def intersect(a, b):
    fa, fb = a[0], b[0]
    ba, bb = a[1], b[1]
    return (lambda x, y: max(fa(x, y), fb(x, y))), (
        max(ba[0], bb[0]), max(ba[1], bb[1]), min(ba[2], bb[2]), min(ba[3], bb[3]))


def subtract(a, b):
    fa, fb = a[0], b[0]
    return (lambda x, y: max(fa(x, y), -fb(x, y))), a[1]


def outline(shape, width):
    f = shape[0]
    b = shape[1]
    h = width / 2
    return (lambda x, y: abs(f(x, y)) - h), (b[0] - h, b[1] - h, b[2] + h, b[3] + h)


def offset(shape, dx, dy):
    f = shape[0]
    b = shape[1]
    return (lambda x, y: f(x - dx, y - dy)), (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy)


def rotate(shape, degrees, cx, cy):
    """Turns the shape clockwise on screen around (cx, cy)."""
    f = shape[0]
    b = shape[1]
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)

    def sdf(x, y):
        dx, dy = x - cx, y - cy
        return f(cx + dx * c + dy * s, cy - dx * s + dy * c)
    corners = [(b[0], b[1]), (b[2], b[1]), (b[0], b[3]), (b[2], b[3])]
    turned = [(cx + (px - cx) * c - (py - cy) * s, cy + (px - cx) * s + (py - cy) * c)
              for px, py in corners]
    return sdf, (min(p[0] for p in turned), min(p[1] for p in turned),
                 max(p[0] for p in turned), max(p[1] for p in turned))


def turn_point(px, py, degrees, cx, cy):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return cx + (px - cx) * c - (py - cy) * s, cy + (px - cx) * s + (py - cy) * c


# ---------------------------------------------------------------- paints

def _rgba(colour):
    if len(colour) == 3:
        return (colour[0], colour[1], colour[2], 255)
    return tuple(colour)


def _mix(stops, t):
    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            u = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
            return tuple(c0[i] + (c1[i] - c0[i]) * u for i in range(4))
    return stops[-1][1]


def linear(x0, y0, x1, y1, *stops):
    """stops: (position 0..1, colour) pairs."""
    st = [(t, _rgba(c)) for t, c in stops]
    ex, ey = x1 - x0, y1 - y0
    ll = ex * ex + ey * ey
    return lambda x, y: _mix(st, ((x - x0) * ex + (y - y0) * ey) / ll)


def radial(cx, cy, r, *stops):
    st = [(t, _rgba(c)) for t, c in stops]
    return lambda x, y: _mix(st, math.hypot(x - cx, y - cy) / r)


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, width, height, scale, background=None):
        self.width, self.height, self.scale = width, height, scale
        self.w, self.h = int(round(width * scale)), int(round(height * scale))
        self.px = [0.0] * (self.w * self.h * 4)  # premultiplied, 0..1
        if background is not None:
            self.fill(rect(0, 0, width, height), background)

    def fill(self, shape, paint, alpha=1.0, soft=1.0):
        """soft: width of the edge ramp in device pixels; more is a blur."""
        sdf, (bx0, by0, bx1, by1) = shape
        s = self.scale
        margin = soft / s + 1.0 / s
        x0 = max(0, int(math.floor((bx0 - margin) * s)))
        y0 = max(0, int(math.floor((by0 - margin) * s)))
        x1 = min(self.w, int(math.ceil((bx1 + margin) * s)))
        y1 = min(self.h, int(math.ceil((by1 + margin) * s)))
        solid = None if callable(paint) else tuple(c / 255.0 for c in _rgba(paint))
        px = self.px
        for py in range(y0, y1):
            y = (py + 0.5) / s
            row = py * self.w
            for pxx in range(x0, x1):
                x = (pxx + 0.5) / s
                cov = 0.5 - sdf(x, y) * s / soft
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                if solid is None:
                    c = paint(x, y)
                    r, g, b, a = c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0
                else:
                    r, g, b, a = solid
                a *= cov * alpha
                if a <= 0.0:
                    continue
                i = (row + pxx) * 4
                k = 1.0 - a
                px[i] = r * a + px[i] * k
                px[i + 1] = g * a + px[i + 1] * k
                px[i + 2] = b * a + px[i + 2] * k
                px[i + 3] = a + px[i + 3] * k

    def shadow(self, shape, dx, dy, blur, alpha=0.3):
        self.fill(offset(shape, dx, dy), (0, 0, 0), alpha=alpha, soft=blur * self.scale)

    def rgba_bytes(self):
        out = bytearray(self.w * self.h * 4)
        px = self.px
        for i in range(0, len(px), 4):
            a = px[i + 3]
            if a <= 0.0:
                continue
            out[i] = min(255, int(px[i] / a * 255 + 0.5))
            out[i + 1] = min(255, int(px[i + 1] / a * 255 + 0.5))
            out[i + 2] = min(255, int(px[i + 2] / a * 255 + 0.5))
            out[i + 3] = min(255, int(a * 255 + 0.5))
        return out


# ---------------------------------------------------------------- stroke font
# Glyph strokes in units where the capital height is 10, y pointing up from
# the baseline. Only the characters the pictures use.

def _up(points):
    # arc_points works in screen orientation; glyphs are defined y-up.
    return [(x, -y) for x, y in points]


def _arc(cx, cy, r, a0, a1, ry=None):
    return _up(arc_points(cx, -cy, r, r if ry is None else ry, a0, a1))


GLYPHS = {
    "A": (8.0, [[(0, 0), (4, 10), (8, 0)], [(1.5, 3.6), (6.5, 3.6)]]),
    "r": (4.8, [[(0, 0), (0, 7)], _arc(3.6, 3.6, 3.6, 180, 80)]),
    "d": (7.0, [_arc(3.5, 3.5, 3.5, 0, 360, ry=3.5), [(7, 0), (7, 10)]]),
    "e": (7.0, [[(0.3, 3.6), (7, 3.6)] + _arc(3.5, 3.5, 3.5, 0, 315)]),
    "n": (6.5, [[(0, 0), (0, 7)], _arc(3.25, 3.6, 3.25, 180, 0) + [(6.5, 0)]]),
    "t": (4.4, [[(1.6, 9.4), (1.6, 1.6)] + _arc(3.2, 1.6, 1.6, 180, 290), [(0, 7), (4.4, 7)]]),
    "a": (7.0, [_arc(3.5, 3.5, 3.5, 0, 360), [(7, 7), (7, 0)]]),
    "©": (10.0, [_arc(5, 5, 5, 0, 360), _arc(5, 5, 2.4, 40, 320)]),
    "2": (6.4, [_arc(3.2, 7, 3.0, 165, -35) + [(0, 0), (6.4, 0)]]),
    "0": (6.4, [_arc(3.2, 5, 3.2, 0, 360, ry=5)]),
    "6": (6.4, [_arc(3.2, 3.1, 3.1, 0, 360), _arc(6.3, 3.1, 6.2, 92, 180)]),
    " ": (3.2, []),
}
LETTER_GAP = 2.2


def text_width(text, cap):
    units = sum(GLYPHS[c][0] for c in text) + LETTER_GAP * (len(text) - 1)
    return units * cap / 10.0


def text_shape(text, x, baseline, cap, weight=0.14, squash=1.0, italic=0.0):
    """The text as one shape; squash shrinks it vertically (text lying flat),
    italic slants it (x offset per unit of height)."""
    k = cap / 10.0
    strokes = []
    pen = 0.0
    for c in text:
        width, paths = GLYPHS[c]
        for path in paths:
            strokes.append(polyline(
                [(x + (pen + gx + gy * italic) * k, baseline - gy * k * squash) for gx, gy in path],
                cap * weight))
        pen += width + LETTER_GAP
    return union(*strokes)


def centred_text(text, cx, baseline, cap, **kw):
    return text_shape(text, cx - text_width(text, cap) / 2, baseline, cap, **kw)


# ---------------------------------------------------------------- pieces

def document(c, x0, y0, x1, y1, fold, edge, width, fill=PAPER, fold_fill=LIGHT_TEAL):
    body = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    c.fill(body, fill)
    c.fill(polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]), fold_fill)
    c.fill(outline(body, width), edge)
    c.fill(outline(polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]), width * 0.8), edge)
    return body


def bars(c, x0, base, width, gap, heights, colours):
    for i, (h, col) in enumerate(zip(heights, colours)):
        x = x0 + i * (width + gap)
        shade = tuple(min(255, v + 60) for v in col)
        c.fill(rect(x, base - h, x + width, base, radius=min(1.0, width / 6)),
               linear(x, 0, x + width, 0, (0, shade), (1, col)))


def folder(c, x0, y0, x1, y1, lid_lift, edge_width, contents=None):
    """An open folder: back with a tab, front leaf tilted open; contents()
    draws what sticks out of it, between the back and the front leaf."""
    tab = (x1 - x0) * 0.35
    back = polygon([(x0, y0), (x0 + tab, y0), (x0 + tab + (y1 - y0) * 0.08, y0 + (y1 - y0) * 0.12),
                    (x1 - (x1 - x0) * 0.08, y0 + (y1 - y0) * 0.12), (x1 - (x1 - x0) * 0.08, y1), (x0, y1)])
    c.fill(back, linear(0, y0, 0, y1, (0, FOLDER), (1, (214, 140, 50))))
    c.fill(outline(back, edge_width), DARK_ORANGE)
    paper_top = y0 + (y1 - y0) * 0.2
    c.fill(rect(x0 + (x1 - x0) * 0.12, paper_top, x1 - (x1 - x0) * 0.16, y1), WHITE)
    if contents is not None:
        contents()
    front = polygon([(x0 + (x1 - x0) * 0.16, y0 + lid_lift), (x1, y0 + lid_lift), (x1 - (x1 - x0) * 0.1, y1),
                     (x0, y1)])
    c.fill(front, linear(0, y0 + lid_lift, 0, y1, (0, FOLDER_LIGHT), (1, FOLDER)))
    c.fill(outline(front, edge_width), DARK_ORANGE)


def paper_roll(c, cx, cy, length, radius, degrees, colour, line_colour, bands=()):
    """A rolled sheet lying at the angle; the right end shows the spiral."""
    body = rotate(rect(cx - length / 2, cy - radius, cx + length / 2, cy + radius), degrees, cx, cy)
    a = math.radians(degrees)
    nx, ny = -math.sin(a), math.cos(a)  # across the roll, towards its lower side
    light = tuple(min(255, v + 30) for v in colour)
    dark = tuple(max(0, v - 60) for v in colour)
    shading = linear(cx - nx * radius, cy - ny * radius, cx + nx * radius, cy + ny * radius,
                     (0, colour), (0.3, light), (1, dark))
    c.shadow(body, 2, 3, 3, 0.25)
    c.fill(body, shading)
    for t, width, band in bands:
        bx = cx + math.cos(a) * length * (t - 0.5)
        by = cy + math.sin(a) * length * (t - 0.5)
        c.fill(intersect(rotate(rect(bx - width / 2, by - radius - 1, bx + width / 2, by + radius + 1),
                                degrees, bx, by), body), band)
    c.fill(outline(body, 0.8), line_colour)
    ex = cx + math.cos(a) * length / 2
    ey = cy + math.sin(a) * length / 2
    end = rotate(ellipse(ex, ey, radius * 0.42, radius), degrees, ex, ey)
    c.fill(end, light)
    c.fill(outline(end, 0.8), line_colour)
    for f in (0.62, 0.3):
        c.fill(outline(rotate(ellipse(ex + math.cos(a) * radius * 0.05 * (1 - f),
                                      ey + math.sin(a) * radius * 0.05 * (1 - f),
                                      radius * 0.42 * f, radius * f), degrees, ex, ey), 0.7), line_colour)


def flame(c, cx, base, width, height):
    """A tongue of fire: round bottom, pointed top."""
    r = width / 2
    tip = (cx + width * 0.15, base - height)
    shape = union(circle(cx, base - r, r),
                  polygon([(cx - r * 0.98, base - r * 1.1), tip, (cx + r * 0.98, base - r * 1.1)]))
    c.fill(shape, linear(0, base, 0, base - height, (0, DARK_RED), (0.45, DARK_ORANGE), (1, (255, 140, 30))))
    ir = r * 0.55
    inner = union(circle(cx, base - ir - r * 0.15, ir),
                  polygon([(cx - ir * 0.95, base - ir * 1.25 - r * 0.15), (cx + width * 0.08, base - height * 0.6),
                           (cx + ir * 0.95, base - ir * 1.25 - r * 0.15)]))
    c.fill(inner, linear(0, base, 0, base - height * 0.6, (0, YELLOW), (1, (255, 240, 160))))


# ---------------------------------------------------------------- pictures

def draw_logo(c, dark=False):
    doc = polygon([(14, 14), (84, 14), (104, 34), (104, 150), (14, 150)])
    c.shadow(doc, 4, 4, 5, 0.22)
    document(c, 14, 14, 104, 150, 20, TEAL, 2.5)
    for y, x1 in ((32, 66), (41, 56), (50, 74)):
        c.fill(line(26, y, x1, y, 3.0), LIGHT_GREY)
    c.fill(line(24, 138, 96, 138, 2.0), GREY)
    bars(c, 28, 137, 11, 6, (26, 40, 56, 74), (TEAL, TEAL, DARK_ORANGE, DARK_RED))
    trend = [(33.5, 102), (50.5, 88), (67.5, 72), (84.5, 54)]
    c.fill(polyline(trend, 2.5), DARK_RED)
    for x, y in trend:
        c.fill(circle(x, y, 3.2), WHITE)
        c.fill(outline(circle(x, y, 3.2), 1.6), DARK_RED)
    cap = 28
    title = text_shape("Ardenta", 116, 96, cap)
    c.shadow(title, 1.5, 1.5, 1.5, 0.2)
    top, bottom = (LIGHT_RED, SOFT_RED) if dark else ((170, 20, 20), DARK_RED)
    c.fill(title, linear(0, 96 - cap, 0, 96, (0, top), (1, bottom)))
    c.fill(rect(116, 108, 272, 111, radius=1.5), linear(116, 0, 272, 0, (0, TEAL), (1, (0, 128, 128, 0))))
    c.fill(rect(116, 115, 232, 117, radius=1.0),
           linear(116, 0, 232, 0, (0, DARK_ORANGE), (1, (192, 64, 0, 0))))


def draw_banner(c):
    c.fill(rect(0, 0, 274, 42), linear(0, 0, 274, 0, (0, TEAL), (1, (0, 78, 78))))
    c.fill(rect(0, 0, 274, 21), (255, 255, 255), alpha=0.08)
    c.fill(rect(0, 39, 274, 42), linear(0, 0, 274, 0, (0, DARK_ORANGE), (1, DARK_RED)))
    for i, h in enumerate((9, 15, 22)):
        x = 12 + i * 8
        c.fill(rect(x, 32 - h, x + 5.5, 32, radius=0.8), (255, 255, 255), alpha=0.9)
    c.fill(polyline([(13, 20), (21, 13), (30, 6)], 1.6), (255, 200, 150))
    title = text_shape("Ardenta", 48, 31, 20, weight=0.15)
    c.shadow(title, 1, 1, 1, 0.35)
    c.fill(title, WHITE)


def draw_gradient(c, dark=False):
    # On a dark background the light fades out into whatever dark it is.
    c.fill(rect(0, 0, 280, 9), linear(0, 0, 280, 0, (0, TEAL), (1, (0, 128, 128, 0) if dark else WHITE)))


def draw_copyright(c, dark=False):
    text = "© 2026 Ardenta"
    c.fill(centred_text(text, 84, 12, 10, weight=0.13), LIGHT_INK if dark else INK)


def draw_new(c):
    doc = polygon([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)])
    c.shadow(doc, 1, 1, 1.2, 0.25)
    document(c, 7, 3, 26, 29, 6, INK, 1.1, fill=WHITE)
    for y, x1 in ((13, 22), (17, 22), (21, 19), (25, 21)):
        c.fill(line(10.5, y, x1, y, 1.3), (150, 150, 150))
    star = []
    for i in range(8):
        r = 6.2 if i % 2 == 0 else 2.0
        a = math.radians(90 + i * 45)
        star.append((7.5 + r * math.cos(a), 8 - r * math.sin(a)))
    c.fill(polygon(star), DARK_ORANGE)
    c.fill(circle(7.5, 8, 1.2), YELLOW)


def draw_open(c):
    # A workbook sheet coming up out of the folder, and an arrow leading out:
    # the picture speaks without words.
    def sheet():
        angle, cx, cy = -10, 15, 12
        page = rotate(rect(7, 2, 23, 22), angle, cx, cy)
        c.shadow(page, 0.6, 0.6, 0.8, 0.25)
        c.fill(page, WHITE)
        c.fill(intersect(rotate(rect(7, 2, 23, 6), angle, cx, cy), page), LIGHT_TEAL)
        for y in (6, 10, 14, 18):
            c.fill(intersect(rotate(line(7, y, 23, y, 0.6), angle, cx, cy), page), TEAL)
        for x in (12, 17.5):
            c.fill(intersect(rotate(line(x, 2, x, 22, 0.6), angle, cx, cy), page), TEAL)
        c.fill(outline(page, 0.8), INK)

    folder(c, 2, 9, 30, 30, 8, 1.0, contents=sheet)
    arrow = polygon([(22.5, 16), (22.5, 9), (19.5, 9), (25.5, 1.5), (31.5, 9), (28.5, 9), (28.5, 16)])
    c.shadow(arrow, 0.7, 0.7, 0.8, 0.3)
    c.fill(arrow, linear(0, 1.5, 0, 16, (0, (40, 190, 90)), (1, (0, 120, 50))))
    c.fill(outline(arrow, 0.8), (0, 80, 30))


def draw_delete(c):
    for deg, dx in ((-12, -1.5), (8, 1.5)):
        sheet = rotate(rect(7 + dx, 12, 25 + dx, 30), deg, 16, 21)
        c.fill(sheet, WHITE)
        c.fill(outline(sheet, 0.9), INK)
        for y in (19, 22.5, 26):
            c.fill(intersect(rotate(line(10 + dx, y, 22 + dx, y, 1.0), deg, 16, 21), sheet), (160, 160, 160))
    # Charred upper edge.
    c.fill(intersect(rect(4, 10, 28, 17), rotate(rect(8.5, 12, 26.5, 30), 8, 16, 21)), (90, 50, 30), alpha=0.8)
    flame(c, 11, 19, 8, 15)
    flame(c, 20, 18, 9, 17)
    flame(c, 15.5, 21, 7, 10)


def draw_browse(c):
    c.fill(rect(10, 19, 16, 24), (110, 110, 110))
    c.fill(rect(6, 23, 20, 26, radius=1), linear(0, 23, 0, 26, (0, (150, 150, 150)), (1, (80, 80, 80))))
    monitor = rect(2, 3, 24, 20, radius=1.5)
    c.fill(monitor, linear(0, 3, 0, 20, (0, (110, 110, 110)), (1, (60, 60, 60))))
    c.fill(rect(4, 5, 22, 17.5), linear(4, 5, 22, 17.5, (0, (0, 160, 160)), (1, (0, 90, 90))))
    for y, x1 in ((8, 15), (11, 19), (14, 13)):
        c.fill(line(6, y, x1, y, 1.2), (255, 255, 255), alpha=0.7)
    # The magnifier over the lower right of the screen.
    c.fill(line(25, 23, 30, 28.5, 3.6), linear(25, 23, 30, 28.5, (0, BRONZE), (1, BRONZE_DARK)))
    lens = circle(20.5, 17.5, 6.5)
    c.fill(lens, (210, 240, 250), alpha=0.45)
    c.fill(circle(18.5, 15.5, 2.2), WHITE, alpha=0.6)
    c.fill(outline(lens, 2.2), linear(14, 11, 27, 24, (0, (170, 40, 40)), (1, DARK_RED)))


def draw_about(c):
    c.fill(polyline(arc_points(22, 9, 6, 6, 180, 90) + [(28, 3), (31, 3)], 1.2), INK)
    body = rect(1, 9, 31, 26, radius=2.5)
    c.shadow(body, 0.8, 0.8, 1, 0.3)
    c.fill(body, linear(0, 9, 0, 26, (0, (120, 120, 120)), (1, (70, 70, 70))))
    key = 2.5
    gap = 0.75
    for row, (x0, count) in enumerate(((3, 8), (3.8, 8), (4.6, 7))):
        y = 11 + row * (key + gap + 0.2)
        for i in range(count):
            x = x0 + i * (key + gap)
            c.fill(rect(x, y, x + key, y + key, radius=0.5), (235, 235, 235))
    c.fill(rect(8.5, 21.5, 23.5, 24, radius=0.6), (235, 235, 235))
    c.fill(rect(3, 21.5, 7.3, 24, radius=0.5), TEAL)
    c.fill(rect(24.7, 21.5, 29, 24, radius=0.5), DARK_ORANGE)


def draw_help(c):
    bezel = circle(16, 16, 14.5)
    c.shadow(bezel, 0.8, 1, 1.2, 0.3)
    c.fill(bezel, linear(0, 1.5, 0, 30.5, (0, (225, 225, 225)), (1, (110, 110, 110))))
    c.fill(circle(16, 16, 11.8), linear(0, 4, 0, 28, (0, (90, 90, 90)), (1, (200, 200, 200))))
    c.fill(circle(16, 16, 10.5), radial(13, 12, 14, (0, (240, 90, 80)), (0.6, (190, 10, 10)), (1, DARK_RED)))
    c.fill(ellipse(14, 11, 5.5, 3), WHITE, alpha=0.55)


def draw_exit(c):
    frame = rect(11, 2, 28, 30)
    c.fill(frame, (90, 60, 40))
    c.fill(rect(13, 4, 26, 30), linear(13, 4, 26, 30, (0, (255, 246, 200)), (1, YELLOW)))
    # Light falling out of the door onto the floor.
    c.fill(polygon([(13, 30), (26, 30), (22, 32), (4, 32)]), (255, 230, 140), alpha=0.6)
    leaf = polygon([(13, 4), (5, 7), (5, 31.5), (13, 30)])
    c.fill(leaf, linear(5, 0, 13, 0, (0, (200, 100, 40)), (1, DARK_ORANGE)))
    c.fill(outline(leaf, 0.9), (110, 50, 20))
    c.fill(polygon([(11.3, 8), (7, 9.6), (7, 16), (11.3, 15.5)]), (255, 255, 255), alpha=0.15)
    c.fill(circle(7.2, 19, 1.1), YELLOW)


def side_background(c, dark):
    """The sky behind the create and edit dialogs' pictures."""
    top, bottom = (DARK_TEAL, DARK_BACKGROUND) if dark else (PALE_TEAL, WHITE)
    c.fill(rect(0, 0, 145, 185), linear(0, 0, 0, 185, (0, top), (1, bottom)))


def draw_create(c, dark=False):
    side_background(c, dark)
    cx, cy, r = 78, 70, 56
    face = circle(cx, cy, r)
    c.shadow(face, 3, 4, 5, 0.25)
    c.fill(face, radial(cx - 15, cy - 18, r * 1.4, (0, WHITE), (1, (222, 226, 226))))
    c.fill(outline(circle(cx, cy, r - 2.5), 5), linear(0, cy - r, 0, cy + r, (0, (170, 30, 30)), (1, DARK_RED)))
    for i in range(60):
        a = math.radians(i * 6)
        big = i % 5 == 0
        r0 = r - (13 if big else 9)
        r1 = r - 7
        c.fill(line(cx + r0 * math.sin(a), cy - r0 * math.cos(a), cx + r1 * math.sin(a), cy - r1 * math.cos(a),
                    2.6 if big else 1.0), INK if big else GREY)
    hour = math.radians(300)
    minute = math.radians(60)
    c.fill(line(cx, cy, cx + 27 * math.sin(hour), cy - 27 * math.cos(hour), 4.5), INK)
    c.fill(line(cx, cy, cx + 38 * math.sin(minute), cy - 38 * math.cos(minute), 3.0), INK)
    second = math.radians(200)
    c.fill(line(cx - 8 * math.sin(second), cy + 8 * math.cos(second), cx + 42 * math.sin(second),
                cy - 42 * math.cos(second), 1.2), DARK_ORANGE)
    c.fill(circle(cx, cy, 3.5), DARK_ORANGE)
    paper_roll(c, 56, 140, 96, 11, -24, PAPER, (120, 110, 90), bands=((0.3, 5, DARK_RED),))
    paper_roll(c, 76, 158, 104, 12, -10, (250, 244, 225), (120, 110, 90), bands=((0.55, 5, TEAL),))
    paper_roll(c, 50, 170, 78, 9, 4, WHITE, (120, 110, 90), bands=((0.4, 4, DARK_ORANGE),))


def draw_edit(c, dark=False):
    side_background(c, dark)
    sheet = rotate(rect(18, 14, 128, 118), -6, 73, 66)
    c.shadow(sheet, 3, 4, 4, 0.25)
    c.fill(sheet, (236, 246, 250))
    for i in range(1, 11):
        c.fill(intersect(rotate(line(18 + i * 10, 14, 18 + i * 10, 118, 0.5), -6, 73, 66), sheet), (150, 200, 215))
    for i in range(1, 10):
        c.fill(intersect(rotate(line(18, 14 + i * 10.4, 128, 14 + i * 10.4, 0.5), -6, 73, 66), sheet),
               (150, 200, 215))
    c.fill(outline(sheet, 1), (90, 130, 150))
    # A drawn part: a plate with a bore, and its dimension line.
    part = subtract(rect(38, 38, 100, 84, radius=4), circle(69, 61, 12))
    c.fill(outline(rotate(part, -6, 73, 66), 1.6), (20, 70, 120))
    c.fill(outline(rotate(circle(69, 61, 12), -6, 73, 66), 1.6), (20, 70, 120))
    c.fill(rotate(line(57, 61, 81, 61, 0.6), -6, 73, 66), (20, 70, 120))
    c.fill(rotate(line(69, 49, 69, 73, 0.6), -6, 73, 66), (20, 70, 120))
    c.fill(rotate(line(38, 96, 100, 96, 0.9), -6, 73, 66), DARK_RED)
    for x in (38, 100):
        c.fill(rotate(line(x, 90, x, 100, 0.9), -6, 73, 66), DARK_RED)
    paper_roll(c, 64, 142, 112, 12, -14, (214, 234, 244), (70, 110, 130), bands=((0.25, 5, TEAL),))
    paper_roll(c, 78, 166, 110, 11, 6, (226, 240, 248), (70, 110, 130), bands=((0.7, 5, DARK_RED),))
    # The pencil across the sheet, point down to the left.
    px, py, angle, length, half = 92, 92, -42, 108, 5.0
    body = rotate(rect(px - length / 2, py - half, px + length / 2 - 14, py + half), angle, px, py)
    c.shadow(body, 3, 4, 3, 0.25)
    ferrule_x = px + length / 2 - 14
    for band, colour in ((-half, (255, 200, 60)), (-half / 3, (235, 160, 30)), (half / 3, (200, 120, 20))):
        c.fill(intersect(body, rotate(rect(px - length / 2, py + band, ferrule_x, py + band + 2 * half / 3),
                                      angle, px, py)), colour)
    c.fill(rotate(rect(ferrule_x, py - half, ferrule_x + 5, py + half), angle, px, py),
           linear(0, 0, 0, 1, (0, (200, 200, 200)), (1, (200, 200, 200))))
    c.fill(rotate(rect(ferrule_x + 5, py - half, px + length / 2, py + half, radius=2), angle, px, py), DARK_RED)
    tip_base = px - length / 2
    wood = rotate(polygon([(tip_base, py - half), (tip_base, py + half), (tip_base - 16, py)]), angle, px, py)
    c.fill(wood, (240, 212, 168))
    lead = rotate(polygon([(tip_base - 10.5, py - half * 0.34), (tip_base - 10.5, py + half * 0.34),
                           (tip_base - 16, py)]), angle, px, py)
    c.fill(lead, (50, 50, 50))
    c.fill(outline(union(body, wood), 0.7), (120, 70, 10))


def draw_copy(c):
    folder(c, 1, 2, 13, 11.5, 3.2, 0.7)
    folder(c, 13, 14, 25, 23.5, 3.2, 0.7)
    # From the first folder over to the second, head pointing into it.
    arrow = arc_points(12.5, 12.5, 7, 7, 105, 5)
    c.fill(polyline(arrow[:-1], 1.6), TEAL)
    (ax, ay), (ex, ey) = arrow[-3], arrow[-1]
    dx, dy = ex - ax, ey - ay
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    tip = (ex + dx * 2.2, ey + dy * 2.2)
    c.fill(polygon([(ex - dy * 2.6 - dx * 1.0, ey + dx * 2.6 - dy * 1.0), tip,
                    (ex + dy * 2.6 - dx * 1.0, ey - dx * 2.6 - dy * 1.0)]), TEAL)


def draw_about_cd(c):
    slot_y = 56
    top = polygon([(6, 44), (150, 44), (140, 30), (16, 30)])
    c.fill(top, linear(0, 30, 0, 44, (0, (235, 235, 235)), (1, (205, 205, 205))))
    front = rect(6, 44, 150, 102, radius=2)
    c.shadow(front, 2, 3, 3, 0.25)
    c.fill(front, linear(0, 44, 0, 102, (0, (220, 220, 220)), (1, (170, 170, 170))))
    c.fill(outline(union(top, front), 1), (110, 110, 110))
    c.fill(rect(20, 49, 136, 63, radius=2), linear(0, 49, 0, 63, (0, (190, 190, 190)), (1, (150, 150, 150))))
    c.fill(rect(26, slot_y - 1.2, 130, slot_y + 1.2, radius=1), (40, 40, 40))
    for i in range(6):
        c.fill(line(16, 72 + i * 4.5, 40, 72 + i * 4.5, 1.4), (130, 130, 130))
    c.fill(circle(136, 92, 3), TEAL)
    c.fill(rect(110, 89, 128, 95, radius=2), (120, 120, 120))
    # The disc lies flat, its far half still inside the drive.
    disc_cx, rx, ry = 78, 58, 26
    visible = rect(0, slot_y, 156, 106)
    disc = intersect(ellipse(disc_cx, slot_y, rx, ry), visible)
    c.shadow(disc, 1, 3, 3, 0.3)

    def sheen(x, y):
        a = math.atan2((y - slot_y) / ry, (x - disc_cx) / rx)
        w = 0.5 + 0.5 * math.cos(a * 3.0)
        base = (222, 226, 232)
        tint = (140, 210, 215) if math.sin(a * 2.0) > 0 else (245, 190, 150)
        return tuple(base[i] + (tint[i] - base[i]) * w for i in range(3)) + (255,)
    c.fill(disc, sheen)
    label = intersect(subtract(ellipse(disc_cx, slot_y, rx * 0.78, ry * 0.78),
                               ellipse(disc_cx, slot_y, rx * 0.3, ry * 0.3)), visible)
    c.fill(label, (250, 250, 248))
    c.fill(outline(disc, 0.8), (120, 120, 130))
    hub = intersect(ellipse(disc_cx, slot_y, rx * 0.12, ry * 0.12), visible)
    c.fill(hub, (170, 170, 170))
    c.fill(intersect(outline(ellipse(disc_cx, slot_y, rx * 0.3, ry * 0.3), 0.8), visible), (150, 150, 160))
    c.fill(centred_text("Ardenta", disc_cx, slot_y + ry * 0.6, 13, weight=0.16, squash=0.6), DARK_RED)


def draw_arrow(c):
    shape = polygon([(2, 6), (60, 6), (60, 1.5), (78, 8), (60, 14.5), (60, 10), (2, 10)])
    c.shadow(shape, 0.8, 0.8, 0.8, 0.25)
    c.fill(shape, linear(0, 1.5, 0, 14.5, (0, BRONZE_LIGHT), (0.45, BRONZE), (1, BRONZE_DARK)))
    c.fill(outline(shape, 0.7), BRONZE_DARK)


def draw_icon(c):
    tile = rect(3, 3, 61, 61, radius=12)
    c.shadow(tile, 1, 1.5, 1.5, 0.3)
    c.fill(tile, linear(0, 3, 0, 61, (0, (0, 160, 160)), (1, (0, 96, 96))))
    doc = polygon([(16, 10), (40, 10), (48, 18), (48, 54), (16, 54)])
    c.shadow(doc, 1, 1.5, 1.5, 0.35)
    document(c, 16, 10, 48, 54, 8, (0, 80, 80), 1.4, fill=WHITE)
    c.fill(line(20, 49, 44, 49, 1.2), GREY)
    bars(c, 21, 48.5, 5, 2.5, (8, 13, 19), (TEAL, DARK_ORANGE, DARK_RED))
    c.fill(polyline([(22, 33), (31, 27), (40, 20)], 2.0), DARK_RED)
    c.fill(circle(40, 20, 2.0), DARK_RED)


def icon_svg():
    """The icon of draw_icon as SVG, for the scalable size of the icon theme."""
    def colour(rgb):
        return "#%02x%02x%02x" % rgb[:3]

    def points(pts):
        return " ".join("%g,%g" % p for p in pts)

    doc = [(16, 10), (40, 10), (48, 18), (48, 54), (16, 54)]
    fold = [(40, 10), (40, 18), (48, 18)]
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">',
        ' <title>Ardenta</title>',
        ' <defs>',
        '  <linearGradient id="tile" x1="0" y1="3" x2="0" y2="61" gradientUnits="userSpaceOnUse">',
        '   <stop offset="0" stop-color="#00a0a0"/><stop offset="1" stop-color="#006060"/>',
        '  </linearGradient>',
        '  <filter id="shadow" x="-20%" y="-20%" width="140%" height="140%">',
        '   <feGaussianBlur stdDeviation="0.8"/>',
        '  </filter>',
    ]
    bar_x = [21 + i * 7.5 for i in range(3)]
    bar_colours = (TEAL, DARK_ORANGE, DARK_RED)
    for i, (x, col) in enumerate(zip(bar_x, bar_colours)):
        shade = tuple(min(255, v + 60) for v in col)
        out.append('  <linearGradient id="bar%d" x1="%g" y1="0" x2="%g" y2="0" gradientUnits="userSpaceOnUse">'
                   '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                   % (i, x, x + 5, colour(shade), colour(col)))
    out += [
        ' </defs>',
        ' <rect x="4" y="4.5" width="58" height="58" rx="12" fill="#000" opacity="0.3" filter="url(#shadow)"/>',
        ' <rect x="3" y="3" width="58" height="58" rx="12" fill="url(#tile)"/>',
        ' <polygon points="%s" transform="translate(1 1.5)" fill="#000" opacity="0.35" filter="url(#shadow)"/>'
        % points(doc),
        ' <polygon points="%s" fill="#fff" stroke="%s" stroke-width="1.4" stroke-linejoin="round"/>'
        % (points(doc), colour((0, 80, 80))),
        ' <polygon points="%s" fill="%s" stroke="%s" stroke-width="1.12" stroke-linejoin="round"/>'
        % (points(fold), colour(LIGHT_TEAL), colour((0, 80, 80))),
        ' <line x1="20" y1="49" x2="44" y2="49" stroke="%s" stroke-width="1.2" stroke-linecap="round"/>'
        % colour(GREY),
    ]
    for i, (x, h) in enumerate(zip(bar_x, (8, 13, 19))):
        out.append(' <rect x="%g" y="%g" width="5" height="%g" rx="0.83" fill="url(#bar%d)"/>' % (x, 48.5 - h, h, i))
    out += [
        ' <polyline points="22,33 31,27 40,20" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"'
        ' stroke-linejoin="round"/>' % colour(DARK_RED),
        ' <circle cx="40" cy="20" r="2" fill="%s"/>' % colour(DARK_RED),
        '</svg>',
        '',
    ]
    return "\n".join(out)


# Sizes of the icon in the desktop's icon theme.
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write_theme_icons(theme_dir):
    """resources/icons/hicolor/<n>x<n>/apps/ardenta.png and scalable/apps/ardenta.svg."""
    for size in THEME_SIZES:
        canvas = Canvas(64, 64, size / 64.0)
        draw_icon(canvas)
        folder = os.path.join(theme_dir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "ardenta.png")
        write_png(path, canvas.w, canvas.h, canvas.rgba_bytes())
        print(path)
    folder = os.path.join(theme_dir, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "ardenta.svg")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(icon_svg())
    print(path)


PICTURES = [
    ("logo", 285, 163, draw_logo),
    ("banner", 274, 42, draw_banner),
    ("gradient", 280, 9, draw_gradient),
    ("copyright", 168, 14, draw_copyright),
    # The copies for the dark fixed background of a dark theme, which the
    # windows show in place of NAME (DesignControls::picture).
    ("logo_dark", 285, 163, lambda c: draw_logo(c, dark=True)),
    ("gradient_dark", 280, 9, lambda c: draw_gradient(c, dark=True)),
    ("copyright_dark", 168, 14, lambda c: draw_copyright(c, dark=True)),
    ("create_dark", 145, 185, lambda c: draw_create(c, dark=True)),
    ("edit_dark", 145, 185, lambda c: draw_edit(c, dark=True)),
    ("new", 32, 32, draw_new),
    ("open", 32, 32, draw_open),
    ("delete", 32, 32, draw_delete),
    ("browse", 32, 32, draw_browse),
    ("about", 32, 32, draw_about),
    ("help", 32, 32, draw_help),
    ("exit", 32, 32, draw_exit),
    ("create", 145, 185, draw_create),
    ("edit", 145, 185, draw_edit),
    ("copy", 26, 25, draw_copy),
    ("about_cd", 156, 106, draw_about_cd),
    ("arrow", 80, 16, draw_arrow),
    ("icon", 64, 64, draw_icon),
]


def write_qrc(path):
    """The resource list: every picture in both resolutions under :/images/."""
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '    <qresource prefix="/images">']
    for name in sorted(p[0] for p in PICTURES):
        for suffix in ("", "@2x"):
            file_name = name + suffix + ".png"
            lines.append('        <file alias="%s">images/%s</file>' % (file_name, file_name))
    lines += ['    </qresource>', '</RCC>', '']
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    resources = os.path.normpath(os.path.join(here, "..", "resources"))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(resources, "images")
    os.makedirs(out_dir, exist_ok=True)
    only = set(sys.argv[2:])
    if len(sys.argv) == 1:
        write_qrc(os.path.join(resources, "ardenta.qrc"))
        write_theme_icons(os.path.join(resources, "icons", "hicolor"))
    for name, width, height, draw in PICTURES:
        if only and name not in only:
            continue
        for scale, suffix in ((1, ""), (2, "@2x")):
            canvas = Canvas(width, height, scale)
            draw(canvas)
            path = os.path.join(out_dir, name + suffix + ".png")
            write_png(path, canvas.w, canvas.h, canvas.rgba_bytes())
            print(path)


if __name__ == "__main__":
    main()
