#!/usr/bin/env python3
"""Fails when a project source removes at a search's result without knowing it found one.

A search for an element (`indexOf`, `lastIndexOf`, `getChildIndex`) gives -1 when the
element is not there, and `splice(-1, 1)` takes out the list's last element: a callback
that took the element out first makes the engine remove another one. A removal by a found
index either looks at the index first (`if (at < 0) return;`) or removes the element
itself (`remove(x)`, which removes what it finds and nothing else). An iterator search
(`std::find`) handed straight to `erase` erases past the end when it finds nothing.

Names each removal (`splice`, `removeAt`, `removeChildAt`, `erase`, `swapAndPop`) whose
first argument is a search, or a variable the nearest assignment before it took from a
search (an iterator search too, for `erase`) with no comparison of that variable in between, as file:line, and exits 1.
A script's own negative positions keep their meaning: only the engine's searches are
looked at. Usage: removal_check.py [root]
"""
import os
import re
import sys

from source_tree import bracket_depths, project_root, sources, statement_end, without_comments_and_texts

SEARCH = r"\b(?:indexOf|lastIndexOf|getChildIndex)\s*\("
ITERATOR_SEARCH = r"\b(?:find|find_if)\s*\("
REMOVAL = re.compile(r"\b(splice|removeAt|removeChildAt|erase|swapAndPop)\s*\(")
ASSIGNED = re.compile(r"\b([A-Za-z_]\w*)\s*=(?!=)")


def first_argument(code, start):
    """The first argument of the call whose '(' is at start."""
    for j, c, depth in bracket_depths(code, start):
        if (c in ")]}" and depth == 0) or (c == "," and depth == 1):
            return code[start + 1:j]
    return code[start + 1:]


def compared(name, code):
    """Whether the code compares the variable or tests it as a condition."""
    n = re.escape(name)
    return re.search(rf"\b{n}\s*(?:[<>]=?|[=!]=)|(?:[<>]=?|[=!]=)\s*{n}\b|\(\s*!?\s*{n}\s*\)", code) is not None


def unchecked_search(code, removal_at, argument, searches):
    """The variable of the argument taken from a search and not compared before the removal."""
    for name in sorted(set(re.findall(r"\b[A-Za-z_]\w*\b", argument))):
        latest = None
        for match in ASSIGNED.finditer(code, 0, removal_at):
            if match.group(1) == name:
                latest = match
        if latest is None:
            continue
        end = statement_end(code, latest.end())
        if end >= removal_at or not any(re.search(search, code[latest.end():end]) for search in searches):
            continue
        # An assignment in parentheses may be compared where it closes: `(at = find(x)) != npos`.
        if code[end] == ")" and re.match(r"\)\s*(?:[<>]=?|[=!]=)", code[end:]):
            continue
        if not compared(name, code[end:removal_at]):
            return name
    return None


def main():
    root = project_root()
    faults = 0
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            code = without_comments_and_texts(f.read())
        for match in REMOVAL.finditer(code):
            argument = first_argument(code, match.end() - 1)
            number = code.count("\n", 0, match.start()) + 1
            removal = match.group(1)
            if re.search(SEARCH, argument):
                print(f"{path}:{number}: {removal} at a search's result, which names another element "
                      f"when it finds none; remove the element itself, or look at the result first")
                faults += 1
            elif removal == "erase" and re.search(ITERATOR_SEARCH, argument):
                print(f"{path}:{number}: erase at a search's result, which is past the end when it finds "
                      f"none; look at the result first")
                faults += 1
            elif name := unchecked_search(code, match.start(), argument,
                                          (SEARCH, ITERATOR_SEARCH) if removal == "erase" else (SEARCH,)):
                print(f"{path}:{number}: {removal} at '{name}', a search's result never compared; "
                      f"remove the element itself, or look at the result first")
                faults += 1
    if faults:
        print(f"{faults} removal(s) at a search's result")
        return 1
    print("every removal at a search's result removes what it found")
    return 0


if __name__ == "__main__":
    sys.exit(main())
