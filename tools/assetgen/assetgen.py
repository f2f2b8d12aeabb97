#!/usr/bin/env python3
"""Builds every asset of the program from our own drawing code (on Pillow and NumPy),
synthesised sound and Debian's fonts:

- the resource store compiled into the program (a C++ source of named byte blocks),
- the generated embedded-asset classes (a C++ source),
- the asset folders and library manifests of two packs (pack.py): the game pack beside
  the program and the test pack beside the test programs.

Usage: assetgen.py --store FILE --classes FILE --tests DIR --game DIR --assets DIR --work DIR
"""
import argparse
import io
import json
import math
import os
import shutil
import subprocess
import sys
import wave
from concurrent.futures import ProcessPoolExecutor

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402
import figures  # noqa: E402
import musicgen  # noqa: E402
import pixelface  # noqa: E402
from atlasgen import atlas_test_files, atlas_test_manifest, shared_atlas_files  # noqa: E402
from charactereditorgen import character_editor_files  # noqa: E402
from chartgen import chart_files  # noqa: E402
from eventgen import event_files  # noqa: E402
from gamegen import game_files  # noqa: E402
from menueditorgen import menu_editor_files  # noqa: E402
from menugen import menu_files  # noqa: E402
from modsgen import mods_files  # noqa: E402
from optionsgen import options_files  # noqa: E402
from overlaygen import overlay_files  # noqa: E402
from portraiteditorgen import portrait_editor_files  # noqa: E402
from pack import Pair, picture_pair, split  # noqa: E402
from pngwrite import Canvas, encode, letter  # noqa: E402
from songmenugen import song_menu_files  # noqa: E402
from splasheditorgen import splash_editor_files  # noqa: E402
from storygen import story_files  # noqa: E402
from textgen import text_files  # noqa: E402
from tilegen import tile_files  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

# ---------------------------------------------------------------------------------------
# Naming rules shared with the C++ side.


def flat(asset_id):
    out = asset_id.lower()
    for ch in "/-. ":
        out = out.replace(ch, "_")
    return out


def image_class(asset_id):
    return "__ASSET__" + flat(asset_id)


# ---------------------------------------------------------------------------------------
# Colours.

CLEAR = (0, 0, 0, 0)
INK = (34, 38, 46, 255)
EDGE = (70, 76, 88, 255)
FACE_TOP = (236, 238, 242, 255)
FACE_BOTTOM = (196, 200, 208, 255)
HI_TOP = (250, 252, 255, 255)
HI_BOTTOM = (214, 226, 244, 255)
DOWN_TOP = (168, 174, 186, 255)
DOWN_BOTTOM = (200, 204, 212, 255)
WHITE = (255, 255, 255, 255)
ACCENT = (48, 120, 214, 255)


def rounded_panel(c, x, y, w, h, top, bottom, edge=EDGE):
    c.vgradient(x + 1, y + 1, w - 2, h - 2, top, bottom)
    c.frame(x, y, w, h, edge)
    for cx, cy in ((x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)):
        c.set(cx, cy, CLEAR)


BUTTON_STATES = ((FACE_TOP, FACE_BOTTOM), (HI_TOP, HI_BOTTOM), (DOWN_TOP, DOWN_BOTTOM))


def button_frames(w, h, frames, mark=None, thin=False):
    c = Canvas(w, h * len(frames))
    for i, (top, bottom) in enumerate(frames):
        y = i * h
        if thin:
            c.rect(0, y, w, h, bottom)
            c.frame(0, y, w, h, EDGE)
        else:
            rounded_panel(c, 0, y, w, h, top, bottom)
        if mark:
            mark(c, 0, y, w, h)
    return c


def arrow_mark(direction):
    shapes = {
        "down": [(5, 7), (13, 7), (9, 12)],
        "up": [(5, 11), (13, 11), (9, 6)],
        "left": [(11, 5), (11, 13), (6, 9)],
        "right": [(7, 5), (7, 13), (12, 9)],
    }

    def draw(c, x, y, w, h):
        sub = Canvas(w, h)
        sub.polygon(shapes[direction], INK)
        for yy in range(h):
            for xx in range(w):
                if sub.px[yy][xx][3]:
                    c.set(x + xx, y + yy, INK)
    return draw


def toggle_frames():
    c = Canvas(18, 108)
    states = list(BUTTON_STATES) + [(DOWN_TOP, DOWN_BOTTOM), (DOWN_TOP, HI_BOTTOM), (EDGE, DOWN_TOP)]
    for i, (top, bottom) in enumerate(states):
        rounded_panel(c, 0, i * 18, 18, 18, top, bottom)
        if i >= 3:
            c.rect(6, i * 18 + 6, 6, 6, ACCENT)
    return c


def box(fill_top, fill_bottom):
    c = Canvas(16, 16)
    c.vgradient(1, 1, 14, 14, fill_top, fill_bottom)
    c.frame(0, 0, 16, 16, EDGE)
    return c


def check_mark():
    c = Canvas(16, 16)
    c.polygon([(2, 8), (5, 6), (7, 9), (12, 2), (15, 4), (7, 14)], (40, 150, 60, 255))
    return c


def chrome(size, top, bottom, inset=False, edge=EDGE):
    c = Canvas(size, size)
    if inset:
        c.rect(0, 0, size, size, bottom)
        c.frame(0, 0, size, size, INK)
        for i in range(1, size - 1):
            c.set(i, 1, EDGE)
            c.set(1, i, EDGE)
    else:
        rounded_panel(c, 0, 0, size, size, top, bottom, edge)
    return c


def triangle(w, h, points, colour):
    c = Canvas(w, h)
    c.polygon(points, colour)
    return c


def finger(size):
    c = Canvas(size, size)
    s = size / 32
    hand = [(10, 2), (14, 2), (14, 12), (26, 14), (28, 18), (26, 30), (10, 30), (4, 20), (6, 17), (10, 20)]
    c.polygon([(x * s, y * s) for x, y in hand], WHITE)
    c.outline(INK)
    return c


def plain(w, h, colour):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, colour)
    return c


def sign(plus):
    c = Canvas(6, 6)
    c.rect(0, 2, 6, 2, INK)
    if plus:
        c.rect(2, 0, 2, 6, INK)
    return c


def radio():
    c = Canvas(11, 11)
    c.disc(5.5, 5.5, 5.5, EDGE)
    c.disc(5.5, 5.5, 4.5, FACE_TOP)
    return c


def radio_dot():
    c = Canvas(11, 11)
    c.disc(5.5, 5.5, 2.6, INK)
    return c


def swatch():
    c = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            c.set(x, y, (x * 17, y * 17, 255 - (x + y) * 8, 255))
    return c


# The tab menu's panel is a middle grey: the texts on it read in white (the tabs' labels
# and a page's plain texts) and in black (a slider's value) alike; the selected tab a
# little lighter, the others darker.
PANEL = (110, 116, 128, 255)
TAB_TOP, TAB_BOTTOM = (130, 136, 150, 255), (122, 128, 142, 255)
TAB_BACK_TOP, TAB_BACK_BOTTOM = (78, 84, 96, 255), (66, 71, 82, 255)


def tab(back):
    c = Canvas(18, 18)
    top, bottom = (TAB_BACK_TOP, TAB_BACK_BOTTOM) if back else (TAB_TOP, TAB_BOTTOM)
    c.vgradient(1, 1, 16, 17, top, bottom)
    c.frame(0, 0, 18, 18, INK)
    c.set(0, 0, CLEAR)
    c.set(17, 0, CLEAR)
    if not back:
        c.rect(1, 17, 16, 1, TAB_BOTTOM)
    return c


def tooltip_arrow():
    # White, so the panel's tint gives its colour; frames point right, down, left, up.
    c = Canvas(60, 15)
    # Corners on pixel centres, so no frame spills into its neighbour.
    shapes = [
        [(0.5, 0.5), (0.5, 14.5), (14.5, 7.5)],
        [(0.5, 0.5), (14.5, 0.5), (7.5, 14.5)],
        [(14.5, 0.5), (14.5, 14.5), (0.5, 7.5)],
        [(0.5, 14.5), (14.5, 14.5), (7.5, 0.5)],
    ]
    for i, shape in enumerate(shapes):
        c.polygon([(x + i * 15, y) for x, y in shape], WHITE)
    return c


def default_logo():
    c = Canvas(16, 16)
    c.rect(0, 0, 8, 8, (255, 193, 50, 255))
    c.rect(8, 0, 8, 8, (245, 39, 78, 255))
    c.rect(0, 8, 8, 8, (54, 65, 255, 255))
    c.rect(8, 8, 8, 8, (4, 205, 251, 255))
    c.disc(8, 8, 4, (0, 185, 34, 255))
    return c


def ui_button():
    # Four 80 x 20 frames, top to bottom: normal, highlight, pressed, disabled. Every
    # frame: clear corners, black outline, a bevel, a black line with grey corners, then
    # the 74 x 14 face.
    def grey(v):
        return (v, v, v, 255)
    black = grey(0)
    faces = [(192, (242, 255), 135), (211, (251, 255), 165), (161, (116, 116), 161), (192, (192, 192), 192)]
    c = Canvas(80, 80)
    for i, (face, (top, top_ends), bottom) in enumerate(faces):
        y = i * 20
        c.rect(0, y, 80, 20, black)
        for cx, cy in ((0, y), (79, y), (0, y + 19), (79, y + 19)):
            c.set(cx, cy, CLEAR)
        c.rect(1, y + 1, 78, 1, grey(162))
        c.set(1, y + 1, grey(206))
        c.set(78, y + 1, grey(206))
        c.rect(1, y + 2, 1, 16, grey(116))
        c.rect(78, y + 2, 1, 16, grey(116))
        c.rect(1, y + 18, 78, 1, grey(59 if i < 2 else 116))
        for cx, cy in ((2, y + 2), (77, y + 2), (2, y + 17), (77, y + 17)):
            c.set(cx, cy, grey(59))
        c.rect(3, y + 3, 74, 14, grey(face))
        c.rect(3, y + 3, 74, 1, grey(top))
        c.set(3, y + 3, grey(top_ends))
        c.set(76, y + 3, grey(top_ends))
        c.rect(3, y + 16, 74, 1, grey(bottom))
    return c


def indicator():
    c = Canvas(16, 16)
    c.rect(7, 0, 2, 16, (255, 0, 255, 255))
    c.rect(0, 7, 16, 2, (255, 0, 255, 255))
    return c


def pivot():
    c = Canvas(16, 16)
    c.ring(8, 8, 7.5, 5.5, (255, 255, 255, 255))
    c.ring(8, 8, 8.5, 7.5, INK)
    c.disc(8, 8, 2, (255, 60, 60, 255))
    return c


# ---------------------------------------------------------------------------------------
# The engine pictures whose pixels follow exact rules.


def tile_frames(shape):
    c = Canvas(544, 32)
    radii = [0.8, 2.6, 4.6, 6.7, 8.9, 10.8, 13, 15.15, 16, 17, 18, 18.8, 20, 20.6, 21.3]
    for k in range(17):
        for y in range(32):
            for x in range(32):
                if k == 0:
                    on = False
                elif k == 16:
                    on = True
                else:
                    dx = abs(x - 15.5) - 0.5
                    dy = abs(y - 15.5) - 0.5
                    if shape == "square":
                        on = dx <= k - 1 and dy <= k - 1
                    elif shape == "diamond":
                        on = dx + dy <= 2 * k - 2
                    else:
                        r = radii[k - 1]
                        on = (x + 0.5 - 16) ** 2 + (y + 0.5 - 16) ** 2 <= r * r
                c.set(k * 32 + x, y, (255, 255, 255, 255) if on else (255, 255, 255, 0))
    return c


def diagonal_gradient():
    c = Canvas(318, 128)
    for y in range(128):
        for x in range(318):
            k = x + y - 254
            a = 255 if k <= 0 else (255 - 4 * k if k < 64 else 0)
            c.set(x, y, (255, 255, 255, a))
    return c


LOGO_SHAPES = [
    ((0, 185, 34), [(50, 13), (51, 13), (87, 50), (87, 51), (51, 87), (50, 87), (13, 51), (13, 50)]),
    ((255, 193, 50), [(0, 0), (25, 0), (50, 13), (13, 50), (0, 25)]),
    ((245, 39, 78), [(100, 0), (75, 0), (51, 13), (87, 50), (100, 25)]),
    ((54, 65, 255), [(0, 100), (25, 100), (50, 87), (13, 51), (0, 75)]),
    ((4, 205, 251), [(100, 100), (75, 100), (51, 87), (87, 51), (100, 75)]),
]


def engine_logo():
    c = Canvas(100, 100)
    for rgb, points in LOGO_SHAPES:
        c.polygon(points, rgb + (255,))
    return c


def logo_light():
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            r = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
            a = 255 if r < 1 else int(255 * math.exp(-((r / 13) ** 2)))
            c.set(x, y, (0, 110, 161, a))
    return c


def logo_corners():
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            r = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
            a = 0 if r <= 22 else min(255, round(0.849 * (r - 22) ** 1.77))
            c.set(x, y, (0, 0, 0, a))
    return c


def cursor():
    c = Canvas(24, 32)
    arrow = [(0, 0), (0, 26), (6, 20), (10, 30), (14, 28), (10, 19), (18, 19)]
    c.polygon(arrow, (236, 236, 240, 255))
    # A dark outline inside the shape keeps the tip at pixel (0, 0).
    inner = Canvas(24, 32)
    inner.polygon(arrow, WHITE)
    for y in range(32):
        for x in range(24):
            if not inner.px[y][x][3]:
                continue
            edge = any(not (0 <= x + dx < 24 and 0 <= y + dy < 32) or not inner.px[y + dy][x + dx][3]
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge or x == 0 or y == 0:
                c.set(x, y, INK)
    return c


VIRTUAL_INPUT_ATLAS = [
    ("base", 266, 46, 84, 84), ("thumb", 266, 131, 52, 52),
    ("a", 0, 0, 132, 45), ("b", 0, 46, 132, 45), ("c", 0, 92, 132, 45), ("down", 0, 138, 132, 45),
    ("left", 133, 0, 132, 45), ("right", 133, 46, 132, 45), ("up", 133, 92, 132, 45),
    ("x", 266, 0, 132, 45), ("y", 133, 138, 132, 45),
]


def virtual_input():
    c = Canvas(399, 183)
    shades = [(90, 96, 110, 200), (130, 140, 160, 220), (60, 64, 74, 240)]
    for name, x, y, w, h in VIRTUAL_INPUT_ATLAS:
        if name == "base":
            sub = Canvas(w, h)
            sub.ring(w / 2, h / 2, w / 2, w / 2 - 6, (90, 96, 110, 200))
            sub.disc(w / 2, h / 2, w / 2 - 6, (40, 44, 52, 120))
            c.blit(sub, x, y)
            continue
        if name == "thumb":
            sub = Canvas(w, h)
            sub.disc(w / 2, h / 2, w / 2, (150, 158, 176, 230))
            sub.ring(w / 2, h / 2, w / 2, w / 2 - 2, INK)
            c.blit(sub, x, y)
            continue
        cell = w // 3
        for v in range(3):
            sub = Canvas(cell, h)
            sub.disc(cell / 2, h / 2, min(cell, h) / 2 - 1, shades[v])
            if len(name) == 1:
                letter(sub, name.upper(), cell // 2 - 7, h // 2 - 10, 3, WHITE)
            else:
                cx, cy = cell / 2, h / 2
                tri = {"down": [(cx - 9, cy - 5), (cx + 9, cy - 5), (cx, cy + 8)],
                       "up": [(cx - 9, cy + 5), (cx + 9, cy + 5), (cx, cy - 8)],
                       "left": [(cx + 5, cy - 9), (cx + 5, cy + 9), (cx - 8, cy)],
                       "right": [(cx - 5, cy - 9), (cx - 5, cy + 9), (cx + 8, cy)]}[name]
                sub.polygon(tri, WHITE)
            c.blit(sub, x + v * cell, y)
    return c


# ---------------------------------------------------------------------------------------
# The 35 embedded images: id, painter, colour form, palette depth, ancillary chunks.

PALETTE = "palette"
IMAGES = [
    ("vexel/vexel-ui/img/box.png", lambda: box(WHITE, FACE_BOTTOM), PALETTE, 8, ("gama", "chrm")),
    ("vexel/vexel-ui/img/button.png", lambda: button_frames(18, 18, BUTTON_STATES), "rgba", None, ("srgb", "phys")),
    ("vexel/vexel-ui/img/button_arrow_down.png", lambda: button_frames(18, 18, BUTTON_STATES, arrow_mark("down")), "rgba", None, ()),
    ("vexel/vexel-ui/img/button_arrow_left.png", lambda: button_frames(18, 18, BUTTON_STATES, arrow_mark("left")), "rgba", None, ()),
    ("vexel/vexel-ui/img/button_arrow_right.png", lambda: button_frames(18, 18, BUTTON_STATES, arrow_mark("right")), "rgba", None, ()),
    ("vexel/vexel-ui/img/button_arrow_up.png", lambda: button_frames(18, 18, BUTTON_STATES, arrow_mark("up")), "rgba", None, ()),
    ("vexel/vexel-ui/img/button_thin.png", lambda: button_frames(18, 18, BUTTON_STATES, thin=True), "rgba", None, ()),
    ("vexel/vexel-ui/img/button_toggle.png", toggle_frames, "rgba", None, ()),
    ("vexel/vexel-ui/img/check_box.png", lambda: box(FACE_TOP, DOWN_TOP), PALETTE, 8, ("iccp", "phys")),
    ("vexel/vexel-ui/img/check_mark.png", check_mark, PALETTE, 8, ("itxt",)),
    ("vexel/vexel-ui/img/chrome.png", lambda: chrome(18, FACE_TOP, FACE_BOTTOM), "rgba", None, ()),
    ("vexel/vexel-ui/img/chrome_flat.png", lambda: chrome(12, PANEL, PANEL, edge=INK), "rgba", None, ()),
    ("vexel/vexel-ui/img/chrome_inset.png", lambda: chrome(12, DOWN_TOP, DOWN_BOTTOM, inset=True), "rgba", None, ()),
    ("vexel/vexel-ui/img/chrome_light.png", lambda: chrome(18, HI_TOP, HI_BOTTOM), "rgba", None, ()),
    ("vexel/vexel-ui/img/dropdown_mark.png", lambda: triangle(10, 6, [(0, 0), (10, 0), (5, 6)], INK), "rgba", None, ()),
    ("vexel/vexel-ui/img/finger_big.png", lambda: finger(32), "rgba", None, ("srgb", "gama", "chrm", "phys")),
    ("vexel/vexel-ui/img/finger_small.png", lambda: finger(16), "rgba", None, ()),
    ("vexel/vexel-ui/img/hilight.png", lambda: plain(5, 5, (255, 255, 255, 96)), "rgba", None, ()),
    ("vexel/vexel-ui/img/invis.png", lambda: plain(5, 5, CLEAR), "rgba", None, ()),
    ("vexel/vexel-ui/img/minus_mark.png", lambda: sign(False), "rgba", None, ()),
    ("vexel/vexel-ui/img/plus_mark.png", lambda: sign(True), "rgba", None, ()),
    ("vexel/vexel-ui/img/radio.png", radio, PALETTE, 4, ()),
    ("vexel/vexel-ui/img/radio_dot.png", radio_dot, PALETTE, 1, ()),
    ("vexel/vexel-ui/img/swatch.png", swatch, "rgb", None, ("phys",)),
    ("vexel/vexel-ui/img/tab.png", lambda: tab(False), "rgba", None, ()),
    ("vexel/vexel-ui/img/tab_back.png", lambda: tab(True), "rgba", None, ()),
    ("vexel/vexel-ui/img/tooltip_arrow.png", tooltip_arrow, "rgba", None, ("itxt", "phys")),
    ("vexel/images/logo/default.png", default_logo, "rgba", None, ()),
    ("vexel/images/transitions/circle.png", lambda: tile_frames("circle"), "rgba", None, ()),
    ("vexel/images/transitions/diagonal_gradient.png", diagonal_gradient, "rgba", None, ()),
    ("vexel/images/transitions/diamond.png", lambda: tile_frames("diamond"), "rgba", None, ()),
    ("vexel/images/transitions/square.png", lambda: tile_frames("square"), "rgba", None, ()),
    ("vexel/images/ui/button.png", ui_button, PALETTE, 8, ()),
    ("vxanimate/images/indicator.png", indicator, "rgba", None, ()),
    ("vxanimate/images/pivot.png", pivot, "rgba", None, ()),
]

# Display-kit bitmap classes: block name, painter, form, depth. The transition pictures
# are the same files as the images above.
BITMAPS = [
    ("vexel.system._VxPreloader.GraphicLogoLight", logo_light, "rgba", None),
    ("vexel.system._VxPreloader.GraphicLogoCorners", logo_corners, "greya", None),
    ("vexel.system.GraphicLogo", engine_logo, PALETTE, 8),
    ("vexel.system.GraphicVirtualInput", virtual_input, "rgba", None),
    ("vexel.input.mouse._VxMouse.GraphicCursor", cursor, "rgba", None),
    ("vexel.addons.transition._TransitionFade.GraphicDiagonalGradient", "vexel/images/transitions/diagonal_gradient.png", None, None),
    ("vexel.addons.transition.GraphicTransTileSquare", "vexel/images/transitions/square.png", None, None),
    ("vexel.addons.transition.GraphicTransTileCircle", "vexel/images/transitions/circle.png", None, None),
    ("vexel.addons.transition.GraphicTransTileDiamond", "vexel/images/transitions/diamond.png", None, None),
]

# ---------------------------------------------------------------------------------------
# Data files.

XML_HEAD = '<?xml version="1.0" encoding="utf-8" ?>\n'

POPUP_COMMON = """\t<sprite id="black" x="0" y="0" width="100%" height="100%" color="0x88000000"/>
\t<chrome id="back" center_x="true" center_y="true" width="400" height="100"/>
\t<text id="title" x="0" y="5" width="back.width" text="$POPUP_TITLE_DEFAULT" align="center">
\t\t<anchor x="back.left" x-flush="left" y="back.top" y-flush="top"/>
\t</text>
\t<text id="body" x="5" y="5" width="back.width-10" text="$POPUP_BODY_DEFAULT" align="{body_align}">
\t\t<anchor x="back.left" x-flush="left" y="title.bottom" y-flush="top"/>
\t</text>
"""

DEFAULT_POPUP = XML_HEAD + "<data>\n" + POPUP_COMMON.format(body_align="left") + """\t<button id="btn0" y="-5" label="$POPUP_YES">
\t\t<anchor y="back.bottom" y-flush="bottom"/>
\t\t<param type="int" value="0"/>
\t</button>
\t<button id="btn1" label="$POPUP_NO">
\t\t<anchor y="btn0.top" y-flush="top"/>
\t\t<param type="int" value="1"/>
\t</button>
\t<button id="btn2" label="$POPUP_CANCEL">
\t\t<anchor y="btn0.top" y-flush="top"/>
\t\t<param type="int" value="2"/>
\t</button>
\t<mode id="1btn" is_default="true">
\t\t<show id="btn0"/>
\t\t<hide id="btn1,btn2"/>
\t\t<change id="btn0" label="$POPUP_OK" width="back.width*0.25"/>
\t\t<position id="btn0">
\t\t\t<anchor x="back.center" x-flush="center"/>
\t\t</position>
\t</mode>
\t<mode id="2btn">
\t\t<show id="btn0,btn1"/>
\t\t<hide id="btn2"/>
\t\t<align axis="horizontal" spacing="10" resize="true">
\t\t\t<bounds left="back.left" right="back.right-10"/>
\t\t\t<objects value="btn0,btn1"/>
\t\t</align>
\t\t<change id="btn0" label="$POPUP_OK"/>
\t\t<change id="btn1" label="$POPUP_CANCEL"/>
\t</mode>
\t<mode id="3btn">
\t\t<show id="btn0,btn1,btn2"/>
\t\t<align axis="horizontal" spacing="5" resize="true">
\t\t\t<bounds left="back.left+5" right="back.right-5"/>
\t\t\t<objects value="btn0,btn1,btn2"/>
\t\t</align>
\t\t<change id="btn0" label="$POPUP_YES"/>
\t\t<change id="btn1" label="$POPUP_NO"/>
\t\t<change id="btn2" label="$POPUP_CANCEL"/>
\t</mode>
</data>
"""

DEFAULT_LOADING_SCREEN = XML_HEAD + "<data>\n" + POPUP_COMMON.format(body_align="center") + """\t<button id="btn_cancel" y="-5" label="$POPUP_CANCEL">
\t\t<anchor x="back.center" x-flush="center" y="back.bottom" y-flush="bottom"/>
\t\t<param type="String" value="cancel"/>
\t\t<exact_size width="back.width*0.25"/>
\t</button>
\t<button id="btn_ok" y="-5" label="$POPUP_OK">
\t\t<anchor x="back.center" x-flush="center" y="back.bottom" y-flush="bottom"/>
\t\t<param type="String" value="ok"/>
\t\t<exact_size width="back.width*0.25"/>
\t</button>
\t<chrome id="bar_back" y="5" src="RAW:vexel/vexel-ui/img/chrome_inset">
\t\t<anchor x="back.center" x-flush="center" y="body.bottom" y-flush="top"/>
\t\t<exact_size width="back.width*0.75" height="24"/>
\t</chrome>
\t<chrome id="bar" src="RAW:vexel/vexel-ui/img/chrome_light">
\t\t<anchor x="bar_back.left" x-flush="left" y="bar_back.top" y-flush="top"/>
\t\t<exact_size width="bar_back.width" height="24"/>
\t</chrome>
\t<mode id="can_cancel">
\t\t<hide id="btn_ok"/>
\t\t<show id="btn_cancel"/>
\t\t<align axis="horizontal" spacing="10" resize="true">
\t\t\t<bounds left="back.left" right="back.right-10"/>
\t\t\t<objects value="btn_cancel"/>
\t\t</align>
\t</mode>
\t<mode id="no_cancel">
\t\t<hide id="btn_cancel,btn_ok"/>
\t</mode>
\t<mode id="finished">
\t\t<show id="btn_ok"/>
\t\t<hide id="btn_cancel"/>
\t\t<align axis="horizontal" spacing="10" resize="true">
\t\t\t<bounds left="back.left" right="back.right-10"/>
\t\t\t<objects value="btn_ok"/>
\t\t</align>
\t</mode>
</data>
"""

DEFAULTS = XML_HEAD + """<data>
\t<definition id="sans10" font="vera" size="10" style="bold" color="0xffffff" outline="0x000000" align="left"/>
\t<definition id="sans12" font="vera" size="12" style="bold" color="0xffffff" outline="0x000000" align="left"/>
\t<definition id="sans16" font="vera" size="16" style="bold" color="0xffffff" outline="0x000000" align="left"/>
\t<tab_menu id="tab_menu" x="500" y="212" width="200" height="200">
\t\t<tab id="tab_1" label="$MENU_TAB_1"/>
\t\t<tab id="tab_2" label="$MENU_TAB_2"/>
\t\t<tab id="tab_3" label="$MENU_TAB_3"/>
\t\t<tab id="tab_4" label="$MENU_TAB_4"/>
\t\t<group id="tab_1">
\t\t\t<radio_group id="radio_group" x="10" y="10">
\t\t\t\t<param type="string" value="fish"/>
\t\t\t\t<radio id="1_fish" label="$MENU_1_FISH"/>
\t\t\t\t<radio id="2_fish" label="$MENU_2_FISH"/>
\t\t\t\t<radio id="0xff0000_fish" label="$MENU_RED_FISH"/>
\t\t\t\t<radio id="0x0000ff_fish" label="$MENU_BLUE_FISH"/>
\t\t\t</radio_group>
\t\t</group>
\t\t<group id="tab_2">
\t\t\t<checkbox id="check_1" x="10" y="10" label="$MENU_THING_1">
\t\t\t\t<param type="string" value="thing 1"/>
\t\t\t</checkbox>
\t\t\t<checkbox id="check_2" y="40" label="$MENU_THING_2">
\t\t\t\t<param type="string" value="thing 2"/>
\t\t\t</checkbox>
\t\t</group>
\t\t<group id="tab_3"/>
\t\t<group id="tab_4"/>
\t</tab_menu>
</data>
"""

VIRTUAL_INPUT_TEXT = "".join("%s = %d %d %d %d\n" % row for row in VIRTUAL_INPUT_ATLAS)

# ---------------------------------------------------------------------------------------
# Sounds: synthesised stereo PCM, encoded to Ogg Vorbis.


def synth_beep(frames, rate):
    i = np.arange(frames)
    t = i / rate
    env = np.minimum(1.0, i / 200.0) * np.maximum(0.0, 1.0 - i / frames) ** 1.5
    v = env * 0.5 * (np.sin(2 * np.pi * 880 * t) + 0.3 * np.sin(2 * np.pi * 1760 * t))
    return np.stack([v, v], axis=1)


def synth_jingle(frames, rate):
    notes = [523.25, 659.25, 783.99, 1046.5]  # C E G C, one after another, then held
    step = rate * 0.3
    i = np.arange(frames)
    t = i / rate
    left, right = np.zeros(frames), np.zeros(frames)
    for n, f in enumerate(notes):
        k = i - int(n * step)
        env = np.where(k >= 0, np.minimum(1.0, k / 300.0) * np.exp(-k / (rate * (0.5 if n < 3 else 1.1))), 0)
        s = env * 0.22 * np.sin(2 * np.pi * f * t)
        pan = n / (len(notes) - 1)
        left += s * (1.1 - pan * 0.4)
        right += s * (0.7 + pan * 0.4)
    fade = np.minimum(1.0, (frames - i) / 2000.0)
    return np.stack([left * fade, right * fade], axis=1)


def ogg(samples, rate, kbps, serial, work, name):
    """samples: (left, right) pairs of -1..1, as a list or an array."""
    wav_path = os.path.join(work, name + ".wav")
    ogg_path = os.path.join(work, name + ".ogg")
    pcm = np.trunc(np.clip(np.asarray(samples, dtype=float).reshape(-1, 2), -1, 1) * 32000).astype("<i2")
    with wave.open(wav_path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())
    subprocess.run(["oggenc", "-Q", "--serial", str(serial), "-b", str(kbps), "--discard-comments",
                    "-o", ogg_path, wav_path], check=True)
    with open(ogg_path, "rb") as f:
        return f.read()


# ---------------------------------------------------------------------------------------
# Fonts: Debian's, cut down and renamed (their licences ask for a new name on changes).


def latin(first, last):
    return list(range(first, last + 1))


ASCII = latin(0x20, 0x7E)


def make_font(source, unicodes, family, style, full, upem=None, glyph_count=None, ink=1.0):
    """source: a file in DejaVu's folder or a full path; ink shrinks the drawing (outlines,
    advances and line metrics) within the em, so a size asked for draws that much smaller."""
    from fontTools import subset
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.scaleUpem import scale_upem
    font = TTFont(os.path.join(DEJAVU, source), recalcTimestamp=False)
    options = subset.Options()
    options.hinting = False
    options.notdef_outline = True
    options.name_IDs = [0, 13, 14]
    options.name_languages = [0x409]
    options.layout_features = []
    options.drop_tables += ["FFTM", "GSUB", "GPOS", "GDEF", "kern", "MATH"]

    def cut():
        sub = subset.Subsetter(options)
        sub.populate(unicodes=unicodes)
        sub.subset(font)
    cut()
    if glyph_count:
        # Composites drawn out in full, so that only the mapped glyphs stay; then blank
        # glyphs make up the count.
        from fontTools.pens.recordingPen import DecomposingRecordingPen
        from fontTools.pens.ttGlyphPen import TTGlyphPen
        glyphs = font.getGlyphSet()
        glyf = font["glyf"]
        for name in font.getGlyphOrder():
            if glyf[name].isComposite():
                recording = DecomposingRecordingPen(glyphs)
                glyphs[name].draw(recording)
                pen = TTGlyphPen(None)
                recording.replay(pen)
                glyf[name] = pen.glyph()
        cut()
        order = font.getGlyphOrder()
        if len(order) > glyph_count:
            raise ValueError("%s keeps %d glyphs, more than %d" % (full, len(order), glyph_count))
        for i in range(glyph_count - len(order)):
            name = "blank%d" % (i + 1)
            order.append(name)
            glyf[name] = TTGlyphPen(None).glyph()
            font["hmtx"][name] = font["hmtx"][".notdef"]
        font.setGlyphOrder(order)
        glyf.glyphOrder = order
        font["maxp"].numGlyphs = len(order)
    if ink != 1.0:
        # Everything scaled as for a new em, then the old em kept.
        em = font["head"].unitsPerEm
        scale_upem(font, round(em * ink))
        font["head"].unitsPerEm = em
    if upem:
        scale_upem(font, upem)
    name = font["name"]
    keep = [r for r in name.names if r.nameID in (0, 13, 14)]
    name.names = keep
    postscript = full.replace(" ", "")
    for nid, text in ((1, family), (2, style), (3, "vexel: " + full), (4, full), (5, "Version 1.0"), (6, postscript)):
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)
    font["head"].created = font["head"].modified = 0x7C259DC0  # a fixed date keeps builds identical
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


# The chart editor's help lines stand 12 apart at size 14, the longest of them beside the
# editor's box: "osdmono.ttf" is a monospaced face drawn at 0.77 of its size, whose letters
# (f's top to g's tail) take 10.3 pixels at 14 and whose advance is 6.5.
LIBERATION = "/usr/share/fonts/truetype/liberation/"

# asset id, font name, source, style and, where it is drawn smaller, its ink share.
GAME_FONTS = [
    ("assets/fonts/MuroRegular.otf", "Muro Regular", "DejaVuSerif.ttf", "Regular"),
    ("assets/fonts/Zurazadod.otf", "Muro Slant", "DejaVuSerif-Italic.ttf", "Italic"),
    ("assets/fonts/Brasswick.ttf", "Brasswick 1.5", "DejaVuSerifCondensed-Bold.ttf", "Bold"),
    ("assets/fonts/pixel.otf", "Pixel Sans 11 Bold", "DejaVuSansMono-Bold.ttf", "Bold"),
    ("assets/fonts/OSDMONO REAL.ttf", "Solvanne Mono", "DejaVuSansMono.ttf", "Regular"),
    ("assets/fonts/osdmono.ttf", "Rezka Black", LIBERATION + "LiberationMono-Bold.ttf", "Bold", 0.77),
    ("assets/fonts/Solvanne Sans Bold.ttf", "Solvanne Sans Bold", "DejaVuSansCondensed-Bold.ttf", "Bold"),
]

# "Cellular Pixel FC Small", the widgets' face at size 8, is our own proportional pixel face
# of about five pixels a letter (pixelface.py). A check box's label field spans the box, its
# gap and the label width (118 pixels for a width of 100), while the editors' panels set the
# next widget 120 pixels on: a first line of twenty letters ends before it, and a label of
# twenty-eight letters overruns the field and wraps.
ENGINE_FONTS = [
    # class stem, family, style, full name, source (a file cut down, or the face drawn),
    # characters, units per em, glyphs
    ("vexel_fonts_cellpixel22_ttf", "Cellular Pixel FC", "Small", "Cellular Pixel FC Small", pixelface.draw,
     ASCII + latin(0xA0, 0xE9), None, 172),
    ("vexel_fonts_muntara_ttf", "Muntara", "Regular", "Muntara", "DejaVuSans.ttf",
     ASCII + latin(0xA0, 0xFF) + latin(0x100, 0x144), 1000, 263),
]

DATA_FILES = [
    ("vexel/vexel-ui/xml/defaults.xml", "TEXT"),
    ("vexel/vexel-ui/xml/default_popup.xml", "TEXT"),
    ("vexel/vexel-ui/xml/default_loading_screen.xml", "TEXT"),
    ("vexel/sounds/beep.ogg", "SOUND"),
    ("vexel/sounds/vexel.ogg", "SOUND"),
]

# ---------------------------------------------------------------------------------------
# The volume tray: a tall panel 499 pixels high, one overlay per volume step with that
# many lit segments from the bottom up, and its label font.

TRAY_W, TRAY_H = 148, 499
TRAY_SEGMENT_H, TRAY_SEGMENT_GAP, TRAY_MARGIN = 36, 6, 24


def soundtray_panel():
    c = Canvas(TRAY_W, TRAY_H, CLEAR)
    rounded_panel(c, 0, 0, TRAY_W, TRAY_H, (40, 44, 54, 230), (22, 24, 30, 230), (90, 96, 110, 255))
    for i in range(10):  # unlit segments, so the steps show under the bars
        y = TRAY_H - TRAY_MARGIN - (i + 1) * TRAY_SEGMENT_H - i * TRAY_SEGMENT_GAP
        c.rect(TRAY_MARGIN, y, TRAY_W - 2 * TRAY_MARGIN, TRAY_SEGMENT_H, (60, 64, 76, 255))
    return c


def soundtray_bar(step):
    c = Canvas(TRAY_W, TRAY_H, CLEAR)
    for i in range(step):
        y = TRAY_H - TRAY_MARGIN - (i + 1) * TRAY_SEGMENT_H - i * TRAY_SEGMENT_GAP
        c.vgradient(TRAY_MARGIN, y, TRAY_W - 2 * TRAY_MARGIN, TRAY_SEGMENT_H, (250, 252, 255, 255), (190, 214, 246, 255))
    return c


def soundtray_files():
    files = {"assets/shared/images/soundtray/tray.png": encode(soundtray_panel())}
    for step in range(11):
        files["assets/shared/images/soundtray/bars/bar%d.png" % step] = encode(soundtray_bar(step))
    files["assets/fonts/felix.otf"] = make_font("DejaVuSans.ttf", ASCII + latin(0xA0, 0xFF), "Felix", "Regular", "Felix")
    return files


# ---------------------------------------------------------------------------------------
# The game's start-up assets: the loading picture, the pictures it preloads, the song it
# warms the sound output up with, and the menu music.

ZINDLE_FILL = (48, 120, 214, 255)


def zindle():
    c = Canvas(320, 180)
    c.rect(0, 0, 320, 180, ZINDLE_FILL)
    c.frame(0, 0, 320, 180, WHITE)
    return c


def character_picture(colour):
    c = Canvas(48, 64)
    c.disc(24, 16, 12, colour)
    c.rect(12, 30, 24, 34, colour)
    return c


def loading_picture(w, h):
    """The start-up's loading card: the game's name over a lit stage."""
    card = art.backdrop(w, h, (20, 14, 50), (90, 34, 120), 3, rays=4, dots=30, floor=art.PINK)
    art.over(card, art.words(w, h // 2, "VQZ:", "heavy", fill=(art.GOLD, (255, 140, 60)), outline=art.INK,
                             glow_colour=art.rgba(art.PINK, 150), margin=0.08), (0, 8))
    art.over(card, art.words(w, h // 3, "Solvanne", "script", fill=((255, 255, 255), (200, 230, 255)),
                             outline=art.INK, margin=0.06), (0, h // 2 - 6))
    art.over(card, art.words(w, h // 6, "LOADING...", fill=((230, 230, 255), (190, 190, 240)), outline=art.INK,
                             shadow=None, margin=0.05), (0, h - h // 6 - 6))
    return card


def synth_loop(seconds, rate, base):
    # A soft two-note pad: enough to decode and play, quiet enough to leave alone.
    out = []
    frames = int(seconds * rate)
    for i in range(frames):
        t = i / rate
        v = 0.18 * math.sin(2 * math.pi * base * t) + 0.12 * math.sin(2 * math.pi * base * 1.5 * t)
        fade = min(1.0, i / 2000.0, (frames - i) / 2000.0)
        out.append((v * fade, v * fade))
    return out


def startup_files(work):
    rate = 22050
    audio = musicgen.game_audio(work)
    return {
        "assets/shared/images/Zindle.png": picture_pair((320, 180), lambda w, h: zindle(), loading_picture),
        "assets/shared/images/characters/keeper.png": picture_pair(
            (48, 64), lambda w, h: character_picture((214, 90, 48, 255)),
            lambda w, h: figures.figure("dad", "idle", 0, w, h)),
        "assets/shared/images/characters/wanderer.png": picture_pair(
            (48, 64), lambda w, h: character_picture((60, 170, 90, 255)),
            lambda w, h: figures.figure("bf", "idle", 0, w, h)),
        "assets/songs/kessolin/Inst.ogg": Pair(ogg(synth_loop(2.0, rate, 220), rate, 64, 11, work, "kessolin_inst"),
                                               audio["kessolin/Inst"]),
        "assets/songs/kessolin/Voices.ogg": Pair(ogg(synth_loop(2.0, rate, 330), rate, 64, 12, work, "kessolin_voices"),
                                                 audio["kessolin/Voices"]),
        "assets/shared/music/menuLoop.ogg": Pair(ogg(synth_loop(4.0, rate, 196), rate, 64, 13, work, "menu_loop"),
                                                 audio["menuLoop"]),
    }


# ---------------------------------------------------------------------------------------
# Output: the store, the classes, the folders and manifests.


def cpp_store(blocks):
    out = ["// Generated by tools/assetgen: the resource store's byte blocks.",
           '#include "platform/gale/Resources.h"', "", "namespace {", ""]
    for i, (name, data) in enumerate(blocks):
        out.append("// %s (%d bytes)" % (name, len(data)))
        out.append("alignas(16) const unsigned char block%d[] = {" % i)
        for j in range(0, len(data), 24):
            out.append("  " + ",".join(str(b) for b in data[j:j + 24]) + ",")
        out.append("};")
    out.append("")
    out.append("const gale::Resources::Block blocks[] = {")
    for i, (name, data) in enumerate(blocks):
        out.append('  {"%s", block%d, %d},' % (name, i, len(data)))
    out.append("};")
    out.append("")
    out.append("const bool registered = gale::Resources::addBlocks(blocks, sizeof(blocks) / sizeof(blocks[0]));")
    out.append("")
    out.append("}  // namespace")
    return "\n".join(out) + "\n"


def cpp_classes():
    out = ["// Generated by tools/assetgen: the embedded image, data and font classes, found by",
           "// name through the asset libraries' manifests and the font registration.",
           '#include "ManifestResources.h"',
           '#include "platform/gale/Font.h"',
           '#include "platform/gale/Image.h"',
           '#include "platform/gale/Resources.h"',
           '#include "platform/prism/Font.h"',
           '#include "runtime/Bytes.h"',
           '#include "runtime/Reflect.h"',
           ""]

    # by_name: whether resourceName can be read and set by name; an image class only lists it.
    def define(cls, base, body, resource=None, by_name=True):
        out.append("class %s : public %s {" % (cls, base))
        out.append('  RT_CLASS(%s, %s, "%s")' % (cls, base, cls))
        out.append(" public:")
        if resource is not None:
            out.append("  static rt::String resourceName;")
        out.extend("  " + line for line in body)
        out.append("};")
        if resource is not None:
            out.append('rt::String %s::resourceName = "%s";' % (cls, resource))
        out.append("RT_REGISTER(%s)" % cls)
        out.append("void %s::bind(rt::ClassBuilder<%s>& c) {" % (cls, cls))
        if resource is not None and by_name:
            out.append('  c.staticField("resourceName", &%s::resourceName);' % cls)
        elif resource is not None:
            out.append('  c.listedStatic("resourceName");')
        out.append("  c.constructor([](rt::Args) { return rt::Value(rt::make<%s>()); });" % cls)
        out.append("}")
        out.append("")

    for asset_id, *_ in IMAGES:
        cls = image_class(asset_id)
        define(cls, "gale::Image", ["// Arguments of the base image are ignored: the picture decides the size.",
                                    "void construct() { __fromBytes(gale::Resources::get(resourceName)); }"],
               "__ASSET__:image_" + cls, by_name=False)
    for asset_id, _ in DATA_FILES:
        cls = image_class(asset_id)
        define(cls, "rt::Bytes", ["void construct(int32_t length = 0, rt::Value data = {}) {",
                                  "  auto bytes = gale::Resources::get(resourceName);",
                                  "  this->data() = bytes->data();",
                                  "}"],
               "__ASSET__:file_" + cls)
    for asset_id, font_name, *_ in GAME_FONTS:
        for prefix, base in (("__ASSET__", "gale::Font"), ("__ASSET__PRISM__", "prism::Font")):
            cls = prefix + flat(asset_id)
            define(cls, base, ["void construct() {",
                               '  __fontPath = ManifestResources::rootPath + "%s";' % asset_id,
                               '  name = "%s";' % font_name,
                               "  %s::construct();" % base,
                               "}"])
    for stem, *_ in ENGINE_FONTS:
        kit = "__ASSET__" + stem
        define(kit, "gale::Font", ["void construct() {",
                                   "  gale::Font::construct();",
                                   "  __fromBytes(gale::Resources::get(resourceName));",
                                   "}"],
               "GALE_font_" + kit)
        define("__ASSET__PRISM__" + stem, "prism::Font", ["void construct() {",
                                                          "  __copyFrom(*rt::make<%s>());" % kit,
                                                          "  prism::Font::construct();",
                                                          "}"])
    return "\n".join(out)


def asset_type(path, library):
    ext = os.path.splitext(path)[1].lower()
    if ext in (".png", ".jpg", ".jpeg", ".bmp", ".gif"):
        return "IMAGE"
    if ext in (".ogg", ".wav", ".mp3"):
        return "MUSIC" if library == "songs" or "/music/" in path else "SOUND"
    if ext in (".ttf", ".otf"):
        return "FONT"
    if ext in (".txt", ".json", ".xml", ".lua", ".hx", ".frag", ".vert", ".csv", ".fnt"):
        return "TEXT"
    return "BINARY"


def library_of(rel):
    if rel.startswith("assets/songs/"):
        return "songs"
    if rel.startswith("assets/week_assets/"):
        return "week_assets"
    return "default"


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def write_pack(folder, files, images, data_files):
    """One pack's files and the manifests of its three libraries."""
    for lib in ("assets/shared", "assets/songs", "assets/week_assets", "assets/fonts", "manifest"):
        os.makedirs(os.path.join(folder, lib), exist_ok=True)
    for rel, data in files.items():
        write_if_changed(os.path.join(folder, rel), data)
    font_classes = {asset_id: "__ASSET__" + flat(asset_id) for asset_id, *_ in GAME_FONTS}
    manifests = {lib: [] for lib in ("songs", "week_assets", "default")}
    for rel in sorted(files):
        lib = library_of(rel)
        kind = asset_type(rel, lib)
        entry = {"id": rel, "path": rel, "type": kind, "size": len(files[rel]), "preload": False}
        if rel in font_classes:
            entry["className"] = font_classes[rel]
        if kind in ("SOUND", "MUSIC"):
            entry["pathGroup"] = [rel]
        manifests[lib].append(entry)
    for asset_id, *_ in IMAGES:
        # Not preloaded: each request that no cache answers makes a fresh instance.
        manifests["default"].append({"id": asset_id, "type": "IMAGE", "size": len(images[asset_id]),
                                     "className": image_class(asset_id), "preload": False})
    for asset_id, kind in DATA_FILES:
        manifests["default"].append({"id": asset_id, "type": kind, "size": len(data_files[asset_id]),
                                     "className": image_class(asset_id), "preload": False})
    for lib, entries in manifests.items():
        manifest = {"name": lib, "libraryType": None, "libraryArgs": [], "version": 2, "rootPath": "../",
                    "assets": entries}
        write_if_changed(os.path.join(folder, "manifest", lib + ".json"), json.dumps(manifest, indent="\t") + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--store", required=True)
    ap.add_argument("--classes", required=True)
    ap.add_argument("--tests", required=True)
    ap.add_argument("--game", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    # The modules' files and the game pack's sounds are made in worker processes while
    # this one makes the embedded resources and the fonts.
    with ProcessPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        sounds = musicgen.submit_game_audio(pool, args.work)
        modules = [pool.submit(make, *make_args) for make, make_args in (
            (soundtray_files, ()), (game_files, (args.work, ogg)), (story_files, (args.work, ogg)),
            (event_files, (args.work, ogg)), (shared_atlas_files, ()), (startup_files, (args.work,)),
            (text_files, (args.work, ogg)), (overlay_files, (args.work, ogg)), (menu_files, (args.work, ogg)),
            (song_menu_files, ()), (options_files, (args.work, ogg)), (tile_files, ()), (mods_files, ()),
            (chart_files, (args.work, ogg)), (menu_editor_files, ()),
            (splash_editor_files, ()), (character_editor_files, ()), (portrait_editor_files, ()))]
        write_everything(args, modules, sounds)


def write_everything(args, modules, sounds):
    """The store, the classes and both packs; modules and sounds are futures of the
    modules' files and of the game pack's sounds."""
    images = {}
    blocks = []
    for asset_id, paint, form, depth, extras in IMAGES:
        images[asset_id] = encode(paint(), form, extras, depth)
        blocks.append(("__ASSET__:image_" + image_class(asset_id), images[asset_id]))
    for cls_name, paint, form, depth in BITMAPS:
        data = images[paint] if isinstance(paint, str) else encode(paint(), form, (), depth)
        blocks.append(("__ASSET__:bitmap_" + cls_name.replace(".", "_"), data))

    data_files = {
        "vexel/vexel-ui/xml/defaults.xml": DEFAULTS.encode("utf-8"),
        "vexel/vexel-ui/xml/default_popup.xml": DEFAULT_POPUP.encode("utf-8"),
        "vexel/vexel-ui/xml/default_loading_screen.xml": DEFAULT_LOADING_SCREEN.encode("utf-8"),
        "vexel/sounds/beep.ogg": ogg(synth_beep(12797, 44100), 44100, 192, 1, args.work, "beep"),
        "vexel/sounds/vexel.ogg": ogg(synth_jingle(109440, 44100), 44100, 128, 2, args.work, "vexel"),
    }
    for asset_id, _ in DATA_FILES:
        blocks.append(("__ASSET__:file_" + image_class(asset_id), data_files[asset_id]))
    blocks.append(("__ASSET__:file_vexel_system_VirtualInputData", VIRTUAL_INPUT_TEXT.encode("ascii")))

    for stem, family, style, full, source, chars, upem, count in ENGINE_FONTS:
        data = (source([chr(c) for c in chars], family, style, full, count) if callable(source)
                else make_font(source, chars, family, style, full, upem, count))
        blocks.append(("GALE_font___ASSET__" + stem, data))

    write_if_changed(args.store, cpp_store(blocks))
    write_if_changed(args.classes, cpp_classes())

    # The asset folders: our own assets, the game fonts and the modules' files, in the
    # game pack beside the program and in the test pack beside the test programs.
    files = {}
    for root, dirs, names in os.walk(args.assets):
        dirs.sort()
        for n in sorted(names):
            if n.startswith("."):
                continue
            src = os.path.join(root, n)
            rel = "assets/" + os.path.relpath(src, args.assets).replace(os.sep, "/")
            with open(src, "rb") as f:
                files[rel] = f.read()
    for asset_id, font_name, source, style, *ink in GAME_FONTS:
        family = font_name[:-5] if font_name.endswith(" Bold") and style == "Bold" else font_name
        files[asset_id] = make_font(source, ASCII + latin(0xA0, 0xFF), family, style, font_name, ink=ink[0] if ink else 1.0)
    for module in modules:
        files.update(module.result())
    for data in files.values():
        if isinstance(data, Pair) and isinstance(data.game, musicgen.Sound):
            data.game = sounds[data.game.name].result()
    test_pack, game_pack = split(files)
    for folder, pack in ((args.tests, test_pack), (args.game, game_pack)):
        write_pack(folder, pack, images, data_files)

    # The atlas readers' test data, outside the game's libraries.
    test_files = atlas_test_files()
    for rel, data in test_files.items():
        write_if_changed(os.path.join(args.tests, "testdata", rel), data)
    write_if_changed(os.path.join(args.tests, "manifest", "atlastest.json"),
                     json.dumps(atlas_test_manifest(test_files), indent="\t") + "\n")


if __name__ == "__main__":
    main()
