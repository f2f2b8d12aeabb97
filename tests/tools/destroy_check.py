#!/usr/bin/env python3
"""Fails when project code destroys an object outside a destroy without the engine's judge.

An object's own destroy passes on to what it holds (`destroy()` of its parts, or
`VxDestroyUtil::destroy`, which spares what the engine still holds). Anywhere else the engine
destroys what one of its methods took out or is done with through `VxDestroyUtil::discard`:
on a script's call that destroy is judged as the script's own destroy by name is, so a method
a script calls (a camera reset, an animation cleared, a group's size cut) never leaves the
running states reading what is gone. A destroy reviewed to need no judge (of what the method
made itself and nothing else can hold, or one its design keeps as it stands) may stay,
marked with `destroy reviewed:` and why, in its own line or a comment line just above it.
Prints each offending destroy as file:line and exits 1. Usage: destroy_check.py [root]
"""
import os
import re
import sys

from source_tree import project_root, sources, without_comments_and_texts

SCANNED = ["vexel", "vxanimate", "source"]
MARK = "destroy reviewed:"
# The helpers themselves.
OWN = ("vexel/util/VxDestroyUtil.h", "vexel/util/VxDestroyUtil.cpp")
# Functions reviewed as a whole: the scripts' own interpreters, stopped as the play state
# starts or ends its scripts (a script's destroy of one by name is judged as any other).
REVIEWED = {
    ("source/states/PlayStateScripts.cpp", "initHScript"),
    ("source/states/PlayStateScripts.cpp", "stopScripts"),
    ("source/veradid/JambleLua.cpp", "closeState"),
}
# A call of an object's destroy (of another, of itself, or of a base's), or of the helpers
# that destroy an object or each element of a list.
DESTROY = re.compile(r"(?:(?:->|\.)\s*|\b(?:\w+::)*)destroy\s*\(\s*\)|\bVxDestroyUtil::destroy(?:Array)?\s*\(")
DECLARATION = re.compile(r"\b(?:void|virtual|override|bool|auto)\s+$|~\s*$")
CONTROL = {"if", "for", "while", "switch", "catch", "return", "do", "else", "try"}
HEADER_NAME = re.compile(r"(~?\w+)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const\s*)?(?:noexcept\s*)?"
                         r"(?:override\s*)?(?:final\s*)?(?:->\s*[\w:<>, *&]+\s*)?(?::[^{]*)?$")


def blocks(code):
    """For each offset where a block opens, the name of the function whose body it is, or
    None for any other block; and the list of (open, close, name) spans."""
    spans, stack = [], []
    start = 0
    for i, c in enumerate(code):
        if c in ";}":
            if c == "}" and stack:
                opened, name = stack.pop()
                spans.append((opened, i, name))
            start = i + 1
        elif c == "{":
            header = code[start:i].strip()
            name = None
            words = re.findall(r"\w+", header)
            if words and words[0] not in CONTROL and not header.endswith(("=", ",", "(", "return")):
                if "](" not in header.replace(" ", "") and not re.search(r"\]\s*(\(|mutable|\{)", header):
                    m = HEADER_NAME.search(header)
                    if m and m.group(1) not in CONTROL:
                        name = m.group(1)
            stack.append((i, name))
            start = i + 1
    return spans


def enclosing_function(spans, at):
    """The name of the innermost function body around the offset, or None."""
    best = None
    for opened, closed, name in spans:
        if name and opened < at < closed and (best is None or opened > best[0]):
            best = (opened, name)
    return best[1] if best else None


def main():
    root = project_root()
    faults = 0
    for path in sources(root, SCANNED):
        if path in OWN:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines = text.split("\n")
        code = without_comments_and_texts(text)
        spans = None
        for match in DESTROY.finditer(code):
            if DECLARATION.search(code[max(0, match.start() - 12):match.start()]):
                continue
            if spans is None:
                spans = blocks(code)
            function = enclosing_function(spans, match.start())
            if function is None or function == "destroy" or function.startswith("~") or (path, function) in REVIEWED:
                continue
            number = code.count("\n", 0, match.start()) + 1
            if MARK in lines[number - 1] or (number > 1 and lines[number - 2].strip().startswith("//")
                                             and MARK in lines[number - 2]):
                continue
            print(f"{path}:{number}: {function}: {' '.join(lines[number - 1].split())}")
            faults += 1
    if faults:
        print(f"{faults} destroy(s) outside a destroy without the judge: use VxDestroyUtil::discard, "
              f"or mark one that needs none with '{MARK}'")
        return 1
    print("every destroy outside a destroy is judged on a script's call")
    return 0


if __name__ == "__main__":
    sys.exit(main())
