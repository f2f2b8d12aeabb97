"""Stand-in splash skins of the note-splash editor: sheets whose animation sets stop
early, so the editor's count of complete sets can be seen."""

from gamegen import LANES, splash_frame
from pack import Sheet


def splash_skin(name, sets, missing=()):
    """Sets of four frames per lane; (set, colour) pairs in missing are left out."""
    sheet = Sheet(name + ".png")
    for number in sets:
        for colour in LANES:
            if (number, colour) not in missing:
                sheet.add("note splash %s %d" % (colour, number), [splash_frame(number, f) for f in range(4)])
    return sheet.build(1536)


def splash_editor_files():
    """"noteSplashes/splashSetsGap": complete sets 1, 2 and 4 (two count);
    "noteSplashes/splashNoGreen": set 2 without "green" (one counts)."""
    base = "assets/shared/images/noteSplashes/"
    files = {}
    for name, sets, missing in (("splashSetsGap", (1, 2, 4), ()), ("splashNoGreen", (1, 2), ((2, "green"),))):
        png, xml = splash_skin(name, sets, missing)
        files[base + name + ".png"] = png
        files[base + name + ".xml"] = xml
    return files
