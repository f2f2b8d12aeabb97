"""A second dialogue portrait beside the default "bf": "dad", standing on the right, with
two expressions of differently sized frames, so the portrait editor's placement, ghosts
and file round trips meet a portrait other than the one it opens on."""
import json

import art
import figures
from pack import sheet_pair
from storygen import portrait_frame

# expression: (talking prefix, idle prefix, colour, talking offsets, idle offsets)
DAD_EXPRESSIONS = {
    "talk": ("dad talk", "dad idle", (175, 102, 206, 255), [0, 0], [0, 0]),
    "mad": ("dad mad talk", "dad mad idle", (200, 40, 120, 255), [5, -5], [2, 0]),
}
DAD_SIZE = 200


def portrait_editor_files():
    table, animations, colour_of = [], [], {}
    for name, (talk, idle, colour, talk_offsets, idle_offsets) in DAD_EXPRESSIONS.items():
        table += [(talk, 4, (DAD_SIZE, DAD_SIZE)), (idle, 2, (DAD_SIZE, DAD_SIZE))]
        colour_of[talk] = colour_of[idle] = colour
        animations.append({"anim": name, "loop_name": talk, "loop_offsets": talk_offsets, "idle_name": idle,
                           "idle_offsets": idle_offsets})

    def flat_frame(prefix, i, count, w, h):
        return portrait_frame(colour_of[prefix], i, prefix.endswith("talk"))

    def drawn_frame(prefix, i, count, w, h):
        mood = "talk%d" % (i % 2) if prefix.endswith("talk") else "fine"
        out = art.panel(w, h, art.shade(colour_of[prefix], 0.6), colour_of[prefix], 24, 5)
        return art.over(out, figures.face("dad", w - 20, h - 20, mood), (10, 14))
    png, xml = sheet_pair("dad.png", table, flat_frame, drawn_frame, 1024)
    data = {"image": "dad", "dialogue_pos": "right", "no_antialiasing": False, "scale": 1, "position": [0, 0],
            "animations": animations}
    base = "assets/shared/images/dialogue/"
    return {base + "dad.png": png, base + "dad.xml": xml, base + "dad.json": json.dumps(data, indent="\t") + "\n"}
