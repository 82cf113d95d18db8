#!/usr/bin/env python3
"""Writes hero_tex.png, the page of the small DragonBones test character (hero_ske.json, hero_tex.json):
flat-coloured pictures with a dark outline, packed as hero_tex.json lists them. Run from this folder."""
import struct
import zlib

W, H = 64, 32
# name: (x, y, width, height, fill colour)
PARTS = {
    "body": (0, 0, 16, 24, (60, 90, 200)),
    "head": (16, 0, 16, 16, (240, 190, 150)),
    "head_alt": (32, 0, 16, 16, (120, 210, 120)),
    "arm": (48, 0, 8, 24, (240, 140, 40)),
}


def picture():
    px = [[(0, 0, 0, 0)] * W for _ in range(H)]
    for x0, y0, w, h, colour in PARTS.values():
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                edge = x in (x0, x0 + w - 1) or y in (y0, y0 + h - 1)
                px[y][x] = (30, 30, 30, 255) if edge else colour + (255,)
    return px


def png(px):
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


with open("hero_tex.png", "wb") as f:
    f.write(png(picture()))
