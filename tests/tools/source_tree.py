"""What the source checks share: the project's sources below its layered folders, read as
code with comments and string literals blanked."""
import os
import re
import sys

LAYERED = ["runtime", "platform", "vexel", "vxanimate", "source"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")


def project_root():
    """The tree a check reads: its first argument, or this checkout."""
    return sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")


def sources(root, tops=LAYERED):
    """Each source below the folders `tops`, as a path from the root, in a fixed order."""
    for top in tops:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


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


def bracket_depths(code, start):
    """Each (offset, character, depth) from start on, the depth counting the brackets open
    after the character: an opening bracket counts itself, a closing one no longer does."""
    depth = 0
    for j in range(start, len(code)):
        c = code[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        yield j, c, depth


def closing(code, start):
    """The offset just past the bracket that closes the one at start."""
    return next((j + 1 for j, c, depth in bracket_depths(code, start) if c in ")]}" and depth == 0), len(code))


def statement_end(code, start):
    """The end of the statement that starts at start: its ';' at the same depth."""
    for j, c, depth in bracket_depths(code, start):
        if (c in ")]}" and depth < 0) or (c == ";" and depth == 0):
            return j
    return len(code)
