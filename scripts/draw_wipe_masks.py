#!/usr/bin/env python3
"""Draws the grey-level wipe masks of the Color Wipe effect (resources/Wipe/*.png, 256 x 192):
the default Wipe5.png, a spiral, and the plainer orders beside it. Bright pixels are wiped last
(first with Reverse). Run from the repository root; the output is deterministic."""
import math
import random
import struct
import zlib
from pathlib import Path

W, H = 256, 192


def write_png(path, value):
    """A grey picture stored as 8-bit RGB, value(x, y) in 0..1."""
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            v = max(0, min(255, int(round(value(x, y) * 255))))
            rows += bytes((v, v, v))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def clouds():
    """Value noise of four octaves, smoothly interpolated, seeded so the file never changes."""
    rng = random.Random(5)
    octaves = []
    for cells in (4, 8, 16, 32):
        grid = [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]
        octaves.append((cells, grid))

    def value(x, y):
        total, weight, amp = 0.0, 0.0, 1.0
        for cells, grid in octaves:
            gx, gy = x / W * cells, y / H * cells
            ix, iy = int(gx), int(gy)
            fx, fy = gx - ix, gy - iy
            sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            top = grid[iy][ix] * (1 - sx) + grid[iy][ix + 1] * sx
            bottom = grid[iy + 1][ix] * (1 - sx) + grid[iy + 1][ix + 1] * sx
            total += (top * (1 - sy) + bottom * sy) * amp
            weight += amp
            amp *= 0.5
        return total / weight

    # Stretched to the full range so every level is reached.
    samples = [value(x, y) for y in range(0, H, 4) for x in range(0, W, 4)]
    low, high = min(samples), max(samples)
    return lambda x, y: (value(x, y) - low) / (high - low)


def main():
    folder = Path("resources/Wipe")
    folder.mkdir(parents=True, exist_ok=True)
    cx, cy = (W - 1) / 2, (H - 1) / 2
    corner = math.hypot(cx, cy)

    def spiral(x, y):
        angle = (math.atan2(y - cy, x - cx) / (2 * math.pi)) % 1.0
        radius = math.hypot(x - cx, y - cy) / corner
        return (angle + radius * 2) / 3

    masks = {
        "Wipe5.png": spiral,
        "LeftToRight.png": lambda x, y: x / (W - 1),
        "TopToBottom.png": lambda x, y: y / (H - 1),
        "Diagonal.png": lambda x, y: (x / (W - 1) + y / (H - 1)) / 2,
        "Radial.png": lambda x, y: math.hypot(x - cx, y - cy) / corner,
        "Diamond.png": lambda x, y: (abs(x - cx) / cx + abs(y - cy) / cy) / 2,
        "Blinds.png": lambda x, y: (y % 24) / 23,
        "Checker.png": lambda x, y: ((x // 32 + y // 32) % 2) * 0.5 + (x % 32 + y % 32) / 124,
        "Clouds.png": clouds(),
    }
    for name, value in masks.items():
        write_png(folder / name, value)


if __name__ == "__main__":
    main()
