#!/usr/bin/env python3
"""Fails when a project source walks the vector inside an array or map with a range-for.

A range-for over `list->items()` or `list.items()` (or `mutableItems()`, the storage to
change in place) walks the storage in place: a body that
calls a script, a signal or a callback which pushes into the list, empties it or replaces
the field holding it leaves the walk on freed memory. A range-for over the array itself
(`for (const auto& x : *list)`) holds the list, hands out each element by value and keeps
its place on its element as the list changes. A walk reviewed to call nothing may stay,
marked in its own line with `raw walk:` and why.

A counted loop up a list's length whose body calls a script or a listener passes one over
when the call removes an element before its place, and visits one twice when it inserts
one: such a walk is the range-for, or one of the walks that keep their own rule by name
(`VxLiveLengthWalk`, `StartLengthWalk`).
Prints each offending walk as file:line and exits 1. Usage: walk_check.py [root]
"""
import os
import re
import sys

from source_tree import bracket_depths, closing, project_root, sources, statement_end, without_comments_and_texts

FOR = re.compile(r"\bfor\s*\(")
MARK = "raw walk:"


def range_of(code, start):
    """The range expression of the for whose '(' is at start, or None for a counted for."""
    colon = None
    for j, c, depth in bracket_depths(code, start):
        if c in ")]}" and depth == 0:
            return code[colon + 1:j].strip() if colon is not None else None
        if c == ";" and depth == 1:
            return None
        if c == ":" and depth == 1 and colon is None and ":" not in (code[j + 1:j + 2], code[j - 1:j]):
            colon = j
    return None


LENGTH = re.compile(r"(\w+(?:(?:\.|->)\w+)*)\s*(?:\.|->)\s*length\s*\(\s*\)")
CALLS_OUT = re.compile(r"\brt::call(With|Args)?\s*\(|->call(Args)?\s*\(|\bcallOn\w*\s*\(|->dispatch\w*\s*\(")


def counted_walk_calling_out(code, start):
    """The list a counted for (its '(' at start) walks up its length while its body calls
    out, or None."""
    head_end = closing(code, start)
    head = code[start + 1:head_end - 1]
    parts = head.split(";")
    if len(parts) != 3 or "++" not in parts[2] or not (bound := LENGTH.search(parts[1])):
        return None
    j = head_end
    while j < len(code) and code[j].isspace():
        j += 1
    body = code[j:closing(code, j)] if code[j:j + 1] == "{" else code[j:statement_end(code, j) + 1]
    if not CALLS_OUT.search(body):
        return None
    return bound.group(1)


def main():
    root = project_root()
    faults = 0
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines = text.split("\n")
        code = without_comments_and_texts(text)
        for match in FOR.finditer(code):
            number = code.count("\n", 0, match.start()) + 1
            walked = range_of(code, match.end() - 1)
            if walked is None:
                listed = counted_walk_calling_out(code, match.end() - 1)
                if listed:
                    print(f"{path}:{number}: walks {listed} by index while calling out; walk the list itself, "
                          f"or through the walk that keeps its own rule")
                    faults += 1
                continue
            if not re.search(r"(\.|->)\s*(items|mutableItems)\s*\(\s*\)$", walked):
                continue
            if MARK in lines[number - 1]:
                continue
            print(f"{path}:{number}: walks {' '.join(walked.split())} in place; "
                  f"walk the list itself, or mark a walk that calls nothing with '{MARK}'")
            faults += 1
    if faults:
        print(f"{faults} walk(s) that lose their place or hold no list")
        return 1
    print("every walk holds what it walks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
