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

BUBBLE_W, BUBBLE_H = 400, 150
OPEN_FRAMES = 4

# (looping prefix, opening prefix, body colour) per bubble animation pair.
BUBBLES = [
    ("speech bubble normal", "Speech Bubble Normal Open", (250, 250, 210, 255)),
    ("loud speech bubble", "speech bubble loud open", (250, 140, 140, 255)),
    ("speech bubble middle", "Speech Bubble Middle Open", (170, 230, 250, 255)),
    ("Loud Speech Bubble middle", "speech bubble Middle loud open", (200, 150, 250, 255)),
]
BORDER = (20, 20, 20, 255)


def bubble_frame(colour, grow):
    """A bordered body; grow from 0 to 1 sizes it inside the frame."""
    c = Canvas(BUBBLE_W, BUBBLE_H)
    w, h = max(8, int(BUBBLE_W * grow)), max(8, int(BUBBLE_H * grow))
    x, y = (BUBBLE_W - w) // 2, (BUBBLE_H - h) // 2
    c.rect(x, y, w, h, BORDER)
    c.rect(x + 4, y + 4, w - 8, h - 8, colour)
    return c


def drawn_bubble(loud, middle, grow, wobble):
    """A white speech bubble with an ink edge and a tail (spiky when loud), growing in."""
    d = Drawing(BUBBLE_W, BUBBLE_H)
    w, h = (BUBBLE_W - 24) * grow, (BUBBLE_H - 40) * grow
    x, y = (BUBBLE_W - w) / 2, (BUBBLE_H - 30 - h) / 2 + 4
    tail_x = BUBBLE_W / 2 if middle else BUBBLE_W * 0.28
    if loud:
        points = []
        for k in range(28):
            a = 2 * math.pi * k / 28
            r = 1.0 if k % 2 == 0 else 0.86
            points.append((BUBBLE_W / 2 + math.cos(a) * w / 2 * r, y + h / 2 + math.sin(a) * h / 2 * r))
        d.polygon(points, (255, 255, 255), INK, 4)
    else:
        d.rect(x, y, w, h, (255, 255, 255), min(w, h) * 0.4, INK, 4)
    if grow > 0.6:
        d.polygon([(tail_x - 14, y + h - 6), (tail_x + 14, y + h - 6), (tail_x - 10 + wobble, BUBBLE_H - 4)],
                  (255, 255, 255), INK, 4)
        d.rect(tail_x - 12, y + h - 14, 24, 10, (255, 255, 255))
    return d.done()


def bubble_sheet():
    table = []
    for loop, opening, _ in BUBBLES:
        table += [(opening, OPEN_FRAMES, (BUBBLE_W, BUBBLE_H)), (loop, 2, (BUBBLE_W, BUBBLE_H))]
    colour_of = {prefix: colour for loop, opening, colour in BUBBLES for prefix in (loop, opening)}

    def grow(prefix, i):
        return (i + 1) / (OPEN_FRAMES + 1) if prefix in [o for _, o, _ in BUBBLES] else 1.0

    def flat_frame(prefix, i, count, w, h):
        return bubble_frame(colour_of[prefix], grow(prefix, i))

    def drawn_frame(prefix, i, count, w, h):
        name = prefix.lower()
        return drawn_bubble("loud" in name, "middle" in name, grow(prefix, i), 3 * (i % 2))
    return sheet_pair("speech_bubble.png", table, flat_frame, drawn_frame, 2048)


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
    return png, xml, json.dumps(data, indent="\t") + "\n"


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
