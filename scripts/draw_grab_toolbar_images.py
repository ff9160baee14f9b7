#!/usr/bin/env python3
"""Draws the Grab Frames dialog's eight tool bar pictures (resources/bitmaps/2171 to 2178.png,
16 x 16): open, play, pause, stop, first, previous, next and last frame. Run from the
repository root."""
from pathlib import Path

from draw_timeline_images import BLACK, BLUE, GOLD, GREEN, RED, Canvas


def open_file():
    c = Canvas(16, 16)  # an open folder with a film strip over it
    c.rect(1, 7, 13, 14, GOLD); c.rect(1, 7, 13, 14, BLACK, fill=False); c.rect(1, 5, 6, 7, BLACK, fill=False)
    c.rect(6, 1, 15, 6, BLACK)
    for x in (7, 10, 13):
        c.put(x, 2, GOLD); c.put(x, 5, GOLD)
    return c


def play():
    c = Canvas(16, 16)  # a triangle pointing right
    c.tri([(4, 2), (4, 13), (13, 8)], GREEN); c.line(4, 2, 4, 13, BLACK); c.line(4, 2, 13, 8, BLACK)
    c.line(4, 13, 13, 8, BLACK)
    return c


def pause():
    c = Canvas(16, 16)  # two bars
    for x in (3, 9):
        c.rect(x, 3, x + 3, 12, BLUE); c.rect(x, 3, x + 3, 12, BLACK, fill=False)
    return c


def stop():
    c = Canvas(16, 16)  # a square
    c.rect(3, 3, 12, 12, RED); c.rect(3, 3, 12, 12, BLACK, fill=False)
    return c


def first():
    c = Canvas(16, 16)  # a bar and two triangles pointing left
    c.rect(1, 3, 2, 12, BLACK); c.tri([(8, 3), (8, 12), (3, 8)], BLUE); c.tri([(14, 3), (14, 12), (9, 8)], BLUE)
    return c


def previous():
    c = Canvas(16, 16)  # one triangle pointing left
    c.tri([(11, 3), (11, 12), (5, 8)], BLUE)
    return c


def next_frame():
    c = Canvas(16, 16)  # one triangle pointing right
    c.tri([(4, 3), (4, 12), (10, 8)], BLUE)
    return c


def last():
    c = Canvas(16, 16)  # two triangles pointing right and a bar
    c.tri([(1, 3), (1, 12), (6, 8)], BLUE); c.tri([(7, 3), (7, 12), (12, 8)], BLUE); c.rect(13, 3, 14, 12, BLACK)
    return c


def main():
    bitmaps = Path("resources/bitmaps")
    for number, draw in ((2171, open_file), (2172, play), (2173, pause), (2174, stop), (2175, first),
                         (2176, previous), (2177, next_frame), (2178, last)):
        draw().png(bitmaps / f"{number}.png")


if __name__ == "__main__":
    main()
