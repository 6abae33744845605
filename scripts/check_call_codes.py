#!/usr/bin/env python3
"""Checks the numbered codes between our own objects.

    scripts/check_call_codes.py ROOT
    scripts/check_call_codes.py --files FILE [FILE ...]

Fails (exit code 1, one line per finding) when
- one number carries two names among the code constants of one protocol, or one code
  name is defined in two places; or
- a function or lambda casts one of its void* parameters to a typed pointer by any cast
  (static_cast, reinterpret_cast, std::bit_cast, a C-style cast or a functional cast
  through a pointer alias), or a caller casts the answer of a call with a named code
  outside the host protocol to a pointer: an argument or answer cast back to one of our
  classes ties sender and receiver by nothing but the number, so such a call wants a
  typed interface. A view of raw bytes (char, unsigned char, std::byte, std::uint8_t) is
  no such tie and passes, as does packing a pointer into the pointer-sized answer
  (reinterpret_cast<intptr_t>). The places where a script, a document, a C library or a
  protocol hands its objects untyped are named in UNTYPED_BY_PROTOCOL with the reason; a
  named place that casts no more is reported too, so the list stays true; or
- a heap object goes through a numbered call's void* argument (a new in the call, a
  variable made by new, a smart pointer's get() released once the call took it): whoever
  frees it knows its type only by the number (OWNED_BY_PROTOCOL names the exceptions); or
- a number that has a name is written bare where the name is in reach: a named integer
  constant of at least three digits, defined in the file or in a header of ours it
  includes (directly or not), written as a number in a case label, a comparison, the
  first argument of a numbered call or as the command of a table row ({number, ...}),
  written in decimal (hexadecimal numbers are characters and masks). The named numbers
  are those of the code namespaces and those named as commands, calls, events, messages,
  formats, notifications or requests; all such names of a top-level folder's headers are
  in reach in that folder. Files and numbers that number something else are named in
  NUMBERED_BY_OTHERS with the reason.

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

# (file, function) -> why its void* parameter is cast to a typed pointer there.
UNTYPED_BY_PROTOCOL = {
    ("Dvrun/services/handlers_database.cpp", "lambda"):
        "the script's handle table keeps the objects behind its numbered handles untyped",
    ("Dvrun/services/handlers_files.cpp", "lambda"):
        "the script's handle table keeps the objects behind its numbered handles untyped",
    ("Dvrun/tasks/handlers_counters.cpp", "lambda"):
        "the script's handle table keeps the objects behind its numbered handles untyped",
    ("console_io/console_io.cpp", "Call"):
        "the script run time's host codes hand their arguments untyped",
    ("debugger/core/debug_session.cpp", "Marshalled"):
        "the debugger codes of the script run time hand script addresses untyped",
    ("debugger/core/debug_session.cpp", "Carry"):
        "the debugger codes of the script run time hand script addresses untyped",
    ("table_server/inline_action.h", "lambda"):
        "type erasure of the stored callable: the template itself put it there",
    # Still to be given typed interfaces; named here so that nothing new joins them.
    ("Qvt/app/maintenance/lookups/chosen_records.cpp", "Call"):
        "not yet typed: a chosen record and the ended maintenance reach the caller untyped",
    ("Qvt/app/qvt_verw_modes.cpp", "Call"):
        "not yet typed: a chosen record and the ended maintenance reach the caller untyped",
    ("Qvt/app/qvt_verw_bildschirm.cpp", "Call"):
        "not yet typed: a chosen record reaches the screen run's maintenance untyped",
    ("Qvt/windows/reports/browser/report_aendern.cpp", "CreateProgressWindow"):
        "not yet typed: the window to place over crosses the Qt-free run layer untyped",
    ("Qvt/windows/reports/progress_window.cpp", "MakeProgressWindow"):
        "not yet typed: the window to place over crosses the Qt-free run layer untyped",
}
# (file, function) -> why a heap object goes through a void* argument there.
OWNED_BY_PROTOCOL = {
    ("Dvrun/services/std_stream.cpp", "InputRequest"):
        "the script run time's input host code hands the console the event that wakes the waiting script",
    # Still to be given typed interfaces; named here so that nothing new joins them.
    ("Qvt/app/maintenance/caller/caller_link.cpp", "HandResultToCaller"):
        "not yet typed: the record chosen in a maintenance goes to its caller untyped",
    ("Qvt/windows/reports/info_box_dialog.cpp", "accept"):
        "not yet typed: the record chosen in the list goes to the maintenance untyped",
    ("Qvt/windows/reports/info_list_window.cpp", "ChooseSelectedRows"):
        "not yet typed: the records chosen in the list go to their owner untyped",
}
BYTE_VIEW = re.compile(r"^(?:const\s+)?(?:(?:un)?signed\s+char|char|std::byte|(?:std::)?u?int8_t|void)"
                       r"\s*(?:const\s*)?\*$")
BARE_SMALLEST = 100
# The named numbers that are codes whatever the check sees of their use: commands, call-back
# and event codes, messages and notifications, and those of the code namespaces.
CODE_NAME = re.compile(r"k(?:Cmd|Command|Call|Event|Msg|Format|Notify|Request)[A-Z0-9]")
# Files, or (file, number), whose numbers mean something else than the name in reach.
NUMBERED_BY_OTHERS = {
    ("Qvt/keys/default_key_table.cpp", None): "the built-in command table lists every command by its number, as "
                                              "the stored table does",
    ("Qvt/dialogs/out_file_dialog.cpp", 1000): "the output targets' own numbers, not the window list's commands",
}
COMMAND_NAME = re.compile(r"k(?:Cmd|Command|Format)[A-Z0-9]")
COMMAND_SCOPES = {"shellcmd"}
CODE_SCOPES = {"shellcmd", "hostcode", "debugcode", "verwreq", "verwlines", "mainframe"}
CALLBACK_NAMES = ("Call", "OnCallBack", "CallHere")
HANDLER_NAMES = CALLBACK_NAMES + ("OnMessage",)
CALLERS = r"(?:Call|CallHere|OnCallBack|CallParent|SendMessage|PostMessage)"
NAME = r"((?:[A-Za-z_]\w*::)*k[A-Z]\w*)"

DEFINITION = re.compile(
    r"\bconstexpr\s+(?:const\s+)?([\w:]+)\s+(k[A-Z]\w*)\s*(?:=\s*|\{\s*)(-?(?:0x[0-9A-Fa-f]+|\d+))[uUlL]*\s*\}?\s*;")
CALL_USE = re.compile(r"\b" + CALLERS + r"\s*\(\s*" + NAME + r"\s*[,)]")
COMPARED = re.compile(r"\b(?:code|message)\s*[!=]=\s*" + NAME + r"\b|\b" + NAME + r"\s*[!=]=\s*(?:code|message)\b")
ANY_FUNCTION = re.compile(r"\b(?:\w+::)*(~?\w+)\s*\(((?:[^()]|\([^()]*\))*)\)\s*(?:const\s*)?(?:noexcept\s*)?"
                          r"(?:override\s*)?(?:final\s*)?(?:->\s*[\w:<>*& ]+?\s*)?\{")
LAMBDA = re.compile(r"\]\s*\(([^()]*)\)\s*(?:mutable\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>*& ]+?\s*)?\{")
VOID_PARAMETER = re.compile(r"\bvoid\s*(?:const\s*)?\*\s*(?:const\s+)?(\w+)\s*(?=[,=]|$)")
POINTER_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*[^;=]*\*\s*;|\btypedef\s+[^;]*?\*\s*(\w+)\s*;")
ANSWER_CAST = re.compile(r"(?:\b(?:reinterpret_cast|std::bit_cast|bit_cast)\s*<[^<>;]*\*\s*>"
                         r"|\(\s*(?:const\s+)?[\w:]+\s*\*+\s*\))"
                         r"\s*\(?\s*[\w\->.:()]*?\b(?:Call|CallHere|OnCallBack)"
                         r"\s*\(\s*((?:[A-Za-z_]\w*::)*k[A-Z]\w*)\s*,")
NUMBER = r"(?<![\w.])(-?\d+)[uUlL]*(?![\w.])"
BARE_USES = [re.compile(p) for p in (
    r"\bcase\s+" + NUMBER + r"\s*:",
    r"[!=]=\s*" + NUMBER + r"(?!\s*[-+*/%])",
    r"(?<![-+*/%]\s)" + NUMBER + r"\s*[!=]=",
    r"\b" + CALLERS + r"\s*\(\s*" + NUMBER + r"\s*[,)]",
    r"\{\s*" + NUMBER + r"\s*,")]
STATEMENTS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"}
NUMBERED_CALL = re.compile(r"\b" + CALLERS + r"\s*\(\s*[\w:]+\s*,((?:[^();]|\((?:[^();]|\([^();]*\))*\))*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
CASE = re.compile(r"\bcase\s+" + NAME + r"\s*:")
FUNCTION = re.compile(r"\b(?:\w+::)*(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?\{")
SCOPE = re.compile(r"\b(?:namespace|class|struct)\s+(?:[A-Z_]+_API\s+)?(\w+)\s*(?:final\s*)?(?::[^;{}()]*)?\{")


LEXEMES = re.compile(r"//[^\n]*|/\*.*?(?:\*/|\Z)|(?<![\w])R\"([^(\s]*)\(.*?(?:\)\1\"|\Z)"
                     r"|\"(?:\\.|[^\"\\\n])*\"?|(?<![A-Za-z0-9])'(?:\\.|[^'\\\n])*'?", re.S)


def blank_lexeme(match):
    lexeme = match.group(0)
    if lexeme[0] in "\"'" and len(lexeme) >= 2 and lexeme[-1] == lexeme[0]:
        return lexeme[0] + " " * (len(lexeme) - 2) + lexeme[0]
    return re.sub(r"[^\n]", " ", lexeme)


def blank_comments_and_literals(text):
    """The text with comments, string and character literals blanked out (newlines kept),
    so that braces and names in them count for nothing and offsets stay line-true."""
    return LEXEMES.sub(blank_lexeme, text)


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


def argument_casts(text, aliases):
    """(offset, function, parameter, cast) of each void* parameter cast to a typed pointer."""
    found = []
    heads = [(m, m.group(1), m.group(2)) for m in ANY_FUNCTION.finditer(text) if m.group(1) not in STATEMENTS]
    heads += [(m, "lambda", m.group(1)) for m in LAMBDA.finditer(text)]
    for match, function, parameters in heads:
        names = VOID_PARAMETER.findall(parameters)
        if not names:
            continue
        start = match.end() - 1
        body = text[start:body_end(text, start)]
        for name in names:
            argument = r"\(\s*" + name + r"\s*\)"
            kinds = [r"\b(?:static_cast|reinterpret_cast|std::bit_cast|bit_cast)\s*<\s*([^<>;]*?)\s*>\s*" + argument,
                     r"\(\s*((?:const\s+)?[\w:]+(?:\s*<[^<>;()]*>)?\s*(?:const\s*)?\*+)\s*\)\s*\(?\s*" + name + r"\b"]
            if aliases:
                kinds.append(r"(?<![\w:.>])(" + "|".join(sorted(aliases)) + r")\s*[({]\s*" + name + r"\s*[)}]")
            for kind in kinds:
                for cast in re.finditer(kind, body):
                    target = cast.group(1).strip()
                    if target in aliases or (target.endswith("*") and not BYTE_VIEW.match(target)):
                        found.append((start + cast.start(), function, name, cast.group(0)))
    return found


def ownership_handovers(text):
    """(offset, function, what) of each heap object handed through a numbered call's
    untyped argument: a new written into the call, a variable made by new, or a smart
    pointer's get() let go of when the call took it."""
    found = []
    for match in ANY_FUNCTION.finditer(text):
        if match.group(1) in STATEMENTS:
            continue
        start = match.end() - 1
        body = text[start:body_end(text, start)]
        made = set(re.findall(r"\b(\w+)\s*(?:=|\{|\()\s*new\b", body))
        for call in NUMBERED_CALL.finditer(body):
            arguments = call.group(1)
            held = [name for name in re.findall(r"\b(\w+)\.get\s*\(\s*\)", arguments)
                    if re.search(r"\b" + name + r"\.release\s*\(", body)]
            passed = [name for name in re.findall(r"(?<![.\->:\w])(\w+)\b(?!\s*[.(\[])", arguments) if name in made]
            if re.search(r"\bnew\b", arguments) or held or passed:
                found.append((start + call.start(), match.group(1), call.group(0)))
    return found


def included_closure(path, root, includes):
    """Our files that path includes, directly or not (names relative to root)."""
    seen, todo = set(), [path]
    while todo:
        for name in includes.get(todo.pop(), []):
            full = os.path.join(root, name)
            if full in includes and full not in seen:
                seen.add(full)
                todo.append(full)
    return seen


def check(paths, shown, root=None):
    definitions = defaultdict(list)  # (scope, name) -> [(value, protocol, place)]
    used = set()  # qualified as written: "shellcmd::kNext", "kListEditId"
    findings = []
    texts = {}
    includes = {}  # path -> the names its #include "..." lines give
    allowed_seen = set()
    commands = defaultdict(list)  # top-level folder -> [(value, name, place)]
    named_in = defaultdict(dict)  # path -> value -> name, the named numbers a file defines
    for path in paths:
        with open(path, encoding="latin-1") as source:
            raw = source.read()
        text = blank_comments_and_literals(raw)
        includes[path] = INCLUDE.findall(raw)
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
            if COMMAND_NAME.match(name) or scope in COMMAND_SCOPES:
                commands[place.split(os.sep)[0]].append((int(value, 0), f"{scope}::{name}" if scope else name,
                                                         f"{place}:{line_of(text, match.start())}"))
            if abs(int(value, 0)) >= BARE_SMALLEST and (CODE_NAME.match(name) or scope in CODE_SCOPES):
                named_in[path].setdefault(int(value, 0), f"{scope}::{name}" if scope else name)
        for pattern in (CALL_USE, COMPARED):
            for match in pattern.finditer(text):
                used.update(g for g in match.groups() if g)
        texts[path] = text
        for name, parameters, start, end in handler_bodies(text, HANDLER_NAMES):
            used.update(CASE.findall(text[start:end]))
        aliases = {a or b for a, b in POINTER_ALIAS.findall(text)}
        for offset, function, parameter, cast in argument_casts(text, aliases):
            if (place, function) in UNTYPED_BY_PROTOCOL:
                allowed_seen.add((place, function))
                continue
            findings.append(f"{place}:{line_of(text, offset)}: the void* argument {parameter} cast back with "
                            f"'{cast}' in {function}: give the call a typed interface")
        for offset, function, call in ownership_handovers(text):
            if (place, function) in OWNED_BY_PROTOCOL:
                allowed_seen.add((place, function))
                continue
            findings.append(f"{place}:{line_of(text, offset)}: a heap object handed through a void* argument in "
                            f"{function} ('{' '.join(call.split())}'): give the call a typed interface")
        for cast in ANSWER_CAST.finditer(text):
            if not cast.group(1).startswith(("hostcode::", "debugcode::")):
                findings.append(f"{place}:{line_of(text, cast.start())}: the answer to {cast.group(1)} cast back to "
                                f"a pointer: give the call a typed interface")

    if root is not None:
        for (place, function), reason in sorted({**UNTYPED_BY_PROTOCOL, **OWNED_BY_PROTOCOL}.items()):
            if (place, function) not in allowed_seen and os.path.exists(os.path.join(root, place)):
                findings.append(f"{place}: {function} hands and casts no void* argument any more: take it "
                                f"off the check's lists")
    by_top = defaultdict(dict)  # top-level folder -> value -> name, from its headers
    for path in sorted(named_in):
        if path.endswith(".h"):
            for value, name in named_in[path].items():
                by_top[shown(path).split(os.sep)[0]].setdefault(value, name)
    for path, text in texts.items():
        in_reach = {}
        for header in [path] + sorted(included_closure(path, root or "", includes)):
            for value, name in named_in.get(header, {}).items():
                in_reach.setdefault(value, name)
        for value, name in by_top.get(shown(path).split(os.sep)[0], {}).items():
            in_reach.setdefault(value, name)
        if not in_reach:
            continue
        reported = set()
        for pattern in BARE_USES:
            for bare in pattern.finditer(text):
                value = int(bare.group(1))
                line = line_of(text, bare.start())
                if value not in in_reach or (line, value) in reported:
                    continue
                reported.add((line, value))
                if (shown(path), None) in NUMBERED_BY_OTHERS or (shown(path), value) in NUMBERED_BY_OTHERS:
                    continue
                findings.append(f"{shown(path)}:{line}: {bare.group(1)} written bare: it is {in_reach[value]}")

    # The commands of one program (a top-level folder): one name for each number, one
    # place for each name.
    for top, rows in sorted(commands.items()):
        names_of, places_of = defaultdict(set), defaultdict(set)
        for value, name, where in rows:
            names_of[value].add(name)
            places_of[name].add(where)
        for value, names in sorted(names_of.items()):
            if len(names) > 1:
                findings.append(f"command {value} of {top} has several names: " + ", ".join(
                    f"{name} ({', '.join(sorted(places_of[name]))})" for name in sorted(names)))
        for name, places in sorted(places_of.items()):
            if len(places) > 1:
                findings.append(f"{name}: one command of {top} defined in several places: " + ", ".join(sorted(places)))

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
        findings = check(list(source_files(root)), lambda path: os.path.relpath(path, root), root)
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
