"""A small PNG writer and the drawing helpers the asset generator paints with.

Images are lists of rows of (r, g, b, a) tuples. The writer stores them in the colour
form asked for (grey, grey with alpha, RGB, RGBA or a palette of 1 to 8 bits, with or
without a transparency chunk) and can add ancillary chunks, so the decoder meets every
form the engine's images use. Output is deterministic: fixed zlib level, fixed filters.
"""
import math
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_rows(raw_rows, bpp):
    """Picks per row the filter with the smallest sum of absolute values."""
    out = bytearray()
    prev = bytes(len(raw_rows[0])) if raw_rows else b""
    for row in raw_rows:
        best = None
        for ftype in range(5):
            f = bytearray(len(row))
            for i, x in enumerate(row):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if ftype == 0:
                    v = x
                elif ftype == 1:
                    v = x - a
                elif ftype == 2:
                    v = x - b
                elif ftype == 3:
                    v = x - ((a + b) >> 1)
                else:
                    v = x - _paeth(a, b, c)
                f[i] = v & 0xFF
            score = sum(v if v < 128 else 256 - v for v in f)
            if best is None or score < best[0]:
                best = (score, ftype, f)
        out.append(best[1])
        out += best[2]
        prev = row
    return bytes(out)


def _pack_bits(indices, depth):
    out = bytearray()
    per = 8 // depth
    for i in range(0, len(indices), per):
        byte = 0
        group = indices[i:i + per]
        for j, v in enumerate(group):
            byte |= v << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


# A minimal ICC profile header (display class, RGB data, XYZ connection space, no tags):
# enough to give the decoder an iCCP chunk to step over.
def _icc_profile():
    header = bytearray(128)
    struct.pack_into(">I", header, 0, 132)
    header[4:8] = b"vxag"
    struct.pack_into(">I", header, 8, 0x02100000)
    header[12:16] = b"mntr"
    header[16:20] = b"RGB "
    header[20:24] = b"XYZ "
    header[36:40] = b"acsp"
    struct.pack_into(">iii", header, 68, 63190, 65536, 54061)  # D50 illuminant
    return bytes(header) + struct.pack(">I", 0)


def encode(pixels, form="rgba", extras=(), depth=None):
    """pixels: rows of (r, g, b, a). form: "grey", "greya", "rgb", "rgba" or "palette".
    extras: ancillary chunk names ("srgb", "gama", "chrm", "iccp", "phys", "itxt")."""
    height = len(pixels)
    width = len(pixels[0])
    trns = None
    plte = None
    if form == "rgba":
        ctype, bit_depth, bpp = 6, 8, 4
        raw = [bytes(v for p in row for v in p) for row in pixels]
    elif form == "rgb":
        ctype, bit_depth, bpp = 2, 8, 3
        raw = [bytes(v for p in row for v in p[:3]) for row in pixels]
    elif form == "greya":
        ctype, bit_depth, bpp = 4, 8, 2
        raw = [bytes(v for p in row for v in (p[0], p[3])) for row in pixels]
    elif form == "grey":
        ctype, bit_depth, bpp = 0, 8, 1
        raw = [bytes(p[0] for p in row) for row in pixels]
    elif form == "palette":
        colours = []
        index = {}
        for row in pixels:
            for p in row:
                if p not in index:
                    index[p] = len(colours)
                    colours.append(p)
        bit_depth = depth or 8
        if len(colours) > (1 << bit_depth):
            raise ValueError("%d colours do not fit a %d-bit palette" % (len(colours), bit_depth))
        ctype, bpp = 3, 1
        plte = bytes(v for c in colours for v in c[:3])
        alphas = [c[3] for c in colours]
        if any(a != 255 for a in alphas):
            last = max(i for i, a in enumerate(alphas) if a != 255)
            trns = bytes(alphas[:last + 1])
        raw = [_pack_bits([index[p] for p in row], bit_depth) for row in pixels]
    else:
        raise ValueError(form)

    out = bytearray(b"\x89PNG\r\n\x1a\n")
    out += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, ctype, 0, 0, 0))
    for name in extras:
        if name == "srgb":
            out += _chunk(b"sRGB", b"\x00")
        elif name == "gama":
            out += _chunk(b"gAMA", struct.pack(">I", 45455))
        elif name == "chrm":
            out += _chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000))
        elif name == "iccp":
            out += _chunk(b"iCCP", b"vexel\x00\x00" + zlib.compress(_icc_profile(), 9))
    if plte is not None:
        out += _chunk(b"PLTE", plte)
    if trns is not None:
        out += _chunk(b"tRNS", trns)
    for name in extras:
        if name == "phys":
            out += _chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1))
        elif name == "itxt":
            out += _chunk(b"iTXt", b"Software\x00\x00\x00\x00\x00" + "vexel assetgen".encode("utf-8"))
    data = _filter_rows(raw, bpp)
    out += _chunk(b"IDAT", zlib.compress(data, 9))
    out += _chunk(b"IEND", b"")
    return bytes(out)


class Canvas:
    """An RGBA picture to paint on; coordinates are pixels, origin top-left."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, colour)

    def frame(self, x, y, w, h, colour):
        for xx in range(x, x + w):
            self.set(xx, y, colour)
            self.set(xx, y + h - 1, colour)
        for yy in range(y, y + h):
            self.set(x, yy, colour)
            self.set(x + w - 1, yy, colour)

    def vgradient(self, x, y, w, h, top, bottom):
        for yy in range(h):
            t = yy / max(1, h - 1)
            c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
            for xx in range(w):
                self.set(x + xx, y + yy, c)

    def polygon(self, points, colour, ox=0, oy=0):
        """Fills the pixels whose centres lie inside the polygon (even-odd rule)."""
        for yy in range(self.height):
            cy = yy + 0.5
            for xx in range(self.width):
                cx = xx + 0.5
                if _inside(points, cx - ox, cy - oy):
                    self.set(xx, yy, colour)

    def disc(self, cx, cy, r, colour):
        for yy in range(self.height):
            for xx in range(self.width):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r:
                    self.set(xx, yy, colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        for yy in range(self.height):
            for xx in range(self.width):
                d = math.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
                if r_in <= d <= r_out:
                    self.set(xx, yy, colour)

    def blit(self, other, x, y):
        for yy in range(other.height):
            for xx in range(other.width):
                self.set(x + xx, y + yy, other.px[yy][xx])

    def outline(self, colour):
        """Gives every transparent pixel next to a painted one the outline colour."""
        marks = []
        for yy in range(self.height):
            for xx in range(self.width):
                if self.px[yy][xx][3] != 0:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = xx + dx, yy + dy
                    if 0 <= nx < self.width and 0 <= ny < self.height and self.px[ny][nx][3] != 0:
                        marks.append((xx, yy))
                        break
        for xx, yy in marks:
            self.px[yy][xx] = colour


def _inside(points, x, y):
    inside = False
    n = len(points)
    j = n - 1
    for i in range(n):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y):
            cross = xi + (y - yi) * (xj - xi) / (yj - yi)
            if x < cross:
                inside = not inside
        j = i
    return inside


# A 5 x 7 pixel font for the few letters the pictures carry.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
}


def letter(canvas, ch, x, y, scale, colour):
    for row, bits in enumerate(GLYPHS[ch]):
        for col, bit in enumerate(bits):
            if bit == "1":
                canvas.rect(x + col * scale, y + row * scale, scale, scale, colour)
