"""The stand-ins of the play state's two overlays under "assets/shared/": the pause menu's
pictures, option sheets and scroll sound, and the game-over screen's death character,
sounds, voice lines and music.

Every picture is flat and of its own colour, so a test reading pixels tells them apart.
"""
import json

import math

import art
import figures
import musicgen
from art import CYAN, INK, PINK, Drawing, words
from gamegen import anim, blip, character_file, character_sheet, tone
from pack import Pair, picture_pair, sheet_pair
from pngwrite import Canvas

PAUSE_OPTIONS = ("resume", "restart", "exit")
# Colours a test can find on screen.
PAUSE_BOX = (30, 120, 200, 255)
PAUSE_CORNER = (200, 60, 160, 255)


def solid_sheet(image_name, prefixes, size, colours, frames=2, paint=None):
    """Flat frames of each prefix's colour with a tick per frame; paint(prefix, index,
    count, w, h) draws the game pack's frames."""
    colour_of = dict(zip(prefixes, colours))

    def flat_frame(prefix, f, count, w, h):
        c = Canvas(w, h, colour_of[prefix])
        c.rect(4 + f * 6, h - 8, 4, 4, (255, 255, 255, 255))  # a tick per frame
        return c
    return sheet_pair(image_name + ".png", [(prefix, frames, size) for prefix in prefixes], flat_frame,
                      paint or flat_frame, 1024)


def pause_item(prefix, i, count, w, h):
    option, state = prefix.split()
    if state == "selected":
        return words(w, h, option.upper(), fill=((255, 255, 255), (255, 236, 140)), outline=INK,
                     glow_colour=art.rgba(PINK, 220), margin=0.1)
    return words(w, h, option.upper(), fill=((200, 196, 240), (150, 140, 200)), outline=INK, margin=0.14)


def paused_heading(prefix, i, count, w, h):
    return words(w, h, "PAUSED", "heavy", fill=((255, 255, 255), (190, 220, 255)), outline=INK,
                 glow_colour=art.rgba(CYAN, 110 + 40 * (i % 2)), scale=1.0 + 0.03 * (i % 2), margin=0.08)


def pause_mascot(prefix, i, count, w, h):
    return art.moved(figures.figure("gf", "dance", 0.25 + 0.5 * (i % 2), w, int(h * 0.75)).resize((w, h)),
                     dy=-6 * math.sin(i * math.pi / 2))


def pause_box(w, h):
    return art.panel(w, h, (24, 16, 54), (130, 100, 220), 30, 6, 215)


def pause_corner(w, h):
    d = Drawing(w, h)
    for k in range(6):
        d.circle(w * 0.7, h * 0.3, w * (0.9 - k * 0.13), art.rgba(art.mix(PINK, CYAN, k / 5), 70 + 25 * k))
    return d.done()


def pause_files():
    files = {}
    images = "assets/shared/images/"
    files[images + "pause corner.png"] = picture_pair((280, 360), lambda w, h: Canvas(w, h, PAUSE_CORNER), pause_corner)
    files[images + "pause box.png"] = picture_pair((500, 400), lambda w, h: Canvas(w, h, PAUSE_BOX), pause_box)
    for i, option in enumerate(PAUSE_OPTIONS):
        idle = (60 + 40 * i, 60, 60, 255)
        selected = (240, 220 - 40 * i, 40, 255)
        png, xml = solid_sheet("pause-" + option, (option + " idle", option + " selected"), (300, 90),
                               (idle, selected), paint=pause_item)
        files[images + "pause/pause-%s.png" % option] = png
        files[images + "pause/pause-%s.xml" % option] = xml
    for key, prefix, size, colour, paint in (
            ("menu_pausedtxt", "Game_Paused_Text", (360, 70), (250, 250, 250, 255), paused_heading),
            ("pause-pimbrel", "pause_pimbrel", (240, 420), (110, 200, 120, 255), pause_mascot)):
        png, xml = solid_sheet(key, (prefix,), size, (colour,), frames=4, paint=paint)
        files[images + key + ".png"] = png
        files[images + key + ".xml"] = xml
    return files


def death_character():
    # Grey, so it stands apart from the living characters.
    colour = (150, 150, 150, 255)
    png, xml = character_sheet("bf-dead", colour, [("first death", "down", 6, False, "dying"),
                                                   ("death loop", "idle", 4, False, "dead"),
                                                   ("death confirm", "up", 4, False, "revive")], 1000, "bf")
    data = character_file("bf-dead", True, [150, 150, 150],
                          [anim("firstDeath", "first death"), anim("deathLoop", "death loop"),
                           anim("deathConfirm", "death confirm")])
    data["healthicon"] = "bf"
    # The game-over camera looks 210 left of and 550 above the character's middle, plus
    # this offset: the stand-in stands in the middle of the view.
    data["camera_position"] = [210, 550]
    for entry in data["animations"]:
        entry["loop"] = entry["anim"] == "deathLoop"
    # The game pack's drawn figure lies on the floor of its frame, drawn half as large
    # again on the black screen: its file points the camera at the lying figure.
    shipped = dict(data, scale=1.5, camera_position=[167, 601])
    return {
        "assets/shared/images/characters/bf-dead.png": png,
        "assets/shared/images/characters/bf-dead.xml": xml,
        "assets/shared/characters/bf-dead.json": Pair(json.dumps(data, indent="\t") + "\n",
                                                      json.dumps(shipped, indent="\t") + "\n"),
    }


def overlay_files(work, ogg):
    files = pause_files()
    files.update(death_character())
    shared = "assets/shared/"
    rate = 22050
    audio = musicgen.game_audio(work)
    files[shared + "sounds/scrollMenu.ogg"] = Pair(ogg(blip(0.08, rate, 990), rate, 64, 41, work, "scroll_menu"),
                                                   audio["scrollMenu"])
    files[shared + "sounds/vqz_loss_sfx.ogg"] = Pair(ogg(blip(0.5, rate, 140), rate, 64, 42, work, "loss_sfx"),
                                                     audio["vqz_loss_sfx"])
    files[shared + "music/gameOver.ogg"] = Pair(ogg(tone(2.0, rate, 110, 1), rate, 64, 43, work, "game_over"),
                                                audio["gameOver"])
    files[shared + "music/gameOverEnd.ogg"] = Pair(ogg(tone(1.0, rate, 262, 4), rate, 64, 44, work, "game_over_end"),
                                                   audio["gameOverEnd"])
    for n in range(1, 26):
        files[shared + "sounds/quonGameover/quonGameover-%d.ogg" % n] = Pair(ogg(
            blip(0.1, rate, 300 + 20 * n), rate, 64, 100 + n, work, "quon_gameover_%d" % n),
            audio["quonGameover-%d" % n])
    return files
