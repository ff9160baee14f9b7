#!/usr/bin/env python3
"""Draws the timeline's button pictures (resources/Data/*.tga) and cursors (resources/cursors/*.png).

Small pixel drawings on a transparent ground: the row buttons are 12 x 12, the panel buttons
16 x 16, the cursors 32 x 32 with the hot spot at the centre. Run from the repository root.
"""
import struct
import zlib
from pathlib import Path

BLACK = (0, 0, 0, 255)
GREY = (96, 96, 96, 255)
LIGHT = (200, 200, 200, 255)
BLUE = (40, 70, 200, 255)
RED = (200, 40, 40, 255)
GREEN = (30, 140, 60, 255)
GOLD = (200, 160, 30, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.p = [[CLEAR] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=True):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def tri(self, pts, c):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        (ax, ay), (bx, by), (cx, cy) = pts

        def side(px, py, qx, qy, rx, ry):
            return (qx - px) * (ry - py) - (qy - py) * (rx - px)

        for y in range(min(ys), max(ys) + 1):
            for x in range(min(xs), max(xs) + 1):
                d1 = side(ax, ay, bx, by, x, y)
                d2 = side(bx, by, cx, cy, x, y)
                d3 = side(cx, cy, ax, ay, x, y)
                neg = d1 < 0 or d2 < 0 or d3 < 0
                pos = d1 > 0 or d2 > 0 or d3 > 0
                if not (neg and pos):
                    self.put(x, y, c)

    def tga(self, path):
        head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, self.w, self.h, 32, 0x28)
        body = bytearray()
        for row in self.p:
            for r, g, b, a in row:
                body += bytes((b, g, r, a))
        path.write_bytes(head + bytes(body))

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in self.p)

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def row_buttons():
    out = {}
    c = Canvas(12, 12); c.tri([(2, 3), (9, 3), (5, 8)], BLACK); out["IDB_EXTENDD"] = c          # open
    c = Canvas(12, 12); c.tri([(3, 2), (3, 9), (8, 5)], BLACK); out["IDB_EXTENDU"] = c          # closed
    c = Canvas(12, 12)
    for x in range(1, 11):
        d = 3 - abs(x - 5.5) // 2
        c.put(x, int(5 - d), BLACK); c.put(x, int(6 + d), BLACK)
    c.rect(4, 4, 7, 7, BLUE); c.rect(5, 5, 6, 6, BLACK)
    out["IDB_VISIBLED"] = c                                                                   # open eye
    c = Canvas(12, 12); c.line(1, 6, 10, 6, GREY); c.line(2, 7, 9, 7, GREY); out["IDB_VISIBLEU"] = c  # shut eye
    c = Canvas(12, 12); c.rect(2, 6, 9, 10, GOLD); c.rect(3, 2, 8, 6, BLACK, fill=False); c.rect(4, 3, 7, 6, CLEAR); out["IDB_LOCKD"] = c
    c = Canvas(12, 12); c.rect(2, 6, 9, 10, LIGHT); c.rect(2, 6, 9, 10, GREY, fill=False); c.line(3, 2, 3, 6, GREY); c.line(3, 2, 7, 2, GREY); c.line(8, 2, 8, 4, GREY); out["IDB_LOCKU"] = c
    c = Canvas(12, 12); c.tri([(5, 1), (10, 6), (5, 11)], RED); c.tri([(6, 1), (1, 6), (6, 11)], RED); out["IDB_KEYTAGD"] = c
    c = Canvas(12, 12)
    for a, b in [((5, 1), (10, 6)), ((10, 6), (5, 11)), ((5, 11), (0, 6)), ((0, 6), (5, 1))]:
        c.line(*a, *b, GREY)
    out["IDB_KEYTAGU"] = c
    for name, colour in (("D", BLUE), ("U", BLACK)):
        c = Canvas(12, 12); c.tri([(8, 2), (8, 9), (3, 5)], colour); c.rect(2, 2, 2, 9, colour); out["IDB_KEY_PREV_" + name] = c
        c = Canvas(12, 12); c.tri([(3, 2), (3, 9), (8, 5)], colour); c.rect(9, 2, 9, 9, colour); out["IDB_KEY_NEXT_" + name] = c
        c = Canvas(12, 12); c.rect(5, 1, 6, 10, GREEN if name == "U" else BLUE); c.rect(1, 5, 10, 6, GREEN if name == "U" else BLUE); out["IDB_KEY_ADD_" + name] = c
    c = Canvas(12, 12); c.line(2, 2, 9, 9, RED); c.line(3, 2, 10, 9, RED); c.line(9, 2, 2, 9, RED); c.line(10, 2, 3, 9, RED); out["IDB_KEY_DELETE_D"] = c
    return out


def panel_buttons():
    out = {}
    c = Canvas(16, 16); c.line(4, 4, 11, 11, BLACK); c.line(5, 4, 12, 11, BLACK); c.line(11, 4, 4, 11, BLACK); c.line(12, 4, 5, 11, BLACK); out["IDB_TIMELINE_CLOSE"] = c
    c = Canvas(16, 16); c.rect(3, 7, 12, 8, BLACK); c.rect(7, 3, 8, 12, BLACK); out["IDB_TIMELINE_ENLARGE"] = c
    c = Canvas(16, 16); c.rect(3, 7, 12, 8, BLACK); out["IDB_TIMELINE_SHRINK"] = c
    return out


def cursors():
    out = {}
    def base():
        return Canvas(32, 32)
    c = base(); c.tri([(6, 16), (15, 10), (15, 22)], BLACK); c.line(16, 9, 16, 23, BLACK); out[1529] = c     # start handle
    c = base(); c.tri([(26, 16), (17, 10), (17, 22)], BLACK); c.line(16, 9, 16, 23, BLACK); out[1530] = c    # end handle
    c = base(); c.line(5, 16, 27, 16, BLACK); c.tri([(4, 16), (9, 11), (9, 21)], BLACK); c.tri([(28, 16), (23, 11), (23, 21)], BLACK); out[1531] = c
    c = base(); c.rect(13, 13, 19, 19, BLACK, fill=False); c.rect(14, 14, 18, 18, WHITE); out[1528] = c
    c = base(); c.tri([(10, 10), (22, 10), (16, 22)], BLACK); c.tri([(12, 11), (20, 11), (16, 19)], LIGHT); out[1532] = c
    c = base(); c.rect(10, 12, 22, 24, WHITE); c.rect(10, 12, 22, 24, BLACK, fill=False)
    for x in (11, 14, 17, 20):
        c.rect(x, 10, x + 2, 12, BLACK)
    out[1541] = c                                                                                          # closed hand
    return out


def main():
    data = Path("resources/Data")
    for name, c in {**row_buttons(), **panel_buttons()}.items():
        c.tga(data / (name + ".tga"))
    for number, c in cursors().items():
        c.png(Path("resources/cursors") / (str(number) + ".png"))


if __name__ == "__main__":
    main()
