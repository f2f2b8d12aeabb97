"""The stand-ins of the play state's two overlays under "assets/shared/": the pause menu's
pictures, option sheets and scroll sound, and the game-over screen's death character,
sounds, voice lines and music.

Every picture is flat and of its own colour, so a test reading pixels tells them apart.
"""
import json

from gamegen import Sheet, anim, blip, character_file, encode, figure, tone
from pngwrite import Canvas

PAUSE_OPTIONS = ("resume", "restart", "exit")
# Colours a test can find on screen.
PAUSE_BOX = (30, 120, 200, 255)
PAUSE_CORNER = (200, 60, 160, 255)


def solid_sheet(image_name, prefixes, size, colours, frames=2):
    sheet = Sheet(image_name + ".png")
    for prefix, colour in zip(prefixes, colours):
        canvases = []
        for f in range(frames):
            c = Canvas(size[0], size[1], colour)
            c.rect(4 + f * 6, size[1] - 8, 4, 4, (255, 255, 255, 255))  # a tick per frame
            canvases.append(c)
        sheet.add(prefix, canvases)
    return sheet.build(1024)


def pause_files():
    files = {}
    images = "assets/shared/images/"
    files[images + "pause corner.png"] = encode(Canvas(280, 360, PAUSE_CORNER).px, "rgba")
    files[images + "pause box.png"] = encode(Canvas(500, 400, PAUSE_BOX).px, "rgba")
    for i, option in enumerate(PAUSE_OPTIONS):
        idle = (60 + 40 * i, 60, 60, 255)
        selected = (240, 220 - 40 * i, 40, 255)
        png, xml = solid_sheet("pause-" + option, (option + " idle", option + " selected"), (300, 90),
                               (idle, selected))
        files[images + "pause/pause-%s.png" % option] = png
        files[images + "pause/pause-%s.xml" % option] = xml
    for key, prefix, size, colour in (("menu_pausedtxt", "Game_Paused_Text", (360, 70), (250, 250, 250, 255)),
                                      ("pause-pimbrel", "pause_pimbrel", (240, 420), (110, 200, 120, 255))):
        png, xml = solid_sheet(key, (prefix,), size, (colour,), frames=4)
        files[images + key + ".png"] = png
        files[images + key + ".xml"] = xml
    return files


def death_character():
    # Grey, so it stands apart from the living characters.
    colour = (150, 150, 150, 255)
    sheet = Sheet("bf-dead.png")
    for prefix, pose, frames in (("first death", "down", 6), ("death loop", "idle", 4), ("death confirm", "up", 4)):
        sheet.add(prefix, [figure(colour, pose, f, frames) for f in range(frames)])
    png, xml = sheet.build(1000)
    data = character_file("bf-dead", True, [150, 150, 150],
                          [anim("firstDeath", "first death"), anim("deathLoop", "death loop"),
                           anim("deathConfirm", "death confirm")])
    data["healthicon"] = "bf"
    # The game-over camera looks 210 left of and 550 above the character's middle, plus
    # this offset: the stand-in stands in the middle of the view.
    data["camera_position"] = [210, 550]
    for entry in data["animations"]:
        entry["loop"] = entry["anim"] == "deathLoop"
    return {
        "assets/shared/images/characters/bf-dead.png": png,
        "assets/shared/images/characters/bf-dead.xml": xml,
        "assets/shared/characters/bf-dead.json": json.dumps(data, indent="\t") + "\n",
    }


def overlay_files(work, ogg):
    files = pause_files()
    files.update(death_character())
    shared = "assets/shared/"
    rate = 22050
    files[shared + "sounds/scrollMenu.ogg"] = ogg(blip(0.08, rate, 990), rate, 64, 41, work, "scroll_menu")
    files[shared + "sounds/vqz_loss_sfx.ogg"] = ogg(blip(0.5, rate, 140), rate, 64, 42, work, "loss_sfx")
    files[shared + "music/gameOver.ogg"] = ogg(tone(2.0, rate, 110, 1), rate, 64, 43, work, "game_over")
    files[shared + "music/gameOverEnd.ogg"] = ogg(tone(1.0, rate, 262, 4), rate, 64, 44, work, "game_over_end")
    for n in range(1, 26):
        files[shared + "sounds/quonGameover/quonGameover-%d.ogg" % n] = ogg(
            blip(0.1, rate, 300 + 20 * n), rate, 64, 100 + n, work, "quon_gameover_%d" % n)
    return files
