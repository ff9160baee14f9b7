#!/usr/bin/env python3
"""Draws the Fire effect's 18 flame sprites (resources/bitmaps/1291 to 1308.png, 64 x 64, colour on
black; the program derives each pixel's alpha from its brightness): 1291-1296 young flames, small
and bright yellow-white; 1297-1302 orange tongues; 1303-1308 dark red wisps. Run from the
repository root."""
import math, random, struct, zlib
out = 'resources/bitmaps'
def png(path, w, h, rows):
    raw = b''.join(b'\x00' + bytes(r) for r in rows)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
random.seed(1291)
W = H = 64
for i in range(18):
    stage = i // 6
    phase = random.uniform(0, 2 * math.pi)
    sway = random.uniform(1.5, 4.0)
    if stage == 0:   # young: small, bright yellow-white
        colour, top, bottom, width, core = (255, 250, 200), 22, 50, 9.0, 0.7
    elif stage == 1: # middle-aged: orange tongues
        colour, top, bottom, width, core = (255, 150, 30), 8, 56, 13.0, 0.35
    else:            # old: dark red wisps
        colour, top, bottom, width, core = (150, 30, 10), 4, 52, 7.0, 0.0
    width *= random.uniform(0.85, 1.15)
    rows = []
    for y in range(H):
        row = []
        t = (y - top) / float(bottom - top)  # 0 at the tip, 1 at the base
        for x in range(W):
            v = 0.0
            if 0.0 <= t <= 1.0:
                half = width * math.sin(math.pi * min(1.0, t * 1.15) / 2.0) ** 1.5 * (1.0 - 0.6 * max(0.0, t - 0.8) / 0.2)
                cx = 32 + sway * math.sin(phase + t * 5.0) * (1.0 - t)
                if half > 0.3:
                    d = abs(x - cx) / half
                    v = max(0.0, 1.0 - d * d)
                    v *= min(1.0, t * 3.0)
            if stage == 2:
                v *= 0.75 + 0.25 * math.sin(phase + y * 0.45)
            c = [min(255, int(colour[k] * v + 255 * core * v ** 3 * (k == 2 and 0.8 or 1.0))) for k in range(3)]
            row += c
        rows.append(row)
    png('%s/%d.png' % (out, 1291 + i), W, H, rows)
