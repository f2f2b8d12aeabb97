"""The two packs the generator makes from one table of names: the game pack the program
ships (beside the executable; pictures with words, characters, music) and the test pack
beside the test programs (flat frames of known colours, short songs), which the tests
read.

A module hands back a dict of path to file. A file that is the same in both packs is
bytes (or text); a file that differs is a Pair. Sheets come from one table of prefixes,
frame counts and frame sizes painted twice, so both packs carry the same names, frames
and sizes by construction (the build checks it, and so does a test on the output).
"""
from xml.sax.saxutils import quoteattr

from pngwrite import Canvas, encode, pixels_of


class Pair:
    """One file in two forms: the test pack's and the game pack's."""

    def __init__(self, test, game):
        self.test = test
        self.game = game


def split(files):
    """The test pack's and the game pack's files from a dict of bytes, texts and Pairs."""
    test, game = {}, {}
    for path, data in files.items():
        if isinstance(data, Pair):
            test[path], game[path] = data.test, data.game
        else:
            test[path] = game[path] = data
    return test, game


def picture_pair(size, test, game, form="rgba"):
    """A picture of one size in both packs; test and game paint it from (width, height)."""
    made = []
    for paint in (test, game):
        px = pixels_of(paint(*size))
        if (px.shape[1], px.shape[0]) != tuple(size):
            raise ValueError("a painter made %dx%d instead of %dx%d" % (px.shape[1], px.shape[0], *size))
        made.append(encode(px, form))
    return Pair(*made)


class Sheet:
    """Frames laid out row by row, described in Sparrow XML. An animation's frames are
    named its prefix followed by a four-digit number from 0000."""

    def __init__(self, image_name):
        self.image_name = image_name
        self.frames = []  # (name, picture, logical frame or None)

    def add(self, prefix, pictures, frame=None):
        """frame: (x, y, width, height) of a larger frame each picture stands in, at x, y."""
        for i, c in enumerate(pictures):
            self.frames.append(("%s%04d" % (prefix, i), c, frame))

    def build(self, width=2048):
        x = y = row = 0
        places = []
        for name, c, frame in self.frames:
            px = pixels_of(c)
            h, w = px.shape[:2]
            if x + w > width:
                x, y, row = 0, y + row, 0
            places.append((name, x, y, px, frame))
            x += w
            row = max(row, h)
        sheet = Canvas(width, y + row)
        xml = ['<?xml version="1.0" encoding="utf-8"?>', '<TextureAtlas imagePath=%s>' % quoteattr(self.image_name)]
        for name, px_, py, px, frame in places:
            sheet.blit(px, px_, py)
            trim = ' frameX="%d" frameY="%d" frameWidth="%d" frameHeight="%d"' % (
                -frame[0], -frame[1], frame[2], frame[3]) if frame else ""
            xml.append('\t<SubTexture name=%s x="%d" y="%d" width="%d" height="%d"%s/>' % (
                quoteattr(name), px_, py, px.shape[1], px.shape[0], trim))
        xml.append("</TextureAtlas>")
        return encode(sheet), "\n".join(xml) + "\n"


def sheet_pair(image_name, animations, test, game, width=2048):
    """One sheet in both packs from a table of animations: (prefix, frame count, (width,
    height)). test and game paint a frame from (prefix, index, count, width, height).
    Returns the PNG Pair and the XML both packs share."""
    sheets = [Sheet(image_name), Sheet(image_name)]
    for prefix, count, (w, h) in animations:
        for sheet, paint in zip(sheets, (test, game)):
            sheet.add(prefix, [paint(prefix, i, count, w, h) for i in range(count)])
    (test_png, xml), (game_png, game_xml) = (s.build(width) for s in sheets)
    if xml != game_xml:
        raise ValueError("%s: the packs' frames differ in size" % image_name)
    return Pair(test_png, game_png), xml
