"""The stand-ins of the game's text and menu widgets under "assets/shared/": the sprite-letter
sheets, the check box, the week menu's characters with their files, the first week's
title and the typing sound.

Letters come from DejaVu outlines, filled by our own scanline rasteriser: bold glyphs are
white capitals with a dark edge, normal glyphs dark. Every glyph of a style shares one
frame height and one baseline, descenders below it. A sheet is a PNG with a Sparrow XML;
an animation's frames are named its prefix followed by a four-digit number from 0000.
"""
import json
import math

import numpy as np

import art
import figures
import musicgen
from art import words
from gamegen import blip
from pack import Pair, Sheet, picture_pair, sheet_pair
from pngwrite import Canvas

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

# The letter table's keys: the glyph name each uses when it is not the key itself.
PLAIN_KEYS = [chr(c) for c in range(0x61, 0x7B)] + list(
    "\u00e1\u00e9\u00ed\u00f3\u00fa\u00e0\u00e8\u00ec\u00f2\u00f9\u00e2\u00ea\u00ee\u00f4\u00fb\u00e3\u00eb\u00ef"
    "\u00f5\u00fc\u00e4\u00f6\u00e5\u00f8\u00e6\u00f1\u0161\u017e\u00fd\u00ff\u00df") + \
    [chr(c) for c in range(0x30, 0x3A)] + list("[_#$%@|{}")
NAMED_KEYS = {"\u00e7": None, "&": None, "(": None, ")": None, "]": None, "*": None, "+": None, "-": None,
              "<": None, ">": None, "'": "apostrophe", '"': "quote", "!": "exclamation", "?": "question",
              ".": "period", "\u275d": "start quote", "\u275e": "end quote", ":": None, ";": None, "^": None,
              ",": "comma", "\\": "back slash", "/": "forward slash", "~": None, "\u00a1": "inverted exclamation",
              "\u00bf": "inverted question", "\u2022": "bullet"}


# The letter table's y offsets (normal, bold) the game adds to a glyph: each raises its
# frame by that many pixels, so the glyph is drawn that much lower in its frame and lands
# where the font puts it.
RAISED = {"\u00e7": (None, -11), "&": (None, 2), "]": (-1, None), "*": (28, 40), "+": (7, 12), "-": (16, 16),
          "<": (None, -2), ">": (None, -2), "'": (32, 40), '"': (32, 40), "\u275d": (24, 40), "\u275e": (24, 40),
          ":": (2, 8), ";": (-2, 4), "^": (28, 38), ",": (-6, -4), "~": (16, 20), "\u00a1": (-20, -20),
          "\u00bf": (-20, -20), "\u2022": (18, 20)}


def is_type_alphabet(ch):
    c = ord(ch[0])
    return 65 <= c <= 90 or 97 <= c <= 122 or 192 <= c <= 214 or 216 <= c <= 246 or 248 <= c <= 255


# ---------------------------------------------------------------------------------------
# Outlines to coverage.


class Outlines:
    """A font's glyph outlines as flattened polygons in font units."""

    def __init__(self, file):
        from fontTools.ttLib import TTFont
        self.font = TTFont(DEJAVU + file)
        self.cmap = self.font.getBestCmap()
        self.glyphs = self.font.getGlyphSet()
        self.upem = self.font["head"].unitsPerEm

    def contours(self, ch):
        from fontTools.pens.basePen import BasePen

        class Flatten(BasePen):
            def __init__(self, glyphs):
                super().__init__(glyphs)
                self.out, self.cur = [], []

            def _moveTo(self, p):
                self.cur = [p]

            def _lineTo(self, p):
                self.cur.append(p)

            def _curveToOne(self, p1, p2, p3):
                p0 = self.cur[-1]
                for i in range(1, 9):
                    t = i / 8
                    u = 1 - t
                    self.cur.append(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                                          for a, b, c, d in zip(p0, p1, p2, p3)))

            def _qCurveToOne(self, p1, p2):
                p0 = self.cur[-1]
                for i in range(1, 7):
                    t = i / 6
                    u = 1 - t
                    self.cur.append(tuple(u * u * a + 2 * u * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))

            def _closePath(self):
                if len(self.cur) > 2:
                    self.out.append(self.cur)
                self.cur = []

            _endPath = _closePath

        name = self.cmap[ord(ch)]
        pen = Flatten(self.glyphs)
        self.glyphs[name].draw(pen)
        return pen.out, self.glyphs[name].width


def coverage(contours, scale, ox, oy, width, height, sub=3):
    """Alpha 0..255 per pixel of a width x height box; a font-unit point (x, y) lands at
    (ox + x * scale, oy - y * scale). Nonzero winding, sub x sub samples per pixel."""
    edges = []
    for pts in contours:
        for i in range(len(pts)):
            (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
            edges.append((ox + x1 * scale, oy - y1 * scale, ox + x2 * scale, oy - y2 * scale))
    hits = [[0] * width for _ in range(height)]
    for sy in range(height * sub):
        cy = (sy + 0.5) / sub
        cross = []
        for x1, y1, x2, y2 in edges:
            if (y1 > cy) != (y2 > cy):
                cross.append((x1 + (cy - y1) * (x2 - x1) / (y2 - y1), 1 if y2 > y1 else -1))
        if not cross:
            continue
        cross.sort()
        row = hits[sy // sub]
        wind = 0
        for i, (x, d) in enumerate(cross[:-1]):
            wind += d
            if wind == 0:
                continue
            a, b = x * sub, cross[i + 1][0] * sub
            for sx in range(max(0, math.ceil(a - 0.5)), min(width * sub, math.floor(b - 0.5) + 1)):
                row[sx // sub] += 1
    full = sub * sub
    return [[min(255, h * 255 // full) for h in r] for r in hits]


def dilate(alpha, r):
    """Max over a (2r+1)-square: the glyph grown by r pixels, for the bold edge."""
    a = np.asarray(alpha)
    h, w = a.shape
    padded = np.zeros((h + 2 * r, w + 2 * r), a.dtype)
    padded[r:r + h, r:r + w] = a
    out = np.zeros_like(a)
    for dy in range(2 * r + 1):
        for dx in range(2 * r + 1):
            out = np.maximum(out, padded[dy:dy + h, dx:dx + w])
    return out


def over(dst, src):
    """src over dst, straight alpha."""
    sa = src[3] / 255
    da = dst[3] / 255
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0, 0, 0, 0)
    return tuple(round((src[i] * sa + dst[i] * da * (1 - sa)) / oa) for i in range(3)) + (round(oa * 255),)


# ---------------------------------------------------------------------------------------
# Letters.

# Per style: font, cap height in pixels, frame height, baseline from the frame's top, edge
# width, edge colour, the fills of the style's frames, and the pixels the edge widens a
# frame by on each side. Bold letters are light with a dark edge; normal ones dark with a
# thin light edge, so they read on the pages' light panels and on the credits' dark
# backdrop alike; that edge lies in the letters' side bearings and keeps their spacing.
INK = (28, 24, 40, 255)
BOLD = ("DejaVuSans-Bold.ttf", 42, 74, 57, 3, (30, 26, 48, 255), [(255, 255, 255, 255), (228, 236, 255, 255)], 3)
NORMAL = ("DejaVuSans.ttf", 34, 60, 46, 2, (244, 240, 255, 255), [INK, (60, 52, 84, 255)], 0)
CAP_UNITS = 1493  # DejaVu Sans capital height in font units


def glyph_frames(outlines, ch, style, raised=0):
    """The glyph's frames; raised: pixels the game lifts this glyph's frame by, which the
    glyph is drawn lower for (within the frame: an ink that would leave it is kept in)."""
    _, cap, height, base, edge, edge_colour, fills, pad = style
    scale = cap / CAP_UNITS
    contours, advance = outlines.contours(ch)
    xs = [p[0] for c in contours for p in c] or [0]
    ys = [p[1] for c in contours for p in c] or [0]
    left = min(0, min(xs)) * scale
    right = max(advance, max(xs)) * scale
    width = max(4, int(math.ceil(right - left)) + 2 * pad + 2)
    if raised:
        base += raised
        base = min(base, int(height - 1 - edge + min(ys) * scale))
        base = max(base, int(math.ceil(edge + 1 + max(ys) * scale)))
    alpha = coverage(contours, scale, pad + 1 - left, base, width, height)
    ring = dilate(alpha, edge) if edge else None
    frames = []
    src_a = np.asarray(alpha, float) / 255
    dst_a = (ring if ring is not None else np.zeros((height, width))) / 255
    # The fill over the edge, straight alpha, as `over` does it pixel by pixel.
    out_a = src_a + dst_a * (1 - src_a)
    safe = np.where(out_a > 0, out_a, 1)
    for fill in fills:
        c = Canvas(width, height)
        rgb = (np.array(fill[:3], float) * src_a[..., None] + np.array(edge_colour[:3], float) * (dst_a * (1 - src_a))[..., None]
               ) / safe[..., None]
        c.px[..., :3] = np.round(rgb).astype(np.uint8)
        c.px[..., 3] = np.round(out_a * 255).astype(np.uint8)
        c.px[out_a <= 0] = 0
        frames.append(c)
    return frames


def bold_form(ch):
    up = ch.upper()
    return up if len(up) == 1 else ch


def pad_button(style, triangle, shade):
    _, cap, height, base = style[:4]
    size = cap + 6
    c = Canvas(size + 4, height)
    top = base - size
    c.disc(2 + size / 2, top + size / 2, size / 2, (shade, shade, shade + 12, 255))
    mark = (236, 90, 200, 255) if not triangle else (70, 220, 150, 255)
    k = size * 0.28
    cx, cy = 2 + size / 2, top + size / 2
    if triangle:
        pts = [(cx, cy - k * 1.1), (cx + k, cy + k * 0.7), (cx - k, cy + k * 0.7)]
        inner = [(cx, cy - k * 0.55), (cx + k * 0.5, cy + k * 0.38), (cx - k * 0.5, cy + k * 0.38)]
    else:
        pts = [(cx - k, cy - k), (cx + k, cy - k), (cx + k, cy + k), (cx - k, cy + k)]
        inner = [(cx - k * 0.55, cy - k * 0.55), (cx + k * 0.55, cy - k * 0.55), (cx + k * 0.55, cy + k * 0.55),
                 (cx - k * 0.55, cy + k * 0.55)]
    c.polygon(pts, mark)
    c.polygon(inner, (shade, shade, shade + 12, 255))
    return c


def alphabet_sheets():
    bold_font, normal_font = Outlines(BOLD[0]), Outlines(NORMAL[0])
    sheet = Sheet("alphabet.png")
    keys = [(k, None) for k in PLAIN_KEYS] + list(NAMED_KEYS.items())
    for key, name in keys:
        glyph = name or key
        normal_raise, bold_raise = (r or 0 for r in RAISED.get(key, (0, 0)))
        sheet.add(glyph + " bold", glyph_frames(bold_font, bold_form(key), BOLD, bold_raise))
        if is_type_alphabet(key):
            sheet.add(glyph + " lowercase", glyph_frames(normal_font, key, NORMAL, normal_raise))
            upper = key.upper() if len(key.upper()) == 1 else key
            sheet.add(glyph + " uppercase", glyph_frames(normal_font, upper, NORMAL, normal_raise))
        else:
            sheet.add(glyph + " normal", glyph_frames(normal_font, key, NORMAL, normal_raise))
    pads = Sheet("alphabet_padglyphs.png")
    for key, triangle in (("[", False), ("]", True)):
        pads.add(key + " bold", [pad_button(BOLD, triangle, s) for s in (40, 56)])
        pads.add(key + " normal", [pad_button(NORMAL, triangle, s) for s in (40, 56)])
    return sheet.build(2048), pads.build(512)


# ---------------------------------------------------------------------------------------
# Check box: an empty box, a tick drawn in over six frames, taken out over six, ticked.
# Rows of the options pages are 72 pixels apart, so the box is 60 (53 on screen, as the
# box is drawn at 0.9 of its first frame's width). Each animation's frames are drawn
# from the screen place the game gives them (its own offset): the box stays put while
# the tick, which reaches past the box's top right, has room. The box stands 22 below its
# frame's top, level with the letters of its row (drawn 30 below the row's top).

BOX = 60
BOX_INSET = 2
BOX_DROP = 22
CHECK_FRAMES = {  # prefix: offset the game sets, frame size
    "checkbox0": ((0, 2), (64, 86)),
    "checkbox anim0": ((34, 25), (124, 126)),
    "checkbox anim reverse": ((25, 28), (114, 126)),
    "checkbox finish": ((3, 12), (84, 106)),
}
BOX_SCALE = int(0.9 * CHECK_FRAMES["checkbox0"][1][0]) / CHECK_FRAMES["checkbox0"][1][0]


def box_frame(prefix, tick):
    (ox, oy), (w, h) = CHECK_FRAMES[prefix]
    (ux, uy), _ = CHECK_FRAMES["checkbox0"]
    bx = BOX_INSET + round((ox - ux) / BOX_SCALE)
    by = BOX_INSET + BOX_DROP + round((oy - uy) / BOX_SCALE)
    c = Canvas(w, h)
    c.rect(bx, by, BOX, BOX, (30, 30, 40, 255))
    c.rect(bx + 5, by + 5, BOX - 10, BOX - 10, (245, 245, 250, 255))
    if tick > 0:
        # The tick's two strokes, drawn along their length as tick goes from 0 to 1; the
        # long one ends past the box's top right corner.
        a, b, d = (bx + 12, by + 30), (bx + 26, by + 46), (bx + BOX + 6, by - 8)
        length = 1 + math.hypot(d[0] - b[0], d[1] - b[1]) / math.hypot(b[0] - a[0], b[1] - a[1])
        run = tick * length

        def stroke(p, q, share):
            if share <= 0:
                return
            q = (p[0] + (q[0] - p[0]) * share, p[1] + (q[1] - p[1]) * share)
            nx, ny = p[1] - q[1], q[0] - p[0]
            n = math.hypot(nx, ny) or 1
            nx, ny = nx / n * 5, ny / n * 5
            c.polygon([(p[0] + nx, p[1] + ny), (q[0] + nx, q[1] + ny), (q[0] - nx, q[1] - ny),
                       (p[0] - nx, p[1] - ny)], (40, 190, 70, 255))
        stroke(a, b, min(1, run))
        stroke(b, d, min(1, max(0, run - 1) / (length - 1)))
    return c


def checkbox_sheet():
    sheet = Sheet("checkboxanim.png")
    sheet.add("checkbox0", [box_frame("checkbox0", 0)])  # the empty box, first in the sheet
    sheet.add("checkbox anim0", [box_frame("checkbox anim0", i / 5) for i in range(6)])
    sheet.add("checkbox anim reverse", [box_frame("checkbox anim reverse", 1 - i / 5) for i in range(6)])
    sheet.add("checkbox finish", [box_frame("checkbox finish", 1)])
    return sheet.build(1024)


# ---------------------------------------------------------------------------------------
# Week menu characters: three figures told apart by colour and shape.


def menu_figure(kind, frame, confirm=False):
    c = Canvas(180, 240)
    bob = int(round(4 * math.sin(frame * math.pi / 4)))
    if kind == "bf":
        body, hat = (49, 176, 209, 255), (220, 40, 40, 255)
        c.disc(90, 70 + bob, 34, (250, 220, 190, 255))
        c.rect(54, 34 + bob, 72, 18, hat)            # cap
        c.rect(110, 44 + bob, 30, 8, hat)            # its peak
        c.rect(66, 108 + bob, 48, 70, body)
        c.rect(70, 178, 16, 56, (40, 60, 140, 255))
        c.rect(94, 178, 16, 56, (40, 60, 140, 255))
        if confirm:
            c.rect(30, 60 - frame * 4, 16, 60, body)  # arms up
            c.rect(134, 60 - frame * 4, 16, 60, body)
            c.disc(90, 82 + bob, 10, (255, 255, 255, 255))
        else:
            c.rect(42, 112 + bob, 22, 14, body)
            c.rect(116, 112 + bob, 22, 14, body)
    elif kind == "dad":
        body = (175, 102, 206, 255)
        c.disc(90, 50 + bob, 30, (230, 210, 240, 255))
        c.rect(60, 14 + bob, 60, 16, (40, 20, 60, 255))  # hair
        c.rect(56, 82 + bob, 68, 100, body)
        c.rect(60, 182, 22, 54, (60, 30, 80, 255))
        c.rect(98, 182, 22, 54, (60, 30, 80, 255))
    else:  # gf
        body = (165, 0, 77, 255)
        c.disc(90, 66 + bob, 32, (250, 220, 200, 255))
        c.disc(64, 50 + bob, 20, (200, 30, 40, 255))   # hair
        c.disc(116, 50 + bob, 20, (200, 30, 40, 255))
        c.polygon([(90, 100 + bob), (140, 200), (40, 200)], body)  # dress
        c.rect(70, 200, 12, 36, (250, 220, 200, 255))
        c.rect(98, 200, 12, 36, (250, 220, 200, 255))
    c.rect(4 + frame * 6, 234, 4, 4, (255, 255, 255, 255))  # a tick per frame
    return c


def menu_characters():
    files = {}
    base = "assets/shared/images/menucharacters/"
    for name in ("bf", "dad", "gf"):
        table = [(name + " idle", 8, (180, 240))]
        record = {"image": name, "scale": 1, "position": [0, 0], "idle_anim": name + " idle"}
        if name == "bf":
            table.append(("bf confirm", 4, (180, 240)))
            record["confirm_anim"] = "bf confirm"

        def flat_frame(prefix, i, count, w, h, name=name):
            return menu_figure(name, i, prefix.endswith("confirm"))

        def drawn_frame(prefix, i, count, w, h, name=name):
            if prefix.endswith("confirm"):
                return figures.figure(name, "hey", i / count, w, h)
            return figures.figure(name, "dance" if name == "gf" else "idle", i / count, w, h)
        png, xml = sheet_pair(name + ".png", table, flat_frame, drawn_frame, 1440)
        files[base + name + ".png"] = png
        files[base + name + ".xml"] = xml
        files[base + name + ".json"] = json.dumps(record, indent="\t") + "\n"
    return files


def week_title(outlines, text):
    scale = 40 / CAP_UNITS
    shapes = [outlines.contours(ch) for ch in text]
    width = int(sum(a for _, a in shapes) * scale) + 8
    c = Canvas(width, 56)
    x = 4.0
    for contours, advance in shapes:
        alpha = coverage(contours, scale, x, 46, width, 56)
        for y in range(56):
            for xx in range(width):
                if alpha[y][xx]:
                    c.px[y][xx] = over(c.px[y][xx], (255, 255, 255, alpha[y][xx]))
        x += advance * scale
    return c


def text_files(work, ogg):
    files = {}
    shared = "assets/shared/"
    (png, xml), (pad_png, pad_xml) = alphabet_sheets()
    files[shared + "images/alphabet.png"] = png
    files[shared + "images/alphabet.xml"] = xml
    files[shared + "images/alphabet_padglyphs.png"] = pad_png
    files[shared + "images/alphabet_padglyphs.xml"] = pad_xml
    png, xml = checkbox_sheet()
    files[shared + "images/checkboxanim.png"] = png
    files[shared + "images/checkboxanim.xml"] = xml
    files.update(menu_characters())
    flat_title = week_title(Outlines(BOLD[0]), "WEEK 1")
    files[shared + "images/storymenu/week1.png"] = picture_pair(
        (flat_title.width, flat_title.height), lambda w, h: flat_title,
        lambda w, h: words(w, h, "WEEK 1", "heavy", fill=((255, 255, 255), art.GOLD), outline=art.INK,
                           margin=0.03, outline_share=0.07))
    rate = 22050
    files[shared + "sounds/dialogue.ogg"] = Pair(ogg(blip(0.06, rate, 880), rate, 64, 31, work, "dialogue"),
                                                 musicgen.game_audio(work)["dialogue"])
    return files
