#!/usr/bin/env python3
"""Draws the skinned slider's pictures (resources/Btn_Dat/*.dat), the channel slider's alpha ramp
(resources/bitmaps/132.png) and the colour pickers' cursors (resources/cursors/185, 243, 30989).

A skin file is a 16-byte rectangle (left, top, right, bottom: int32, little-endian) followed by
(right - left) x (bottom - top) pixels, each a little-endian 0xAARRGGBB word (alpha not
premultiplied), rows from the top. Run from the repository root.
"""
import struct
from pathlib import Path

from draw_timeline_images import BLACK, CLEAR, WHITE, Canvas


def btn_dat(canvas, path):
    out = bytearray(struct.pack("<4i", 0, 0, canvas.w, canvas.h))
    for row in canvas.p:
        for r, g, b, a in row:
            out += struct.pack("<I", (a << 24) | (r << 16) | (g << 8) | b)
    path.write_bytes(bytes(out))


def shade(level, a=255):
    level = max(0, min(255, level))
    return (level, level, level, a)


def groove(w, h, vertical):
    """A sunken groove 5 pixels across, with soft ends, in the middle of the picture."""
    c = Canvas(w, h)
    across = w if vertical else h
    along = h if vertical else w
    mid = across // 2
    for t in range(along):
        # The ends fade in over three pixels.
        a = min(255, 85 * (min(t, along - 1 - t) + 1))
        for k, level in zip(range(mid - 2, mid + 3), (96, 150, 190, 215, 240)):
            x, y = (k, t) if vertical else (t, k)
            c.put(x, y, shade(level, a))
    return c


def thumb(w, h, vertical, dragged):
    """A rounded knob; the dragged one is lit blue."""
    c = Canvas(w, h)
    top = (70, 120, 230) if dragged else (235, 235, 235)
    bottom = (30, 60, 170) if dragged else (170, 170, 170)
    for y in range(h):
        for x in range(w):
            corner = (x in (0, w - 1)) and (y in (0, h - 1))
            if corner:
                continue
            t = (x / (w - 1)) if vertical else (y / (h - 1))
            col = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            c.put(x, y, col + (255,))
    edge = (20, 20, 90, 255) if dragged else (90, 90, 90, 255)
    c.line(1, 0, w - 2, 0, edge); c.line(1, h - 1, w - 2, h - 1, edge)
    c.line(0, 1, 0, h - 2, edge); c.line(w - 1, 1, w - 1, h - 2, edge)
    # Grip lines across the knob.
    mid = (h if vertical else w) // 2
    for k in (mid - 3, mid, mid + 3):
        if vertical:
            c.line(4, k, w - 5, k, edge)
        else:
            c.line(k, 4, k, h - 5, edge)
    return c


def skins():
    return {
        227: groove(140, 21, False),
        228: thumb(16, 21, False, True),
        229: thumb(16, 21, False, False),
        231: groove(24, 80, True),
        233: thumb(20, 16, True, True),
        234: thumb(20, 16, True, False),
    }


def alpha_ramp():
    c = Canvas(109, 7)
    for x in range(109):
        level = round(24 + 231 * x / 108)
        for y in range(7):
            c.put(x, y, shade(level))
    return c


def cursors():
    out = {}
    # 185, a fill may drop here: a pouring drop over a target square.
    c = Canvas(32, 32)
    c.rect(9, 15, 22, 26, WHITE); c.rect(9, 15, 22, 26, BLACK, fill=False)
    c.tri([(16, 4), (12, 11), (20, 11)], BLACK); c.rect(13, 11, 19, 13, BLACK)
    c.rect(14, 10, 18, 12, (40, 90, 220, 255))
    out[185] = c
    # 243, over a stop of the ramp: the stop's marker with arrows to either side.
    c = Canvas(32, 32)
    c.tri([(16, 9), (12, 15), (20, 15)], BLACK); c.rect(12, 16, 20, 22, BLACK, fill=False); c.rect(13, 17, 19, 21, WHITE)
    c.line(3, 16, 9, 16, BLACK); c.tri([(2, 16), (6, 12), (6, 20)], BLACK)
    c.line(23, 16, 29, 16, BLACK); c.tri([(30, 16), (26, 12), (26, 20)], BLACK)
    out[243] = c
    # 30989, over the strip where a click adds a stop: a plus beside a marker.
    c = Canvas(32, 32)
    c.rect(15, 6, 17, 26, BLACK); c.rect(6, 15, 26, 17, BLACK)
    c.rect(16, 7, 16, 25, WHITE); c.rect(7, 16, 25, 16, WHITE)
    out[30989] = c
    return out


def main():
    for number, c in skins().items():
        btn_dat(c, Path("resources/Btn_Dat") / (str(number) + ".dat"))
    alpha_ramp().png(Path("resources/bitmaps/132.png"))
    for number, c in cursors().items():
        c.png(Path("resources/cursors") / (str(number) + ".png"))


if __name__ == "__main__":
    main()
