#!/usr/bin/env python3
"""Draws the Deform Tool panel's button pictures (resources/Data/T_<name>.tga, 24 x 24): the ten
deform tools and the Enlarge and Shrink sub-tools. Run from the repository root."""
import math
from pathlib import Path

from draw_timeline_images import BLACK, BLUE, GREY, RED, Canvas

SIZE = 24
C = 11.5  # the middle of the picture


def ring(c, r, colour, start=0, end=360, step=3):
    for a in range(start, end, step):
        t = math.radians(a)
        c.put(round(C + r * math.cos(t)), round(C - r * math.sin(t)), colour)


def arrow(c, x0, y0, x1, y1, colour):
    """A shaft from (x0, y0) with its head at (x1, y1)."""
    c.line(x0, y0, x1, y1, colour)
    d = math.atan2(y1 - y0, x1 - x0)
    for side in (-0.6, 0.6):
        c.line(x1, y1, round(x1 - 4 * math.cos(d + side)), round(y1 - 4 * math.sin(d + side)), colour)


def lattice(c, colour=GREY):
    for v in (3, 11, 19):
        c.line(v, 2, v, 21, colour)
        c.line(2, v, 21, v, colour)


def scaling(axes, outward):
    """A ring with arrows along the axes, pointing out (enlarge) or in (shrink)."""
    c = Canvas(SIZE, SIZE)
    ring(c, 5, GREY)
    inner, outer = 4, 10
    for dx, dy in axes:
        a, b = (inner, outer) if outward else (outer, inner)
        arrow(c, round(C + a * dx), round(C + a * dy), round(C + b * dx), round(C + b * dy), RED if outward else BLUE)
    return c


def turning(clockwise):
    c = Canvas(SIZE, SIZE)
    lattice(c)
    ring(c, 8, BLACK, 30, 330)
    t = math.radians(30)
    x, y = round(C + 8 * math.cos(t)), round(C - 8 * math.sin(t))
    if clockwise:
        c.tri([(x - 4, y - 1), (x + 3, y - 1), (x, y + 4)], RED)
    else:
        t = math.radians(330)
        x, y = round(C + 8 * math.cos(t)), round(C - 8 * math.sin(t))
        c.tri([(x - 4, y + 1), (x + 3, y + 1), (x, y - 4)], RED)
    return c


def star(outward):
    c = Canvas(SIZE, SIZE)
    points = []
    for k in range(10):
        t = math.radians(90 + 36 * k)
        r = 9 if k % 2 == 0 else 4
        points.append((round(C + r * math.cos(t)), round(C - r * math.sin(t))))
    for k in range(10):
        c.line(*points[k], *points[(k + 1) % 10], RED if outward else BLUE)
    if outward:
        c.rect(10, 10, 13, 13, RED)
    else:
        c.rect(11, 11, 12, 12, BLUE)
    return c


def drag():
    c = Canvas(SIZE, SIZE)
    lattice(c)
    arrow(c, 5, 12, 20, 12, BLACK)
    c.rect(3, 10, 6, 13, BLUE)
    return c


def offset():
    c = Canvas(SIZE, SIZE)
    lattice(c)
    for x1, y1 in ((21, 12), (2, 12), (12, 2), (12, 21)):
        arrow(c, 12, 12, x1, y1, BLACK)
    return c


def resume():
    c = Canvas(SIZE, SIZE)
    lattice(c)
    ring(c, 6, RED, 40, 320)
    c.tri([(16, 5), (20, 9), (14, 10)], RED)
    return c


def tool_size():
    c = Canvas(SIZE, SIZE)
    ring(c, 9, BLACK, step=2)
    ring(c, 3, GREY)
    arrow(c, 12, 12, 20, 12, RED)
    return c


def main():
    data = Path("resources/Data")
    both = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    across = [(1, 0), (-1, 0)]
    down = [(0, 1), (0, -1)]
    pictures = {
        "DRAG": drag(),
        "OFFSET": offset(),
        "ENLARGE": scaling(both, True),
        "SHRINK": scaling(both, False),
        "ANTI_CLOCKWISE_ROTATE": turning(False),
        "CLOCKWISE_ROTATE": turning(True),
        "SPECIAL_ENLARGE": star(True),
        "SPECIAL_SHRINK": star(False),
        "RESUME": resume(),
        "TOOL": tool_size(),
        # The sub-tools; the plain ones show as the buttons themselves.
        "Enlarge": scaling(both, True),
        "Horizonal Enlarge": scaling(across, True),
        "Vertical Enlarge": scaling(down, True),
        "Shrink": scaling(both, False),
        "Horizonal Shrink": scaling(across, False),
        "Vertical Shrink": scaling(down, False),
    }
    for name, picture in pictures.items():
        picture.tga(data / f"T_{name}.tga")


if __name__ == "__main__":
    main()
