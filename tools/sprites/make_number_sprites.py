#!/usr/bin/env python3
"""Draws the number-font sprites of the damage and heal numbers: assets/sprites/0.png … 9.png.

    python3 tools/sprites/make_number_sprites.py

A number is shown as one inline sprite per digit (<sprite name="7">), so each digit is a sprite
of its own, named after it. The digits are a 5×7 pixel font, smoothed, with a warm gradient and a
dark outline so that they read over grass, sand and effects alike.
"""
import os

from png_file import png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

FONT = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}

CELL = 8      # pixels per font dot
PAD = 5       # room for the outline
SS = 3        # supersampling
TOP = (255, 248, 170)
BOTTOM = (255, 150, 30)
EDGE = (60, 22, 0)


def draw(rows):
    w = (5 * CELL + 2 * PAD)
    h = (7 * CELL + 2 * PAD)
    W, H = w * SS, h * SS
    fill = [[False] * W for _ in range(H)]
    # Dots with slightly rounded corners so that the digit does not look like a grid.
    r = CELL * SS * 0.5
    for gy, row in enumerate(rows):
        for gx, bit in enumerate(row):
            if bit != "1":
                continue
            cx = (PAD + gx * CELL) * SS + r
            cy = (PAD + gy * CELL) * SS + r
            for y in range(int(cy - r), int(cy + r)):
                for x in range(int(cx - r), int(cx + r)):
                    dx = max(abs(x + 0.5 - cx) - r * 0.45, 0)
                    dy = max(abs(y + 0.5 - cy) - r * 0.45, 0)
                    if dx * dx + dy * dy <= (r * 0.62) ** 2:
                        fill[y][x] = True
    edge_r = int(PAD * SS * 0.8)
    disk = [(dx, dy) for dy in range(-edge_r, edge_r + 1) for dx in range(-edge_r, edge_r + 1) if dx * dx + dy * dy <= edge_r * edge_r]
    edge = [[False] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            if fill[y][x]:
                for dx, dy in disk:
                    yy, xx = y + dy, x + dx
                    if 0 <= yy < H and 0 <= xx < W:
                        edge[yy][xx] = True
    out = []
    for y in range(h):
        t = y / (h - 1)
        grad = tuple(int(TOP[i] + (BOTTOM[i] - TOP[i]) * t) for i in range(3))
        for x in range(w):
            f = e = 0
            for sy in range(SS):
                for sx in range(SS):
                    f += fill[y * SS + sy][x * SS + sx]
                    e += edge[y * SS + sy][x * SS + sx]
            n = SS * SS
            a_fill = f / n
            a_edge = e / n
            color = [grad[i] * a_fill + EDGE[i] * (a_edge - a_fill) for i in range(3)]
            alpha = a_edge
            if alpha > 0:
                color = [c / alpha for c in color]
            out += [max(0, min(255, int(round(c)))) for c in color] + [int(round(alpha * 255))]
    return w, h, out


def main():
    os.makedirs(OUT, exist_ok=True)
    for digit, rows in FONT.items():
        w, h, rgba = draw(rows)
        # PNG rows run from the top.
        path = os.path.join(OUT, digit + ".png")
        png(path, w, h, rgba)
        print(f"{os.path.relpath(path)}: {w}x{h}, {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
