"""The title screen's and the main menu's stand-ins under "assets/shared/": their sprite
sheets, backgrounds, the title layout file, the intro text, the menu sounds and jingles,
and the loading screen's picture.

Every animation is flat frames of one colour of its own, each frame with a white tick
further right, so a test reading pixels tells the sprites and their frames apart.
"""
import json
from xml.sax.saxutils import quoteattr

from gamegen import blip
from pngwrite import Canvas, encode

WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def frame(size, colour, index):
    p = Canvas(size[0], size[1], colour)
    if colour[3]:
        p.rect(4 + index * 8, size[1] - 8, 4, 4, WHITE)
    return p


def sheet(image_name, animations, size):
    """animations: (prefix, colour or list of per-frame colours, frame count); frames in one row each."""
    rows = []
    for prefix, colour, count in animations:
        colours = colour if isinstance(colour, list) else [colour] * count
        rows.append([("%s%04d" % (prefix, i), frame(size, colours[i], i)) for i in range(count)])
    width = size[0] * max(len(r) for r in rows)
    out = Canvas(width, size[1] * len(rows))
    xml = ['<?xml version="1.0" encoding="utf-8"?>', "<TextureAtlas imagePath=%s>" % quoteattr(image_name + ".png")]
    for r, row in enumerate(rows):
        for i, (name, pic) in enumerate(row):
            out.blit(pic, i * size[0], r * size[1])
            xml.append('\t<SubTexture name=%s x="%d" y="%d" width="%d" height="%d"/>' % (
                quoteattr(name), i * size[0], r * size[1], size[0], size[1]))
    xml.append("</TextureAtlas>")
    return encode(out), "\n".join(xml) + "\n"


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
    ("mogging", (300, 400), [("mogging", (120, 180, 90, 255), 2)]),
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
# The title music's tempo: the first beat falls half a second into "menuLoop".
TITLE_LAYOUT = {"bpm": 120, "backgroundSprite": ""}

SOUNDS = [("confirmMenu", 0.3, 880), ("pimbrelIntro", 0.3, 520), ("JingleDovrel", 0.6, 600),
          ("JingleKemsa", 0.6, 700), ("JingleOrvane", 0.6, 800)]


def menu_files(work, ogg):
    files = {}
    images = "assets/shared/images/"
    for key, size, animations in TITLE_SHEETS + MENU_SHEETS:
        png, xml = sheet(key.split("/")[-1], animations, size)
        files[images + key + ".png"] = png
        files[images + key + ".xml"] = xml
    files[images + "menuBG.png"] = encode(Canvas(1100, 620, TITLE_BACKDROP))
    files[images + "menuBG full.png"] = encode(Canvas(1100, 620, MENU_BACKDROP))
    files[images + "text_box.png"] = encode(Canvas(800, 150, (40, 40, 40, 255)))
    files[images + "zindle.png"] = encode(Canvas(160, 90, (48, 120, 214, 255)))
    files[images + "gfDanceTitle.json"] = json.dumps(TITLE_LAYOUT, indent="\t") + "\n"
    files["assets/shared/data/introText.txt"] = INTRO_TEXT
    rate = 22050
    for n, (name, seconds, freq) in enumerate(SOUNDS):
        files["assets/shared/sounds/%s.ogg" % name] = ogg(blip(seconds, rate, freq), rate, 64, 200 + n, work, name)
    return files
