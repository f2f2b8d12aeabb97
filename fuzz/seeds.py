#!/usr/bin/env python3
"""Writes the binary seed inputs of the fuzz targets (pictures, sounds, fonts, binary
font descriptions), made here from our own drawing code, synthesised sound and a cut of
Debian's DejaVu Sans. The text seeds are committed under fuzz/corpus.

Usage: seeds.py OUT_DIR   (makes OUT_DIR/<target>/<seed> files)
"""
import io
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))
from pngwrite import encode  # noqa: E402


def picture(w, h):
    """A small picture with every channel varying, some pixels see-through."""
    return [[((x * 60) & 255, (y * 80) & 255, ((x + y) * 40) & 255, 255 if (x + y) % 3 else 128)
             for x in range(w)] for y in range(h)]


def few_colours(w, h, n):
    colours = [(0, 0, 0, 255), (255, 255, 255, 255), (200, 40, 40, 0), (40, 200, 40, 255)][:n]
    return [[colours[(x + 2 * y) % n] for x in range(w)] for y in range(h)]


def png_seeds():
    yield "rgba.png", encode(picture(5, 4), "rgba", extras=("srgb", "gama", "phys"))
    yield "rgb.png", encode(picture(3, 3), "rgb", extras=("chrm", "iccp"))
    yield "grey.png", encode(picture(4, 2), "grey")
    yield "greya.png", encode(picture(2, 5), "greya", extras=("itxt",))
    for depth in (1, 2, 4, 8):
        yield "palette%d.png" % depth, encode(few_colours(7, 3, 2 if depth == 1 else 4), "palette", depth=depth)


def tga_seeds():
    w, h = 3, 2
    px = picture(w, h)
    bgra = b"".join(bytes((b, g, r, a)) for row in px for (r, g, b, a) in row)
    yield "truecolour.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 8) + bgra
    # Run-length packets: one run of 3 pixels, then 3 raw ones.
    rle = bytes((0x82,)) + bgra[:4] + bytes((0x02,)) + bgra[12:24]
    yield "rle.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, w, h, 32, 0x28) + rle
    palette = bytes((0, 0, 255, 0, 255, 0))
    yield "palette.tga", struct.pack("<BBBHHBHHHHBB", 0, 1, 1, 0, 2, 24, 0, 0, w, h, 8, 0) + palette + bytes((0, 1, 1, 0, 0, 1))
    yield "grey.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 3, 0, 0, 0, 0, 0, w, h, 8, 0) + bytes(range(10, 70, 10))


def bmp_seeds():
    w, h = 3, 2
    px = picture(w, h)
    row_bytes = (w * 3 + 3) & ~3
    rows = b"".join(b"".join(bytes((b, g, r)) for (r, g, b, _) in row).ljust(row_bytes, b"\0") for row in reversed(px))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    yield "bgr.bmp", b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows
    rows32 = b"".join(bytes((b, g, r, a)) for row in px for (r, g, b, a) in row)
    header = struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 32, 0, len(rows32), 0, 0, 0, 0)
    yield "bgra.bmp", b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows32), 0, 0, 14 + len(header)) + header + rows32


def lzw(indices, min_size):
    """GIF's variable-length LZW, codes packed from the lowest bit up."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(i,): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    bits, nbits, out = 0, 0, bytearray()

    def put(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8

    put(clear)
    run = ()
    for i in indices:
        if run + (i,) in table:
            run += (i,)
            continue
        put(table[run])
        if next_code < 4096:
            table[run + (i,)] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        run = (i,)
    if run:
        put(table[run])
    put(end)
    if nbits:
        out.append(bits & 255)
    return bytes(out)


def gif_seeds():
    w, h = 4, 3
    indices = [(x + y) % 4 for y in range(h) for x in range(w)]
    data = lzw(indices, 2)
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"
    palette = bytes((0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255))
    control = b"\x21\xf9\x04\x05\x0a\x00\x02\x00"  # transparency on index 2, a delay
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x02" + blocks
    yield "palette.gif", b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF1, 0, 0) + palette + control + image + b"\x3b"


def jpeg_seeds():
    """Baseline JPEGs whose blocks are all flat (DC difference 0, end of block at once),
    with one-code Huffman tables: every block is two bits."""
    def segment(marker, body):
        return bytes((0xFF, marker)) + struct.pack(">H", len(body) + 2) + body

    def jpeg(w, h, components):
        out = b"\xff\xd8"
        out += segment(0xE0, b"JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00")
        out += segment(0xDB, b"\x00" + bytes(range(1, 65)))
        sof = struct.pack(">BHHB", 8, h, w, len(components))
        for cid, sampling in components:
            sof += bytes((cid, sampling, 0))
        out += segment(0xC0, sof)
        # DC table 0: one code of length 1 for category 0. AC table 0: one code for EOB.
        out += segment(0xC4, b"\x00" + bytes((1,) + (0,) * 15) + b"\x00")
        out += segment(0xC4, b"\x10" + bytes((1,) + (0,) * 15) + b"\x00")
        sos = bytes((len(components),))
        for cid, _ in components:
            sos += bytes((cid, 0x00))
        out += segment(0xDA, sos + b"\x00\x3f\x00")
        hmax = max(s >> 4 for _, s in components)
        vmax = max(s & 15 for _, s in components)
        mcus = math.ceil(w / (8 * hmax)) * math.ceil(h / (8 * vmax))
        blocks = mcus * sum((s >> 4) * (s & 15) for _, s in components)
        bits = "00" * blocks
        bits += "1" * (-len(bits) % 8)
        out += bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
        return out + b"\xff\xd9"

    yield "grey.jpg", jpeg(8, 8, [(1, 0x11)])
    yield "colour.jpg", jpeg(20, 12, [(1, 0x22), (2, 0x11), (3, 0x11)])


def ogg_seeds(work):
    rate = 8000
    for name, channels, frames in (("mono.ogg", 1, 400), ("stereo.ogg", 2, 900)):
        wav_path = os.path.join(work, name + ".wav")
        ogg_path = os.path.join(work, name)
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(rate)
            samples = []
            for i in range(frames):
                v = int(12000 * math.sin(2 * math.pi * 440 * i / rate))
                samples.extend([v, -v][:channels])
            w.writeframes(struct.pack("<%dh" % len(samples), *samples))
        subprocess.run(["oggenc", "-Q", "--serial", "7", "-q", "-1", "-c", "TITLE=seed", "-o", ogg_path, wav_path],
                       check=True)
        with open(ogg_path, "rb") as f:
            yield name, f.read()


def font_seeds():
    from fontTools import subset
    from fontTools.ttLib import TTFont
    font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", recalcTimestamp=False)
    options = subset.Options()
    options.hinting = True
    options.layout_features = []
    options.name_IDs = [1, 2, 4]
    options.drop_tables += ["FFTM", "GSUB", "GPOS", "GDEF", "MATH"]
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in "AVfi"])
    sub.subset(font)
    name = font["name"]
    name.names = []
    for nid, text in ((1, "Seed Sans"), (2, "Regular"), (4, "Seed Sans")):
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)
    font["head"].created = font["head"].modified = 0x7C259DC0
    out = io.BytesIO()
    font.save(out)
    yield "sans.ttf", out.getvalue()


def bmfont_seeds():
    def block(kind, body):
        return bytes((kind,)) + struct.pack("<i", len(body)) + body

    info = struct.pack("<hBBHBBBBBBBB", 12, 0b11000000, 0, 100, 1, 1, 0, 0, 0, 0, 1, 1) + b"Tiny\0"
    common = struct.pack("<HHHHHBBBBB", 10, 8, 64, 64, 1, 0, 0, 4, 4, 4)
    pages = b"tiny.png\0"
    chars = b"".join(struct.pack("<IHHHHhhhBB", cid, x, 0, 5, 7, 0, 1, 6, 0, 15)
                     for cid, x in ((65, 1), (66, 6), (32, 0)))
    kernings = struct.pack("<IIh", 65, 66, -1)
    yield "binary.fnt", b"BMF\x03" + block(1, info) + block(2, common) + block(3, pages) + block(4, chars) + block(5, kernings)


def xna_seeds():
    # Two rows of glyph cells (value 1) on the background (0), ink (2) inside some.
    w, h = 12, 8
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            cell = y in (1, 2, 3, 5, 6) and x % 4 in (1, 2)
            row.append((2 if (x + y) % 5 == 0 else 1) if cell else 0)
        rows.append(row)
    yield "grid.bin", bytes((w - 1, h - 1)) + bytes(v for row in rows for v in row)


def zip_seeds():
    import zipfile

    class Stream(io.RawIOBase):
        """A stream that cannot seek, so the writer puts sizes after the data."""
        def __init__(self):
            self.data = bytearray()

        def writable(self):
            return True

        def write(self, b):
            self.data += b
            return len(b)

    for name, streamed in (("atlas.zip", False), ("streamed.zip", True)):
        out = Stream() if streamed else io.BytesIO()
        with zipfile.ZipFile(out, "w") as z:
            info = zipfile.ZipInfo("sheet.json", date_time=(2024, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, b'{"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}}}}' * 3)
            info = zipfile.ZipInfo("caf\u00e9/stored.txt", date_time=(2024, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_STORED
            z.writestr(info, b"plain")
        yield name, bytes(out.data if streamed else out.getvalue())


def main():
    out = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        groups = {
            "image": [png_seeds(), tga_seeds(), bmp_seeds(), gif_seeds(), jpeg_seeds()],
            "ogg": [ogg_seeds(work)],
            "font": [font_seeds()],
            "bmfont": [bmfont_seeds()],
            "bmfont_xna": [xna_seeds()],
            "zip": [zip_seeds()],
        }
        for target, makers in groups.items():
            folder = os.path.join(out, target)
            os.makedirs(folder, exist_ok=True)
            for maker in makers:
                for name, data in maker:
                    with open(os.path.join(folder, name), "wb") as f:
                        f.write(data)


if __name__ == "__main__":
    main()
