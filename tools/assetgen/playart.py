"""The game pack's drawings of the play screen's pictures (countdown words, digits,
"combo", ratings, the interface marks, health icons) and of the built-in stage (back
wall and floor, stage front, lamps, curtains, spotlight, fog)."""
import math

import numpy as np
from PIL import Image, ImageFilter

import art
import figures
from art import CYAN, GOLD, INK, PINK, Drawing, words

COUNTDOWN = {"ready": ("READY?", (255, 236, 120), (255, 140, 40), PINK),
             "set": ("SET", (190, 255, 200), (40, 200, 120), CYAN),
             "go": ("GO!", (210, 236, 255), (120, 168, 255), GOLD)}
RATINGS = {"sick": ("SICK!", (255, 240, 140), (255, 110, 190)), "good": ("GOOD", (200, 255, 190), (60, 200, 110)),
           "bad": ("BAD", (220, 220, 255), (120, 130, 220)), "poor": ("POOR", (255, 190, 170), (200, 70, 60))}
MARKS = {"time": "TIME", "punch": "PUNCH!", "hits": "HITS", "combo": "COMBO"}


def countdown(name, w, h):
    text, top, bottom, halo = COUNTDOWN[name]
    return words(w, h, text, "heavy", fill=(top, bottom), outline=INK, glow_colour=art.rgba(halo, 170), margin=0.1,
                 outline_share=0.07)


def pixel_words(text, w, h, top, bottom):
    """Words for the pixel interface: drawn small with hard edges, as the pixel stage's
    six-fold zoom shows them."""
    big = words(w * 4, h * 4, text, "label", fill=(top, bottom), outline=INK, shadow=None, margin=0.06)
    small = big.resize((w, h), Image.BOX)
    px = np.asarray(small).copy()
    px[..., 3] = np.where(px[..., 3] > 110, 255, 0)
    return Image.fromarray(px, "RGBA")


def pixel_countdown(name, w, h):
    text, top, bottom, _ = COUNTDOWN[name]
    return pixel_words(text, w, h, top, bottom)


def digit(d, w, h):
    hue = art.mix(CYAN, PINK, d / 9)
    return words(w, h, str(d), "heavy", fill=((255, 255, 255), hue), outline=INK, margin=0.04, outline_share=0.09)


def pixel_digit(d, w, h):
    return pixel_words(str(d), w, h, (255, 255, 255), art.mix(CYAN, PINK, d / 9))


# Where the play screen's texts fall on the marks, in each mark's own pixels: the time
# (centred on the screen, 6 left of the mark's middle) on "time", the score (from 53 in,
# its digits 14 to 48 down) on "punch"; "hits" stands 42 above "punch" and right of the
# combo digits. Each mark's word keeps clear of its text and inside its plate (x, y,
# width, height, corner radius).
MARK_WORDS = {"time": (6, 6, 78, 36), "punch": (26, 52, 136, 30), "hits": (0, 0, 120, 42), "combo": None}
MARK_PLATES = {"time": (0, 0, 300, 48, 16), "punch": (10, 2, 170, 86, 20)}


def mark(name, w, h):
    place = MARK_WORDS[name]
    if not place:
        return words(w, h, MARKS[name], "label", fill=((255, 255, 255), GOLD), outline=INK, margin=0.06)
    out = art.clear(w, h)
    if name in MARK_PLATES:
        x, y, pw, ph, radius = MARK_PLATES[name]
        art.over(out, art.panel(pw, ph, (20, 14, 40), (255, 255, 255, 90), radius, 2, 150, False), (x, y))
    x, y, ww, wh = place
    return art.over(out, words(ww, wh, MARKS[name], "label", fill=((255, 255, 255), GOLD), outline=INK, margin=0.06),
                    (x, y))


def rating(name, w, h):
    text, top, bottom = RATINGS[name]
    return words(w, h, text, "heavy", fill=(top, bottom), outline=INK, margin=0.02, outline_share=0.09)


def icon(kind, w, h):
    """Two faces side by side: the usual one and the losing one."""
    out = art.clear(w, h)
    size = w // 2
    for k, mood in enumerate(("fine", "losing")):
        out.alpha_composite(figures.face(kind, size, h, mood), (k * size, 0))
    return out


# ---------------------------------------------------------------------------------------
# The stage.

WALL = ((26, 18, 52), (58, 36, 96))
BOARDS = ((120, 78, 52), (70, 42, 30))


def stageback(w, h):
    """A back wall with panels and lights over a wooden floor in perspective; the floor
    starts where the singers stand."""
    floor_y = int(h * 0.52)
    out = art.vertical(w, h, [(0, WALL[0]), (0.52, WALL[1]), (0.52, BOARDS[1]), (1, BOARDS[0])])
    d = Drawing(w, h)
    for k in range(0, w, 160):  # wall panels
        d.rect(k + 12, 60, 136, floor_y - 110, (255, 255, 255, 10), 10, (255, 255, 255, 28), 3)
    for k in range(24):  # floor boards running to a vanishing point
        x = k * w / 23
        d.line([(w / 2 + (x - w / 2) * 0.35, floor_y), (x + (x - w / 2) * 0.4, h)], (40, 22, 16, 170), 3)
    for j in range(6):
        y = floor_y + (h - floor_y) * (j / 6) ** 1.6
        d.line([(0, y), (w, y)], (40, 22, 16, 90), 2)
    d.rect(0, floor_y - 14, w, 14, (30, 18, 40))  # the skirting
    art.over(out, d.done())
    over_lights = art.sparkles(w, floor_y - 80, 70, 41, colour=(255, 230, 200), size=(1.5, 3.5), alpha=(60, 200))
    art.over(out, over_lights, (0, 20))
    for k, colour in enumerate((PINK, CYAN, GOLD, PINK, CYAN)):  # coloured washes on the wall
        glow = art.radial(w, floor_y, (k + 0.5) * w / 5, floor_y * 0.45, w / 9, art.rgba(colour, 70),
                          art.rgba(colour, 0), floor_y * 0.45)
        art.over(out, glow)
    return out


def stagefront(w, h):
    """The stage's front edge: the boards' near end and a dark front face with lamps."""
    d = Drawing(w, h)
    d.rect(0, 0, w, h * 0.45, BOARDS[0])
    for k in range(0, w, 60):
        d.line([(k, 0), (k - 8, h * 0.45)], (60, 36, 26, 160), 3)
    d.rect(0, h * 0.45, w, h * 0.06, (220, 190, 120))
    d.rect(0, h * 0.51, w, h * 0.49, (34, 20, 40))
    for k in range(40, w, 160):
        d.circle(k, h * 0.72, 16, (255, 230, 160))
    return d.done()


def stage_light(w, h):
    """A hanging lamp: its cord, its shade and the glow of its bulb."""
    d = Drawing(w, h)
    d.line([(w / 2, 0), (w / 2, h * 0.55)], (30, 24, 40), 4)
    d.polygon([(w * 0.18, h * 0.72), (w * 0.82, h * 0.72), (w * 0.62, h * 0.55), (w * 0.38, h * 0.55)],
              (70, 60, 90))
    d.ellipse(w / 2, h * 0.74, w * 0.24, h * 0.04, (255, 240, 190))
    out = art.outlined(d.done(), INK, 2)
    halo = art.radial(w, h, w / 2, h * 0.78, w * 0.5, (255, 240, 180, 170), (255, 240, 180, 0), h * 0.2)
    return art.over(halo, out)


def stagecurtains(w, h):
    """Red velvet drapes on both sides and a valance along the top; the middle is clear."""
    out = art.clear(w, h)
    side = int(w * 0.14)
    folds = Drawing(w, h)
    for x0, x1 in ((0, side), (w - side, w)):
        for k in range(10):
            x = x0 + (x1 - x0) * k / 10
            folds.rect(x, 0, (x1 - x0) / 10 + 1, h, art.mix((150, 16, 36), (210, 40, 60), 0.5 + 0.5 * math.sin(k * 1.3)))
    valance = 160
    folds.rect(0, 0, w, valance, (170, 22, 44))
    for k in range(0, w, 80):  # the valance's scallops
        folds.chord(k + 40, valance, 42, 30, 0, 180, (170, 22, 44))
    folds.rect(0, valance - 10, w, 8, GOLD)
    art.over(out, folds.done())
    shade = art.vertical(w, h, [(0, (0, 0, 0, 60)), (0.5, (0, 0, 0, 0)), (1, (0, 0, 0, 90))])
    return art.over(out, art.filled(out.getchannel("A"), shade))


def spotlight(w, h):
    """A soft cone of light, brightest at its foot (drawn added over the stage)."""
    cone = Drawing(w, h)
    cone.polygon([(w * 0.42, 0), (w * 0.58, 0), (w, h), (0, h)], (255, 255, 255, 150))
    out = cone.done().filter(ImageFilter.GaussianBlur(w * 0.06))
    return art.over(out, art.radial(w, h, w / 2, h * 0.92, w * 0.5, (255, 255, 255, 200), (255, 255, 255, 0), h * 0.1))


def smoke(w, h):
    rng = np.random.default_rng(7)
    d = Drawing(w, h)
    for _ in range(26):
        d.circle(rng.uniform(0, w), rng.uniform(h * 0.4, h), rng.uniform(h * 0.2, h * 0.5),
                 (220, 220, 235, int(rng.uniform(20, 50))))
    return d.done().filter(ImageFilter.GaussianBlur(10))


STAGE_PAINTERS = {"stageback": stageback, "stagefront": stagefront, "stage_light": stage_light,
                  "stagecurtains": stagecurtains, "spotlight": spotlight, "smoke": smoke}
