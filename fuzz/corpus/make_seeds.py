#!/usr/bin/env python3
"""Writes the seed files of the picture and text fuzz targets into fuzz/corpus/<target>/.

BMP, TGA, DDS, KTX, HEIC headers and PNG are written here from their format documentation; the JPEG and
WebP seeds were encoded once with libturbojpeg and libwebp (tjCompress2 baseline 4:2:0 and progressive
4:4:4; WebPEncodeRGBA, WebPEncodeRGB and WebPEncodeLosslessRGBA, all on a 12 x 8 gradient) and are kept as they are. Run from the repository root."""
import os
import struct
import zlib

W, H = 6, 4


def pixel(x, y):
    return (x * 40 % 256, y * 60 % 256, (x + y) * 20 % 256, 255 if x < 3 else 128)


def write(target, name, data):
    folder = os.path.join("fuzz", "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def bmp_fixed(bpp, compression=0, pixels=b"", palette=(), header=40, masks=b"", height=H):
    pal = b"".join(struct.pack("<I", c) for c in palette)
    info = struct.pack("<IiiHHIIiiII", header, W, height, 1, bpp, compression, len(pixels), 2835, 2835,
                       len(palette), 0)
    if header > 40:
        info += (masks + b"\0" * header)[: header - 40]
        masks = b""
    offset = 14 + len(info) + len(masks) + len(pal)
    return b"BM" + struct.pack("<III", offset + len(pixels), 0, offset) + info + masks + pal + pixels


def rows(bpp, value):
    out = b""
    for y in range(H):
        bits = ""
        row = b""
        for x in range(W):
            v = value(x, y)
            if bpp < 8:
                bits += format(v, "0%db" % bpp)
            else:
                row += v
        if bpp < 8:
            bits += "0" * (-len(bits) % 8)
            row = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
        out += row + b"\0" * (-len(row) % 4)
    return out


def bmps():
    grey = [i * 0x010101 for i in range(16)]
    write("fuzz_decode_bmp", "rgb24.bmp", bmp_fixed(24, pixels=rows(24, lambda x, y: bytes(pixel(x, y)[2::-1]))))
    write("fuzz_decode_bmp", "rgba32.bmp", bmp_fixed(32, pixels=rows(32, lambda x, y: bytes(
        pixel(x, y)[2::-1] + pixel(x, y)[3:]))))
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    write("fuzz_decode_bmp", "rgb565_bitfields.bmp", bmp_fixed(16, 3, rows(16, lambda x, y: struct.pack(
        "<H", (x * 5) << 11 | (y * 9) << 5 | x + y)), masks=masks))
    write("fuzz_decode_bmp", "argb_v5_alphabitfields.bmp", bmp_fixed(32, 6, rows(32, lambda x, y: bytes(
        pixel(x, y)[2::-1] + pixel(x, y)[3:])), header=124, masks=struct.pack(
        "<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    write("fuzz_decode_bmp", "indexed8.bmp", bmp_fixed(8, pixels=rows(8, lambda x, y: bytes([(x + y) % 16])),
                                                   palette=grey))
    write("fuzz_decode_bmp", "indexed4.bmp", bmp_fixed(4, pixels=rows(4, lambda x, y: (x * y) % 16), palette=grey))
    write("fuzz_decode_bmp", "indexed1_topdown.bmp", bmp_fixed(1, pixels=rows(1, lambda x, y: (x ^ y) & 1),
                                                          palette=(0, 0xFFFFFF), height=-H))
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0]) + bytes([6, 5, 0, 0, 0, 2, 1, 1, 2, 7, 0, 1])
    write("fuzz_decode_bmp", "rle8.bmp", bmp_fixed(8, 1, rle8, palette=grey))
    rle4 = bytes([6, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 2, 1, 1, 2, 0x9A, 0, 1])
    write("fuzz_decode_bmp", "rle4.bmp", bmp_fixed(4, 2, rle4, palette=grey))


def tga(image_type, depth, pixels, descriptor=0, id_field=b""):
    header = struct.pack("<BBBHHBHHHHBB", len(id_field), 0, image_type, 0, 0, 0, 0, 0, W, H, depth, descriptor)
    return header + id_field + pixels


def tga_rle(pixel_bytes):
    out, size = b"", len(pixel_bytes[0])
    i = 0
    while i < len(pixel_bytes):
        run = 1
        while i + run < len(pixel_bytes) and run < 128 and pixel_bytes[i + run] == pixel_bytes[i]:
            run += 1
        if run > 1:
            out += bytes([0x80 | (run - 1)]) + pixel_bytes[i]
        else:
            out += bytes([0]) + pixel_bytes[i]
        i += run
    assert size
    return out


def tgas():
    px24 = [bytes(pixel(x, y)[2::-1]) for y in range(H) for x in range(W)]
    px32 = [bytes(pixel(x // 3 * 3, y)[2::-1] + pixel(x, y)[3:]) for y in range(H) for x in range(W)]
    write("fuzz_decode_tga", "bgr24.tga", tga(2, 24, b"".join(px24), id_field=b"seed"))
    write("fuzz_decode_tga", "bgra32_topleft.tga", tga(2, 32, b"".join(px32), 0x28))
    write("fuzz_decode_tga", "bgra32_rle.tga", tga(10, 32, tga_rle(px32), 0x08))


def dds(width, height, flags, mips, pf_flags, four_cc, bits, masks, data):
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, flags, height, width, 0, 0, mips) + b"\0" * 44
    header += struct.pack("<II4sIIIII", 32, pf_flags, four_cc, bits, *masks) + b"\0" * 20
    return header + data


def ddss():
    block = struct.pack("<HHI", 0xF800, 0x001F, 0x1B1B1B1B)
    write("fuzz_decode_dds", "dxt1_8x8_mips.dds", dds(8, 8, 0x2100F, 4, 0x4, b"DXT1", 0, (0, 0, 0, 0),
                                                       block * 4 + block * 3))
    alpha = struct.pack("<BB6s", 255, 0, bytes([0x49, 0x92, 0x24, 0x49, 0x92, 0x24]))
    write("fuzz_decode_dds", "dxt5_4x4.dds", dds(4, 4, 0x1007, 1, 0x4, b"DXT5", 0, (0, 0, 0, 0), alpha + block))
    bgra = b"".join(bytes(pixel(x, y)[2::-1] + pixel(x, y)[3:]) for y in range(4) for x in range(4))
    write("fuzz_decode_dds", "bgra32_4x4.dds", dds(4, 4, 0x100F, 1, 0x41, b"\0\0\0\0", 32,
                                                   (0xFF0000, 0xFF00, 0xFF, 0xFF000000), bgra))
    bgr = b"".join(bytes(pixel(x, y)[2::-1]) for y in range(2) for x in range(3))
    write("fuzz_decode_dds", "bgr24_3x2.dds", dds(3, 2, 0x100F, 1, 0x40, b"\0\0\0\0", 24,
                                                  (0xFF0000, 0xFF00, 0xFF, 0), bgr))


def ktx(gl_type, gl_format, internal, width, height, levels, key_value=b""):
    b = bytes([0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A])
    b += struct.pack("<13I", 0x04030201, gl_type, 1, gl_format, internal, 0, width, height, 0, 0, 1, len(levels),
                     len(key_value))
    b += key_value
    for level in levels:
        b += struct.pack("<I", len(level)) + level + b"\0" * (-len(level) % 4)
    return b


def ktxs():
    kv = b"KTXorientation\0S=r,T=d\0"
    kv = struct.pack("<I", len(kv)) + kv + b"\0" * (-len(kv) % 4)
    rgba = lambda w, h: b"".join(bytes(pixel(x, y)) for y in range(h) for x in range(w))
    write("fuzz_decode_ktx", "rgba8_mips.ktx", ktx(0x1401, 0x1908, 0x8058, 4, 2, [rgba(4, 2), rgba(2, 1),
                                                                                rgba(1, 1)], kv))
    rgb = b"".join(bytes(pixel(x, y)[:3]) for y in range(2) for x in range(3))
    write("fuzz_decode_ktx", "rgb8.ktx", ktx(0x1401, 0x1907, 0x1907, 3, 2, [rgb]))
    etc2 = bytes([0x7F, 0x3C, 0x12, 0x02, 0xFF, 0x00, 0x55, 0xAA])
    write("fuzz_decode_ktx", "etc2_rgb.ktx", ktx(0, 0, 0x9274, 4, 4, [etc2]))
    dxt5 = struct.pack("<BB6s", 255, 0, bytes(6)) + struct.pack("<HHI", 0xF800, 0x001F, 0)
    write("fuzz_decode_ktx", "dxt5.ktx", ktx(0, 0, 0x83F3, 4, 4, [dxt5]))


def box(kind, content):
    return struct.pack(">I", len(content) + 8) + kind + content


def heics():
    for brand, w, h in ((b"heic", 40, 30), (b"mif1", 1, 1)):
        ftyp = box(b"ftyp", brand + struct.pack(">I", 0) + b"mif1heic")
        ispe = box(b"ispe", struct.pack(">III", 0, w, h))
        meta = box(b"meta", struct.pack(">I", 0) + box(b"hdlr", bytes(24)) + box(b"iprp", box(b"ipco", ispe)))
        write("fuzz_decode_heic", brand.decode() + ".heic", ftyp + meta)


def png(width, height, colour_type, raw_rows, extra=b""):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    data = b"".join(b"\0" + r for r in raw_rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(data)) + \
        chunk(b"IEND", b"")


def pngs():
    rgba_rows = [b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H)]
    write("fuzz_decode_engine", "rgba.png", png(W, H, 6, rgba_rows))
    grey_rows = [bytes((x * 40 + y) % 256 for x in range(W)) for y in range(H)]
    write("fuzz_decode_engine", "grey.png", png(W, H, 0, grey_rows))
    pal = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0])
    trns = struct.pack(">I", 2) + b"tRNS" + bytes([0, 128]) + struct.pack(">I", zlib.crc32(b"tRNS" + bytes([0, 128])))
    plte = struct.pack(">I", 9) + b"PLTE" + pal + struct.pack(">I", zlib.crc32(b"PLTE" + pal))
    idx_rows = [bytes((x + y) % 3 for x in range(W)) for y in range(H)]
    write("fuzz_decode_engine", "palette_trns.png", png(W, H, 3, idx_rows, plte + trns))


def rich_texts():
    lines = [
        (12, "Hello, <b>world</b>... the rain kept falling."),
        (0, "<color=#ff0000>Red</color> and <size=20>big</size>\nnext line"),
        (7, "日本語のテキストと English が混ざった行です。"),
        (21, "<i>Italic <b>bold</b></i>\u200b zero\u200bwidth, emoji \U0001F600 and a lone \ud800 half"),
    ]
    for n, (width, text) in enumerate(lines):
        units = text.encode("utf-16-le", "surrogatepass")
        write("fuzz_rich_text", "line%d.txt" % n, bytes([width + 2]) + units)


if __name__ == "__main__":
    bmps()
    tgas()
    ddss()
    ktxs()
    heics()
    pngs()
    rich_texts()
