#!/usr/bin/env python3
"""Draws the navigator's two button pictures (resources/Data/Navigate11.tga, Navigatefull.tga) and
the light control's item cursor (resources/cursors/116.png). Run from the repository root."""
from pathlib import Path

from draw_timeline_images import BLACK, BLUE, GREY, WHITE, Canvas


def main():
    data = Path("resources/Data")
    # 1:1: a page with "1:1" in it.
    c = Canvas(16, 16)
    c.rect(1, 1, 14, 14, WHITE); c.rect(1, 1, 14, 14, GREY, fill=False)
    c.line(4, 5, 4, 11, BLACK); c.line(3, 6, 4, 5, BLACK)
    c.put(7, 6, BLACK); c.put(7, 10, BLACK)
    c.line(11, 5, 11, 11, BLACK); c.line(10, 6, 11, 5, BLACK)
    c.tga(data / "Navigate11.tga")
    # The whole canvas: a frame with four corner arrows pointing out.
    c = Canvas(16, 16)
    c.rect(4, 4, 11, 11, BLUE, fill=False)
    for (x, y, dx, dy) in ((1, 1, 1, 1), (14, 1, -1, 1), (1, 14, 1, -1), (14, 14, -1, -1)):
        c.line(x, y, x + 2 * dx, y + 2 * dy, BLACK)
        c.line(x, y, x + 2 * dx, y, BLACK)
        c.line(x, y, x, y + 2 * dy, BLACK)
    c.tga(data / "Navigatefull.tga")
    # An arrow whose tip is the hot spot at the centre.
    c = Canvas(32, 32)
    c.tri([(16, 16), (16, 29), (25, 25)], WHITE)
    for a, b in (((16, 16), (16, 29)), ((16, 29), (19, 26)), ((19, 26), (25, 25)), ((25, 25), (16, 16))):
        c.line(*a, *b, BLACK)
    c.png(Path("resources/cursors") / "116.png")


if __name__ == "__main__":
    main()
