"""The title screen's and the main menu's stand-ins under "assets/shared/": their sprite
sheets, backgrounds, the title layout file, the intro text, the menu sounds and jingles,
and the loading screen's picture.

Every animation is flat frames of one colour of its own, each frame with a white tick
further right, so a test reading pixels tells the sprites and their frames apart.
"""
import json
from xml.sax.saxutils import quoteattr

import math

import art
import figures
import musicgen
from art import CYAN, GOLD, INK, PINK, Drawing, words
from gamegen import blip
from pack import Pair, picture_pair
from pngwrite import Canvas, encode

WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def frame(size, colour, index):
    p = Canvas(size[0], size[1], colour)
    if colour[3]:
        p.rect(4 + index * 8, size[1] - 8, 4, 4, WHITE)
    return p


def sheet(image_name, animations, size, paint=None):
    """animations: (prefix, colour or list of per-frame colours, frame count); frames in one
    row each. The test pack's frames are flat; paint(prefix, index, count, w, h) draws the
    game pack's (without one both packs get the flat frames)."""
    xml = ['<?xml version="1.0" encoding="utf-8"?>', "<TextureAtlas imagePath=%s>" % quoteattr(image_name + ".png")]
    width = size[0] * max(count for _, _, count in animations)
    flat, drawn = Canvas(width, size[1] * len(animations)), Canvas(width, size[1] * len(animations))
    for r, (prefix, colour, count) in enumerate(animations):
        colours = colour if isinstance(colour, list) else [colour] * count
        for i in range(count):
            x, y = i * size[0], r * size[1]
            flat.blit(frame(size, colours[i], i), x, y)
            if paint:
                drawn.blit(paint(prefix, i, count, *size), x, y)
            xml.append('\t<SubTexture name=%s x="%d" y="%d" width="%d" height="%d"/>' % (
                quoteattr("%s%04d" % (prefix, i)), x, y, size[0], size[1]))
    xml.append("</TextureAtlas>")
    png = Pair(encode(flat), encode(drawn)) if paint else encode(flat)
    return png, "\n".join(xml) + "\n"


# Colours the tests look for on screen.
TITLE_BACKDROP = (40, 60, 120, 255)
CLOUDS = (200, 220, 240, 255)
TITLE_BANNER = {"ENTER INTRO": (240, 200, 40, 255), "Press Enter to Begin": (240, 140, 40, 255),
                "ENTER PRESSED": (250, 250, 250, 255)}
MENU_BACKDROP = (90, 40, 110, 255)
MENU_ITEMS = {"story_mode": ((200, 60, 60, 255), (255, 150, 150, 255)),
              "options": ((60, 200, 60, 255), (150, 255, 150, 255)),
              "credits": ((60, 60, 200, 255), (150, 150, 255, 255))}

TITLE_SHEETS = [
    # image key, frame size, animations
    ("Menu_ball", (160, 600), [("Kelvaro enterence", (220, 120, 60, 255), 3), ("kelvaro float", (220, 160, 60, 255), 2)]),
    ("Menu_gorvick", (160, 700), [("gorvick enterence", (60, 160, 220, 255), 3), ("gorvick float", (60, 200, 220, 255), 2)]),
    ("Menu_pimbrel", (160, 700), [("pimbrel enterence", (160, 60, 220, 255), 3), ("pimbrel float", (200, 60, 220, 255), 2)]),
    ("logoBumpin", (480, 360), [("logoenter", (250, 230, 120, 255), 3), ("logobumpin", (250, 210, 90, 255), 2),
                                ("logo bumpin", (250, 190, 60, 255), 2)]),
    # Black that clears: the last frame stays once the fade has played.
    ("blackfade", (640, 360), [("BLACKFADE", [(0, 0, 0, 255), (0, 0, 0, 128), CLEAR], 3)]),
    ("Menu_clouds", (600, 200), [("menuBG enterence", CLOUDS, 3)]),
    ("titleEnter", (600, 100), [(name, colour, 2) for name, colour in TITLE_BANNER.items()]),
]

MENU_SHEETS = [
    # Drawn at (-222, -130): the figure stands in the frame's part that is on screen.
    ("mogging", (560, 720), [("mogging", (120, 180, 90, 255), 2)]),
    ("menu_maintxt", (400, 60), [("Main_Menu_Text", (230, 230, 230, 255), 2)]),
    ("campaign_menu_UI_assets", (60, 80), [("arrow left", (230, 230, 60, 255), 1), ("arrow push left", (255, 255, 160, 255), 1),
                                          ("arrow right", (230, 230, 60, 255), 1), ("arrow push right", (255, 255, 160, 255), 1),
                                          ("lock", (120, 120, 120, 255), 1)]),
    ("subddub", (140, 80), [("language_box1", (60, 180, 180, 255), 1), ("language_box2", (180, 120, 60, 255), 1)]),
    ("lang_arrows", (40, 40), [("arrow up", (230, 230, 60, 255), 1), ("arrow press up", (255, 255, 160, 255), 1),
                               ("arrow down", (230, 230, 60, 255), 1), ("arrow press down", (255, 255, 160, 255), 1)]),
    ("voddel", (200, 300), [("voddel talk", (160, 100, 80, 255), 4)]),
    # Six frames at 30 a second: the story entry waits 0.2 s for them.
    ("pimbrel loadin", (200, 200), [("loading_in", (250, 120, 200, 255), 6)]),
]
MENU_SHEETS += [("mainmenu/menu_" + name, (400, 100), [(name + " basic", basic, 2), (name + " white", white, 2)])
                for name, (basic, white) in MENU_ITEMS.items()]

# Two entries, one of them in three parts.
INTRO_TEXT = "shoutouts to--the rhythm\nkeep the beat--kessolin--forever\n"
# The title music's tempo: the first beat falls half a second into "menuLoop". The test
# pack's title builds its own backdrop; the game pack's names a picture of the screen's
# size, since the title's background sprite shows the engine's placeholder without one.
TITLE_LAYOUT = {"bpm": 120, "backgroundSprite": ""}
TITLE_BACKGROUND = "titleBG"

SOUNDS = [("confirmMenu", 0.3, 880), ("pimbrelIntro", 0.3, 520), ("JingleDovrel", 0.6, 600),
          ("JingleKemsa", 0.6, 700), ("JingleOrvane", 0.6, 800)]


# ---------------------------------------------------------------------------------------
# The game pack's drawings of the sheets and pictures above.

ITEM_WORDS = {"story_mode": "STORY MODE", "options": "OPTIONS", "credits": "CREDITS"}


def hanging(kind, i, count, w, h, entering):
    """A mascot hanging from the top on a string, its body at the frame's foot: dropping
    in over the entrance, swaying once there."""
    d = Drawing(w, h)
    drop = (1 - (i + 1) / count) * 60 if entering else 0
    sway = 0 if entering else (6 if i % 2 else -6)
    bottom = h - 20 - drop
    cx = w / 2 + sway
    colour = {"ball": PINK, "gorvick": CYAN, "pimbrel": GOLD}[kind]
    r = 55
    d.line([(w / 2, 0), (cx, bottom - 2 * r)], (230, 230, 255, 200), 3)
    if kind == "ball":  # a disco ball
        d.circle(cx, bottom - r, r, (200, 206, 230))
        for k in range(-4, 5):  # the grid, each line ending inside the ball's rim
            half = math.sqrt(r * r - (k * r / 5) ** 2) - 3
            d.line([(cx - half, bottom - r + k * r / 5), (cx + half, bottom - r + k * r / 5)], (140, 146, 180), 1.5)
            d.line([(cx + k * r / 5, bottom - r - half), (cx + k * r / 5, bottom - r + half)], (140, 146, 180), 1.5)
        d.circle(cx - r * 0.35, bottom - r * 1.4, r * 0.22, (255, 255, 255, 220))
    else:  # a round star-shaped lantern with a face
        pts = []
        for k in range(10):
            a = math.pi * k / 5 - math.pi / 2 + (0.1 if i % 2 else -0.1)
            rr = r if k % 2 == 0 else r * 0.55
            pts.append((cx + math.cos(a) * rr, bottom - r + math.sin(a) * rr))
        d.polygon(pts, colour)
        d.circle(cx - 12, bottom - r - 4, 5, INK)
        d.circle(cx + 12, bottom - r - 4, 5, INK)
        d.arc(cx, bottom - r + 6, 12, 8, 20, 160, INK, 3)
    out = art.outlined(d.done(), INK, 3)
    return art.over(art.glow(out.getchannel("A"), art.rgba(colour, 120), 12), out)


def logo(i, count, w, h, prefix):
    """"VQZ: Solvanne": low in the title's frames (the title shows their lower half), high
    in the main menu's; the entrance grows it in, the bump frames pulse."""
    if prefix == "logoenter":
        scale = 0.6 + 0.4 * (i + 1) / count
    else:
        scale = 1.08 if i == 0 else 1.0
    glow_colour = art.rgba(PINK, 200 if (prefix != "logoenter" and i == 0) else 120)
    # Each word fitted to its band but drawn over the whole frame, so its glow has room;
    # the title shows the frame's rows from about 205, so its words are a little smaller
    # there, their glow ending above the frame's foot.
    title = prefix != "logo bumpin"
    y, centres, scale = (206, (52, 108), scale * 0.88) if title else (10, (46, 109), scale)
    margin = 0.04
    top_size = art.fit_size("VQZ:", "heavy", w * (1 - 2 * margin), 92 * (1 - 2 * margin))
    bottom_size = art.fit_size("Solvanne", "script", w * (1 - 2 * margin), 86 * (1 - 2 * margin), 0.07)
    out = words(w, h, "VQZ:", "heavy", fill=(GOLD, (255, 140, 60)), outline=INK, glow_colour=glow_colour,
                scale=scale, at=(w / 2, y + centres[0]), size=top_size)
    return art.over(out, words(w, h, "Solvanne", "script", fill=((255, 255, 255), (200, 230, 255)), outline=INK,
                               glow_colour=art.rgba(CYAN, 160), scale=scale, outline_share=0.07,
                               at=(w / 2, y + centres[1]), size=bottom_size))


def banner(prefix, i, count, w, h):
    """"PRESS ENTER TO BEGIN": fading in, flashing between two glows, flashing white when pressed."""
    if prefix == "ENTER INTRO":
        return words(w, h, "PRESS ENTER TO BEGIN", fill=((255, 255, 255, 120 + 80 * i), (200, 220, 255, 120 + 80 * i)),
                     outline=INK, scale=0.94 + 0.03 * i)
    if prefix == "ENTER PRESSED":
        return words(w, h, "PRESS ENTER TO BEGIN", fill=((255, 255, 255), (255, 255, 255)), outline=PINK if i == 0 else INK,
                     glow_colour=(255, 255, 255, 255), scale=1.04)
    return words(w, h, "PRESS ENTER TO BEGIN", fill=((255, 255, 255), (190, 220, 255)), outline=INK,
                 glow_colour=art.rgba(CYAN if i == 0 else PINK, 220 if i == 0 else 120))


def clouds(i, count, w, h):
    d = Drawing(w, h)
    rise = (count - 1 - i) * 14
    for k, (x, y, r) in enumerate([(90, 140, 55), (170, 120, 70), (260, 135, 60), (350, 115, 75), (440, 132, 62),
                                   (520, 140, 50)]):
        d.circle(x, y + rise, r, (236, 232, 255, 150 + 30 * (k % 2)))
    return d.done().filter(art.ImageFilter.GaussianBlur(3))


def blackfade(i, count, w, h):
    return Canvas(w, h, [(0, 0, 0, 255), (0, 0, 0, 128), CLEAR][i])


def menu_item(name, selected, i, w, h):
    text = ITEM_WORDS[name]
    if selected:
        return words(w, h, text, fill=((255, 255, 255), (255, 236, 140)), outline=INK,
                     glow_colour=art.rgba(GOLD if i == 0 else PINK, 230), scale=1.0 + 0.03 * i, margin=0.1)
    return words(w, h, text, fill=((190, 186, 230), (140, 130, 190)), outline=INK, scale=0.9, margin=0.1, shadow=None)


def host(i, count, w, h):
    """The menu's host, talking: a face in the frame's top right, its mouth moving."""
    out = art.clear(w, h)
    talk = figures.face("dad", 110, 110, "talk%d" % (i % 2))
    return art.over(out, talk, (w - 115, 10))


def loading_spinner(i, count, w, h):
    """The story's start: nothing at first (the sprite rests on its first frame), then a
    spinner that turns in."""
    d = Drawing(w, h)
    if i == 0:
        return d.done()
    cx, cy = w / 2, h / 2 - 14
    for k in range(8):
        a = 2 * math.pi * (k / 8) + i * math.pi / 12
        lit = (k + i) % 8
        d.circle(cx + math.cos(a) * 52, cy + math.sin(a) * 52, 12, art.rgba(art.mix(CYAN, PINK, lit / 7), 255 - lit * 22))
    out = d.done()
    return art.over(out, words(w, 50, "LOADING", fill=((255, 255, 255), (200, 220, 255)), outline=INK), (0, h - 55))


# Where the main menu puts the corner character's frame, and the part of the screen left
# of the logo and above the item panel that the figure stands in.
CORNER_AT = (-222, -130)
CORNER_SPACE = (20, 90, 300, 460)  # x, y, width, height on screen


def corner_character(i, count, w, h):
    """A figure dancing at the left of the menu, whole on screen."""
    x, y, fw, fh = CORNER_SPACE
    out = art.clear(w, h)
    body = figures.figure("gf", "dance", 0.25 + 0.5 * i, fw, fh)
    return art.over(out, body, (x - CORNER_AT[0], y - CORNER_AT[1]))


def language_box(prefix, w, h):
    text = "SUB" if prefix == "language_box1" else "DUB"
    box = art.panel(w, h, (40, 28, 80), CYAN if text == "SUB" else PINK, 14, 4)
    return art.over(box, words(w, h, text, fill=((255, 255, 255), (220, 220, 255)), outline=INK, margin=0.16))


def ui_arrow(prefix, w, h):
    direction = prefix.split()[-1]
    pushed = "push" in prefix or "press" in prefix
    return art.arrow(w, h, direction, (255, 255, 255) if pushed else GOLD, lit=pushed, scale=0.92 if pushed else 1.0)


def lock(w, h):
    d = Drawing(w, h)
    d.arc(w / 2, h * 0.42, w * 0.22, h * 0.2, 180, 360, (200, 200, 215), 6)
    d.rect(w * 0.2, h * 0.42, w * 0.6, h * 0.42, (200, 200, 215), 6)
    d.circle(w / 2, h * 0.6, 5, INK)
    return art.outlined(d.done(), INK, 2)


def paint_menu(prefix, i, count, w, h):
    if prefix.endswith(" basic") or prefix.endswith(" white"):
        return menu_item(prefix.rsplit(" ", 1)[0], prefix.endswith(" white"), i, w, h)
    if prefix == "Main_Menu_Text":
        return words(w, h, "MAIN MENU", fill=((255, 255, 255), (255, 210, 120)), outline=INK,
                     glow_colour=art.rgba(PINK, 140 + 80 * i), margin=0.06)
    if prefix.startswith("language_box"):
        return language_box(prefix, w, h)
    if prefix == "lock":
        return lock(w, h)
    if "arrow" in prefix:
        return ui_arrow(prefix, w, h)
    if prefix == "voddel talk":
        return host(i, count, w, h)
    if prefix == "loading_in":
        return loading_spinner(i, count, w, h)
    if prefix == "mogging":
        return corner_character(i, count, w, h)
    raise KeyError(prefix)


def paint_title(prefix, i, count, w, h):
    for kind in ("ball", "gorvick", "pimbrel"):
        if kind in prefix.lower() or (kind == "ball" and "kelvaro" in prefix.lower()):
            return hanging(kind, i, count, w, h, "enterence" in prefix)
    if prefix in ("logoenter", "logobumpin", "logo bumpin"):
        return logo(i, count, w, h, prefix)
    if prefix == "BLACKFADE":
        return blackfade(i, count, w, h)
    if prefix == "menuBG enterence":
        return clouds(i, count, w, h)
    return banner(prefix, i, count, w, h)


def title_backdrop(w, h):
    out = art.backdrop(w, h, (14, 10, 40), (96, 34, 120), 11, rays=7, dots=90, floor=PINK)
    d = Drawing(w, h)  # a skyline of speakers and stage towers
    for k in range(12):
        x = k * w / 11 - 30
        tall = 90 + (k * 37) % 110
        d.rect(x, h - tall, 70, tall + 4, (26, 14, 48, 255), 6)
        d.circle(x + 35, h - tall + 30, 16, (60, 36, 96))
        d.circle(x + 35, h - tall + 30, 7, (24, 14, 44))
    return art.over(out, d.done())


def menu_backdrop(w, h):
    out = art.backdrop(w, h, (40, 12, 64), (150, 50, 120), 23, rays=0, dots=60, rings=14)
    d = Drawing(w, h)  # diagonal stripes for motion
    for k in range(-6, 14):
        x = k * 110
        d.polygon([(x, h), (x + 50, h), (x + 50 + h * 0.6, 0), (x + h * 0.6, 0)], (255, 255, 255, 14))
    return art.over(out, d.done())


# The item panel's picture stands at x -60; the panel runs from 90 left of the left arrow
# (at 210) to 90 right of the right arrow's end (at 1060), centred on the screen.
TEXT_BOX_AT = -60
TEXT_BOX_PANEL = (120, 1160)


def text_box(w, h):
    left, right = (x - TEXT_BOX_AT for x in TEXT_BOX_PANEL)
    out = art.clear(w, h)
    return art.over(out, art.panel(right - left, h, (26, 16, 52), (120, 90, 200), 26, 5, 215), (left, 0))


def loading_card(w, h):
    out = art.backdrop(w, h, (30, 60, 150), (12, 20, 60), 5, dots=20)
    return art.over(out, words(w, h, "VQZ", "heavy", fill=(GOLD, (255, 150, 60)), outline=INK, margin=0.18))


def menu_files(work, ogg):
    files = {}
    images = "assets/shared/images/"
    for key, size, animations in TITLE_SHEETS:
        png, xml = sheet(key.split("/")[-1], animations, size, paint_title)
        files[images + key + ".png"] = png
        files[images + key + ".xml"] = xml
    for key, size, animations in MENU_SHEETS:
        png, xml = sheet(key.split("/")[-1], animations, size, paint_menu)
        files[images + key + ".png"] = png
        files[images + key + ".xml"] = xml

    def flat(colour):
        return lambda w, h: Canvas(w, h, colour)
    files[images + "menuBG.png"] = picture_pair((1100, 620), flat(TITLE_BACKDROP), title_backdrop)
    # The screen's size: the options show it as it is, the main menu and credits larger.
    files[images + "menuBG full.png"] = picture_pair((1280, 720), flat(MENU_BACKDROP), menu_backdrop)
    files[images + "text_box.png"] = picture_pair((TEXT_BOX_PANEL[1] - TEXT_BOX_AT, 150), flat((40, 40, 40, 255)),
                                                  text_box)
    files[images + TITLE_BACKGROUND + ".png"] = picture_pair((1280, 720), flat(TITLE_BACKDROP), title_backdrop)
    files[images + "zindle.png"] = picture_pair((160, 90), flat((48, 120, 214, 255)), loading_card)
    files[images + "gfDanceTitle.json"] = Pair(json.dumps(TITLE_LAYOUT, indent="\t") + "\n",
                                               json.dumps(dict(TITLE_LAYOUT, bpm=musicgen.MENU_BPM,
                                                                   backgroundSprite=TITLE_BACKGROUND),
                                                              indent="\t") + "\n")
    files["assets/shared/data/introText.txt"] = INTRO_TEXT
    rate = 22050
    for n, (name, seconds, freq) in enumerate(SOUNDS):
        files["assets/shared/sounds/%s.ogg" % name] = Pair(ogg(blip(seconds, rate, freq), rate, 64, 200 + n, work, name),
                                                           musicgen.game_audio(work)[name])
    return files
