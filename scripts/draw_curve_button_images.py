#!/usr/bin/env python3
"""Draws the five curve-button pictures of the brush editor (16 x 16, 32-bit TGA, top-left
origin) into resources/Data: line mode, vertical and horizontal symmetry, delete and reset."""
import os
import struct

SIZE = 16
INK = (40, 40, 40, 255)
RED = (200, 30, 30, 255)
BLUE = (30, 70, 200, 255)


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def line(img, x0, y0, x1, y1, colour):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        if 0 <= x < SIZE and 0 <= y < SIZE:
            img[y][x] = colour


def box(img, x, y, colour):
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE:
                img[y + dy][x + dx] = colour


def curve():  # a polyline through three points
    img = blank()
    line(img, 1, 13, 7, 5, RED)
    line(img, 7, 5, 14, 2, RED)
    for p in ((1, 13), (7, 5), (14, 2)):
        box(img, *p, BLUE)
    return img


def symmetry_v():  # a slope and its mirror about the vertical axis
    img = blank()
    line(img, 7, 1, 7, 14, INK)
    line(img, 1, 13, 6, 3, RED)
    line(img, 9, 3, 14, 13, BLUE)
    return img


def symmetry_h():  # a slope and its mirror about the horizontal axis
    img = blank()
    line(img, 1, 7, 14, 7, INK)
    line(img, 1, 6, 14, 1, RED)
    line(img, 1, 9, 14, 14, BLUE)
    return img


def delete():  # a point struck out
    img = blank()
    box(img, 7, 7, BLUE)
    line(img, 2, 2, 13, 13, RED)
    line(img, 13, 2, 2, 13, RED)
    return img


def reset():  # the straight diagonal back
    img = blank()
    line(img, 1, 14, 14, 1, RED)
    box(img, 1, 14, BLUE)
    box(img, 14, 1, BLUE)
    return img


def write_tga(path, img):
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    body = bytearray()
    for row in img:
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    with open(path, 'wb') as f:
        f.write(header + bytes(body))


if __name__ == '__main__':
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'Data')
    for name, draw in (('IDB_CURVE_C', curve), ('IDB_SYMTRY_V', symmetry_v), ('IDB_SYMTRY_H', symmetry_h),
                       ('IDB_DELETE_C', delete), ('IDB_RESET_C', reset)):
        write_tga(os.path.join(out, name + '.tga'), draw())
