"""Drawing for the game pack: words in display fonts with outline and shadow, gradients,
glows and shapes drawn at three times the size and scaled down (smooth edges), on
Pillow and NumPy. Every painter returns a Pillow RGBA image of the size asked for.
"""
import math

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONTS = {
    # Tall capitals for labels, menu items and the countdown.
    "label": "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf",
    # A heavy geometric face for the logo, digits and headings.
    "heavy": "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf",
    "bold": "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
    # A round script for flourishes.
    "script": "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf",
}
SS = 3  # the supersampling factor of shapes

_font_cache = {}


def font(kind, size):
    key = (kind, int(size))
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(FONTS[kind], max(4, int(size)))
    return _font_cache[key]


def rgba(colour, alpha=255):
    return tuple(colour[:3]) + ((colour[3] if len(colour) > 3 else alpha),)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def shade(colour, k):
    """Darker (k < 1) or lighter towards white (k > 1)."""
    if k <= 1:
        return tuple(int(v * k) for v in colour[:3]) + tuple(colour[3:])
    t = min(1.0, k - 1)
    return tuple(int(v + (255 - v) * t) for v in colour[:3]) + tuple(colour[3:])


def clear(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def vertical(w, h, stops):
    """A vertical gradient through (position 0..1, colour) stops."""
    ys = np.linspace(0, 1, h)[:, None]
    out = np.zeros((h, 4))
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        t = np.clip((ys - p0) / max(1e-9, p1 - p0), 0, 1)
        inside = (ys >= p0) & (ys <= p1)
        out = np.where(inside, np.array(rgba(c0)) + (np.array(rgba(c1)) - np.array(rgba(c0))) * t, out)
    out[ys[:, 0] < stops[0][0]] = rgba(stops[0][1])
    out[ys[:, 0] > stops[-1][0]] = rgba(stops[-1][1])
    return Image.fromarray(np.repeat(out[:, None, :], w, axis=1).round().astype(np.uint8), "RGBA")


def radial(w, h, cx, cy, r, inner, outer, ry=None):
    """A radial gradient from inner at (cx, cy) to outer at radius r (ry up and down)."""
    ys, xs = np.mgrid[0:h, 0:w]
    t = np.clip(np.hypot((xs - cx) / max(1, r), (ys - cy) / max(1, ry or r)), 0, 1)[..., None]
    out = np.array(rgba(inner)) + (np.array(rgba(outer)) - np.array(rgba(inner))) * t
    return Image.fromarray(out.round().astype(np.uint8), "RGBA")


def tinted(mask, colour):
    """A picture of the colour through an alpha mask ("L")."""
    out = Image.new("RGBA", mask.size, rgba(colour))
    alpha = ImageChops.multiply(mask, Image.new("L", mask.size, rgba(colour)[3]))
    out.putalpha(alpha)
    return out


def filled(mask, picture):
    """The picture through an alpha mask."""
    out = picture.copy()
    out.putalpha(ImageChops.multiply(mask, picture.getchannel("A")))
    return out


def over(base, top, at=(0, 0)):
    base.alpha_composite(top, dest=(int(at[0]), int(at[1])))
    return base


def glow(mask, colour, radius):
    return tinted(mask.filter(ImageFilter.GaussianBlur(radius)), colour)


def edge_fade(w, h, box, reach):
    """A w x h weight, 0 on the picture's border and 1 from reach inwards, coming in no
    further than the box (x, y, width, height) that must keep its full strength."""
    x, y, bw, bh = box

    def ramp(n, start, end):
        near = max(1.0, min(reach, start))
        far = max(1.0, min(reach, n - end))
        at = np.arange(n)
        t = np.clip(np.minimum(at / near, (n - 1 - at) / far), 0, 1)
        return t * t * (3 - 2 * t)
    return ramp(h, y, y + bh)[:, None] * ramp(w, x, x + bw)[None, :]


def faded(picture, weight):
    """The picture with its alpha scaled by a weight of its size (an array of 0..1)."""
    px = np.asarray(picture).copy()
    px[..., 3] = np.round(px[..., 3] * weight).astype(np.uint8)
    return Image.fromarray(px, "RGBA")


# ---------------------------------------------------------------------------------------
# Words.


def text_mask(text, kind, size, stroke=0, spacing=0):
    """The text's alpha mask, tight around it with room for the stroke."""
    f = font(kind, size)
    left, top, right, bottom = f.getbbox(text, stroke_width=stroke)
    w, h = right - left + 2, bottom - top + 2
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text((1 - left, 1 - top), text, font=f, fill=255, stroke_width=stroke, stroke_fill=255)
    return mask


def fit_size(text, kind, box_w, box_h, stroke_share=0.08):
    """The largest font size at which the text with its outline fits the box."""
    size = int(box_h * 1.4)
    while size > 6:
        stroke = max(1, int(size * stroke_share))
        f = font(kind, size)
        left, top, right, bottom = f.getbbox(text, stroke_width=stroke)
        if right - left <= box_w and bottom - top <= box_h:
            return size
        size = int(size * 0.94)
    return 6


def words(w, h, text, kind="label", fill=((255, 255, 255), (255, 255, 255)), outline=(20, 16, 40),
          shadow=(0, 0, 0, 170), glow_colour=None, scale=1.0, margin=0.08, outline_share=0.08, at=None,
          size=None):
    """The text centred in a w x h picture (or its centre at `at`), filling the box less
    the margin, with a vertical fill gradient, an outline, a soft drop shadow and an
    optional glow; scale grows or shrinks it about its centre (pulse frames)."""
    out = clear(w, h)
    if size is None:
        size = fit_size(text, kind, w * (1 - 2 * margin), h * (1 - 2 * margin), outline_share)
    size = max(6, int(size * scale))
    stroke = max(1, int(size * outline_share)) if outline else 0
    body = text_mask(text, kind, size, 0)
    ring = text_mask(text, kind, size, stroke) if stroke else body
    bw, bh = ring.size
    cx, cy = at if at else (w / 2, h / 2)
    x, y = int(round(cx - bw / 2)), int(round(cy - bh / 2))
    inner_at = (x + (bw - body.size[0]) // 2, y + (bh - body.size[1]) // 2)
    # The glow and the shadow reach past the letters: faded out before the picture's
    # edges, so they end softly wherever the picture stands.
    reach = max(2, size * 0.12) * 3
    fade = edge_fade(w, h, (x, y, bw, bh), reach)
    if glow_colour:
        big = Image.new("L", (w, h), 0)
        big.paste(ring, (x, y))
        over(out, faded(glow(big, glow_colour, max(2, size * 0.12)), fade))
        over(out, faded(glow(big, glow_colour, max(2, size * 0.05)), fade))
    if shadow:
        off = max(2, int(size * 0.06))
        big = Image.new("L", (w, h), 0)
        big.paste(ring, (x + off, y + off))
        over(out, faded(glow(big, shadow, max(1, size * 0.03)), fade))
    if stroke:
        over(out, tinted(ring, outline), (x, y))
    top, bottom = fill if isinstance(fill[0], (tuple, list)) else (fill, fill)
    over(out, filled(body, vertical(body.size[0], body.size[1], [(0.15, top), (0.9, bottom)])), inner_at)
    return out


# ---------------------------------------------------------------------------------------
# Shapes, drawn large and scaled down.


class Drawing:
    """A w x h picture drawn at SS times the size; coordinates are the final pixels, less
    the origin's (a drawing laid out for a smaller picture, with room around it)."""

    def __init__(self, w, h, background=(0, 0, 0, 0), origin=(0, 0)):
        self.w, self.h = w, h
        self.ox, self.oy = origin
        self.image = Image.new("RGBA", (w * SS, h * SS), rgba(background))
        self.draw = ImageDraw.Draw(self.image)

    def _p(self, points):
        return [((x + self.ox) * SS, (y + self.oy) * SS) for x, y in points]

    def _box(self, cx, cy, rx, ry):
        return [(cx + self.ox - rx) * SS, (cy + self.oy - ry) * SS, (cx + self.ox + rx) * SS, (cy + self.oy + ry) * SS]

    def polygon(self, points, fill, outline=None, width=0):
        self.draw.polygon(self._p(points), fill=rgba(fill))
        if outline and width:
            self.line(list(points) + [points[0]], outline, width)

    def ellipse(self, cx, cy, rx, ry, fill, outline=None, width=0):
        self.draw.ellipse(self._box(cx, cy, rx, ry), fill=rgba(fill) if fill else None,
                          outline=rgba(outline) if outline else None, width=int(width * SS))

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def line(self, points, colour, width, round_ends=True):
        pts = self._p(points)
        self.draw.line(pts, fill=rgba(colour), width=max(1, int(width * SS)), joint="curve")
        if round_ends:
            for x, y in (pts[0], pts[-1]):
                r = width * SS / 2
                self.draw.ellipse([x - r, y - r, x + r, y + r], fill=rgba(colour))

    def rect(self, x, y, w, h, fill, radius=0, outline=None, width=0):
        x, y = x + self.ox, y + self.oy
        box = [x * SS, y * SS, (x + w) * SS - 1, (y + h) * SS - 1]
        self.draw.rounded_rectangle(box, radius=radius * SS, fill=rgba(fill) if fill else None,
                                    outline=rgba(outline) if outline else None, width=int(width * SS))

    def arc(self, cx, cy, rx, ry, start, end, colour, width):
        self.draw.arc(self._box(cx, cy, rx, ry), start, end, fill=rgba(colour), width=max(1, int(width * SS)))

    def chord(self, cx, cy, rx, ry, start, end, fill):
        self.draw.chord(self._box(cx, cy, rx, ry), start, end, fill=rgba(fill))

    def paste(self, picture, x, y):
        big = picture.resize((picture.size[0] * SS, picture.size[1] * SS), Image.LANCZOS)
        self.image.alpha_composite(big, dest=(int((x + self.ox) * SS), int((y + self.oy) * SS)))

    def done(self):
        return self.image.reduce(SS)


def outlined(picture, colour=(16, 12, 30), width=3):
    """The picture with a dark outline around everything it paints (a cartoon ink line)."""
    alpha = picture.getchannel("A")
    # A blur pushed back to full strength: the shape grown by about the width, rounded.
    ring = alpha.filter(ImageFilter.BoxBlur(width)).point(lambda a: min(255, a * 4))
    out = tinted(ring, colour)
    out.alpha_composite(picture)
    return out


def darkened(picture, k, tint=None):
    """The picture's colours scaled by k (a miss, a faint), optionally towards a tint."""
    px = np.asarray(picture).astype(float)
    px[..., :3] *= k
    if tint:
        px[..., :3] = px[..., :3] * 0.7 + np.array(tint[:3]) * 0.3
    return Image.fromarray(px.clip(0, 255).astype(np.uint8), "RGBA")


def moved(picture, dx=0, dy=0, angle=0, scale=1.0):
    """The picture scaled and turned by angle degrees about its centre, then moved, in a
    picture of its own size."""
    w, h = picture.size
    out = picture
    if scale != 1.0:
        sw, sh = max(1, int(round(w * scale))), max(1, int(round(h * scale)))
        small = picture.resize((sw, sh), Image.LANCZOS)
        out = clear(w, h)
        out.paste(small, ((w - sw) // 2, (h - sh) // 2))
    if angle:
        out = out.rotate(angle, resample=Image.BICUBIC, center=(w / 2, h / 2))
    if dx or dy:
        shifted = clear(w, h)
        shifted.paste(out, (int(round(dx)), int(round(dy))))
        out = shifted
    return out


def sparkles(w, h, count, seed, colour=(255, 255, 255), size=(1, 3), alpha=(80, 220)):
    """Small soft dots scattered over a clear picture (stars, dust, lights)."""
    rng = np.random.default_rng(seed)
    d = Drawing(w, h)
    for _ in range(count):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(*size)
        d.circle(x, y, r, rgba(colour, int(rng.uniform(*alpha))))
    return d.done()


def lerp_angle(a, b, t):
    return a + (b - a) * t


def point(origin, angle, length):
    a = math.radians(angle)
    return origin[0] + math.cos(a) * length, origin[1] + math.sin(a) * length


# ---------------------------------------------------------------------------------------
# Pieces the screens share.

NIGHT = ((22, 16, 54), (74, 30, 112))
PINK = (255, 86, 170)
CYAN = (70, 220, 255)
GOLD = (255, 212, 84)
INK = (18, 12, 34)


def backdrop(w, h, top, bottom, seed, rays=0, dots=0, rings=0, floor=None):
    """A screen's background: a gradient with soft light rays from the top, scattered
    lights and rings for depth, and an optional floor glow."""
    out = vertical(w, h, [(0, top), (1, bottom)])
    rng = np.random.default_rng(seed)
    if rays:
        beams = Drawing(w, h)
        for i in range(rays):
            x = w * (i + 0.5) / rays + rng.uniform(-w * 0.05, w * 0.05)
            spread = rng.uniform(0.08, 0.16) * w
            beams.polygon([(x - 6, 0), (x + 6, 0), (x + spread, h), (x - spread, h)],
                          (255, 255, 255, int(rng.uniform(14, 30))))
        over(out, beams.done().filter(ImageFilter.GaussianBlur(6)))
    if rings:
        d = Drawing(w, h)
        for _ in range(rings):
            x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.05, 0.22) * h
            d.circle(x, y, r, None, (255, 255, 255, int(rng.uniform(16, 40))), rng.uniform(2, 6))
        over(out, d.done())
    if dots:
        over(out, sparkles(w, h, dots, seed + 1, size=(0.8, 2.6)))
        over(out, sparkles(w, h, dots // 6, seed + 2, size=(3, 6), alpha=(25, 60)).filter(ImageFilter.GaussianBlur(3)))
    if floor:
        over(out, radial(w, h, w / 2, h, w * 0.6, rgba(floor, 130), rgba(floor, 0), h * 0.5))
    return out


def panel(w, h, fill, edge, radius=18, edge_width=4, alpha=225, shine=True):
    """A rounded panel with an edge line and a soft top shine."""
    d = Drawing(w, h)
    d.rect(edge_width / 2, edge_width / 2, w - edge_width, h - edge_width, rgba(fill, alpha), radius, rgba(edge),
           edge_width)
    out = d.done()
    if shine:
        top = vertical(w, h, [(0, (255, 255, 255, 50)), (0.45, (255, 255, 255, 0)), (1, (255, 255, 255, 0))])
        out = over(out, filled(out.getchannel("A").point(lambda a: 255 if a > 200 else 0), top))
    return out


def arrow(w, h, direction, fill, edge=INK, scale=1.0, lit=False):
    """A chunky arrow pointing left, right, up or down, centred."""
    d = Drawing(w, h)
    s = min(w, h) * 0.42 * scale
    cx, cy = w / 2, h / 2
    pts = [(-1.0, 0.0), (0.1, -0.9), (0.1, -0.4), (0.9, -0.4), (0.9, 0.4), (0.1, 0.4), (0.1, 0.9)]
    turn = {"left": 0, "up": 90, "right": 180, "down": 270}[direction]
    a = math.radians(turn)
    placed = [(cx + (x * math.cos(a) - y * math.sin(a)) * s, cy + (x * math.sin(a) + y * math.cos(a)) * s)
              for x, y in pts]
    d.polygon(placed, fill)
    out = outlined(d.done(), edge, max(2, int(min(w, h) * 0.05)))
    if lit:
        out = over(glow(out.getchannel("A"), (255, 255, 255, 200), min(w, h) * 0.1), out)
    return out
