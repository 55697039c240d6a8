#!/usr/bin/python3
"""Shows a public header to Doxygen as its doc comments: the headers keep plain // comments.

A // block above a declaration documents it; above a run of declarations (a getter and its
setter, say) it documents the whole run, which becomes a member group. A // after a
declaration documents that declaration, and so do the comment lines aligned under it. The
file's opening comment documents the first class the file defines, unless that has its own.
Section rulers (// --- ...) stay plain comments."""
import re
import sys

COMMENT = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
TRAILING = re.compile(r"^(\s*\S.*?[;,{}])(\s*)//(?!/)\s?(.*)$")
RULER = re.compile(r"^\s*//\s*---")
SCOPE = re.compile(r"^(class|struct|union|enum|namespace)\b")
CLASS = re.compile(r"^(class|struct)\s+\w+(\s+final)?(\s*:[^;]*)?\s*\{?\s*$")


def is_comment(line):
    return bool(COMMENT.match(line)) and not RULER.match(line)


def trailing(line):
    """The line with its trailing comment made a doc comment, and the comment's column (0:
    the line has none)."""
    m = TRAILING.match(line)
    if m and m.group(1).count('"') % 2 == 0:
        return m.group(1) + m.group(2) + "///< " + m.group(3), len(m.group(1)) + len(m.group(2))
    return line, 0


def main(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out = []
    opening = None  # the file's opening comment, until the first class takes it
    seen_code = False
    after_trailing = 0  # the column of the trailing // of the line before, if it had one
    i = 0
    while i < len(lines):
        line = lines[i]
        if is_comment(line) and after_trailing and len(COMMENT.match(line).group(1)) >= after_trailing:
            # A trailing comment going on under itself.
            out.append(COMMENT.sub(r"\1///< \2", line))
            i += 1
            continue
        after_trailing = 0
        if line.lstrip().startswith("#") and line.rstrip().endswith("\\"):
            # A macro's definition goes through as it is, continuation lines and all.
            while i < len(lines) and lines[i].rstrip().endswith("\\"):
                out.append(lines[i])
                i += 1
            continue
        if is_comment(line):
            block = []
            while i < len(lines) and is_comment(lines[i]):
                block.append(lines[i])
                i += 1
            if not seen_code:
                opening = [COMMENT.sub(r"\1/// \2", b).lstrip() for b in block]
                out.extend(block)
                continue
            # What the comment speaks for: the lines up to a blank line, another comment, a
            # label, a preprocessor line or the end of the scope.
            run = []
            depth = 0
            while i < len(lines):
                nxt = lines[i]
                stripped = nxt.strip()
                if depth == 0 and (not stripped or is_comment(nxt) or RULER.match(nxt) or stripped.startswith("}")
                                   or stripped.startswith("#") or stripped.endswith(":")):
                    break
                # A destructor after a constructor is not what the constructor's comment says.
                if depth == 0 and run and stripped.startswith("~"):
                    break
                opens = nxt.count("{") - nxt.count("}")
                run.append(nxt)
                i += 1
                # A class's body is read on its own: its members have comments of their own.
                if depth == 0 and opens > 0 and SCOPE.match(stripped):
                    break
                depth += opens
            if not run:
                out.extend(block)
                continue
            if CLASS.match(run[0].strip()):
                opening = None  # the class has its own
            run = split_names(run)
            indent = COMMENT.match(block[0]).group(1)
            declarations = sum(1 for r in run if depth_end(r))
            grouped = declarations > 1 and not CLASS.match(run[0].strip()) and (all_accessors(run) or one_family(run))
            if grouped:
                out.append(indent + "///@{")
            out.extend(COMMENT.sub(r"\1/// \2", b) for b in block)
            for r in run:
                converted, _ = trailing(r)
                out.append(converted)
            if grouped:
                out.append(indent + "///@}")
            continue
        stripped = line.strip()
        if stripped and not stripped.startswith("#") and not stripped.startswith("//"):
            seen_code = True
        if opening and CLASS.match(stripped):
            out.extend(opening)
            opening = None
        converted, after_trailing = trailing(line)
        out.append(converted)
        i += 1
    sys.stdout.write("\n".join(out))


NAME = re.compile(r"(~?\w+|operator\S+)\s*\(")


MULTI = re.compile(r"^(\s*)([\w:<>]+)\s+(\w+(?:\s*,\s*\w+)+)\s*;\s*$")


def split_names(run):
    """`std::string A, B;` (on one line or more) as one declaration per name, so that the
    comment above it reaches every name."""
    text = " ".join(line.strip() for line in run)
    m = MULTI.match(run[0][: len(run[0]) - len(run[0].lstrip())] + text)
    if not m:
        return run
    return [m.group(1) + m.group(2) + " " + name.strip() + ";" for name in m.group(3).split(",")]


def one_family(run):
    """Whether the operations of a run share a word of their names (GroupAdd, GroupDel)."""
    indent = len(run[0]) - len(run[0].lstrip())
    heads = [line for line in run if len(line) - len(line.lstrip()) == indent and not line.strip().startswith(("{", "}"))]
    names = [m.group(1) for m in (NAME.search(line.strip()) for line in heads) if m]
    if len(names) < 2:
        return False
    first = names[0]
    for size in range(len(first), 3, -1):
        for start in range(len(first) - size + 1):
            part = first[start:start + size]
            if all(part in name for name in names[1:]):
                return True
    return False


def all_accessors(run):
    """Whether a run of declarations is one property's or one family's (getters, setters, data
    and events), which a single comment documents; for other runs the comment documents only
    the first declaration, so that an undocumented operation beside it is seen as such."""
    for line in run:
        text = line.strip()
        if not text or text.startswith("{") or text.startswith("}") or not depth_end(line) and "(" not in text:
            continue
        m = NAME.search(text)
        if not m or text.startswith("using "):
            continue  # data: a field, an event or a type
        if text.endswith(";") and not re.search(r"\)\s*(const)?\s*(override)?\s*(=\s*\w+)?;$", text):
            continue  # a field whose type has parentheses (a std::function)
        name = m.group(1)
        if name.startswith(("Set", "Get", "Is", "Has")):
            continue
        if re.search(r"\w+\(\)\s*const\b", text) or re.search(r"\w+\(\)\s*\{\s*return\s+F\w+", text):
            continue  # a getter
        return False
    return True


def depth_end(line):
    s = line.rstrip()
    return s.endswith(";") or s.endswith("}")


if __name__ == "__main__":
    main(sys.argv[1])
