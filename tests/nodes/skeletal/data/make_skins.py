#!/usr/bin/env python3
"""Writes two skin data sets for the test character (samples/skeletal/dragonbones/hero_*): hero_red and
hero_violet, each a skeleton whose default skin dresses the "body" slot with a body of its own colour,
its atlas and its page picture. Run from this folder."""
import json
import struct
import zlib

W, H = 16, 24
SKINS = {"red": (220, 40, 40), "violet": (150, 60, 220)}


def png(colour):
    px = [[(30, 30, 30, 255) if x in (0, W - 1) or y in (0, H - 1) else colour + (255,) for x in range(W)]
          for y in range(H)]
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


for skin, colour in SKINS.items():
    name = "hero_" + skin
    part = "body_" + skin
    skeleton = {"frameRate": 24, "name": name, "version": "5.5", "compatibleVersion": "5.5", "armature": [{
        "type": "Armature", "frameRate": 24, "name": "hero",
        "bone": [{"name": "root"}, {"name": "body", "parent": "root", "transform": {"y": -12}}],
        "slot": [{"name": "body", "parent": "body"}],
        "skin": [{"name": "", "slot": [{"name": "body", "display": [{"name": part}]}]}],
        "animation": []}]}
    atlas = {"name": name, "imagePath": name + "_tex.png", "width": W, "height": H,
             "SubTexture": [{"name": part, "x": 0, "y": 0, "width": W, "height": H}]}
    with open(name + "_ske.json", "w") as f:
        json.dump(skeleton, f)
        f.write("\n")
    with open(name + "_tex.json", "w") as f:
        json.dump(atlas, f)
        f.write("\n")
    with open(name + "_tex.png", "wb") as f:
        f.write(png(colour))
