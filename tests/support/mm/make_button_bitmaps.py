#!/usr/bin/env python3
"""Writes button_bitmaps.rc: the bitmaps of the fixture panel's owner-drawn
buttons (up, pressed, disabled) and the RCDATA of each button id naming
them, as the panel's resource module holds them. Run it again after a
change: python3 make_button_bitmaps.py > button_bitmaps.rc"""
import struct

W, H = 16, 14
FACE, SHADOW, LIGHT, GLYPH, GREY, RED = 0, 1, 2, 3, 4, 5
PALETTE = [(192, 192, 192), (128, 128, 128), (255, 255, 255), (0, 0, 0), (160, 160, 160), (200, 0, 0)]
PALETTE += [(0, 0, 0)] * (16 - len(PALETTE))

def triangle(x0, left=False):
    pts = set()
    for y in range(3, 11):
        half = min(y - 3, 10 - y)
        for dx in range(half + 1):
            pts.add((x0 - dx if left else x0 + dx, y))
    return pts

def bars(xs):
    return {(x, y) for x in xs for y in range(3, 11)}

GLYPHS = {
    'PLAY': triangle(6),
    'PAUSE': bars([5, 6, 9, 10]),
    'STOP': {(x, y) for x in range(5, 11) for y in range(4, 10)},
    'RECORD': {(x, y) for x in range(4, 12) for y in range(3, 11) if (x - 7.5) ** 2 + (y - 6.5) ** 2 <= 12},
    'REWIND': triangle(7, True) | triangle(11, True),
    'FFWD': triangle(4) | triangle(8),
    'TRKREV': bars([4]) | triangle(9, True),
    'TRKADV': triangle(6) | bars([11]),
}
PALETTE_BUTTONS = ['BNGMARK', 'ENDMARK', 'CUT', 'COPY', 'PASTE', 'DELETE', 'LIVEVIEW', 'CAPTURE', 'LIVEFEED',
                   'CROP', 'SCALE', 'ROTATE', 'FLIP']
for i, name in enumerate(PALETTE_BUTTONS):
    # A small pattern of its own for each palette button.
    GLYPHS[name] = {(4 + (k % 4) * 2, 3 + (k // 4) * 2) for k in range(16) if (i + 1) >> (k % 4) & 1 or k // 4 == i % 4}
IDS = {2015: 'PLAY', 2017: 'PAUSE', 2018: 'STOP', 2020: 'REWIND', 2022: 'FFWD', 2023: 'TRKREV', 2024: 'TRKADV',
       2025: 'RECORD', 2135: 'BNGMARK', 2136: 'ENDMARK', 2137: 'CUT', 2138: 'COPY', 2139: 'PASTE', 2140: 'DELETE',
       2141: 'LIVEVIEW', 2142: 'CAPTURE', 2143: 'LIVEFEED', 2179: 'CROP', 2180: 'SCALE', 2181: 'ROTATE', 2182: 'FLIP'}

def picture(name, state):
    px = [[FACE] * W for _ in range(H)]
    top, bottom = (LIGHT, SHADOW) if state != 2 else (SHADOW, LIGHT)
    for x in range(W):
        px[0][x], px[H - 1][x] = top, bottom
    for y in range(H):
        px[y][0], px[y][W - 1] = top, bottom
    colour = GREY if state == 3 else (RED if name == 'RECORD' else GLYPH)
    shift = 1 if state == 2 else 0
    for (x, y) in GLYPHS[name]:
        if 0 < x + shift < W - 1 and 0 < y + shift < H - 1:
            px[y + shift][x + shift] = colour
    return px

def dib(px):
    stride = ((W * 4 + 31) // 32) * 4
    data = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 4, 0, stride * H, 0, 0, 16, 0)
    for r, g, b in PALETTE:
        data += bytes([b, g, r, 0])
    for y in range(H - 1, -1, -1):
        row = bytearray()
        for x in range(0, W, 2):
            row.append(px[y][x] << 4 | px[y][x + 1])
        data += bytes(row) + bytes(stride - len(row))
    return data

print('// Made by make_button_bitmaps.py: the bitmaps of the fixture panel\'s buttons and')
print('// the RCDATA of each button id that names its three bitmaps.')
for name in sorted(set(IDS.values())):
    for state in (1, 2, 3):
        words = dib(picture(name, state))
        print(f'{name}W{state}_BMP 2')
        print('BEGIN')
        lines = []
        for i in range(0, len(words), 16):
            chunk = words[i:i + 16]
            lines.append('  ' + ', '.join(f'0x{chunk[j] | chunk[j + 1] << 8:04X}' for j in range(0, len(chunk), 2)))
        print(',\n'.join(lines))
        print('END')
for ident, name in sorted(IDS.items()):
    print(f'{ident} RCDATA')
    print('BEGIN')
    print(f'  "{name}W1_BMP\\0{name}W2_BMP\\0{name}W3_BMP\\0"')
    print('END')
