#!/usr/bin/env python3
"""Fails when a project source includes a header of a layer above its own.

Reads every #include of the layered folders and the root's sources and prints each one
that goes up the order below as file:line, then exits 1. A quoted include is found as the
compiler finds it: beside the including file first, then from the project root; an
angle-bracket include counts when it names a project folder. Areas of one rank may
include each other; a folder missing from the table is an error too, so a new one gets
its place here. Usage: layer_check.py [project root]
"""
import os
import re
import sys

from source_tree import EXTENSIONS, LAYERED as SCANNED, project_root, sources as layered_sources

# (path prefix, rank, why it sits there); the longest matching prefix wins.
LAYERS = [
    ("runtime/", 0, "the language rules everything else relies on"),
    ("platform/", 1, "the window, audio, display-list and script-interpreter kits"),
    ("vexel/", 2, "the engine"),
    ("vxanimate/", 3, "texture-atlas animation on the engine"),
    ("source/shaders/", 4, "colour shaders, on the engine alone"),
    ("source/debug/", 4, "the frame-rate overlay, on the display kit alone"),
    ("source/backend/", 5, "foundation and song model: preferences, paths, charts, the play run's record"),
    ("source/objects/", 6, "gameplay objects and the game's widgets, on the song model"),
    ("source/cutscenes/", 7, "dialogue box and cutscene runner, built of objects"),
    ("source/states/", 8, "the screens (and the stages); screens switch to each other freely"),
    ("source/substates/", 8, "overlays of the screens, which open them and are left for them"),
    ("source/options/", 8, "the options screens, opened from the menu and the pause overlay and returning there"),
    ("source/veradid/", 8, "the script bridge: its callbacks act on the play screen, which runs the scripts"),
    ("source/states/editors/", 9, "the editors, on the screens they open and test; screens reach them by hooks"),
    ("source/", 10, "the game's root object and cache (Main, Cache), which set the whole game up"),
    ("ApplicationMain.cpp", 11, "the program entry"),
    ("ManifestResources.", 11, "the start-up asset registration beside the entry"),
]
INCLUDE = re.compile(r'\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def layer_of(path):
    best = None
    for prefix, rank, _ in LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, rank)
    return best


def included(root, path, quoted, angled):
    """The project path an include names, or None when it names no file of the project."""
    if angled is not None:
        target = os.path.normpath(angled).replace(os.sep, "/")
        return target if target.split("/", 1)[0] in SCANNED else None
    beside = os.path.normpath(os.path.join(os.path.dirname(path), quoted)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    target = os.path.normpath(quoted).replace(os.sep, "/")
    return None if target.startswith("../") else target


def sources(root):
    for name in sorted(os.listdir(root)):
        if name.endswith(EXTENSIONS) and os.path.isfile(os.path.join(root, name)):
            yield name
    yield from layered_sources(root)


def main():
    root = project_root()
    faults = 0
    for path in sources(root):
        own = layer_of(path)
        if own is None or (own[0] == "source/" and path.count("/") > 1):
            print(f"{path}: no layer for this folder; give it a line in {os.path.basename(__file__)}")
            faults += 1
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, angled = match.groups()
                name = f'"{quoted}"' if angled is None else f"<{angled}>"
                resolved = included(root, path, quoted, angled)
                target = layer_of(resolved) if resolved else None
                if target and target[1] > own[1]:
                    print(f"{path}:{number}: includes {name} ({target[0]}, rank {target[1]}) "
                          f"from {own[0]} (rank {own[1]})")
                    faults += 1
    if faults:
        print(f"{faults} include(s) against the layer order")
        return 1
    print("includes keep the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
