"""The stand-ins of the song list and the week menu under "assets/shared/": the plain
background the song list tints, the week menu's tracks heading, difficulty pictures and
week background (its interface sheet and the confirm sound come with the main menu's).

Every picture is flat and of its own colour (the background a light grey, so its tint
shows), so a test reading pixels tells them apart.
"""
import art
from art import GOLD, INK, PINK, Drawing, words
from pack import picture_pair
from pngwrite import Canvas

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


DIFFICULTY_LOOKS = {"easy": ((210, 255, 200), (60, 200, 90)), "normal": ((255, 245, 170), (250, 190, 50)),
                    "hard": ((255, 200, 190), (230, 60, 70))}


def desaturated_backdrop(w, h):
    """Light greys with depth (the song list tints it by the song's colour)."""
    out = art.backdrop(w, h, (250, 250, 252), (180, 180, 188), 31, dots=0, rings=18)
    d = Drawing(w, h)
    for k in range(-8, 16):
        x = k * 120
        d.polygon([(x, h), (x + 56, h), (x + 56 + h * 0.5, 0), (x + h * 0.5, 0)], (255, 255, 255, 40))
    return art.over(out, d.done())


def week_backdrop(w, h):
    """The week menu's strip: the stage seen from the hall, lit."""
    out = art.backdrop(w, h, (40, 20, 70), (120, 60, 140), 17, rays=6, dots=40)
    d = Drawing(w, h)
    d.rect(0, h * 0.72, w, h * 0.28, (90, 56, 40))
    d.rect(0, h * 0.72, w, 6, GOLD)
    for k in range(0, w, 90):
        d.line([(k, h * 0.72), (k - 20, h)], (60, 36, 26), 3)
    d.rect(0, 0, w * 0.1, h, (160, 20, 40))
    d.rect(w * 0.9, 0, w * 0.1, h, (160, 20, 40))
    return art.over(out, d.done())


def song_menu_files():
    shared = "assets/shared/"

    def flat_of(colour):
        return lambda w, h: flat(w, h, colour)
    files = {shared + "images/menuDesat.png": picture_pair((1286, 730), flat_of(BACKGROUND_GREY),
                                                           desaturated_backdrop)}
    w, h, colour = TRACKS
    files[shared + "images/Menu_Tracks.png"] = picture_pair(
        (w, h), flat_of(colour), lambda w, h: words(w, h, "TRACKS", fill=((255, 255, 255), PINK), outline=INK))
    for name, (w, h, colour) in DIFFICULTIES.items():
        files[shared + "images/menudifficulties/%s.png" % name] = picture_pair(
            (w, h), flat_of(colour), lambda w, h, n=name: words(w, h, n.upper(), "heavy", fill=DIFFICULTY_LOOKS[n],
                                                                 outline=INK, margin=0.06))
    w, h, colour = WEEK_BACKGROUND
    files[shared + "images/menubackgrounds/menu_stage.png"] = picture_pair((w, h), flat_of(colour), week_backdrop)
    return files
