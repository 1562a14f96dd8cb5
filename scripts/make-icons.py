#!/usr/bin/env python3
"""Draws the program's icons and writes them as PNG files to resources/icons/.

Standard library only: shapes are polygons (circles and arcs become many-sided
polygons), filled with the non-zero winding rule at 4 x 4 samples per pixel for
anti-aliasing, composited source-over onto a transparent RGBA canvas and
written as 8-bit RGBA PNGs. The output is deterministic, so running the script
again leaves the committed files unchanged.

Usage: scripts/make-icons.py [output-dir]
"""

import math
import os
import struct
import sys
import zlib

SUB = 4  # samples per pixel along each axis

BLUE = (5, 0, 180)
ORANGE = (255, 95, 0)
WHITE = (255, 255, 255)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        # premultiplied RGBA, floats 0..1
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def coverage(self, contours):
        """Fraction of each pixel's samples inside the shape (non-zero winding)."""
        cov = {}
        edges = []
        for pts in contours:
            for i, (x0, y0) in enumerate(pts):
                x1, y1 = pts[(i + 1) % len(pts)]
                if y0 != y1:
                    edges.append((x0, y0, x1, y1))
        if not edges:
            return cov
        top = max(0, int(math.floor(min(min(e[1], e[3]) for e in edges) * SUB)))
        bottom = min(self.height * SUB, int(math.ceil(max(max(e[1], e[3]) for e in edges) * SUB)))
        weight = 1.0 / (SUB * SUB)
        for sy in range(top, bottom):
            y = (sy + 0.5) / SUB
            crossings = []
            for x0, y0, x1, y1 in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    x = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                    crossings.append((x, 1 if y1 > y0 else -1))
            crossings.sort()
            winding, start = 0, 0.0
            row = (sy // SUB) * self.width
            for x, direction in crossings:
                before = winding
                winding += direction
                if before == 0 and winding != 0:
                    start = x
                elif before != 0 and winding == 0:
                    first = max(0, int(math.ceil(start * SUB - 0.5)))
                    last = min(self.width * SUB - 1, int(math.floor(x * SUB - 0.5)))
                    for sx in range(first, last + 1):
                        key = row + sx // SUB
                        cov[key] = cov.get(key, 0.0) + weight
        return cov

    def fill(self, contours, rgb, alpha=1.0):
        r, g, b = (c / 255.0 for c in rgb)
        for key, c in self.coverage(contours).items():
            a = min(1.0, c) * alpha
            p = self.px[key]
            keep = 1.0 - a
            p[0] = r * a + p[0] * keep
            p[1] = g * a + p[1] * keep
            p[2] = b * a + p[2] * keep
            p[3] = a + p[3] * keep

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)  # filter: none
            for x in range(self.width):
                r, g, b, a = self.px[y * self.width + x]
                if a > 0:
                    raw += bytes((round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a * 255)))
                else:
                    raw += b"\0\0\0\0"

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def arc(cx, cy, r, start_deg, end_deg, steps=48):
    """Points on a circle, angles in degrees, y pointing down."""
    return [(cx + r * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + r * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


def circle(cx, cy, r, steps=96):
    return arc(cx, cy, r, 0, 360, steps)[:-1]


def rounded_rect(x0, y0, x1, y1, r):
    return (arc(x1 - r, y0 + r, r, -90, 0, 12) + arc(x1 - r, y1 - r, r, 0, 90, 12)
            + arc(x0 + r, y1 - r, r, 90, 180, 12) + arc(x0 + r, y0 + r, r, 180, 270, 12))


def reverse(pts):
    return list(reversed(pts))


# ---- logo ---------------------------------------------------------------
# Each glyph takes its left edge, the cap line, the base line and the stroke
# width, and returns its outlines and its right edge.

def glyph_k(x, top, bottom, stem):
    mid = (top + bottom) / 2
    arm = 22
    return [rect(x, top, x + stem, bottom),
            [(x + stem, mid - 5), (x + arm - 9, top), (x + arm + 1, top), (x + stem + 7, mid),
             (x + arm + 2, bottom), (x + arm - 8, bottom), (x + stem, mid + 5)]], x + arm + 2


def glyph_l(x, top, bottom, stem):
    foot = 20
    return [[(x, top), (x + stem, top), (x + stem, bottom - stem), (x + foot, bottom - stem),
             (x + foot, bottom), (x, bottom)]], x + foot


def glyph_dash(x, top, bottom, stem):
    mid = (top + bottom) / 2 + 1
    return [rect(x, mid - stem / 2, x + 13, mid + stem / 2)], x + 13


def glyph_nine(x, top, bottom, stem):
    """A ring for the bowl, a stem on its right and a short foot to the left."""
    r = 12.5
    cx, cy = x + r, top + r
    right = x + 2 * r
    bowl = [circle(cx, cy, r), reverse(circle(cx, cy, r - stem))]
    tail = [[(right - stem, cy), (right, cy), (right, bottom - 6)] + arc(right - 6, bottom - 6, 6, 0, 90, 8)
            + [(x + 2, bottom), (x + 2, bottom - stem), (right - stem, bottom - stem)]]
    return bowl + tail, right


def draw_logo():
    c = Canvas(180, 60)
    c.fill([rounded_rect(1, 1, 179, 59, 16)], BLUE)
    # a swell along the bottom edge of the badge
    wave = []
    for i in range(0, 121):
        x = 18 + i * 144 / 120
        wave.append((x, 49.5 + 2.2 * math.sin((x - 18) / 144 * 4 * math.pi)))
    wave += [(x, y + 3.2) for x, y in reversed(wave)]
    c.fill([wave], ORANGE)

    top, bottom, stem, gap = 9, 43, 7.5, 6
    glyphs = [glyph_k, glyph_l, glyph_dash, glyph_nine]
    # lay the word out once to measure it, then centre it on the badge
    x = 0.0
    for g in glyphs:
        _, x = g(x, top, bottom, stem)
        x += gap
    x = (180 - (x - gap)) / 2
    for g in glyphs:
        contours, x = g(x, top, bottom, stem)
        c.fill(contours, WHITE)
        x += gap
    return c


# ---- application icon ---------------------------------------------------
# The badge of the logo as a square: "K9" over the swell, drawn on a 72-unit
# grid and scaled to each size the desktop asks for.

APP_SIZES = (16, 24, 32, 48, 64, 128, 256)


def scaled(contours, f):
    return [[(x * f, y * f) for x, y in pts] for pts in contours]


def draw_app_icon(size):
    f = size / 72.0
    c = Canvas(size, size)
    c.fill(scaled([rounded_rect(2, 2, 70, 70, 16)], f), BLUE)
    wave = []
    for i in range(0, 61):
        x = 12 + i * 48 / 60
        wave.append((x, 58 + 1.8 * math.sin((x - 12) / 48 * 2 * math.pi)))
    wave += [(x, y + 3.5) for x, y in reversed(wave)]
    c.fill(scaled([wave], f), ORANGE)
    top, bottom, stem, gap = 13, 47, 7.5, 4
    x = (72 - (24 + gap + 25)) / 2
    for g in (glyph_k, glyph_nine):
        contours, x = g(x, top, bottom, stem)
        c.fill(scaled(contours, f), WHITE)
        x += gap
    return c


# ---- 24 x 24 controls ---------------------------------------------------

def draw_play():
    c = Canvas(24, 24)
    c.fill([[(7, 4), (20, 12), (7, 20)]], BLUE)
    return c


def draw_pause():
    c = Canvas(24, 24)
    c.fill([rounded_rect(6, 4, 10, 20, 1), rounded_rect(14, 4, 18, 20, 1)], BLUE)
    return c


def arrow_up():
    """Head and shaft of an arrow pointing up, as one outline."""
    return [(12, 3), (21, 12.5), (15.5, 12.5), (15.5, 21), (8.5, 21), (8.5, 12.5), (3, 12.5)]


def turned(pts, quarter_turns):
    for _ in range(quarter_turns):
        pts = [(24 - y, x) for x, y in pts]  # clockwise about the centre
    return pts


def draw_arrow(quarter_turns):
    c = Canvas(24, 24)
    c.fill([turned(arrow_up(), quarter_turns)], BLUE)
    return c


ICONS = {
    "logo-180x60-transparent.png": draw_logo,
    "player_play.png": draw_play,
    "player_pause.png": draw_pause,
    "arrow_up.png": lambda: draw_arrow(0),
    "arrow_right.png": lambda: draw_arrow(1),
    "arrow_down.png": lambda: draw_arrow(2),
    "arrow_left.png": lambda: draw_arrow(3),
}
ICONS.update({"kl9-config-%d.png" % n: (lambda n=n: draw_app_icon(n)) for n in APP_SIZES})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for name, draw in ICONS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(draw().png())
        print(os.path.normpath(os.path.join(out, name)))


if __name__ == "__main__":
    main()
