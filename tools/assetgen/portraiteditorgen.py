"""A second dialogue portrait beside the default "bf": "dad", standing on the right, with
two expressions, so the portrait editor meets a portrait other than the one it opens on."""
from storygen import portrait_files

# expression: (talking prefix, idle prefix, colour, talking offsets, idle offsets)
DAD_EXPRESSIONS = {
    "talk": ("dad talk", "dad idle", (175, 102, 206, 255), [0, 0], [0, 0]),
    "mad": ("dad mad talk", "dad mad idle", (200, 40, 120, 255), [5, -5], [2, 0]),
}


def portrait_editor_files():
    png, xml, data = portrait_files("dad", DAD_EXPRESSIONS, "right")
    base = "assets/shared/images/dialogue/"
    return {base + "dad.png": png, base + "dad.xml": xml, base + "dad.json": data}
