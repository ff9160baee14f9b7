#!/usr/bin/env python3
"""Draws the recording state's notification icon (resources/icons/141.png, 16 x 16): a screen
with a red recording dot. Run from the repository root."""
from pathlib import Path

from draw_timeline_images import BLACK, BLUE, GREY, LIGHT, RED, WHITE, Canvas


def record_icon():
    c = Canvas(16, 16)
    c.rect(0, 1, 15, 11, GREY); c.rect(0, 1, 15, 11, BLACK, fill=False)  # the screen
    c.rect(2, 3, 13, 9, BLUE)
    c.rect(6, 12, 9, 13, GREY); c.rect(3, 14, 12, 14, BLACK)  # its stand
    for y in range(16):  # the dot, over the screen's corner
        for x in range(16):
            d = (x - 11.5) ** 2 + (y - 11.5) ** 2
            if d <= 17:
                c.put(x, y, RED if d <= 10.5 else WHITE)
    c.put(10, 10, LIGHT)
    return c


if __name__ == "__main__":
    out = Path("resources/icons")
    out.mkdir(parents=True, exist_ok=True)
    record_icon().png(out / "141.png")
