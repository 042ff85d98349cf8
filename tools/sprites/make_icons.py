#!/usr/bin/env python3
"""Draws the icons the tables and pages name: assets/sprites/Icon_*.png.

    python3 tools/sprites/make_icons.py

Each icon is a flat picture: a rounded tile in the place's colour with a white symbol, a soft
darker band at the bottom of the tile, 96x96 pixels drawn 3x supersampled, so it stays readable
when the UI shows it at 48 pixels. Icon_Missing is the placeholder shown for an icon that is not
there: a grey tile with a pink question mark, plainly not a real icon.
"""
import math
import os

from png_file import png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")
SIZE = 96
SS = 3
WHITE = (255, 255, 255)


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


# Shapes work in a 0..1 square, y down. Each is a function (x, y) -> inside.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def bar(x0, y0, x1, y1, w):
    """A thick line from (x0, y0) to (x1, y1) with round ends."""
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def poly(*pts):
    def inside(x, y):
        c = False
        n = len(pts)
        for i in range(n):
            (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                c = not c
        return c
    return inside


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def wave(y0, amp, thick, x0=0.2, x1=0.8, periods=2.0):
    def inside(x, y):
        if not x0 <= x <= x1:
            return False
        c = y0 + amp * math.sin((x - x0) / (x1 - x0) * periods * 2 * math.pi)
        return abs(y - c) <= thick / 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


ICONS = {
    # The harbour: an anchor.
    "Icon_Harbour": ("#1B6CA8", union(ring(0.5, 0.25, 0.055, 0.1), rect(0.46, 0.33, 0.54, 0.8), rect(0.32, 0.38, 0.68, 0.45),
                                     both(ring(0.5, 0.52, 0.24, 0.31), lambda x, y: y > 0.56),
                                     poly((0.17, 0.6), (0.27, 0.52), (0.29, 0.66)), poly((0.83, 0.6), (0.73, 0.52), (0.71, 0.66)))),
    # The jetty: planks on posts over water.
    "Icon_Jetty": ("#8A5A2B", union(rrect(0.16, 0.3, 0.84, 0.4, 0.03), rrect(0.16, 0.45, 0.84, 0.55, 0.03),
                                   rect(0.25, 0.55, 0.32, 0.72), rect(0.68, 0.55, 0.75, 0.72),
                                   wave(0.78, 0.03, 0.06, 0.15, 0.85, 2.5))),
    # The reception: a desk bell.
    "Icon_Reception": ("#7B4FBF", union(both(circle(0.5, 0.64, 0.28), lambda x, y: y <= 0.64), rrect(0.16, 0.66, 0.84, 0.75, 0.03),
                                       rrect(0.45, 0.27, 0.55, 0.37, 0.03), rect(0.36, 0.25, 0.64, 0.29))),
    # The bar: a cocktail glass with a straw.
    "Icon_Bar": ("#E4572E", union(poly((0.2, 0.24), (0.8, 0.24), (0.5, 0.55)), rect(0.47, 0.52, 0.53, 0.76),
                                 rrect(0.32, 0.74, 0.68, 0.8, 0.03), bar(0.6, 0.34, 0.76, 0.14, 0.045), circle(0.42, 0.33, 0.05))),
    # The restaurant: fork and knife.
    "Icon_Restaurant": ("#D1495B", union(rect(0.3, 0.2, 0.34, 0.4), rect(0.38, 0.2, 0.42, 0.4), rect(0.46, 0.2, 0.5, 0.4),
                                        rrect(0.3, 0.38, 0.5, 0.46, 0.04), rrect(0.36, 0.44, 0.44, 0.82, 0.04),
                                        both(circle(0.58, 0.44, 0.2), lambda x, y: 0.6 <= x <= 0.7 and y <= 0.5),
                                        rrect(0.6, 0.46, 0.7, 0.82, 0.04))),
    # The pool: a ladder over waves.
    "Icon_Pool": ("#00A6D6", union(rect(0.3, 0.18, 0.36, 0.58), rect(0.64, 0.18, 0.7, 0.58),
                                  both(ring(0.25, 0.18, 0.05, 0.11), lambda x, y: y <= 0.18 and x >= 0.25),
                                  both(ring(0.59, 0.18, 0.05, 0.11), lambda x, y: y <= 0.18 and x >= 0.59),
                                  rect(0.36, 0.3, 0.64, 0.35), rect(0.36, 0.44, 0.64, 0.49),
                                  wave(0.66, 0.035, 0.06, 0.14, 0.86, 2.5), wave(0.8, 0.035, 0.06, 0.14, 0.86, 2.5))),
    # The water house: a hut on stilts over the sea.
    "Icon_WaterHouse": ("#2A9D8F", union(poly((0.16, 0.42), (0.5, 0.16), (0.84, 0.42)), minus(rect(0.26, 0.42, 0.74, 0.62), rect(0.44, 0.5, 0.56, 0.62)),
                                        rect(0.28, 0.62, 0.33, 0.74), rect(0.67, 0.62, 0.72, 0.74),
                                        wave(0.8, 0.03, 0.06, 0.14, 0.86, 2.5))),
    # The sun loungers: a deck chair under the sun.
    "Icon_Lounger": ("#F4A259", union(circle(0.72, 0.27, 0.1), bar(0.2, 0.62, 0.56, 0.62, 0.08), bar(0.56, 0.62, 0.74, 0.42, 0.08),
                                     bar(0.26, 0.64, 0.22, 0.8, 0.05), bar(0.52, 0.64, 0.58, 0.8, 0.05))),
    # The beach: a parasol in the sand.
    "Icon_Beach": ("#F2C14E", union(both(circle(0.5, 0.46, 0.32), lambda x, y: y <= 0.44), rect(0.475, 0.42, 0.525, 0.78),
                                   rrect(0.18, 0.76, 0.82, 0.84, 0.04))),
    # The garden: a round tree and a flower.
    "Icon_Garden": ("#4C9A2A", union(circle(0.44, 0.36, 0.2), rect(0.41, 0.5, 0.47, 0.8), rrect(0.2, 0.78, 0.8, 0.84, 0.03),
                                    circle(0.7, 0.62, 0.07), rect(0.685, 0.66, 0.715, 0.8))),
    # The lagoon: a palm on an island in calm water.
    "Icon_Lagoon": ("#118AB2", union(both(circle(0.5, 0.82, 0.3), lambda x, y: y <= 0.72), bar(0.5, 0.7, 0.56, 0.34, 0.05),
                                    bar(0.56, 0.32, 0.32, 0.36, 0.06), bar(0.56, 0.32, 0.78, 0.4, 0.06), bar(0.56, 0.32, 0.5, 0.16, 0.06),
                                    bar(0.56, 0.32, 0.72, 0.2, 0.06), wave(0.82, 0.02, 0.05, 0.14, 0.86, 3))),
    # The battle: two crossed swords.
    "Icon_Battle": ("#C0392B", union(bar(0.24, 0.22, 0.7, 0.7, 0.08), bar(0.76, 0.22, 0.3, 0.7, 0.08),
                                    bar(0.56, 0.68, 0.76, 0.6, 0.07), bar(0.44, 0.68, 0.24, 0.6, 0.07),
                                    circle(0.76, 0.78, 0.06), circle(0.24, 0.78, 0.06))),
}

# The placeholder: a question mark.
MISSING = ("#8A8A8A", union(both(ring(0.5, 0.38, 0.1, 0.2), lambda x, y: not (x < 0.5 and y > 0.38)),
                            rect(0.45, 0.52, 0.55, 0.64), circle(0.5, 0.76, 0.065)), hexrgb("#FF3EA5"))


def render(color, glyph, glyph_color=WHITE):
    base = hexrgb(color)
    shade = tuple(int(c * 0.78) for c in base)
    tile = rrect(0.04, 0.04, 0.96, 0.96, 0.2)
    rgba = bytearray(SIZE * SIZE * 4)
    n = SS * SS
    for py in range(SIZE):
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            cover = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / SIZE
                    y = (py + (sy + 0.5) / SS) / SIZE
                    if not tile(x, y):
                        continue
                    cover += 1
                    c = glyph_color if glyph(x, y) else (shade if y > 0.86 else base)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            i = (py * SIZE + px) * 4
            if cover:
                rgba[i:i + 3] = bytes(int(a / cover + 0.5) for a in acc)
            rgba[i + 3] = int(255 * cover / n + 0.5)
    return rgba


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (color, glyph) in ICONS.items():
        png(os.path.join(OUT, name + ".png"), SIZE, SIZE, render(color, glyph))
    png(os.path.join(OUT, "Icon_Missing.png"), SIZE, SIZE, render(MISSING[0], MISSING[1], MISSING[2]))
    print(f"{len(ICONS) + 1} icons in {os.path.relpath(OUT)}")


if __name__ == "__main__":
    main()
