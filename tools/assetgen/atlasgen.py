"""The test atlas and sheets the atlas readers are tested on: a texture-atlas animation
(nested symbols, labels, colour effects, filters) in short keys and in long keys, two
spritemaps with their images, the same atlas as a zip archive (deflated, stored and
data-descriptor entries) and one sheet of each other format the readers take.

Every piece is a solid colour with a one-pixel white mark in its top-left corner, so a
test can tell pieces apart by their pixels.
"""
import json
import struct
import zlib

from pngwrite import Canvas, encode

WHITE = (255, 255, 255, 255)

# name: (x, y, w, h, rotated, colour)
SPRITEMAP1 = [
    ("body", 0, 0, 20, 20, False, (200, 30, 30, 255)),
    ("leg", 20, 0, 30, 50, True, (30, 160, 40, 255)),
    ("head", 0, 20, 16, 16, False, (30, 60, 200, 255)),
    ("shared", 0, 40, 8, 8, False, (200, 0, 200, 255)),
]
SPRITEMAP2 = [
    ("hand", 0, 0, 16, 16, False, (220, 200, 20, 255)),
    ("shared", 16, 0, 8, 8, False, (0, 200, 200, 255)),
    ("mark\ufeff", 24, 0, 4, 4, False, (90, 90, 90, 255)),
]


def spritemap_image(pieces, w, h):
    c = Canvas(w, h)
    for _name, x, y, pw, ph, _rot, colour in pieces:
        c.rect(x, y, pw, ph, colour)
        c.set(x, y, WHITE)
    return encode(c)


def spritemap_json(pieces, image, bom):
    doc = {"ATLAS": {"SPRITES": [{"SPRITE": {"name": n, "x": x, "y": y, "w": w, "h": h, "rotated": r}}
                                 for n, x, y, w, h, r, _c in pieces]},
           "meta": {"app": "stand-in", "version": "1", "image": image, "format": "RGBA8888",
                    "size": {"w": 64, "h": 64}, "resolution": "1"}}
    text = json.dumps(doc, ensure_ascii=False, indent=1)
    return (("\ufeff" if bom else "") + text).encode("utf-8")


IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]


def moved(tx, ty, scale=1):
    return [scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1]


def as_members(m):
    return {"m%d%d" % (i // 4, i % 4): v for i, v in enumerate(m)}


def animation():
    """The document in short keys."""
    arm = {"SN": "limbs/arm", "TL": {"L": [{"LN": "Layer 1", "FR": [
        {"I": 0, "DU": 2, "E": [{"ASI": {"N": "leg", "M3D": moved(2, 3)}}]},
        {"I": 2, "DU": 2, "E": [{"ASI": {"N": "hand", "M3D": as_members(moved(4, 5))}}]},
    ]}]}}
    head = {"SN": "head", "TL": {"L": [{"LN": "Layer 1", "FR": [
        {"I": 0, "DU": 1, "E": [{"ASI": {"N": "head", "POS": {"x": 0, "y": 0}, "M3D": IDENTITY}}]},
    ]}]}}
    button = {"SN": "button", "TL": {"L": [{"LN": "states", "FR": [
        {"I": 0, "DU": 1, "N": "_up", "E": [{"ASI": {"N": "shared", "M3D": IDENTITY}}]},
        {"I": 1, "DU": 1, "N": "_over", "E": [{"ASI": {"N": "shared", "M3D": moved(1, 1)}}]},
    ]}]}}
    arm_instance = {"SN": "limbs/arm", "IN": "arm", "ST": "G", "LP": "LP", "FF": 1, "TRP": {"x": 5, "y": 6},
                    "M3D": moved(30, 10), "C": {"M": "T", "TC": "#FF0000", "TM": 0.5}}
    head_instance = {"SN": "head", "IN": "", "ST": "MC", "LP": "PO", "TRP": {"x": 8, "y": 8},
                     "M3D": moved(0, -20),
                     "F": {"GF": {"C": "#FFFFFF", "A": 1, "BLX": 6, "BLY": 6, "STR": 2, "Q": 1, "IN": True,
                                  "KK": False},
                           "ACF": {"BRT": 10, "CT": 50, "SAT": 0, "H": 0}}}
    button_instance = {"SN": "button", "IN": "press", "ST": "B", "TRP": {"x": 0, "y": 0}, "M3D": moved(50, 0),
                       "C": {"M": "AD", "RM": 1, "RO": 12.7, "GM": 1, "GO": 0, "BM": 1, "BO": 0, "AM": 1, "AO": 0}}
    main_layers = [
        {"LN": "limbs", "FR": [
            {"I": 0, "DU": 4, "N": "idle", "E": [{"SI": arm_instance}, {"ASI": {"N": "body", "M3D": IDENTITY}}]},
            {"I": 4, "DU": 4, "N": "wave", "C": {"M": "CA", "AM": 0.5},
             "F": {"BLF": {"BLX": 4, "BLY": 4, "Q": 2},
                   "BF": {"DST": 4, "AL": 45, "HC": "#FFFFFF", "HA": 1, "SC": "#000000", "SA": 1, "BLX": 4,
                          "BLY": 4, "STR": 1, "Q": 1, "TP": "inner", "KK": False}},
             "E": [{"SI": dict(arm_instance, LP="SFR")}]},
        ]},
        {"LN": "mask", "LT": "Clipper", "FR": [{"I": 0, "DU": 8, "E": [{"ASI": {"N": "body", "M3D": IDENTITY}}]}]},
        {"LN": "face", "Clpb": "mask", "FR": [
            {"I": 0, "DU": 6, "E": [{"SI": head_instance}]},
            {"I": 6, "DU": 2, "N": "blink", "C": {"M": "CBRT", "BRT": -0.25}, "E": [{"SI": button_instance}]},
        ]},
    ]
    return {
        "AN": {"N": "testatlas", "SN": "main", "TL": {"L": main_layers},
               "STI": {"SI": {"SN": "main", "IN": "", "ST": "MC", "TRP": {"x": 0, "y": 0}, "M3D": IDENTITY}}},
        "SD": {"S": [arm, head, button]},
        "MD": {"FRT": 24},
    }


# short key: (long key, what the member holds); None keeps the member as it is.
_SCHEMA = {
    "root": {"AN": ("ANIMATION", "animation"), "SD": ("SYMBOL_DICTIONARY", "dictionary"),
             "MD": ("metadata", "meta")},
    "animation": {"N": ("name", None), "SN": ("SYMBOL_name", None), "TL": ("TIMELINE", "timeline"),
                  "STI": ("StageInstance", "element")},
    "dictionary": {"S": ("Symbols", "symbols")},
    "symbol": {"SN": ("SYMBOL_name", None), "TL": ("TIMELINE", "timeline")},
    "meta": {"FRT": ("framerate", None)},
    "timeline": {"L": ("LAYERS", "layers")},
    "layer": {"LN": ("Layer_name", None), "LT": ("Layer_type", None), "Clpb": ("Clipped_by", None),
              "FR": ("Frames", "frames")},
    "frame": {"I": ("index", None), "DU": ("duration", None), "N": ("name", None), "C": ("color", "color"),
              "F": ("filters", "filters"), "E": ("elements", "elements")},
    "element": {"SI": ("SYMBOL_Instance", "instance"), "ASI": ("ATLAS_SPRITE_instance", "sprite")},
    "instance": {"SN": ("SYMBOL_name", None), "IN": ("Instance_Name", None), "ST": ("symbolType", None),
                 "BM": ("bitmap", "sprite"), "FF": ("firstFrame", None), "LP": ("loop", None),
                 "TRP": ("transformationPoint", None), "M3D": ("Matrix3D", None), "C": ("color", "color"),
                 "F": ("filters", "filters")},
    "sprite": {"N": ("name", None), "POS": ("Position", None), "M3D": ("Matrix3D", None)},
    "color": {"M": ("mode", None), "TC": ("tintColor", None), "TM": ("tintMultiplier", None),
              "AM": ("alphaMultiplier", None), "AO": ("AlphaOffset", None), "RM": ("RedMultiplier", None),
              "RO": ("redOffset", None), "GM": ("greenMultiplier", None), "GO": ("greenOffset", None),
              "BM": ("blueMultiplier", None), "BO": ("blueOffset", None), "BRT": ("Brightness", None)},
    "filters": {"ACF": ("AdjustColorFilter", "adjust"), "BLF": ("BlurFilter", "blur"), "GF": ("GlowFilter", "glow"),
                "BF": ("BevelFilter", "bevel")},
    "adjust": {"BRT": ("brightness", None), "CT": ("contrast", None), "SAT": ("saturation", None),
               "H": ("hue", None)},
    "blur": {"BLX": ("blurX", None), "BLY": ("blurY", None), "Q": ("quality", None)},
    # The glow's colour, alpha and inner flag have no long form.
    "glow": {"BLX": ("blurX", None), "BLY": ("blurY", None), "Q": ("quality", None), "STR": ("strength", None),
             "KK": ("knockout", None)},
    "bevel": {"BLX": ("blurX", None), "BLY": ("blurY", None), "Q": ("quality", None), "SC": ("shadowColor", None),
              "SA": ("shadowAlpha", None), "HC": ("highlightColor", None), "HA": ("highlightAlpha", None),
              "STR": ("strength", None), "KK": ("knockout", None), "AL": ("angle", None),
              "DST": ("distance", None), "TP": ("type", None)},
}
_LISTS = {"symbols": "symbol", "layers": "layer", "frames": "frame", "elements": "element"}


def long_keys(value, kind="root"):
    """The document with every member under its long key."""
    if kind in _LISTS:
        return [long_keys(v, _LISTS[kind]) for v in value]
    schema = _SCHEMA[kind]
    out = {}
    for key, member in value.items():
        long_key, inner = schema.get(key, (key, None))
        out[long_key] = long_keys(member, inner) if inner else member
    return out


def _zip(entries):
    """A zip archive; entries are (name, data, deflated, with data descriptor)."""
    out, central = bytearray(), bytearray()
    time_word, date_word = 0x6C2F, 0x5A21
    for name, data, deflated, descriptor in entries:
        raw = name.encode("utf-8")
        if deflated:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
            body = packer.compress(data) + packer.flush()
        else:
            body = data
        crc = zlib.crc32(data) & 0xFFFFFFFF
        flags = 0x8 if descriptor else 0
        method = 8 if deflated else 0
        offset = len(out)
        hide = descriptor and deflated
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, time_word, date_word,
                           0 if descriptor else crc, 0 if hide else len(body), 0 if hide else len(data), len(raw), 0)
        out += raw + body
        if descriptor:
            out += struct.pack("<IIII", 0x08074B50, crc, len(body), len(data))
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, flags, method, time_word, date_word, crc,
                               len(body), len(data), len(raw), 0, 0, 0, 0, 0, offset) + raw
    out += central + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                                 len(out), 0)
    return bytes(out)


def _sheet_image():
    # Four quadrants: red, green, blue, yellow, each with its white corner mark.
    return spritemap_image([("a", 0, 0, 16, 16, False, (200, 30, 30, 255)),
                            ("b", 16, 0, 16, 16, False, (30, 160, 40, 255)),
                            ("c", 0, 16, 16, 16, False, (30, 60, 200, 255)),
                            ("d", 16, 16, 16, 32, False, (220, 200, 20, 255))], 32, 48)


SPARROW = """<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="sparrow.png">
  <SubTexture name="red" x="0" y="0" width="16" height="16"/>
  <SubTexture name="green" x="16" y="0" w="16" h="16" frameX="-2" frameY="-3" frameWidth="20" frameHeight="21"/>
  <SubTexture name="tall" x="16" y="16" width="16" height="32" rotated="true"/>
  <SubTexture name="notTurned" x="0" y="16" width="16" height="16" rotated="TRUE" flipX="true"/>
  <SubTexture name="empty" x="0" y="0" width="0" height="4"/>
</TextureAtlas>
"""

PACKER = {
    "frames": {
        "red": {"frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "rotated": False, "trimmed": False,
                "spriteSourceSize": {"x": 0, "y": 0, "w": 16, "h": 16}, "sourceSize": {"w": 16, "h": 16}},
        "tall": {"frame": {"x": 16, "y": 16, "w": 32, "h": 16}, "rotated": True, "trimmed": True,
                 "spriteSourceSize": {"x": 1, "y": 2, "w": 16, "h": 32}, "sourceSize": {"w": 18, "h": 34}},
        "broken": {"rotated": False},
    },
    "meta": {"image": "packer.png", "size": {"w": 32, "h": 48}},
}

PLIST_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
              '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n')

STARLING = PLIST_HEAD + """<dict>
  <key>frames</key>
  <dict>
    <key>red</key>
    <dict>
      <key>frame</key><string>{{0,0},{16,16}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{16,16}</string>
    </dict>
    <key>tall</key>
    <dict>
      <key>frame</key><string>{{16,16},{32,16}}</string>
      <key>offset</key><string>{3,-4}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{16,32}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>starling.png</string>
    <key>created</key><date>2024-08-03T10:20:30Z</date>
  </dict>
</dict>
</plist>
"""

COCOS = PLIST_HEAD + """<dict>
  <key>frames</key>
  <dict>
    <key>blue</key>
    <dict>
      <key>textureRect</key><string>{{0,16},{16,16}}</string>
      <key>spriteOffset</key><string>{1,2}</string>
      <key>textureRotated</key><false/>
      <key>spriteSourceSize</key><string>{18,20}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>3</integer>
    <key>target</key><dict><key>name</key><string>cocos.png</string></dict>
  </dict>
</dict>
</plist>
"""

EASEL = """(function (lib) {
hero_run.sheet = new createjs.SpriteSheet({images: ["easel.png"], frames: [[0,0,16,16,0,5,6],[16,0,16,16,0],[0,16,16,16]]});
var note = "nothing to read on this line";
})(lib);
"""


def atlas_test_files():
    """Relative paths under the output folder to their bytes."""
    image1 = spritemap_image(SPRITEMAP1, 64, 64)
    image2 = spritemap_image(SPRITEMAP2, 32, 16)
    map1 = spritemap_json(SPRITEMAP1, "spritemap1.png", bom=True)
    map2 = spritemap_json(SPRITEMAP2, "spritemap2.png", bom=False)
    doc = animation()
    short = json.dumps(doc, indent=1).encode("utf-8")
    longer = json.dumps(long_keys(doc), indent=1).encode("utf-8")
    files = {}
    for folder, anim in (("atlas", short), ("atlas-long", longer)):
        files[folder + "/Animation.json"] = anim
        files[folder + "/spritemap1.json"] = map1
        files[folder + "/spritemap1.png"] = image1
        files[folder + "/spritemap2.json"] = map2
        files[folder + "/spritemap2.png"] = image2
    files["atlas.zip"] = _zip([
        ("Animation.json", short, True, False),
        ("spritemap1.json", map1, False, False),
        ("spritemap1.png", image1, True, True),
        ("spritemap2.json", map2, True, True),
        ("images/spritemap2.png", image2, False, False),
    ])
    sheet = _sheet_image()
    files["sheets/sparrow.xml"] = SPARROW.encode("utf-8")
    files["sheets/packer.json"] = json.dumps(PACKER, indent=1).encode("utf-8")
    files["sheets/starling.plist"] = STARLING.encode("utf-8")
    files["sheets/cocos.plist"] = COCOS.encode("utf-8")
    files["sheets/easel.js"] = EASEL.encode("utf-8")
    for name in ("sparrow", "packer", "starling", "cocos", "easel"):
        files["sheets/" + name + ".png"] = sheet
    return files


def shared_atlas_files():
    """The game's stand-in texture atlas under images/, as a folder and as a zip, on one
    spritemap: nested symbols, a graphic child with a first frame, a movie clip, a
    three-frame button, frame labels, colour effects and a filtered key frame; and one
    picture with each sheet description the game reads (Sparrow, packer text, packer JSON)."""
    doc = json.loads(json.dumps(animation()))
    symbols = {s["SN"]: s for s in doc["SD"]["S"]}
    # Everything on the first spritemap.
    symbols["limbs/arm"]["TL"]["L"][0]["FR"][1]["E"][0]["ASI"]["N"] = "head"
    symbols["button"]["TL"]["L"][0]["FR"].append(
        {"I": 2, "DU": 1, "N": "_down", "E": [{"ASI": {"N": "shared", "M3D": moved(2, 2)}}]})
    doc["AN"]["N"] = "standin"
    anim = json.dumps(doc, indent=1).encode("utf-8")
    image = spritemap_image(SPRITEMAP1, 64, 64)
    sprites = spritemap_json(SPRITEMAP1, "spritemap1.png", bom=False)
    base = "assets/shared/images/"
    files = {
        base + "atlasStandin/Animation.json": anim,
        base + "atlasStandin/spritemap1.json": sprites,
        base + "atlasStandin/spritemap1.png": image,
        base + "atlasStandin.zip": _zip([("Animation.json", anim, True, False),
                                         ("spritemap1.json", sprites, True, False),
                                         ("spritemap1.png", image, False, False)]),
    }
    sheet = _sheet_image()
    sparrow = SPARROW.replace("sparrow.png", "sheetSparrow.png")
    files[base + "sheetSparrow.png"] = sheet
    files[base + "sheetSparrow.xml"] = sparrow.encode("utf-8")
    files[base + "sheetPacked.png"] = sheet
    files[base + "sheetPacked.txt"] = b"red = 0 0 16 16\ngreen = 16 0 16 16\n"
    packer = json.loads(json.dumps(PACKER))
    del packer["frames"]["broken"]
    packer["meta"]["image"] = "sheetPacker.png"
    files[base + "sheetPacker.png"] = sheet
    files[base + "sheetPacker.json"] = json.dumps(packer, indent=1).encode("utf-8")
    return files


def atlas_test_manifest(files):
    """The library "atlastest" over the sheets, for readers that take asset names."""
    assets = [{"id": rel, "path": rel, "type": "IMAGE" if rel.endswith(".png") else "TEXT", "size": len(data),
               "preload": False}
              for rel, data in sorted(files.items()) if rel.startswith("sheets/")]
    return {"name": "atlastest", "libraryType": None, "libraryArgs": [], "version": 2, "rootPath": "../testdata/",
            "assets": assets}
