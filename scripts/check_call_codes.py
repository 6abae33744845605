#!/usr/bin/env python3
"""Checks the numbered codes between our own objects.

    scripts/check_call_codes.py ROOT
    scripts/check_call_codes.py --files FILE [FILE ...]

Fails (exit code 1, one line per finding) when
- one number carries two names among the code constants of one protocol, or one code
  name is defined in two places; or
- the body of a numbered call-back (Call, OnCallBack or CallHere with a void* argument)
  reinterpret_casts to a pointer, or a caller reinterpret_casts the answer of a call with
  a named code outside the host protocol to a pointer: an argument or answer cast back to
  one of our classes ties sender and receiver by nothing but the number, so such a call
  wants a typed interface. Packing a pointer into the pointer-sized answer
  (reinterpret_cast<intptr_t>) is the protocol's own and passes.

A code constant is an integer constant that the code uses as a code: the first argument
of a numbered call or message (Call, CallHere, OnCallBack, CallParent, SendMessage,
PostMessage), a case label inside a numbered call-back or a message handler (OnMessage),
or compared with a variable named code or message; every constant of the hostcode and
debugcode namespaces is one too. The protocols may reuse each other's numbers, as their
receivers never share a switch: the script run time's host and debugger codes, the
window messages (std::uint32_t kMsg...), and the call-back codes of our windows and
record runs.

ROOT is scanned for .h and .cpp files; tests, fuzz targets, benchmarks and build folders
are left out, as they answer codes to imitate the program. --files checks exactly the
files given, whatever their names (the refusal tests' fixtures).
"""

import os
import re
import sys
from collections import defaultdict

SKIPPED_FOLDERS = {"tests", "fuzz", "bench", ".git"}
CALLBACK_NAMES = ("Call", "OnCallBack", "CallHere")
HANDLER_NAMES = CALLBACK_NAMES + ("OnMessage",)
CALLERS = r"(?:Call|CallHere|OnCallBack|CallParent|SendMessage|PostMessage)"
NAME = r"((?:[A-Za-z_]\w*::)*k[A-Z]\w*)"

DEFINITION = re.compile(
    r"\bconstexpr\s+(?:const\s+)?([\w:]+)\s+(k[A-Z]\w*)\s*(?:=\s*|\{\s*)(-?(?:0x[0-9A-Fa-f]+|\d+))[uUlL]*\s*\}?\s*;")
CALL_USE = re.compile(r"\b" + CALLERS + r"\s*\(\s*" + NAME + r"\s*[,)]")
COMPARED = re.compile(r"\b(?:code|message)\s*[!=]=\s*" + NAME + r"\b|\b" + NAME + r"\s*[!=]=\s*(?:code|message)\b")
POINTER_CAST = re.compile(r"\breinterpret_cast\s*<[^<>;]*\*\s*>")
ANSWER_CAST = re.compile(r"\breinterpret_cast\s*<[^<>;]*\*\s*>\s*\(\s*[\w\->.:()]*?\b" + r"(?:Call|CallHere|OnCallBack)"
                         + r"\s*\(\s*((?:[A-Za-z_]\w*::)*k[A-Z]\w*)\s*,")
CASE = re.compile(r"\bcase\s+" + NAME + r"\s*:")
FUNCTION = re.compile(r"\b(?:\w+::)*(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?\{")
SCOPE = re.compile(r"\b(?:namespace|class|struct)\s+(?:[A-Z_]+_API\s+)?(\w+)\s*(?:final\s*)?(?::[^;{}()]*)?\{")


def blank_comments_and_literals(text):
    """The text with comments, string and character literals blanked out (newlines kept),
    so that braces and names in them count for nothing and offsets stay line-true."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i)
            delimiter = text[i + 2:k]
            j = text.find(")" + delimiter + '"', k)
            j = n if j < 0 else j + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def body_end(text, open_brace):
    depth = 0
    for i in range(open_brace, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def scopes_at(text):
    """(start, end, name) of each namespace, class and struct block."""
    blocks = []
    for match in SCOPE.finditer(text):
        start = match.end() - 1
        blocks.append((start, body_end(text, start), match.group(1)))
    return blocks


def handler_bodies(text, names):
    """(name, parameters, start, end) of each function body named in names."""
    bodies = []
    for match in FUNCTION.finditer(text):
        if match.group(1) in names:
            start = match.end() - 1
            bodies.append((match.group(1), match.group(2), start, body_end(text, start)))
    return bodies


def protocol_of(type_name, name, scope):
    if scope in ("hostcode", "debugcode"):
        return "host"
    if name.startswith("kMsg") and "uint32" in type_name:
        return "message"
    return "call-back"


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_FOLDERS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(folder, name)


def check(paths, shown):
    definitions = defaultdict(list)  # (scope, name) -> [(value, protocol, place)]
    used = set()  # qualified as written: "shellcmd::kNext", "kListEditId"
    findings = []
    for path in paths:
        with open(path, encoding="latin-1") as source:
            text = blank_comments_and_literals(source.read())
        place = shown(path)
        blocks = scopes_at(text)
        for match in DEFINITION.finditer(text):
            type_name, name, value = match.groups()
            inside = [b for b in blocks if b[0] < match.start() < b[1]]
            scope = inside[-1][2] if inside else ""
            definitions[(scope, name)].append((int(value, 0), protocol_of(type_name, name, scope),
                                               f"{place}:{line_of(text, match.start())}"))
            if scope in ("hostcode", "debugcode"):
                used.add(f"{scope}::{name}")
        for pattern in (CALL_USE, COMPARED):
            for match in pattern.finditer(text):
                used.update(g for g in match.groups() if g)
        for name, parameters, start, end in handler_bodies(text, HANDLER_NAMES):
            body = text[start:end]
            used.update(CASE.findall(body))
            if name in CALLBACK_NAMES and re.search(r"void\s*\*", parameters):
                for cast in POINTER_CAST.finditer(body):
                    findings.append(f"{place}:{line_of(text, start + cast.start())}: an argument cast back with "
                                    f"reinterpret_cast in the call-back {name}: give the call a typed interface")
        for cast in ANSWER_CAST.finditer(text):
            if not cast.group(1).startswith(("hostcode::", "debugcode::")):
                findings.append(f"{place}:{line_of(text, cast.start())}: the answer to {cast.group(1)} cast back with "
                                f"reinterpret_cast: give the call a typed interface")

    # A qualified use names the definitions of that scope; a bare one every definition of
    # the name.
    meant = set()
    for written in used:
        parts = written.split("::")
        name, qualifier = parts[-1], parts[-2] if len(parts) > 1 else None
        meant.update(key for key in definitions if key[1] == name and qualifier in (None, key[0]))
    by_number = defaultdict(set)  # (protocol, value) -> names
    for scope, name in sorted(meant):
        places = definitions[(scope, name)]
        shown_name = f"{scope}::{name}" if scope else name
        if len(places) > 1:
            findings.append(f"{shown_name}: one code defined in several places: "
                            + ", ".join(where for _, _, where in places))
        for value, protocol, where in places:
            by_number[(protocol, value)].add((shown_name, where))
    for (protocol, value), names in sorted(by_number.items()):
        if len({name for name, _ in names}) > 1:
            findings.append(f"{protocol} code {value} has several names: "
                            + ", ".join(f"{name} ({where})" for name, where in sorted(names)))
    return findings


def main(argv):
    if len(argv) >= 2 and argv[0] == "--files":
        paths = argv[1:]
        findings = check(paths, lambda path: path)
    elif len(argv) == 1 and os.path.isdir(argv[0]):
        root = os.path.abspath(argv[0])
        findings = check(list(source_files(root)), lambda path: os.path.relpath(path, root))
    else:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    for line in findings:
        print(line)
    if findings:
        print(f"{len(findings)} finding(s) in the numbered codes", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
