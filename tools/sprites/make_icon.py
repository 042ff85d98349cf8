#!/usr/bin/env python3
"""Draws the application icon: dist/idle-resort.png, 256×256.

    python3 tools/sprites/make_icon.py

A small island in a bright sea under a low sun, with one palm, on a rounded tile: the resort
at a glance, readable down to the 32-pixel size a launcher shows.
"""
import math
import os

from png_file import png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dist", "idle-resort.png")

SIZE = 256
SS = 3  # supersampling per axis

SKY_TOP = (92, 190, 255)
SKY_LOW = (255, 214, 150)
SUN = (255, 236, 120)
SEA_TOP = (22, 170, 214)
SEA_LOW = (8, 96, 170)
SAND = (250, 222, 150)
SAND_EDGE = (222, 182, 104)
TRUNK = (140, 92, 48)
LEAF = (40, 160, 70)
LEAF_DARK = (22, 112, 52)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def inside_tile(x, y):
    # A rounded square with a margin, so the icon sits well among others.
    m, r = 8, 44
    cx = min(max(x, m + r), SIZE - m - r)
    cy = min(max(y, m + r), SIZE - m - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and m <= x <= SIZE - m and m <= y <= SIZE - m


def in_leaf(x, y, bx, by, angle, length, width):
    # A leaf: a tapering blade from (bx, by) towards `angle`, bending down further out.
    dx, dy = x - bx, y - by
    ca, sa = math.cos(angle), math.sin(angle)
    u = dx * ca + dy * sa
    v = -dx * sa + dy * ca
    if u < 0 or u > length:
        return False
    t = u / length
    centre = 0.28 * length * t * t  # bends down away from the crown
    half = width * math.sin(math.pi * min(1.0, t * 1.1)) * (1 - 0.4 * t)
    return abs(v - centre * (1 if ca > 0 else -1)) <= half


def colour(x, y):
    if not inside_tile(x, y):
        return None
    horizon = 150
    # Sky and sun.
    if y < horizon:
        c = mix(SKY_TOP, SKY_LOW, y / horizon)
        d = math.hypot(x - 186, y - 104)
        if d < 30:
            c = SUN
        elif d < 44:
            c = mix(SUN, c, (d - 30) / 14)
    else:
        c = mix(SEA_TOP, SEA_LOW, (y - horizon) / (SIZE - horizon))
        # Light on the water in bands.
        if int((y - horizon) / 9) % 3 == 0 and abs(x - 186) < 40 - (y - horizon) * 0.3:
            c = mix(c, SUN, 0.35)
    # The island: a low ellipse of sand with a darker rim.
    e = ((x - 118) / 92) ** 2 + ((y - 172) / 26) ** 2
    if e <= 1.0:
        c = SAND if e < 0.72 else SAND_EDGE
    # The palm: a leaning trunk from the sand up to the crown.
    base, crown = (112, 170), (92, 78)
    for i in range(41):
        t = i / 40
        px = base[0] + (crown[0] - base[0]) * t + 10 * math.sin(t * math.pi)
        py = base[1] + (crown[1] - base[1]) * t
        w = 7.5 - 3 * t
        if (x - px) ** 2 + (y - py) ** 2 <= w * w:
            c = TRUNK if i % 6 else mix(TRUNK, (0, 0, 0), 0.25)
    leaves = [(-2.9, 70, 13), (-2.2, 62, 12), (-1.3, 44, 10), (-0.6, 64, 12), (0.15, 70, 13), (-1.7, 40, 9)]
    for k, (angle, length, width) in enumerate(leaves):
        if in_leaf(x, y, crown[0], crown[1], angle, length, width):
            c = LEAF if k % 2 == 0 else LEAF_DARK
    if (x - crown[0]) ** 2 + (y - crown[1] - 4) ** 2 <= 36:
        c = (120, 70, 30)  # coconuts
    return c


def main():
    rgba = bytearray(SIZE * SIZE * 4)
    for y in range(SIZE):
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            n = 0
            for sy in range(SS):
                for sx in range(SS):
                    c = colour(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                    if c is None:
                        continue
                    n += 1
                    for i in range(3):
                        acc[i] += c[i]
            o = (y * SIZE + x) * 4
            if n:
                rgba[o:o + 4] = bytes([int(acc[0] / n), int(acc[1] / n), int(acc[2] / n), int(255 * n / (SS * SS))])
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    png(OUT, SIZE, SIZE, rgba)
    print("wrote", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
