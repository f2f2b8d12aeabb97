"""Stand-ins of the menu-character editor: the sheet its start record names."""

import figures
from pack import sheet_pair
from textgen import menu_figure


def menu_editor_files():
    """"images/menucharacters/Menu_Dad": the dad figure under the prefix "M Dad Idle"."""
    base = "assets/shared/images/menucharacters/"
    table = [("M Dad Idle", 8, (180, 240))]

    def flat_frame(prefix, i, count, w, h):
        return menu_figure("dad", i)

    def drawn_frame(prefix, i, count, w, h):
        return figures.figure("dad", "idle", i / count, w, h)
    png, xml = sheet_pair("Menu_Dad.png", table, flat_frame, drawn_frame, 1440)
    return {base + "Menu_Dad.png": png, base + "Menu_Dad.xml": xml}
