#!/usr/bin/env python3
"""Fails when a project source walks the vector inside an array or map with a range-for.

A range-for over `list->items()` or `list.items()` walks the storage in place: a body that
calls a script, a signal or a callback which pushes into the list, empties it or replaces
the field holding it leaves the walk on freed memory. A range-for over the array itself
(`for (const auto& x : *list)`) holds the list and hands out each element by value. A walk
reviewed to call nothing may stay, marked in its own line with `raw walk:` and why.
Prints each offending range-for as file:line and exits 1. Usage: walk_check.py [root]
"""
import os
import re
import sys

SCANNED = ["runtime", "platform", "vexel", "vxanimate", "source"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
FOR = re.compile(r"\bfor\s*\(")
MARK = "raw walk:"


def without_comments_and_texts(text):
    """The text with comments and string literals blanked, lines kept where they were."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' and text[i - 1:i] == "R" and (raw := re.match(r'"([^ ()\\]*)\(', text[i:])):
            end = text.find(")" + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n) if j < n and text[j] == c else j
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def range_of(code, start):
    """The range expression of the for whose '(' is at start, or None for a counted for."""
    depth, colon = 0, None
    for j in range(start, len(code)):
        c = code[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return code[colon + 1:j].strip() if colon is not None else None
        elif c == ";" and depth == 1:
            return None
        elif c == ":" and depth == 1 and colon is None:
            if code[j + 1:j + 2] == ":" or code[j - 1:j] == ":":
                continue
            colon = j
    return None


def sources(root):
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    faults = 0
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines = text.split("\n")
        code = without_comments_and_texts(text)
        for match in FOR.finditer(code):
            walked = range_of(code, match.end() - 1)
            if walked is None or not re.search(r"(\.|->)\s*items\s*\(\s*\)$", walked):
                continue
            number = code.count("\n", 0, match.start()) + 1
            if MARK in lines[number - 1]:
                continue
            print(f"{path}:{number}: walks {' '.join(walked.split())} in place; "
                  f"walk the list itself, or mark a walk that calls nothing with '{MARK}'")
            faults += 1
    if faults:
        print(f"{faults} walk(s) over a list's storage")
        return 1
    print("every walk holds what it walks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
