#!/usr/bin/env python3
"""Draws the text tools' button pictures (alignment, bold, italic, the figure edit modes, reverse,
rotate, Grid Form's scale and reset, and the seven arrangements, resources/Data/*.tga) and the figure editor's cursors
(resources/cursors/245, 1533, 30990, 30991 .png). Run from the repository root."""
import math
from pathlib import Path

from draw_timeline_images import BLACK, BLUE, GREY, RED, WHITE, Canvas


def text_lines(c, rows, starts, ends, colour=BLACK):
    for y, x0, x1 in zip(rows, starts, ends):
        c.rect(x0, y, x1, y + 2, colour)


def vertical_lines(c, cols, starts, ends, colour=BLACK):
    for x, y0, y1 in zip(cols, starts, ends):
        c.rect(x, y0, x + 2, y1, colour)


def alignments(data):
    rows = (6, 12, 18, 24)
    widths = (20, 12, 16, 10)
    for name, place in (("T_LeftAlign", lambda w: 6), ("T_CenterAlign", lambda w: 16 - w // 2),
                        ("T_RightAlign", lambda w: 26 - w), ("T_LeftRightAlign", lambda w: 6)):
        c = Canvas(32, 32)
        full = name == "T_LeftRightAlign"
        text_lines(c, rows, [place(w) for w in widths], [26 if full else place(w) + w for w in widths])
        c.tga(data / f"{name}.tga")
    for name, place in (("T_VLeftAlign", lambda h: 6), ("T_VCenterAlign", lambda h: 16 - h // 2),
                        ("T_VRightAlign", lambda h: 26 - h), ("T_VLeftRightAlign", lambda h: 6)):
        c = Canvas(32, 32)
        full = name == "T_VLeftRightAlign"
        vertical_lines(c, rows, [place(h) for h in widths], [26 if full else place(h) + h for h in widths])
        c.tga(data / f"{name}.tga")


def letters(data):
    c = Canvas(32, 32)  # B
    c.rect(9, 6, 13, 26, BLACK); c.rect(9, 6, 20, 9, BLACK); c.rect(9, 15, 20, 17, BLACK)
    c.rect(9, 23, 21, 26, BLACK); c.rect(19, 8, 22, 15, BLACK); c.rect(20, 17, 23, 24, BLACK)
    c.tga(data / "T_Bold.tga")
    c = Canvas(32, 32)  # I, slanted
    for i in range(21):
        x = 18 - i * 6 // 20
        c.rect(x, 6 + i, x + 2, 6 + i, BLACK)
    c.rect(14, 6, 24, 7, BLACK); c.rect(8, 25, 18, 26, BLACK)
    c.tga(data / "T_Italic.tga")


def square(c, x, y, colour=BLACK, filled=False):
    c.rect(x - 2, y - 2, x + 2, y + 2, colour, fill=filled)


def outline(c, colour=GREY):
    pts = [(8, 24), (16, 6), (24, 24)]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        c.line(*a, *b, colour)
    return pts


def figure_modes(data):
    c = Canvas(32, 32)  # move a point
    pts = outline(c)
    square(c, *pts[1], BLUE, True)
    c.line(16, 6, 26, 4, RED); c.tri([(27, 4), (23, 2), (23, 7)], RED)
    c.tga(data / "pen_offset.tga")
    c = Canvas(32, 32)  # insert
    pts = outline(c)
    for p in pts:
        square(c, *p)
    c.rect(18, 13, 26, 15, RED); c.rect(21, 10, 23, 18, RED)
    c.tga(data / "Figure_Insert.tga")
    c = Canvas(32, 32)  # delete
    pts = outline(c)
    for p in pts:
        square(c, *p)
    c.rect(18, 13, 26, 15, RED)
    c.tga(data / "Figure_Delete.tga")
    c = Canvas(32, 32)  # curve or line
    for t in range(0, 21):
        x = 6 + t
        y = int(22 - 14 * math.sin(math.pi * t / 20))
        c.put(x, y, GREY)
    square(c, 16, 8, BLUE, True)
    c.line(6, 26, 26, 26, BLACK)
    c.tga(data / "Figure_CLChnage.tga")
    c = Canvas(32, 32)  # the whole outline
    pts = outline(c, BLACK)
    for p in pts:
        square(c, *p, BLUE, True)
    c.tga(data / "Figure_Total.tga")


def pen_extras(data):
    c = Canvas(32, 32)  # reverse order: two arrows
    c.line(6, 11, 26, 11, BLACK); c.tri([(5, 11), (10, 7), (10, 15)], BLACK)
    c.line(6, 21, 26, 21, BLACK); c.tri([(27, 21), (22, 17), (22, 25)], BLACK)
    c.tga(data / "pen_Reverse.tga")
    c = Canvas(32, 32)  # rotate: an arc with its head
    for a in range(30, 330, 4):
        r = math.radians(a)
        c.put(int(16 + 9 * math.cos(r)), int(16 - 9 * math.sin(r)), BLACK)
    c.tri([(24, 10), (27, 16), (20, 15)], BLACK)
    c.tga(data / "pen_Rotate.tga")


def grid_form_tools(data):
    c = Canvas(32, 32)  # scale the points about the pivot: a small and a large square
    c.line(6, 26, 26, 6, GREY)
    for x in (6, 26):
        c.line(x, 6, x, 26, BLACK); c.line(6, x, 26, x, BLACK)
    square(c, 12, 20, BLUE, True)
    c.tri([(27, 5), (21, 6), (26, 11)], RED)
    c.tga(data / "pen_Scale.tga")
    c = Canvas(32, 32)  # remove all changes: the rest lattice and a back arrow
    for v in (8, 16, 24):
        c.line(v, 6, v, 26, GREY); c.line(6, v, 26, v, GREY)
    for a in range(40, 320, 4):
        r = math.radians(a)
        c.put(int(16 + 7 * math.cos(r)), int(16 - 7 * math.sin(r)), RED)
    c.tri([(21, 8), (25, 13), (18, 13)], RED)
    c.tga(data / "pen_Reset.tga")


def arrangement(data):
    # Each picture shows where the letters sit: small blocks along the arrangement's line.
    def blocks(c, pts):
        for x, y in pts:
            c.rect(x - 3, y - 3, x + 3, y + 3, BLACK)

    def picture(name, f, guide=None):
        c = Canvas(64, 64)
        if guide:
            for x in range(6, 59):
                c.put(x, guide(x), BLUE)
        blocks(c, [(x, f(x)) for x in (12, 24, 36, 48)])
        c.tga(data / f"{name}.tga")

    picture("ArtText_Normal", lambda x: 32)
    c = Canvas(64, 64)
    for a in range(20, 161, 3):
        r = math.radians(a)
        c.put(int(32 + 24 * math.cos(r)), int(44 - 24 * math.sin(r)), BLUE)
    for a in (150, 110, 70, 30):
        r = math.radians(a)
        c.rect(int(32 + 24 * math.cos(r)) - 3, int(44 - 24 * math.sin(r)) - 3,
               int(32 + 24 * math.cos(r)) + 3, int(44 - 24 * math.sin(r)) + 3, BLACK)
    c.tga(data / "ArtText_Circle.tga")
    wave = lambda x: int(32 - 12 * math.sin((x - 6) / 52 * 2 * math.pi))
    picture("ArtText_curve", wave, wave)
    # Top, bottom, symmetry and top-bottom: the letters stretched between a curve and a line.
    for name, top, bottom in (("ArtText_Top", lambda x: int(22 - 10 * math.sin((x - 6) / 52 * math.pi)), lambda x: 44),
                              ("ArtText_Bottom", lambda x: 20, lambda x: int(42 + 10 * math.sin((x - 6) / 52 * math.pi))),
                              ("ArtText_symtry", lambda x: int(22 - 10 * math.sin((x - 6) / 52 * math.pi)),
                               lambda x: int(42 + 10 * math.sin((x - 6) / 52 * math.pi))),
                              ("ArtText_TB", lambda x: int(22 - 10 * math.sin((x - 6) / 52 * math.pi)),
                               lambda x: int(42 - 10 * math.sin((x - 6) / 52 * math.pi)))):
        c = Canvas(64, 64)
        for x in range(6, 59):
            c.put(x, top(x), BLUE)
            c.put(x, bottom(x), BLUE)
        for x in (12, 24, 36, 48):
            c.rect(x - 3, top(x) + 2, x + 3, bottom(x) - 2, BLACK)
        c.tga(data / f"{name}.tga")


def cursors(folder):
    def arrow(c):
        c.tri([(16, 16), (16, 29), (25, 25)], WHITE)
        for a, b in (((16, 16), (16, 29)), ((16, 29), (19, 26)), ((19, 26), (25, 25)), ((25, 25), (16, 16))):
            c.line(*a, *b, BLACK)

    c = Canvas(32, 32); arrow(c); c.rect(6, 6, 11, 11, BLACK, fill=False); c.png(folder / "245.png")
    c = Canvas(32, 32); arrow(c); c.rect(6, 6, 11, 11, BLACK); c.png(folder / "1533.png")
    c = Canvas(32, 32); arrow(c); c.rect(4, 8, 12, 9, BLACK); c.rect(7, 5, 8, 12, BLACK); c.png(folder / "30990.png")
    c = Canvas(32, 32); arrow(c); c.rect(4, 8, 12, 9, BLACK); c.png(folder / "30991.png")


def main():
    data = Path("resources/Data")
    alignments(data)
    letters(data)
    figure_modes(data)
    pen_extras(data)
    grid_form_tools(data)
    arrangement(data)
    cursors(Path("resources/cursors"))


if __name__ == "__main__":
    main()
