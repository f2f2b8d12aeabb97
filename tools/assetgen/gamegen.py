"""The gameplay stand-ins under "assets/shared/" (and the songs' audio): note, receptor and
splash sheets with their pixel-art grids, characters with their files, health icons,
bars, rating pictures, hit sounds, two songs' charts and events, a week and a stage.

Note, receptor and splash art is drawn in pure channels so the palette shaders can
recolour it: a red body, a green highlight and a blue rim. Static receptors are grey.
Arrows point their lane's way. A sheet is a PNG with a Sparrow XML; an animation's frames
are named its prefix followed by a four-digit number from 0000.
"""
import json

import numpy as np

import art
import figures
import musicgen
import playart
from pack import Pair, Sheet, picture_pair, sheet_pair
from pngwrite import GLYPHS, Canvas, encode


RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
GREY = (128, 128, 128, 255)
LIGHT_GREY = (190, 190, 190, 255)
DARK_GREY = (70, 70, 70, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)

LANES = ["purple", "blue", "green", "red"]
WORDS = ["left", "down", "up", "right"]
ARROWS = ["arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"]

# ---------------------------------------------------------------------------------------
# Drawing helpers: arrows and words.


def scaled(points, cx, cy, k):
    return [(cx + (x - cx) * k, cy + (y - cy) * k) for x, y in points]


# An arrow pointing left in a unit box; the other directions are rotations of it.
ARROW_LEFT = [(0.05, 0.5), (0.5, 0.08), (0.5, 0.32), (0.95, 0.32), (0.95, 0.68), (0.5, 0.68), (0.5, 0.92)]
TURNS = {"left": 0, "down": 3, "up": 1, "right": 2}  # quarter turns clockwise from left


def arrow_points(direction, x, y, size):
    pts = ARROW_LEFT
    for _ in range(TURNS[direction]):
        pts = [(1 - py, px) for px, py in pts]
    return [(x + px * size, y + py * size) for px, py in pts]


def paint_arrow(c, direction, x, y, size, rim, body, highlight):
    cx, cy = x + size / 2, y + size / 2
    outer = arrow_points(direction, x, y, size)
    c.polygon(outer, rim)
    c.polygon(scaled(outer, cx, cy, 0.78), body)
    if highlight:
        c.polygon(scaled(outer, cx, cy, 0.3), highlight)


EXTRA_GLYPHS = {
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
}


def word(c, text, x, y, scale, colour):
    glyphs = dict(GLYPHS, **EXTRA_GLYPHS)
    for i, ch in enumerate(text.upper()):
        for row, bits in enumerate(glyphs[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    c.rect(x + i * 6 * scale + col * scale, y + row * scale, scale, scale, colour)


# ---------------------------------------------------------------------------------------
# Notes and receptors.


def arrow_frame(direction, rim, body, highlight, size=160, inset=8):
    c = Canvas(size, size)
    paint_arrow(c, direction, inset, inset, size - 2 * inset, rim, body, highlight)
    return c


def hold_frame(end):
    c = Canvas(50, 44)
    c.rect(0, 0, 50, 44, BLUE)
    c.rect(6, 0, 38, 44 if not end else 36, RED)
    c.rect(20, 0, 10, 44 if not end else 30, GREEN)
    if end:
        for yy in range(36, 44):
            c.rect(0, yy, 50, 1, (0, 0, 0, 0))
        c.polygon([(0, 36), (50, 36), (25, 44)], BLUE)
    return c


def note_sheet():
    sheet = Sheet("NOTE_assets.png")
    for lane, colour in enumerate(LANES):
        sheet.add(colour + "0", [arrow_frame(WORDS[lane], BLUE, RED, GREEN)])
    for colour in LANES:
        sheet.add(colour + " hold piece", [hold_frame(False)])
        sheet.add(colour + " hold end", [hold_frame(True)])
    for lane in range(4):
        sheet.add(ARROWS[lane], [arrow_frame(WORDS[lane], DARK_GREY, GREY, LIGHT_GREY)])
    for lane in range(4):
        # Pressed frames shrink a little; confirm frames grow past the cell's inset.
        sheet.add(WORDS[lane] + " press", [arrow_frame(WORDS[lane], BLUE, RED, None, 160, 14 + 2 * i) for i in range(4)])
        sheet.add(WORDS[lane] + " confirm", [arrow_frame(WORDS[lane], BLUE, RED, GREEN, 160, 6 - i) for i in range(4)])
    return sheet.build(1280)


def pixel_note_grid():
    # 4 x 5 cells of 17 x 17: receptors, heads, pressed, then two rows of confirm.
    c = Canvas(68, 85)
    for lane in range(4):
        d = WORDS[lane]
        paint_arrow(c, d, lane * 17 + 1, 1, 15, DARK_GREY, GREY, None)
        paint_arrow(c, d, lane * 17 + 1, 18, 15, BLUE, RED, GREEN)
        paint_arrow(c, d, lane * 17 + 2, 36, 13, BLUE, RED, None)
        paint_arrow(c, d, lane * 17 + 1, 52, 15, BLUE, RED, GREEN)
        paint_arrow(c, d, lane * 17 + 0, 68, 17, BLUE, RED, GREEN)
    return c


def pixel_ends_grid():
    # 4 x 2 cells of 7 x 6: hold pieces, then hold ends.
    c = Canvas(28, 12)
    for lane in range(4):
        x = lane * 7
        c.rect(x, 0, 7, 6, BLUE)
        c.rect(x + 1, 0, 5, 6, RED)
        c.rect(x, 6, 7, 4, BLUE)
        c.rect(x + 1, 6, 5, 3, RED)
    return c


# ---------------------------------------------------------------------------------------
# Splashes: two sets of four frames per lane.

SPLASH = 96
# A splash is placed 0.95 of a receptor's width (112) left of the receptor and one width
# above it, less its offset of 10 and the skin's own: each picture stands in a larger
# frame at the place that puts its middle on the receptor's with no offset of the skin's.
RECEPTOR = 112
SPLASH_IN = (round(0.95 * RECEPTOR + 10 + RECEPTOR / 2 - SPLASH / 2), RECEPTOR + 10 + RECEPTOR // 2 - SPLASH // 2)
SPLASH_FRAME = SPLASH_IN + (2 * SPLASH_IN[0] + SPLASH, 2 * SPLASH_IN[1] + SPLASH)


def splash_frame(number, frame):
    c = Canvas(SPLASH, SPLASH)
    r = 14 + frame * 9 + number * 3
    c.ring(48, 48, r + 4, r, BLUE)
    c.disc(48, 48, max(2, r - 6 - frame * 2), RED)
    c.disc(48, 48, max(1, r / 4), GREEN)
    return c


def splash_sheet(name):
    sheet = Sheet(name + ".png")
    for number in (1, 2):
        for colour in LANES:
            sheet.add("note splash %s %d" % (colour, number), [splash_frame(number, f) for f in range(4)],
                      SPLASH_FRAME)
    return sheet.build(1536)


def splash_config(offsets):
    return "note splash\n22 26\n" + "".join("%d %d\n" % pair for pair in offsets)


# The test pack's offsets tell every lane and set apart; the game pack's skin needs none.
SPLASH_CONFIG = Pair(
    splash_config([(10, 10), (12, 10), (14, 10), (16, 10), (20, 20), (22, 20), (24, 20), (26, 20)]),
    splash_config([(0, 0)] * 8))

# ---------------------------------------------------------------------------------------
# Characters. Their frames are CHARACTER_FRAME; the test pack's figure is a block of the
# character's colour whose pose mark moves (the first drawing, at two and a half times),
# the game pack's a drawn figure in that pose (figures.py).

CHARACTER_FRAME = (250, 300)
FLAT_SCALE = 2.5


def figure(colour, pose, frame, frames, dark=False):
    c = Canvas(100, 120)
    if dark:
        colour = tuple(v // 2 for v in colour[:3]) + (255,)
    c.disc(50, 26, 18, colour)
    c.rect(30, 46, 40, 60, colour)
    mark = {"idle": (46, 50), "left": (4, 60), "down": (46, 108), "up": (46, 0), "right": (88, 60),
            "hey": (46, 0), "dance": (10 + int(80 * frame / max(1, frames - 1)), 108), "cheer": (46, 0),
            "hurt": (20, 20), "sad": (72, 100)}[pose]
    c.rect(mark[0], mark[1], 8, 8, WHITE)
    c.rect(4 + frame * 3, 114, 3, 6, WHITE)  # a tick per frame
    w, h = CHARACTER_FRAME
    rows = (np.arange(h) / FLAT_SCALE).astype(int)
    cols = (np.arange(w) / FLAT_SCALE).astype(int)
    return c.px[rows][:, cols]


def character_sheet(name, colour, parts, width=2000, kind=None):
    """parts: (prefix, test pose, frame count, darkened, game pose); kind: whose figure
    the game pack draws (the name's by default). The sheet's Pair and XML."""
    table = [(prefix, frames, CHARACTER_FRAME) for prefix, _, frames, _, _ in parts]
    by_prefix = {part[0]: part for part in parts}

    def flat_frame(prefix, i, count, w, h):
        _, pose, _, dark, _ = by_prefix[prefix]
        return figure(colour, pose, i, count, dark)

    def drawn_frame(prefix, i, count, w, h):
        return figures.figure(kind or name, by_prefix[prefix][4], i / count, w, h)

    return sheet_pair(name + ".png", table, flat_frame, drawn_frame, width)


def anim(anim_name, prefix, indices=None):
    entry = {"anim": anim_name, "name": prefix, "fps": 24, "loop": False, "offsets": [0, 0]}
    if indices is not None:
        entry["indices"] = indices
    return entry


SINGS = [("LEFT", "left"), ("DOWN", "down"), ("UP", "up"), ("RIGHT", "right")]


def character_file(name, flip, colours, animations):
    return {"image": "characters/" + name, "scale": 1, "flip_x": flip, "healthicon": name,
            "healthbar_colors": colours, "sing_duration": 4, "position": [0, 0], "camera_position": [0, 0],
            "animations": animations}


def characters():
    files = {}
    sing_parts = [("sing " + w, w, 4, False, w) for _, w in SINGS]
    sing_anims = [anim("sing" + d, "sing " + w) for d, w in SINGS]
    bf_parts = [("idle", "idle", 8, False, "idle")] + sing_parts + [
        ("miss " + w, w, 4, True, "miss " + w) for _, w in SINGS] + [
        ("hey", "hey", 4, False, "hey"), ("hurt", "hurt", 4, True, "hurt")]
    bf_anims = [anim("idle", "idle")] + sing_anims + [anim("sing%smiss" % d, "miss " + w) for d, w in SINGS] + [
        anim("hey", "hey"), anim("hurt", "hurt")]
    dad_parts = [("idle", "idle", 8, False, "idle")] + sing_parts
    dad_anims = [anim("idle", "idle")] + sing_anims
    gf_parts = [("dance", "dance", 30, False, "dance")] + sing_parts + [
        ("cheer", "cheer", 4, False, "cheer"), ("sad", "sad", 4, True, "sad")]
    gf_anims = [anim("danceLeft", "dance", list(range(0, 15))), anim("danceRight", "dance", list(range(15, 30)))] + \
        sing_anims + [anim("cheer", "cheer"), anim("sad", "sad")]
    table = [("bf", True, [49, 176, 209], (49, 176, 209, 255), bf_parts, bf_anims),
             ("dad", False, [175, 102, 206], (175, 102, 206, 255), dad_parts, dad_anims),
             ("gf", False, [165, 0, 77], (165, 0, 77, 255), gf_parts, gf_anims)]
    for name, flip, bar, colour, parts, anims in table:
        png, xml = character_sheet(name, colour, parts)
        files["assets/shared/images/characters/%s.png" % name] = png
        files["assets/shared/images/characters/%s.xml" % name] = xml
        files["assets/shared/characters/%s.json" % name] = json.dumps(
            character_file(name, flip, bar, anims), indent="\t") + "\n"
    return files


# ---------------------------------------------------------------------------------------
# Icons, bars and rating pictures.


def icon(colour):
    c = Canvas(300, 150)
    for face, shade in ((0, 1.0), (1, 0.55)):
        tint = tuple(int(v * shade) for v in colour[:3]) + (255,)
        x = face * 150
        c.disc(x + 75, 75, 62, tint)
        c.rect(x + 50, 55, 12, 12, WHITE)
        c.rect(x + 88, 55, 12, 12, WHITE)
        if face == 0:
            c.rect(x + 50, 100, 50, 8, WHITE)
        else:
            c.rect(x + 50, 92, 8, 16, WHITE)
            c.rect(x + 92, 92, 8, 16, WHITE)
            c.rect(x + 58, 92, 34, 8, WHITE)
    return c


def bar_frame(w, h):
    # A black border three pixels wide around a clear inner area.
    c = Canvas(w, h)
    c.rect(0, 0, w, h, BLACK)
    c.rect(3, 3, w - 6, h - 6, (0, 0, 0, 0))
    return c


def stage_pictures():
    # Flat stand-ins of the built-in stage, each of its own colour so pixels tell them apart.
    def solid(w, h, colour):
        return Canvas(w, h, colour)
    # Tall enough to reach the view's foot with the camera on the girlfriend, where a
    # song's dialogue looks (the curtains move with 1.3 times the camera).
    curtains = Canvas(2600, 1300, (150, 20, 30, 255))
    curtains.rect(150, 150, 2300, 1150, (0, 0, 0, 0))
    return {
        # Wide enough to fill the camera at the stage's zoom on either singer.
        "stageback": solid(2400, 1200, (40, 60, 90, 255)),
        "stagefront": solid(2400, 300, (90, 70, 50, 255)),
        "stage_light": solid(80, 200, (250, 240, 180, 255)),
        "stagecurtains": curtains,
        "spotlight": solid(300, 500, (255, 255, 255, 255)),
        "smoke": solid(500, 120, (200, 200, 200, 160)),
    }


def rating_picture(text, scale):
    w = len(text) * 6 * scale + 2 * scale
    c = Canvas(w, 9 * scale)
    word(c, text, scale, scale, scale, WHITE)
    return c


# ---------------------------------------------------------------------------------------
# Songs: the tempo and length of their generated music; every lane, holds and the
# built-in note types.

BPM = 120
SONGS = {"kessolin": ("Kessolin", 2.0), "dor-uroded": ("Dor Uroded", 4.0), "prelude": ("Prelude", 4.0)}
TYPES = ["", "Alt Animation", "Hey!", "Hurt Note", "GF Sing", "No Animation"]


def chart(title, seconds, density):
    step = 60000 / BPM / 4  # ms
    beats = int(seconds * BPM / 60)
    sections = []
    for s in range(max(1, beats // 4)):
        notes = []
        for k in range(0, 16, density):
            t = (s * 16 + k) * step
            lane = (k // density + s) % 8
            hold = step * 2 if k % (density * 3) == 0 else 0
            kind = TYPES[(k // density) % len(TYPES)]
            note = [t, lane, hold] + ([kind] if kind else [])
            notes.append(note)
        sections.append({"sectionNotes": notes, "sectionBeats": 4, "mustHitSection": s % 2 == 0, "gfSection": False,
                         "altAnim": False, "changeBPM": False, "bpm": BPM})
    return {"song": {"song": title, "notes": sections, "events": [], "bpm": BPM, "needsVoices": True, "speed": 2.0,
                     "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage"}}


def events(seconds):
    return {"song": {"events": [[0, [["Hey!", "BF", "0.6"]]], [seconds * 500, [["Play Animation", "hey", "bf"]]]]}}


WEEK = {"songs": [["Kessolin", "dad", [146, 113, 253]], ["Dor Uroded", "dad", [146, 113, 253]]],
        "weekCharacters": ["dad", "bf", "gf"], "weekBackground": "stage", "weekBefore": "",
        "storyName": "First Steps", "weekName": "Week 1", "freeplayColor": [146, 113, 253],
        "startUnlocked": True, "hiddenUntilUnlocked": False, "hideStoryMode": False, "hideFreeplay": False,
        "difficulties": ""}

STAGE = {"directory": "week1", "defaultZoom": 0.9, "isPixelStage": False, "stageUI": "normal",
         "radoruriv": [770, 100], "girlfriend": [400, 130], "opponent": [100, 100], "hide_girlfriend": False,
         "camera_radoruriv": [0.0, 0.0], "camera_opponent": [0.0, 0.0], "camera_girlfriend": [0.0, 0.0],
         "camera_speed": 1}
# The game pack frames its singers 36 lower: with the camera on either of them the view's
# top would stand above the curtains' top edge and, in low quality (no curtains), above
# the back wall's, where nothing is drawn. A picture starts where the stage places it,
# so no picture can reach higher.
GAME_STAGE = dict(STAGE, camera_radoruriv=[0.0, 36.0], camera_opponent=[0.0, 36.0])


# ---------------------------------------------------------------------------------------
# The play screen's pictures: countdown words, the three interface marks, combo digits;
# flat blocks of their own colours so pixel checks tell them apart.

PLAY_PICTURES = {
    "ready": (560, 220, (235, 140, 40, 255)), "set": (480, 220, (60, 200, 120, 255)),
    "go": (400, 220, (70, 110, 235, 255)), "time": (300, 48, (200, 200, 60, 255)),
    "punch": (180, 90, (210, 60, 160, 255)), "hits": (120, 70, (60, 200, 220, 255)),
    "combo": (300, 120, (240, 240, 240, 255)),
}
PIXEL_COUNTDOWN = {"ready-pixel": "ready", "set-pixel": "set", "date-pixel": "go"}


def flat(colour):
    return lambda w, h: Canvas(w, h, colour)


def play_pictures():
    """Path under the shared folder to the picture's Pair."""
    out = {}
    for name, (w, h, colour) in PLAY_PICTURES.items():
        paint = playart.countdown if name in playart.COUNTDOWN else playart.mark
        out["images/%s.png" % name] = picture_pair((w, h), flat(colour), lambda w, h, n=name, p=paint: p(n, w, h))
    for name, like in PIXEL_COUNTDOWN.items():
        w, h, colour = PLAY_PICTURES[like]
        out["images/pixelUI/%s.png" % name] = picture_pair((w // 6, h // 6), flat(colour),
                                                           lambda w, h, n=like: playart.pixel_countdown(n, w, h))
    for digit in range(10):
        shade = (30 + digit * 22, 255 - digit * 20, 120, 255)
        out["images/num%d.png" % digit] = picture_pair((90, 120), flat(shade),
                                                       lambda w, h, d=digit: playart.digit(d, w, h))
        out["images/pixelUI/num%d-pixel.png" % digit] = picture_pair(
            (10, 12), flat(shade), lambda w, h, d=digit: playart.pixel_digit(d, w, h))
    return out


def judgement_pictures():
    # The pixel form of the combo image beside the pixel ratings and digits.
    w, h, colour = PLAY_PICTURES["combo"]
    return {"images/pixelUI/combo-pixel.png": picture_pair(
        (w // 6, h // 6), flat(colour), lambda w, h: playart.pixel_words("COMBO", w, h, (255, 255, 255), art.GOLD))}


def tone(seconds, rate, freq, beat_hz):
    """A pulsing sine, faded in and out: the test pack's music."""
    frames = int(seconds * rate)
    i = np.arange(frames)
    t = i / rate
    pulse = 0.6 + 0.4 * np.cos(2 * np.pi * beat_hz * t)
    v = 0.2 * pulse * np.sin(2 * np.pi * freq * t) * np.minimum(np.minimum(1.0, i / 2000.0), (frames - i) / 2000.0)
    return np.stack([v, v], axis=1)


def blip(seconds, rate, freq):
    """A short falling sine: the test pack's sound effects."""
    frames = int(seconds * rate)
    i = np.arange(frames)
    v = 0.4 * np.minimum(1.0, i / 100.0) * (1 - i / frames) ** 2 * np.sin(2 * np.pi * freq * i / rate)
    return np.stack([v, v], axis=1)


def game_files(work, ogg):
    files = {}
    shared = "assets/shared/"
    png, xml = note_sheet()
    files[shared + "images/noteSkins/NOTE_assets.png"] = png
    files[shared + "images/noteSkins/NOTE_assets.xml"] = xml
    files[shared + "images/pixelUI/noteSkins/NOTE_assets.png"] = encode(pixel_note_grid())
    files[shared + "images/pixelUI/noteSkins/NOTE_assetsENDS.png"] = encode(pixel_ends_grid())
    for name in ("noteSplashes", "noteSplashes-electric"):
        png, xml = splash_sheet(name)
        files[shared + "images/noteSplashes/%s.png" % name] = png
        files[shared + "images/noteSplashes/%s.xml" % name] = xml
    files[shared + "images/noteSplashes/noteSplashes.txt"] = SPLASH_CONFIG
    files.update(characters())
    for name, colour in (("face", (160, 160, 160, 255)), ("bf", (49, 176, 209, 255)),
                         ("dad", (175, 102, 206, 255)), ("gf", (165, 0, 77, 255))):
        kind = name if name != "face" else "dad"
        files[shared + "images/icons/icon-%s.png" % name] = picture_pair(
            (300, 150), lambda w, h, c=colour: icon(c), lambda w, h, k=kind: playart.icon(k, w, h))
    files[shared + "images/healthBar.png"] = encode(bar_frame(600, 20))
    files[shared + "images/timeBar.png"] = encode(bar_frame(400, 20))
    for name, picture in stage_pictures().items():
        files[shared + "images/%s.png" % name] = picture_pair((picture.width, picture.height), lambda w, h, p=picture: p,
                                                              playart.STAGE_PAINTERS[name])
    for text in ("sick", "good", "bad", "poor"):
        flat_rating = rating_picture(text, 6)
        files[shared + "images/%s.png" % text] = picture_pair(
            (flat_rating.width, flat_rating.height), lambda w, h, p=flat_rating: p,
            lambda w, h, t=text: playart.rating(t, w, h))
        files[shared + "images/pixelUI/%s-pixel.png" % text] = encode(rating_picture(text, 1))
    rate = 22050
    audio = musicgen.game_audio(work)
    files[shared + "sounds/hitsound.ogg"] = Pair(ogg(blip(0.15, rate, 1320), rate, 64, 21, work, "hitsound"),
                                                 audio["hitsound"])
    files[shared + "sounds/cancelMenu.ogg"] = Pair(ogg(blip(0.25, rate, 330), rate, 64, 22, work, "cancel_menu"),
                                                   audio["cancelMenu"])
    # The test pack's songs are a few seconds of tone under a chart of every lane, hold and
    # note type; the game pack's are music with charts made from their melodies.
    for n, (folder, (title, seconds)) in enumerate(SONGS.items()):
        data = shared + "data/%s/" % folder
        song = musicgen.Song(musicgen.SONGS[folder])
        for suffix, density, level in (("", 2, 1), ("-easy", 4, 0), ("-hard", 1, 2)):
            files[data + folder + suffix + ".json"] = Pair(json.dumps(chart(title, seconds, density), indent="\t") + "\n",
                                                           json.dumps(song.chart(level), indent="\t") + "\n")
        files[data + "events.json"] = Pair(json.dumps(events(seconds), indent="\t") + "\n",
                                           json.dumps(events(song.length_ms() / 1000), indent="\t") + "\n")
    # Kessolin's audio comes with the start-up assets; Dor Uroded's is made here.
    for folder, freqs, serial in (("dor-uroded", (196, 294), 23), ("prelude", (262, 392), 25)):
        for k, track in enumerate(("Inst", "Voices")):
            test = ogg(tone(4.0, rate, freqs[k], BPM / 60), rate, 64, serial + k, work, "%s_%s" % (folder, track))
            files["assets/songs/%s/%s.ogg" % (folder, track)] = Pair(test, audio["%s/%s" % (folder, track)])
    for path, picture in list(play_pictures().items()) + list(judgement_pictures().items()):
        files[shared + path] = picture
    for n, (name, freq) in enumerate((("intro3", 440), ("introGo", 880), ("missnote1", 150), ("missnote2", 170),
                                      ("missnote3", 190))):
        files[shared + "sounds/%s.ogg" % name] = Pair(ogg(blip(0.2, rate, freq), rate, 64, 30 + n, work, name),
                                                      audio[name])
        if name.startswith("intro"):
            files[shared + "sounds/%s-pixel.ogg" % name] = Pair(
                ogg(blip(0.2, rate, freq // 2), rate, 64, 40 + n, work, name + "_pixel"), audio[name + "-pixel"])
    # The countdown's middle two, their pitches between the first's and the last's.
    for n, (name, freq) in enumerate((("intro2", 550), ("intro1", 660))):
        files[shared + "sounds/%s.ogg" % name] = Pair(ogg(blip(0.2, rate, freq), rate, 64, 36 + n, work, name),
                                                      audio[name])
        files[shared + "sounds/%s-pixel.ogg" % name] = Pair(
            ogg(blip(0.2, rate, freq // 2), rate, 64, 46 + n, work, name + "_pixel"), audio[name + "-pixel"])
    files[shared + "weeks/week1.json"] = json.dumps(WEEK, indent="\t") + "\n"
    files[shared + "weeks/weekList.txt"] = "week1\n"
    files[shared + "stages/stage.json"] = Pair(*(json.dumps(stage, indent="\t") + "\n" for stage in (STAGE, GAME_STAGE)))
    return files
