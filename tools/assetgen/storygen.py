"""The story stand-ins under "assets/shared/": the speech bubble sheet, the default dialogue
portrait with its file, the dialogue close sound and music, the background runner's
sheet and a dialogue file of the first song.

Each bubble kind has a colour of its own and its opening frames grow, so pixels tell the
animations apart; portraits and runners mark their frame with a tick like the characters.
"""
import json
import math

import art
import figures
import musicgen
from art import INK, Drawing
from gamegen import blip, tone
from pack import Pair, Sheet, sheet_pair
from pngwrite import Canvas

OPEN_FRAMES = 2

# (looping prefix, opening prefix, body colour, the offset the dialogue box gives the
# kind's animations when not flipped) per bubble animation pair.
BUBBLES = [
    ("speech bubble normal", "Speech Bubble Normal Open", (250, 250, 210, 255), (10, 10)),
    ("loud speech bubble", "speech bubble loud open", (250, 140, 140, 255), (50, 75)),
    ("speech bubble middle", "Speech Bubble Middle Open", (170, 230, 250, 255), (10, 10)),
    ("Loud Speech Bubble middle", "speech bubble Middle loud open", (200, 150, 250, 255), (50, 40)),
]
BORDER = (20, 20, 20, 255)
INK_WIDTH = 5  # the drawn bubble's edge

# The box puts the bubble at (70, 370), 0.9 of its frame's size about the frame's middle,
# less the kind's offset, and the text from (175, 460) on at 0.7: up to three rows, which
# wrap past x 832. The bubble's body covers that on the screen, for every kind and either
# way round (flipped for a speaker on the left), so each kind's frame is as wide as puts
# its middle on the screen's; its tail reaches up to the speaker.
BUBBLE_AT, BUBBLE_SCALE = (70, 370), 0.9
BODY_ON_SCREEN = (140, 445, 1140, 655)  # left, top, right, bottom


def bubble_layout(offset):
    """The frame size and the body's box in the frame for a kind's offset."""
    ox, oy = offset
    left, top, right, bottom = BODY_ON_SCREEN
    w = int(round(2 * ((left + right) / 2 - BUBBLE_AT[0] + ox)))

    def frame_y(screen_y, h):
        return (screen_y - (BUBBLE_AT[1] - oy + h / 2 * (1 - BUBBLE_SCALE))) / BUBBLE_SCALE
    h = 40
    while frame_y(bottom, h) + 12 > h:
        h += 1
    body_w = (right - left) / BUBBLE_SCALE
    return (w, h), ((w - body_w) / 2, frame_y(top, h), (w + body_w) / 2, frame_y(bottom, h))


def bubble_frame(colour, grow, layout):
    """A bordered body; grow from 0 to 1 sizes it about its middle."""
    (fw, fh), (x0, y0, x1, y1) = layout
    c = Canvas(fw, fh)
    w, h = max(8, int((x1 - x0) * grow)), max(8, int((y1 - y0) * grow))
    x, y = int((x0 + x1 - w) / 2), int((y0 + y1 - h) / 2)
    c.rect(x, y, w, h, BORDER)
    c.rect(x + 4, y + 4, w - 8, h - 8, colour)
    return c


def tail_inside(a, b, tip, inset):
    """The inside of the tail (a, b, tip) within its ink: each side moved in by inset, the
    two meeting under the tip and running down to the base."""
    mx, my = (a[0] + b[0] + tip[0]) / 3, (a[1] + b[1] + tip[1]) / 3
    sides = []
    for px, py in (a, b):
        ux, uy = tip[0] - px, tip[1] - py
        nx, ny = -uy / math.hypot(ux, uy), ux / math.hypot(ux, uy)
        if (mx - px) * nx + (my - py) * ny < 0:
            nx, ny = -nx, -ny
        sides.append((px + nx * inset, py + ny * inset, ux, uy))
    (ax, ay, aux, auy), (bx, by, bux, buy) = sides
    s = ((bx - ax) * -buy + bux * (by - ay)) / (aux * -buy + bux * auy)
    under_tip = (ax + aux * s, ay + auy * s)

    def at_base(x, y, ux, uy):
        k = (a[1] - y) / uy
        return (x + ux * k, a[1])
    return [at_base(*sides[0]), under_tip, at_base(*sides[1])]


def drawn_bubble(loud, middle, grow, layout):
    """A white speech bubble with an ink edge (spiky when loud) and a tail up to the
    speaker, above the body's right end (the left one once flipped), or its middle."""
    (fw, fh), (x0, y0, x1, y1) = layout
    d = Drawing(fw, fh)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    w, h = (x1 - x0) * grow, (y1 - y0) * grow
    # Over the growing body, so an opening frame's tail stands on it too.
    tail_x = cx if middle else cx + w / 2 * 0.76
    tail = [(tail_x - 22, cy - h / 2 + 12), (tail_x + 22, cy - h / 2 + 12),
            (tail_x + (0 if middle else 40), max(4, y0 - 44))]
    if grow > 0.6:
        d.polygon(tail, (255, 255, 255), INK, INK_WIDTH)
    if loud:  # a spiky rounded box: a superellipse whose edge goes in and out
        points = []
        for k in range(64):
            a = 2 * math.pi * k / 64
            r = 1.07 if k % 2 == 0 else 0.97
            c, s = math.cos(a), math.sin(a)
            points.append((cx + math.copysign(abs(c) ** 0.33, c) * w / 2 * r,
                           cy + math.copysign(abs(s) ** 0.33, s) * h / 2 * r))
        d.polygon(points, (255, 255, 255), INK, INK_WIDTH)
    else:
        d.rect(cx - w / 2, cy - h / 2, w, h, (255, 255, 255), min(w, h) * 0.3, INK, INK_WIDTH)
    if grow > 0.6:  # the body's edge opens between the tail's sides, whose ink meets it
        d.polygon(tail_inside(*tail, INK_WIDTH / 2), (255, 255, 255))
    return d.done()


def bubble_sheet():
    table, layout_of, colour_of, openings = [], {}, {}, set()
    for loop, opening, colour, offset in BUBBLES:
        layout = bubble_layout(offset)
        table += [(opening, OPEN_FRAMES, layout[0]), (loop, 1, layout[0])]
        openings.add(opening)
        for prefix in (loop, opening):
            layout_of[prefix], colour_of[prefix] = layout, colour

    def grow(prefix, i):
        return 0.5 + 0.5 * i / OPEN_FRAMES if prefix in openings else 1.0

    def flat_frame(prefix, i, count, w, h):
        return bubble_frame(colour_of[prefix], grow(prefix, i), layout_of[prefix])

    def drawn_frame(prefix, i, count, w, h):
        name = prefix.lower()
        return drawn_bubble("loud" in name, "middle" in name, grow(prefix, i), layout_of[prefix])
    return sheet_pair("speech_bubble.png", table, flat_frame, drawn_frame, 4096)


PORTRAIT = 200
# expression: (talking prefix, idle prefix, colour, talking offsets, idle offsets)
BF_EXPRESSIONS = {
    "talk": ("bf talk", "bf idle", (49, 176, 209, 255), [4, 8], [0, 2]),
    "happy": ("bf happy talk", "bf happy idle", (60, 200, 90, 255), [6, 10], [2, 4]),
    "angry": ("bf angry talk", "bf angry idle", (220, 70, 60, 255), [8, 12], [4, 6]),
}


def portrait_frame(colour, frame, talking):
    c = Canvas(PORTRAIT, PORTRAIT)
    c.rect(20, 20, PORTRAIT - 40, PORTRAIT - 40, colour)
    mouth = 10 + 8 * (frame % 2) if talking else 6
    c.rect(70, 130, 60, mouth, (255, 255, 255, 255))
    c.rect(4 + frame * 6, PORTRAIT - 8, 4, 8, (255, 255, 255, 255))  # a tick per frame
    return c


def portrait_files(name="bf", expressions=None, side="left"):
    """The sheet and file of a portrait from its expressions: (talking prefix, idle
    prefix, colour, talking offsets, idle offsets) by name; the face is the figure's."""
    expressions = BF_EXPRESSIONS if expressions is None else expressions
    table, animations = [], []
    colour_of = {}
    for anim, (talk, idle, colour, talk_offsets, idle_offsets) in expressions.items():
        table += [(talk, 4, (PORTRAIT, PORTRAIT)), (idle, 2, (PORTRAIT, PORTRAIT))]
        colour_of[talk], colour_of[idle] = colour, colour
        animations.append({"anim": anim, "loop_name": talk, "loop_offsets": talk_offsets, "idle_name": idle,
                           "idle_offsets": idle_offsets})

    def flat_frame(prefix, i, count, w, h):
        return portrait_frame(colour_of[prefix], i, prefix.endswith("talk"))

    def drawn_frame(prefix, i, count, w, h):
        mood = "talk%d" % (i % 2) if prefix.endswith("talk") else "fine"
        out = art.panel(w, h, art.shade(colour_of[prefix], 0.6), colour_of[prefix], 24, 5)
        return art.over(out, figures.face(name, w - 20, h - 20, mood), (10, 14))
    png, xml = sheet_pair(name + ".png", table, flat_frame, drawn_frame, 1024)
    data = {"image": name, "dialogue_pos": side, "no_antialiasing": False, "scale": 1, "position": [0, 0],
            "animations": animations}
    # The game pack's portrait is drawn half as large again and rests whole on the screen
    # above the bubble: the box would leave a left one 60 pixels past the left edge.
    shown = dict(data, scale=1.5, position=SHOWN_AT[side])
    return png, xml, Pair(json.dumps(data, indent="\t") + "\n", json.dumps(shown, indent="\t") + "\n")


SHOWN_AT = {"left": [90, 40], "right": [70, 40], "center": [0, 40]}


def runner_frame(colour, frame, shot):
    c = Canvas(120, 160)
    c.rect(40, 10, 40, 40, colour)
    c.rect(30, 50, 60, 80 if not shot else 40 + 10 * frame, colour)
    c.rect(4 + frame * 6, 152, 4, 8, (255, 255, 255, 255))
    return c


def runner_sheet():
    sheet = Sheet("marcherKilled1.png")
    sheet.add("marcher running", [runner_frame((120, 110, 60, 255), f, False) for f in range(6)])
    sheet.add("Marcher Shot 1", [runner_frame((160, 60, 60, 255), f, True) for f in range(4)])
    sheet.add("Marcher Shot 2", [runner_frame((60, 60, 160, 255), f, True) for f in range(5)])
    return sheet.build(1024)


DIALOGUE = {"dialogue": [
    {"portrait": "bf", "expression": "talk", "text": "Ready when you are.", "boxState": "normal", "speed": 0.05},
    {"portrait": "bf", "expression": "happy", "text": "Follow the arrows!", "boxState": "angry", "speed": 0.04},
]}


def story_files(work, ogg):
    files = {}
    shared = "assets/shared/"
    png, xml = bubble_sheet()
    files[shared + "images/speech_bubble.png"] = png
    files[shared + "images/speech_bubble.xml"] = xml
    png, xml, portrait = portrait_files()
    files[shared + "images/dialogue/bf.png"] = png
    files[shared + "images/dialogue/bf.xml"] = xml
    files[shared + "images/dialogue/bf.json"] = portrait
    png, xml = runner_sheet()
    files[shared + "images/marcherKilled1.png"] = png
    files[shared + "images/marcherKilled1.xml"] = xml
    files[shared + "data/kessolin/dialogue.json"] = json.dumps(DIALOGUE, indent="\t") + "\n"
    rate = 22050
    audio = musicgen.game_audio(work)
    files[shared + "sounds/dialogueClose.ogg"] = Pair(ogg(blip(0.12, rate, 660), rate, 64, 51, work, "dialogue_close"),
                                                      audio["dialogueClose"])
    files[shared + "music/breezeLoop.ogg"] = Pair(ogg(tone(3.0, rate, 262, 1.0), rate, 64, 52, work, "breeze_loop"),
                                                  audio["breezeLoop"])
    return files
