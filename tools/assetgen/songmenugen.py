"""The stand-ins of the song list and the week menu under "assets/shared/": the plain
background the song list tints, the week menu's tracks heading, difficulty pictures and
week background (its interface sheet and the confirm sound come with the main menu's).

Every picture is flat and of its own colour (the background a light grey, so its tint
shows), so a test reading pixels tells them apart.
"""

from pngwrite import Canvas, encode

BACKGROUND_GREY = (230, 230, 230, 255)
# Name: (width, height, colour); widths differ so the image's centring shows.
DIFFICULTIES = {
    "easy": (180, 60, (80, 220, 90, 255)),
    "normal": (240, 60, (250, 220, 60, 255)),
    "hard": (200, 60, (230, 60, 60, 255)),
}
TRACKS = (220, 50, (230, 90, 130, 255))
WEEK_BACKGROUND = (1280, 386, (90, 130, 200, 255))


def flat(w, h, colour):
    return Canvas(w, h, colour)


def song_menu_files():
    shared = "assets/shared/"
    files = {shared + "images/menuDesat.png": encode(flat(1286, 730, BACKGROUND_GREY))}
    files[shared + "images/Menu_Tracks.png"] = encode(flat(*TRACKS))
    for name, (w, h, colour) in DIFFICULTIES.items():
        files[shared + "images/menudifficulties/%s.png" % name] = encode(flat(w, h, colour))
    files[shared + "images/menubackgrounds/menu_stage.png"] = encode(flat(*WEEK_BACKGROUND))
    return files
