"""The widgets' face: a small proportional pixel face of our own, drawn as TrueType outlines
of whole pixels at size 8 (2048 units per em, 256 a pixel). Every glyph's ink starts at its
left edge and its advance is one pixel wider, so letters stand one pixel apart at any pen
position and a word space (four pixels) reads five apart.

A glyph is its first row and its rows, "#" for ink: row 0 is the capitals' top, seven pixels
above the baseline; rows 7 and 8 are the descenders; rows above 0 carry the capitals'
accents. The line keeps the metrics of the sans face the widgets' layouts were made for
(eight pixels above the baseline and two below at size 8).
"""
import io

UNITS_PER_EM = 2048
PIXEL = 256
CAP_ROWS = 7  # rows above the baseline
ASCENT, DESCENT = 1901, -483
SPACE = 4  # a word space's advance in pixels

GLYPHS = {
    " ": (0, ""),
    "!": (0, "#/#/#/#/#/./#"),
    '"': (0, "#.#/#.#"),
    "#": (1, ".#.#./#####/.#.#./#####/.#.#."),
    "$": (0, "..#../.####/#.#../.###./..#.#/####./..#.."),
    "%": (0, "##..#/##.#./...#./..#../.#.../.#.##/#..##"),
    "&": (0, ".##../#..#./#.#../.#.../#.#.#/#..#./.##.#"),
    "'": (0, "#/#"),
    "(": (0, ".#/#./#./#./#./#./#./.#"),
    ")": (0, "#./.#/.#/.#/.#/.#/.#/#."),
    "*": (2, "#.#/.#./#.#"),
    "+": (1, "..#../..#../#####/..#../..#.."),
    ",": (6, ".#/#."),
    "-": (3, "###"),
    ".": (6, "#"),
    "/": (0, "..#/..#/.#./.#./.#./#../#.."),
    "0": (0, ".##./#..#/#..#/#..#/#..#/#..#/.##."),
    "1": (0, ".#./##./.#./.#./.#./.#./###"),
    "2": (0, ".##./#..#/...#/..#./.#../#.../####"),
    "3": (0, ".##./#..#/...#/.##./...#/#..#/.##."),
    "4": (0, "#..#/#..#/#..#/####/...#/...#/...#"),
    "5": (0, "####/#.../###./...#/...#/#..#/.##."),
    "6": (0, ".##./#.../#.../###./#..#/#..#/.##."),
    "7": (0, "####/...#/...#/..#./.#../.#../.#.."),
    "8": (0, ".##./#..#/#..#/.##./#..#/#..#/.##."),
    "9": (0, ".##./#..#/#..#/.###/...#/...#/.##."),
    ":": (3, "#/././#"),
    ";": (3, ".#/../../.#/#."),
    "<": (1, "..#/.#./#../.#./..#"),
    "=": (2, "####/..../####"),
    ">": (1, "#../.#./..#/.#./#.."),
    "?": (0, ".##./#..#/...#/..#./.#../..../.#.."),
    "@": (0, ".###./#...#/#.###/#.#.#/#.###/#..../.###."),
    "A": (0, "..#../.#.#./#...#/#...#/#####/#...#/#...#"),
    "B": (0, "###./#..#/#..#/###./#..#/#..#/###."),
    "C": (0, ".##./#..#/#.../#.../#.../#..#/.##."),
    "D": (0, "###./#..#/#..#/#..#/#..#/#..#/###."),
    "E": (0, "####/#.../#.../###./#.../#.../####"),
    "F": (0, "####/#.../#.../###./#.../#.../#..."),
    "G": (0, ".##./#..#/#.../#.##/#..#/#..#/.###"),
    "H": (0, "#..#/#..#/#..#/####/#..#/#..#/#..#"),
    "I": (0, "###/.#./.#./.#./.#./.#./###"),
    "J": (0, "..#/..#/..#/..#/..#/#.#/.#."),
    "K": (0, "#..#/#..#/#.#./##../#.#./#..#/#..#"),
    "L": (0, "#.../#.../#.../#.../#.../#.../####"),
    "M": (0, "#...#/##.##/#.#.#/#.#.#/#...#/#...#/#...#"),
    "N": (0, "#...#/##..#/#.#.#/#..##/#...#/#...#/#...#"),
    "O": (0, ".##./#..#/#..#/#..#/#..#/#..#/.##."),
    "P": (0, "###./#..#/#..#/###./#.../#.../#..."),
    "Q": (0, ".##./#..#/#..#/#..#/#..#/#.#./.#.#"),
    "R": (0, "###./#..#/#..#/###./#.#./#..#/#..#"),
    "S": (0, ".##./#..#/#.../.##./...#/#..#/.##."),
    "T": (0, "#####/..#../..#../..#../..#../..#../..#.."),
    "U": (0, "#..#/#..#/#..#/#..#/#..#/#..#/.##."),
    "V": (0, "#...#/#...#/#...#/#...#/.#.#./.#.#./..#.."),
    "W": (0, "#...#/#...#/#...#/#.#.#/#.#.#/#.#.#/.#.#."),
    "X": (0, "#...#/#...#/.#.#./..#../.#.#./#...#/#...#"),
    "Y": (0, "#...#/#...#/.#.#./..#../..#../..#../..#.."),
    "Z": (0, "####/...#/..#./..#./.#../#.../####"),
    "[": (0, "##/#./#./#./#./#./##"),
    "\\": (0, "#../#../.#./.#./.#./..#/..#"),
    "]": (0, "##/.#/.#/.#/.#/.#/##"),
    "^": (0, ".#./#.#"),
    "_": (7, "####"),
    "`": (0, "#./.#"),
    "a": (2, ".##./...#/.###/#..#/.###"),
    "b": (0, "#.../#.../###./#..#/#..#/#..#/###."),
    "c": (2, ".##/#../#../#../.##"),
    "d": (0, "...#/...#/.###/#..#/#..#/#..#/.###"),
    "e": (2, ".##./#..#/####/#.../.###"),
    "f": (0, ".##/#../###/#../#../#../#.."),
    "g": (2, ".###/#..#/#..#/#..#/.###/...#/.##."),
    "h": (0, "#.../#.../###./#..#/#..#/#..#/#..#"),
    "i": (0, "#/./#/#/#/#/#"),
    "j": (0, ".#/../.#/.#/.#/.#/.#/.#/#."),
    "k": (0, "#../#../#.#/#.#/##./#.#/#.#"),
    "l": (0, "#/#/#/#/#/#/#"),
    "m": (2, "###.##./#..#..#/#..#..#/#..#..#/#..#..#"),
    "n": (2, "###./#..#/#..#/#..#/#..#"),
    "o": (2, ".##./#..#/#..#/#..#/.##."),
    "p": (2, "###./#..#/#..#/#..#/###./#.../#..."),
    "q": (2, ".###/#..#/#..#/#..#/.###/...#/...#"),
    "r": (2, "#.#/##./#../#../#.."),
    "s": (2, ".##/#../.#./..#/##."),
    "t": (1, "#../###/#../#../#../.##"),
    "u": (2, "#..#/#..#/#..#/#..#/.###"),
    "v": (2, "#...#/#...#/.#.#./.#.#./..#.."),
    "w": (2, "#...#/#...#/#.#.#/#.#.#/.#.#."),
    "x": (2, "#.#/#.#/.#./#.#/#.#"),
    "y": (2, "#..#/#..#/#..#/#..#/.###/...#/.##."),
    "z": (2, "###/..#/.#./#../###"),
    "{": (0, ".##/.#./.#./#../.#./.#./.##"),
    "|": (0, "#/#/#/#/#/#/#/#"),
    "}": (0, "##./.#./.#./..#/.#./.#./##."),
    "~": (2, ".#.#/#.#."),
    "\u00a0": (0, ""),
    "\u00a1": (2, "#/./#/#/#/#/#"),
    "\u00a2": (1, "..#./.###/#.#./#.#./#.#./.###/..#."),
    "\u00a3": (0, "..##/.#../.#../###./.#../.#../####"),
    "\u00a4": (1, "#...#/.###./.#.#./.###./#...#"),
    "\u00a5": (0, "#...#/.#.#./..#../#####/..#../#####/..#.."),
    "\u00a6": (0, "#/#/#/./#/#/#/#"),
    "\u00a7": (0, ".###/#.../.##./#..#/.##./...#/###."),
    "\u00a8": (0, "#.#"),
    "\u00a9": (0, ".#####./#.....#/#..##.#/#.#...#/#..##.#/#.....#/.#####."),
    "\u00aa": (0, ".##/#.#/.##/.../###"),
    "\u00ab": (2, "..#.#/.#.#./#.#../.#.#./..#.#"),
    "\u00ac": (3, "####/...#"),
    "\u00ad": (3, "###"),
    "\u00ae": (0, ".#####./#.....#/#.##..#/#.#.#.#/#.##..#/#.#.#.#/.#####."),
    "\u00af": (0, "####"),
    "\u00b0": (0, ".#./#.#/.#."),
    "\u00b1": (0, "..#../..#../#####/..#../..#../...../#####"),
    "\u00b2": (0, "##./..#/.#./#../###"),
    "\u00b3": (0, "##./..#/.#./..#/##."),
    "\u00b4": (0, ".#/#."),
    "\u00b5": (2, "#..#/#..#/#..#/#..#/###./#.../#..."),
    "\u00b6": (0, ".###/##.#/##.#/.#.#/.#.#/.#.#/.#.#"),
    "\u00b7": (3, "#"),
    "\u00b8": (7, ".#/#."),
    "\u00b9": (0, ".#./##./.#./.#./###"),
    "\u00ba": (0, ".#./#.#/.#./.../###"),
    "\u00bb": (2, "#.#../.#.#./..#.#/.#.#./#.#.."),
    "\u00bc": (0, ".#...#./##..#../.#.#.../.##..#./#...##./...####/......#"),
    "\u00bd": (0, ".#...#./##..#../.#.#.../.##.##./#.....#/....#../....###"),
    "\u00be": (0, "##...#./.#..#../#..#.../.##..#./#...##./...####/......#"),
    "\u00bf": (2, ".#../..../.#../#.../#..#/#..#/.##."),
    "\u00c6": (0, ".#####/#..#../#..#../######/#..#../#..#../#..###"),
    "\u00d0": (0, ".###./.#..#/.#..#/###.#/.#..#/.#..#/.###."),
    "\u00d7": (2, "#.#/.#./#.#"),
    "\u00d8": (0, ".###/#..#/#.##/##.#/#..#/#..#/###."),
    "\u00de": (0, "#.../###./#..#/#..#/###./#.../#..."),
    "\u00df": (0, ".##./#..#/#.#./#.##/#..#/#..#/#.#."),
    "\u00e6": (2, ".##.##./...#..#/.######/#..#.../.##.###"),
}

# Accented letters: the base letter under a mark of its width, two rows high with a clear
# row between (a ring sits on the letter), or over a cedilla.
MARKS = {
    "grave": {3: "#../.#.", 4: ".#../..#.", 5: ".#.../..#.."},
    "acute": {3: "..#/.#.", 4: "..#./.#..", 5: "...#./..#.."},
    "circumflex": {3: ".#./#.#", 4: ".##./#..#", 5: "..#../.#.#."},
    "tilde": {4: ".#.#/#.#.", 5: ".#.#./#.#.."},
    "diaeresis": {3: "#.#", 4: "#..#", 5: ".#.#."},
    "ring": {4: ".##./#..#/.##.", 5: "..#../.#.#./..#.."},
}
ACCENTED = {
    "\u00c0": ("A", "grave"), "\u00c1": ("A", "acute"), "\u00c2": ("A", "circumflex"), "\u00c3": ("A", "tilde"),
    "\u00c4": ("A", "diaeresis"), "\u00c5": ("A", "ring"), "\u00c8": ("E", "grave"), "\u00c9": ("E", "acute"),
    "\u00ca": ("E", "circumflex"), "\u00cb": ("E", "diaeresis"), "\u00cc": ("I", "grave"), "\u00cd": ("I", "acute"),
    "\u00ce": ("I", "circumflex"), "\u00cf": ("I", "diaeresis"), "\u00d1": ("N", "tilde"), "\u00d2": ("O", "grave"),
    "\u00d3": ("O", "acute"), "\u00d4": ("O", "circumflex"), "\u00d5": ("O", "tilde"), "\u00d6": ("O", "diaeresis"),
    "\u00d9": ("U", "grave"), "\u00da": ("U", "acute"), "\u00db": ("U", "circumflex"), "\u00dc": ("U", "diaeresis"),
    "\u00dd": ("Y", "acute"), "\u00e0": ("a", "grave"), "\u00e1": ("a", "acute"), "\u00e2": ("a", "circumflex"),
    "\u00e3": ("a", "tilde"), "\u00e4": ("a", "diaeresis"), "\u00e5": ("a", "ring"), "\u00e8": ("e", "grave"),
    "\u00e9": ("e", "acute"),
}
CEDILLA = {"\u00c7": "C", "\u00e7": "c"}


def rows_of(char):
    """A glyph's first row and its rows of ink (lists of booleans)."""
    if char in GLYPHS:
        top, picture = GLYPHS[char]
        return top, [[p == "#" for p in row] for row in picture.split("/")] if picture else []
    if char in CEDILLA:
        top, rows = rows_of(CEDILLA[char])
        width = len(rows[0])
        hook = [[x == width // 2 for x in range(width)], [x == width // 2 - 1 for x in range(width)]]
        return top, rows + [[False] * width] * (CAP_ROWS - top - len(rows)) + hook
    base, mark = ACCENTED[char]
    top, rows = rows_of(base)
    width = len(rows[0])
    marks = [[p == "#" for p in row] for row in MARKS[mark][width].split("/")]
    if mark == "ring":
        above = marks
    else:  # two rows high, a one-row mark in the lower, then a clear row
        above = [[False] * width] * (2 - len(marks)) + marks + [[False] * width]
    return top - len(above), above + rows


def advance_of(char):
    top, rows = rows_of(char)
    if not rows:
        return SPACE
    # Even spacing rests on every glyph's ink reaching both edges of its rows.
    if len({len(row) for row in rows}) != 1 or not any(row[0] for row in rows) or not any(row[-1] for row in rows):
        raise ValueError("the glyph of %r does not fill its width" % char)
    return len(rows[0]) + 1


def contours_of(char):
    """The glyph's ink as rectangles of font units: each row's runs, a run joined to the
    same run of the rows under it."""
    top, rows = rows_of(char)
    boxes = []  # [x0, x1, first row, last row]
    open_runs = {}
    for r, row in enumerate(rows):
        runs = []
        x = 0
        while x < len(row):
            if row[x]:
                start = x
                while x < len(row) and row[x]:
                    x += 1
                runs.append((start, x))
            else:
                x += 1
        now = {}
        for run in runs:
            if run in open_runs:
                box = open_runs[run]
                box[3] = r
            else:
                box = [run[0], run[1], r, r]
                boxes.append(box)
            now[run] = box
        open_runs = now
    out = []
    for x0, x1, r0, r1 in boxes:
        y_top = (CAP_ROWS - (top + r0)) * PIXEL
        y_bottom = (CAP_ROWS - (top + r1 + 1)) * PIXEL
        out.append((x0 * PIXEL, x1 * PIXEL, y_bottom, y_top))
    return out


def draw(chars, family, style, full, glyph_count):
    """The face as TrueType bytes: chars mapped, blank glyphs up to glyph_count."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    def glyph(rectangles):
        pen = TTGlyphPen(None)
        for x0, x1, y0, y1 in rectangles:  # clockwise, as TrueType fills
            pen.moveTo((x0, y0))
            pen.lineTo((x0, y1))
            pen.lineTo((x1, y1))
            pen.lineTo((x1, y0))
            pen.closePath()
        return pen.glyph()

    names = [".notdef"] + ["uni%04X" % ord(c) for c in chars]
    names += ["blank%d" % (i + 1) for i in range(glyph_count - len(names))]
    if len(names) > glyph_count:
        raise ValueError("%s needs %d glyphs, more than %d" % (full, len(names), glyph_count))
    # The missing glyph: a box's outline.
    w, h = 4 * PIXEL, CAP_ROWS * PIXEL
    notdef = [(0, w, 0, PIXEL), (0, w, h - PIXEL, h), (0, PIXEL, PIXEL, h - PIXEL), (w - PIXEL, w, PIXEL, h - PIXEL)]
    glyphs = {".notdef": glyph(notdef)}
    metrics = {".notdef": (5 * PIXEL, 0)}
    for c, name in zip(chars, names[1:]):
        glyphs[name] = glyph(contours_of(c))
        metrics[name] = (advance_of(c) * PIXEL, 0)
    for name in names[len(chars) + 1:]:
        glyphs[name] = glyph([])
        metrics[name] = metrics[".notdef"]
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({ord(c): name for c, name in zip(chars, names[1:])})
    builder.setupGlyf(glyphs)
    # Left side bearings as the outlines give them.
    glyf = builder.font["glyf"]
    builder.setupHorizontalMetrics({n: (metrics[n][0], getattr(glyf[n], "xMin", 0)) for n in names})
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    postscript = full.replace(" ", "")
    builder.setupNameTable({"familyName": family, "styleName": style, "uniqueFontIdentifier": "vexel: " + full,
                            "fullName": full, "version": "Version 1.0", "psName": postscript})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0, usWinAscent=ASCENT,
                     usWinDescent=-DESCENT, sxHeight=5 * PIXEL, sCapHeight=CAP_ROWS * PIXEL, fsType=0)
    builder.setupPost()
    builder.font["head"].created = builder.font["head"].modified = 0x7C259DC0  # a fixed date keeps builds identical
    out = io.BytesIO()
    builder.save(out)
    return out.getvalue()
