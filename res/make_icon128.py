#!/usr/bin/env python3
"""Draws icon 128, a speedometer dial with a needle and a trip counter, as a 32 x 32 XPM.

Run it from this folder to regenerate icon128.xpm; the XPM is committed.
"""
import math

SIZE = 32
PALETTE = {
    ' ': 'None',      # outside the dial
    'r': '#AFB7BB',   # rim, the tiles' face colour
    'd': '#141818',   # dial face
    't': '#E0E0E0',   # scale ticks
    'w': '#FFD24A',   # ticks of the warning range
    'n': '#E03020',   # needle
    'h': '#808080',   # needle hub
    'c': '#000000',   # counter window
    'g': '#60F060',   # counter digits
}


def draw():
    px = [[' '] * SIZE for _ in range(SIZE)]
    cx = cy = 15.5
    for y in range(SIZE):
        for x in range(SIZE):
            r = math.hypot(x - cx, y - cy)
            if r <= 15.5:
                px[y][x] = 'r' if r > 13.5 else 'd'
    # Scale from 225 degrees (bottom left) clockwise to -45 (bottom right).
    for i in range(11):
        a = math.radians(225 - i * 27)
        colour = 'w' if i >= 8 else 't'
        for rr in (10.5, 11.5, 12.5):
            x = round(cx + rr * math.cos(a))
            y = round(cy - rr * math.sin(a))
            px[y][x] = colour
    # Needle pointing at about a third of the scale.
    a = math.radians(225 - 3.4 * 27)
    steps = 40
    for s in range(steps + 1):
        rr = 11.0 * s / steps
        x = round(cx + rr * math.cos(a))
        y = round(cy - rr * math.sin(a))
        px[y][x] = 'n'
    for y in (15, 16):
        for x in (15, 16):
            px[y][x] = 'h'
    # Trip counter window with three digit strokes.
    for y in range(21, 26):
        for x in range(11, 21):
            px[y][x] = 'c'
    for x0 in (12, 15, 18):
        for y in range(22, 25):
            px[y][x0] = 'g'
            px[y][x0 + 1] = 'g' if y != 23 else 'c'
    return px


def main():
    px = draw()
    lines = ['/* XPM */', 'static const char *icon128[] = {',
             f'"{SIZE} {SIZE} {len(PALETTE)} 1",']
    lines += [f'"{k} c {v}",' for k, v in PALETTE.items()]
    rows = [''.join(row) for row in px]
    lines += [f'"{row}",' for row in rows[:-1]] + [f'"{rows[-1]}"', '};']
    with open('icon128.xpm', 'w', encoding='ascii') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
