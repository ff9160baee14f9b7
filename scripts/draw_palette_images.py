#!/usr/bin/env python3
"""Draws the palette window's eight tool bar pictures (resources/bitmaps/1261 to 1267 and 1280
.png, 16 x 16) and the preview's modem button picture (resources/Data/MODEM.tga, 22 x 22).
Run from the repository root."""
from pathlib import Path

from draw_timeline_images import BLACK, BLUE, GOLD, GREEN, GREY, LIGHT, RED, WHITE, Canvas


def load():
    c = Canvas(16, 16)  # an open folder with an arrow coming out
    c.rect(1, 6, 12, 14, GOLD); c.rect(1, 6, 12, 14, BLACK, fill=False); c.rect(1, 4, 5, 6, BLACK, fill=False)
    c.tri([(9, 0), (15, 4), (9, 8)], BLUE); c.rect(5, 3, 9, 5, BLUE)
    return c


def save():
    c = Canvas(16, 16)  # a disk
    c.rect(1, 1, 14, 14, BLUE); c.rect(1, 1, 14, 14, BLACK, fill=False)
    c.rect(4, 2, 11, 6, WHITE); c.rect(9, 3, 10, 5, BLACK); c.rect(4, 9, 11, 13, LIGHT)
    return c


def edit():
    c = Canvas(16, 16)  # a pencil over a colour cell
    c.rect(1, 9, 7, 14, RED); c.rect(1, 9, 7, 14, BLACK, fill=False)
    for i in range(9):
        c.line(5 + i, 11 - i, 7 + i, 13 - i, GOLD)
    c.line(4, 12, 14, 2, BLACK); c.line(7, 14, 15, 5, BLACK); c.put(4, 14, BLACK); c.put(5, 13, BLACK)
    return c


def insert():
    c = Canvas(16, 16)  # a cell and a plus
    c.rect(1, 6, 9, 14, BLUE); c.rect(1, 6, 9, 14, BLACK, fill=False)
    c.rect(11, 1, 12, 10, GREEN); c.rect(7, 5, 15, 6, GREEN)
    return c


def delete():
    c = Canvas(16, 16)  # a cell and a cross
    c.rect(1, 6, 9, 14, BLUE); c.rect(1, 6, 9, 14, BLACK, fill=False)
    for d in (0, 1):
        c.line(8 + d, 1, 14 + d, 7, RED); c.line(14 + d, 1, 8 + d, 7, RED)
    return c


def sort():
    c = Canvas(16, 16)  # bars in rising order
    for i, colour in enumerate((RED, GOLD, GREEN, BLUE)):
        x = 1 + i * 4
        c.rect(x, 13 - 3 * i - 2, x + 2, 14, colour); c.rect(x, 13 - 3 * i - 2, x + 2, 14, BLACK, fill=False)
    return c


def grey():
    c = Canvas(16, 16)  # a ramp of greys
    for i in range(4):
        v = 40 + i * 60
        for j in range(4):
            c.rect(j * 4, i * 4, j * 4 + 3, i * 4 + 3, (v - j * 10, v - j * 10, v - j * 10, 255))
    c.rect(0, 0, 15, 15, BLACK, fill=False)
    return c


def web():
    c = Canvas(16, 16)  # the web levels, three by three
    levels = (0, 153, 255)
    for i in range(3):
        for j in range(3):
            colour = (levels[i], levels[j], levels[(i + j) % 3], 255)
            c.rect(1 + j * 5, 1 + i * 5, 4 + j * 5, 4 + i * 5, colour)
    c.rect(0, 0, 15, 15, BLACK, fill=False)
    return c


def modem():
    c = Canvas(22, 22)  # a desk modem with its lights and the line leaving it
    c.rect(2, 9, 19, 16, LIGHT); c.rect(2, 9, 19, 16, BLACK, fill=False)
    c.rect(3, 17, 18, 18, GREY)
    for i, colour in enumerate((GREEN, GREEN, RED, GOLD)):
        c.rect(5 + i * 3, 12, 6 + i * 3, 13, colour)
    c.line(15, 9, 15, 5, BLACK); c.line(15, 5, 19, 2, BLACK); c.line(16, 5, 20, 2, BLACK)
    c.tri([(4, 2), (9, 2), (6, 6)], BLUE)
    return c


def main():
    bitmaps = Path("resources/bitmaps")
    for number, draw in ((1261, load), (1262, save), (1263, edit), (1264, insert), (1265, delete),
                         (1266, sort), (1267, grey), (1280, web)):
        draw().png(bitmaps / f"{number}.png")
    modem().tga(Path("resources/Data") / "MODEM.tga")


if __name__ == "__main__":
    main()
