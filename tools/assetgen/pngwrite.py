"""Pictures to paint on and their PNG form, on Pillow and NumPy.

A Canvas holds RGBA pixels in a NumPy array (`px[y][x]` is one pixel). `encode` stores
a canvas, an array, a Pillow image or rows of (r, g, b, a) in the colour form asked for
(grey, grey with alpha, RGB, RGBA or a palette of 1 to 8 bits, with a transparency
chunk where a colour is not opaque) and can add ancillary chunks, so the decoder meets
every form the engine's images use. Output is deterministic.
"""
import io
import struct

import numpy as np
from PIL import Image, ImageDraw, PngImagePlugin


def pixels_of(picture):
    """An H x W x 4 array of uint8 from a canvas, an array, a Pillow image or rows."""
    if isinstance(picture, Canvas):
        return picture.px
    if isinstance(picture, Image.Image):
        return np.asarray(picture.convert("RGBA"))
    return np.asarray(picture, dtype=np.uint8).reshape(len(picture), -1, 4)


def image_of(picture):
    """The picture as a Pillow RGBA image."""
    if isinstance(picture, Image.Image):
        return picture.convert("RGBA")
    return Image.fromarray(np.ascontiguousarray(pixels_of(picture)), "RGBA")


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


_EXTRA_CHUNKS = {
    "srgb": (b"sRGB", b"\x00"),
    "gama": (b"gAMA", struct.pack(">I", 45455)),
    "chrm": (b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
    "itxt": (b"iTXt", b"Software\x00\x00\x00\x00\x00" + "vexel assetgen".encode("utf-8")),
}


def encode(picture, form="rgba", extras=(), depth=None):
    """The picture as PNG bytes. form: "grey", "greya", "rgb", "rgba" or "palette" (of
    depth bits). extras: ancillary chunk names ("srgb", "gama", "chrm", "iccp", "phys",
    "itxt")."""
    px = pixels_of(picture)
    # Large sheets pack a little less tightly, in half the time.
    options = {"compress_level": 3 if px.shape[0] * px.shape[1] > 1 << 20 else 6}
    if form == "rgba":
        image = Image.fromarray(np.ascontiguousarray(px), "RGBA")
    elif form == "rgb":
        image = Image.fromarray(np.ascontiguousarray(px[:, :, :3]), "RGB")
    elif form == "greya":
        image = Image.fromarray(np.ascontiguousarray(px[:, :, [0, 3]]), "LA")
    elif form == "grey":
        image = Image.fromarray(np.ascontiguousarray(px[:, :, 0]), "L")
    elif form == "palette":
        flat = px.reshape(-1, 4)
        colours, first, index = np.unique(flat.view(np.uint32).ravel(), return_index=True, return_inverse=True)
        # Palette entries in the order the colours first appear, as the rows run.
        order = np.argsort(first)
        rank = np.empty_like(order)
        rank[order] = np.arange(len(order))
        entries = flat[first[order]]
        bits = depth or 8
        if len(entries) > (1 << bits):
            raise ValueError("%d colours do not fit a %d-bit palette" % (len(entries), bits))
        image = Image.fromarray(rank[index].reshape(px.shape[:2]).astype(np.uint8), "P")
        image.putpalette(entries[:, :3].tobytes())
        alphas = entries[:, 3]
        if (alphas != 255).any():
            last = int(np.nonzero(alphas != 255)[0].max())
            options["transparency"] = alphas[:last + 1].tobytes()
        options["bits"] = bits
    else:
        raise ValueError(form)
    info = PngImagePlugin.PngInfo()
    for name in extras:
        if name in _EXTRA_CHUNKS:
            info.add(*_EXTRA_CHUNKS[name])
        elif name == "iccp":
            options["icc_profile"] = _icc_profile()
        elif name == "phys":
            options["dpi"] = (72, 72)  # 2835 pixels a metre
    out = io.BytesIO()
    image.save(out, "PNG", pnginfo=info, **options)
    return out.getvalue()


class Canvas:
    """An RGBA picture to paint on; coordinates are pixels, origin top-left."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.px = np.empty((height, width, 4), np.uint8)
        self.px[:, :] = fill

    @classmethod
    def of(cls, picture):
        """A canvas holding a copy of the picture's pixels."""
        px = pixels_of(picture)
        c = cls(px.shape[1], px.shape[0])
        c.px[:] = px
        return c

    def image(self):
        return image_of(self)

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y, x] = colour

    def get(self, x, y):
        return tuple(int(v) for v in self.px[y, x])

    def rect(self, x, y, w, h, colour):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        if x1 > x0 and y1 > y0:
            self.px[y0:y1, x0:x1] = colour

    def frame(self, x, y, w, h, colour):
        self.rect(x, y, w, 1, colour)
        self.rect(x, y + h - 1, w, 1, colour)
        self.rect(x, y, 1, h, colour)
        self.rect(x + w - 1, y, 1, h, colour)

    def vgradient(self, x, y, w, h, top, bottom):
        for yy in range(h):
            t = yy / max(1, h - 1)
            self.rect(x, y + yy, w, 1, tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(4)))

    def _paint(self, mask, colour):
        self.px[mask] = colour

    def polygon(self, points, colour, ox=0, oy=0):
        """Fills the pixels the polygon covers."""
        mask = Image.new("1", (self.width, self.height), 0)
        # Pillow's coordinates put a pixel's centre on whole numbers.
        ImageDraw.Draw(mask).polygon([(x + ox - 0.5, y + oy - 0.5) for x, y in points], fill=1)
        self._paint(np.asarray(mask), colour)

    def _distance(self, cx, cy):
        ys, xs = np.mgrid[0:self.height, 0:self.width]
        return np.hypot(xs + 0.5 - cx, ys + 0.5 - cy)

    def disc(self, cx, cy, r, colour):
        self._paint(self._distance(cx, cy) <= r, colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        d = self._distance(cx, cy)
        self._paint((d >= r_in) & (d <= r_out), colour)

    def blit(self, other, x, y):
        """Copies the other picture's pixels (transparent ones too) to (x, y)."""
        src = pixels_of(other)
        h, w = src.shape[:2]
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        if x1 > x0 and y1 > y0:
            self.px[y0:y1, x0:x1] = src[y0 - y:y1 - y, x0 - x:x1 - x]

    def outline(self, colour):
        """Gives every transparent pixel next to a painted one the outline colour."""
        painted = self.px[:, :, 3] != 0
        near = np.zeros_like(painted)
        near[1:, :] |= painted[:-1, :]
        near[:-1, :] |= painted[1:, :]
        near[:, 1:] |= painted[:, :-1]
        near[:, :-1] |= painted[:, 1:]
        self._paint(near & ~painted, colour)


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
