#!/usr/bin/env python3
"""Counts the member functions a class declares, with those of all its bases.

    scripts/count_members.py [--qt] HEADER CLASS [CLASS ...]

The header is parsed by clang (its AST as JSON) with the source root as include
path. Headers of the windows need Qt: --qt adds the flags of
`pkg-config --cflags Qt6Widgets` (as system includes), and COUNT_MEMBERS_CXXFLAGS
adds any further flags (split on blanks, e.g. "-isystem /opt/x -DFOO").

A member function is every method, constructor, destructor and operator the class
declares itself (nothing the compiler adds). Bases are followed to the end and each
base is counted once, also when it is reached on two paths. Only classes declared in
files under the source root are counted: a base from outside (Qt's QWidget, the
standard library) is named after the count but adds nothing to it, since its members
are not ours to split. Prints one line per class: its own count, the count with its
bases, the bases with their own counts, and the bases from outside the tree.
"""

import json
import os
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
METHOD_KINDS = {"CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl", "CXXConversionDecl"}


def qt_flags():
    """The Qt 6 Widgets compile flags, with each -I turned into -isystem so that
    Qt's own headers raise no warnings and are read as the compiler would."""
    out = subprocess.run(["pkg-config", "--cflags", "Qt6Widgets"],
                         check=True, capture_output=True, text=True).stdout
    flags = []
    for flag in shlex.split(out):
        if flag.startswith("-I"):
            flags += ["-isystem", flag[2:]]
        else:
            flags.append(flag)
    return flags


def dump_records(header, extra_flags):
    """All class definitions of the translation unit of the header, by plain name."""
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as unit:
        unit.write('#include "%s"\n' % header)
        path = unit.name
    try:
        out = subprocess.run(
            ["clang++", "-std=c++20", "-fsyntax-only", "-fPIC", "-I", ROOT] + extra_flags
            + ["-Xclang", "-ast-dump=json", path],
            check=True, capture_output=True).stdout
    finally:
        os.unlink(path)
    tree = json.loads(out)
    files = record_files(tree)
    records = {}

    def walk(node, scope):
        kind = node.get("kind")
        if kind in ("NamespaceDecl", "LinkageSpecDecl", "TranslationUnitDecl"):
            inner_scope = scope + [node["name"]] if kind == "NamespaceDecl" and "name" in node else scope
            for child in node.get("inner", []):
                walk(child, inner_scope)
        elif kind == "CXXRecordDecl" and node.get("completeDefinition") and "name" in node:
            name = "::".join(scope + [node["name"]])
            if name not in records:
                node["_file"] = files.get(node.get("id"), "")
                records[name] = node
            for child in node.get("inner", []):
                walk(child, scope + [node["name"]])

    walk(tree, [])
    return records


def record_files(tree):
    """The file each class definition is written in, by node id.

    clang's JSON names a location's file only where it differs from the location
    written before, so the file of a node is the last one named up to and with its
    own location: the dump is walked in the order it was written."""
    files = {}
    current = ""
    stack = [tree]
    while stack:
        item = stack.pop()
        if isinstance(item, dict):
            if item.get("kind") == "CXXRecordDecl" and "id" in item:
                # The record's own location comes first; resolve it now.
                loc = item.get("loc", {})
                for part in (loc.get("spellingLoc"), loc.get("expansionLoc"), loc):
                    if isinstance(part, dict) and "file" in part:
                        current = part["file"]
                files[item["id"]] = current
            elif "file" in item:
                current = item["file"]
            # An "includedFrom" names the file that included this one, not where the
            # following nodes are written.
            stack.extend(reversed([v for k, v in item.items() if k != "includedFrom"]))
        elif isinstance(item, list):
            stack.extend(reversed(item))
    return files


def in_tree(record):
    path = record.get("_file", "")
    if not path:
        return True
    return os.path.abspath(os.path.join(ROOT, path)).startswith(ROOT + os.sep)


def own_methods(record):
    return [c for c in record.get("inner", []) if c.get("kind") in METHOD_KINDS and not c.get("isImplicit")]


def base_names(record):
    names = []
    for base in record.get("bases", []):
        qual = base["type"]["qualType"]
        names.append(qual.replace("class ", "").replace("struct ", "").strip())
    return names


def count(records, name):
    seen = []

    def visit(n):
        if n in seen or n not in records:
            return
        seen.append(n)
        for b in base_names(records[n]):
            visit(b)

    visit(name)
    own = {n: len(own_methods(records[n])) for n in seen if n == name or in_tree(records[n])}
    outside = {n: len(own_methods(records[n])) for n in seen if n not in own}
    return own, sum(own.values()), outside


def main(argv):
    argv = list(argv)
    extra = shlex.split(os.environ.get("COUNT_MEMBERS_CXXFLAGS", ""))
    if len(argv) > 1 and argv[1] == "--qt":
        extra = qt_flags() + extra
        del argv[1]
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    records = dump_records(argv[1], extra)
    status = 0
    for name in argv[2:]:
        if name not in records:
            print("%s: not defined by %s" % (name, argv[1]), file=sys.stderr)
            status = 1
            continue
        own, total, outside = count(records, name)
        bases = ", ".join("%s %d" % (n, c) for n, c in own.items() if n != name)
        line = "%s: own %d, with bases %d%s" % (name, own[name], total, (" (" + bases + ")") if bases else "")
        if outside:
            line += "; not counted, outside the tree: " + ", ".join("%s %d" % (n, c) for n, c in outside.items())
        print(line)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
