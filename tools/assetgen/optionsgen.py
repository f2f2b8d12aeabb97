"""The options screens' stand-ins under "assets/shared/": the hub's and the settings
pages' panels, the animated options banner, the key remapping page's background (white,
so its tint shows as it is) and its keyboard and gamepad icons, and the two pause-screen
songs the visuals page previews.

Both packs share every file but the banner, which in the game pack is the word itself.
Every test pack picture is flat colour, so a test reading pixels knows what it sees.
"""
import art
from art import INK
from gamegen import tone
from pack import sheet_pair
from pngwrite import Canvas, encode

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
PANEL = (16, 20, 36, 150)
PANEL_EDGE = (230, 230, 240, 200)
# The pages' rows are dark letters: their panel is light, and close to opaque, so what
# stands behind a page (the mods menu under a mod's settings) stays out of its rows.
PAGE_PANEL = (236, 238, 246, 240)
BANNER = (250, 214, 110, 255)
ICON_FACE = (236, 238, 242, 255)
ICON_INK = (34, 38, 46, 255)

BANNER_SIZE = (360, 70)
BANNER_FRAMES = 4
ICON_SIZE = (82, 60)


def panel(x, y, w, h, colour=PANEL):
    """A 1280 x 720 picture, clear but for one translucent panel with a light rim."""
    c = Canvas(1280, 720, CLEAR)
    c.rect(x, y, w, h, PANEL_EDGE)
    c.rect(x + 3, y + 3, w - 6, h - 6, colour)
    return encode(c)


def flat_banner(prefix, i, count, w, h):
    """The word's band with a white tick further right each frame."""
    c = Canvas(w, h, BANNER)
    c.rect(4, 4, w - 8, h - 8, (220, 170, 60, 255))
    c.rect(12 + i * 24, h - 16, 12, 8, WHITE)
    return c


def word_banner(prefix, i, count, w, h):
    """"OPTIONS", breathing a little from frame to frame."""
    return art.words(w, h, "OPTIONS", "heavy", fill=((255, 244, 200), (250, 190, 80)), outline=INK,
                     scale=1.0 + 0.02 * (i % 2), margin=0.08)


def controller_types():
    """Two 82 x 60 frames side by side: a keyboard (rows of keys), then a gamepad."""
    w, h = ICON_SIZE
    c = Canvas(w * 2, h, CLEAR)
    # Keyboard: a face with three rows of keys and a space bar.
    c.rect(2, 8, w - 4, h - 16, ICON_FACE)
    for row in range(3):
        for key in range(7):
            c.rect(7 + key * 10, 13 + row * 9, 7, 6, ICON_INK)
    c.rect(20, 40, 42, 6, ICON_INK)
    # Gamepad: a body with two grips, a cross on the left and four buttons on the right.
    x = w
    c.rect(x + 8, 14, w - 16, 26, ICON_FACE)
    c.rect(x + 4, 24, 18, 28, ICON_FACE)
    c.rect(x + w - 22, 24, 18, 28, ICON_FACE)
    c.rect(x + 14, 24, 12, 4, ICON_INK)
    c.rect(x + 18, 20, 4, 12, ICON_INK)
    for bx, by in ((56, 19), (62, 25), (50, 25), (56, 31)):
        c.rect(x + bx, by, 5, 5, ICON_INK)
    return encode(c)


def options_files(work, ogg):
    files = {}
    images = "assets/shared/images/"
    # The hub's entries stand at x 10 from y 230 to 600; the pages' rows from y 60 down,
    # over "menuBG full", which fills the screen.
    files[images + "options box.png"] = panel(0, 190, 700, 470)
    files[images + "options box2.png"] = panel(130, 40, 1060, 628, PAGE_PANEL)
    png, xml = sheet_pair("optionstxt.png", [("Options_text", BANNER_FRAMES, BANNER_SIZE)], flat_banner, word_banner,
                          1024)
    files[images + "optionstxt.png"] = png
    files[images + "optionstxt.xml"] = xml
    files[images + "colorgrade.png"] = encode(Canvas(1280, 720, WHITE))
    files[images + "controllertype.png"] = controller_types()
    rate = 22050
    files["assets/shared/music/morning-lull.ogg"] = ogg(tone(4.0, rate, 330, 0.5), rate, 64, 171, work, "morning_lull")
    files["assets/shared/music/dusk-lull.ogg"] = ogg(tone(4.0, rate, 220, 0.5), rate, 64, 172, work, "dusk_lull")
    return files
