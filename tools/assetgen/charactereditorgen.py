"""The character editor's stand-ins: the two reference silhouettes it shows on the stage
and the template character's sheet, whose five prefixes the template names."""
from pngwrite import Canvas, encode

from gamegen import character_sheet

SILHOUETTE = (40, 40, 40, 255)


def silhouette(width, height):
    """A flat dark figure filling the picture: a head over a body."""
    c = Canvas(width, height)
    r = width // 5
    c.disc(width // 2, r + 2, r, SILHOUETTE)
    c.rect(width // 4, 2 * r + 6, width // 2, height - 2 * r - 6, SILHOUETTE)
    return encode(c.px, "rgba")


TEMPLATE_PREFIXES = [("BF idle dance", "idle"), ("BF NOTE LEFT0", "left"), ("BF NOTE DOWN0", "down"),
                     ("BF NOTE UP0", "up"), ("BF NOTE RIGHT0", "right")]


def character_editor_files():
    parts = [(prefix, pose, 4, False, pose) for prefix, pose in TEMPLATE_PREFIXES]
    png, xml = character_sheet("RADORURIV", (161, 161, 161, 255), parts, kind="bf")
    return {
        "assets/shared/images/editors/silhouetteDad.png": silhouette(200, 400),
        "assets/shared/images/editors/silhouetteBF.png": silhouette(180, 220),
        "assets/shared/images/characters/RADORURIV.png": png,
        "assets/shared/images/characters/RADORURIV.xml": xml,
    }
