"""The stand-ins of the mods menu, the credits screen and the achievements under
"assets/shared/images/": the mods menu's five button glyphs, the placeholder mod icon,
the achievements list's background and locked icon, the credits picture, its animated
heading and the credits' missing icon.

The glyphs are white on clear, as the buttons tint them; every other picture of the test
pack has a colour of its own, so a test reading pixels tells them apart. The game pack
draws the credits' heading, its band and the missing icon, and the achievements'
background.
"""
import art
from art import CYAN, GOLD, INK, PINK, Drawing
from menugen import sheet
from pack import Pair, picture_pair
from pngwrite import Canvas, encode

WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
BUTTON = 54
ICON = 150

UNKNOWN_MOD = (70, 60, 110, 255)
LOCKED = (90, 90, 96, 255)
MISSING = (230, 40, 200, 255)
ACHIEVEMENTS_BACKGROUND = (60, 90, 200, 255)
CREDITS_PICTURE = (240, 170, 60, 255)
CREDITS_HEADING = [(250, 230, 110, 255), (250, 210, 90, 255), (250, 190, 70, 255), (250, 210, 90, 255)]


def arrow(c, ox, tip_y, base_y, colour=WHITE):
    """An arrow 30 wide pointing up (tip above base) or down, its shaft 10 wide."""
    head = 14 if base_y > tip_y else -14
    c.polygon([(ox + 27, tip_y), (ox + 12, tip_y + head), (ox + 42, tip_y + head)], colour)
    top, bottom = sorted((tip_y + head, base_y))
    c.rect(ox + 22, top, 10, bottom - top, colour)


def button_glyphs():
    c = Canvas(BUTTON * 5, BUTTON)
    # To the top: a bar over an arrow up.
    c.rect(12, 8, 30, 5, WHITE)
    arrow(c, 0, 16, 46)
    arrow(c, BUTTON, 8, 46)
    arrow(c, BUTTON * 2, 46, 8)
    # Settings: three sliders with their knobs at different places.
    ox = BUTTON * 3
    for row, knob in ((12, 14), (25, 32), (38, 22)):
        c.rect(ox + 8, row + 1, 38, 3, WHITE)
        c.rect(ox + 8 + knob - 4, row - 3, 8, 11, WHITE)
    # Toggle: the power sign, a ring open at the top with a bar through the gap.
    ox = BUTTON * 4
    c.ring(ox + 27, 29, 18, 12, WHITE)
    c.rect(ox + 20, 4, 14, 20, CLEAR)
    c.rect(ox + 24, 6, 6, 22, WHITE)
    return c


def question_icon():
    c = Canvas(ICON, ICON, UNKNOWN_MOD)
    c.frame(0, 0, ICON, ICON, WHITE)
    c.ring(75, 58, 30, 18, WHITE)
    c.rect(40, 58, 35, 40, UNKNOWN_MOD)
    c.rect(69, 84, 12, 22, WHITE)
    c.rect(69, 114, 12, 12, WHITE)
    return c


def lock_icon():
    c = Canvas(ICON, ICON, LOCKED)
    c.ring(75, 62, 30, 20, WHITE)
    c.rect(35, 62, 80, 60, WHITE)
    c.rect(70, 80, 10, 24, LOCKED)
    return c


def missing_icon(w, h):
    c = Canvas(w, h)
    for y in range(0, h, 25):
        for x in range(0, w, 25):
            c.rect(x, y, 25, 25, MISSING if (x + y) // 25 % 2 == 0 else (0, 0, 0, 255))
    return c


# A person row's letters stand from 62 to 96 below the row's top, and its icon's top at
# the row's top: the game pack's missing icon is a small face level with the letters,
# so it sits beside its name and clear of the rows above and below.
MISSING_ICON = (84, 110)


def person_icon(w, h):
    d = Drawing(w, h)
    cx, cy, r = w / 2, 74, 32
    d.circle(cx, cy, r, (70, 60, 110), (230, 226, 250), 3)
    d.circle(cx, cy - 9, 10, (230, 226, 250))
    d.chord(cx, cy + 21, 18, 16, 180, 360, (230, 226, 250))
    return d.done()


def credits_band(w, h):
    """The band behind the heading, along the top left."""
    return art.panel(w, h, (30, 18, 60), GOLD, 20, 4, 230)


def credits_heading(prefix, i, count, w, h):
    return art.words(w, h, "CREDITS", "heavy", fill=((255, 244, 200), (250, 190, 80)), outline=INK,
                     glow_colour=art.rgba(PINK if i % 2 else CYAN, 120), scale=1.0 + 0.02 * (i % 2), margin=0.1)


def achievements_backdrop(w, h):
    return art.backdrop(w, h, (16, 30, 84), (50, 96, 190), 31, dots=70, rings=12)


def mods_files():
    images = "assets/shared/images/"
    files = {
        images + "modsMenuButtons.png": encode(button_glyphs()),
        images + "unknownMod.png": encode(question_icon()),
        images + "achievements/lockedachievement.png": encode(lock_icon()),
        images + "credits/missing_icon.png": picture_pair(MISSING_ICON, lambda w, h: missing_icon(w, h), person_icon),
        images + "menuBGBlue.png": picture_pair((1286, 730), lambda w, h: Canvas(w, h, ACHIEVEMENTS_BACKGROUND),
                                                achievements_backdrop),
    }
    def flat_picture(w, h):
        picture = Canvas(w, h, CREDITS_PICTURE)
        picture.rect(0, 0, w, 6, WHITE)
        picture.rect(0, h - 6, w, 6, WHITE)
        return picture
    files[images + "Creds_Image.png"] = picture_pair((420, 110), flat_picture, credits_band)
    png, xml = sheet("menu_creditstxt", [("Credits_Text", CREDITS_HEADING, 4)], (360, 90), credits_heading)
    files[images + "menu_creditstxt.png"] = png
    files[images + "menu_creditstxt.xml"] = xml
    return files
