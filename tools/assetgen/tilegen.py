"""Stand-ins for the engine's tile maps and tile blocks under "assets/shared/": a strip of
four square tiles, a small map picture and a map text.

Each tile is one solid colour, so a test reading a tile block's pixels tells which tile
lies where. The map picture holds black, white and the two colours of a colour map.
"""
from pngwrite import Canvas, encode

TILE = 16
# The strip's tiles, left to right.
TILE_COLOURS = ((220, 40, 40, 255), (40, 180, 60, 255), (50, 90, 220, 255), (240, 200, 30, 255))

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
# The two colours a colour map names, first and second.
PALETTE = ((255, 0, 0, 255), (0, 0, 255, 255))
MAP_PICTURE = (
    (BLACK, WHITE, PALETTE[0], BLACK),
    (WHITE, PALETTE[1], BLACK, WHITE),
    (BLACK, BLACK, WHITE, PALETTE[0]),
)

# Walls (1) round an open floor (0), one pillar and a tile of another kind (2).
MAP_TEXT = "1,1,1,1,1\n1,0,0,0,1\n1,0,2,0,1\n1,0,0,0,1\n1,1,1,1,1\n"


def tile_strip():
    c = Canvas(TILE * len(TILE_COLOURS), TILE)
    for i, colour in enumerate(TILE_COLOURS):
        c.rect(i * TILE, 0, TILE, TILE, colour)
    return c


def map_picture():
    c = Canvas(len(MAP_PICTURE[0]), len(MAP_PICTURE))
    for y, row in enumerate(MAP_PICTURE):
        for x, colour in enumerate(row):
            c.set(x, y, colour)
    return c


def tile_files():
    base = "assets/shared/"
    return {
        base + "images/tilemaps/tiles.png": encode(tile_strip().px, "rgba"),
        base + "images/tilemaps/map.png": encode(map_picture().px, "rgba"),
        base + "data/tilemaps/map.csv": MAP_TEXT.encode("ascii"),
    }
