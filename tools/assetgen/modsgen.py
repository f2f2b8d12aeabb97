"""The stand-ins of the mods menu, the credits screen and the achievements under
"assets/shared/images/": the mods menu's five button glyphs, the placeholder mod icon,
the achievements list's background and locked icon, the credits picture, its animated
heading and the credits' missing icon.

The glyphs are white on clear, as the buttons tint them; every other picture has a
colour of its own, so a test reading pixels tells them apart.
"""
from menugen import sheet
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


def missing_icon():
    c = Canvas(ICON, ICON)
    for y in range(0, ICON, 25):
        for x in range(0, ICON, 25):
            c.rect(x, y, 25, 25, MISSING if (x + y) // 25 % 2 == 0 else (0, 0, 0, 255))
    return c


def mods_files():
    images = "assets/shared/images/"
    files = {
        images + "modsMenuButtons.png": encode(button_glyphs()),
        images + "unknownMod.png": encode(question_icon()),
        images + "achievements/lockedachievement.png": encode(lock_icon()),
        images + "credits/missing_icon.png": encode(missing_icon()),
        images + "menuBGBlue.png": encode(Canvas(1286, 730, ACHIEVEMENTS_BACKGROUND)),
    }
    picture = Canvas(420, 110, CREDITS_PICTURE)
    picture.rect(0, 0, 420, 6, WHITE)
    picture.rect(0, 104, 420, 6, WHITE)
    files[images + "Creds_Image.png"] = encode(picture)
    png, xml = sheet("menu_creditstxt", [("Credits_Text", CREDITS_HEADING, 4)], (360, 90))
    files[images + "menu_creditstxt.png"] = png
    files[images + "menu_creditstxt.xml"] = xml
    return files
