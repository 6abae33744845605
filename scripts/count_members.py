#!/usr/bin/env python3
"""Counts the member functions a class declares, with those of all its bases.

    scripts/count_members.py HEADER CLASS [CLASS ...]

The header is parsed by clang (its AST as JSON) with the source root as include
path; a member function is every method, constructor, destructor and operator the
class declares itself (nothing the compiler adds). Bases are followed to the end and
each base is counted once, also when it is reached on two paths. Prints one line per
class: its own count, the count with its bases, and the bases with their own counts.
"""

import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
METHOD_KINDS = {"CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl", "CXXConversionDecl"}


def dump_records(header):
    """All class definitions of the translation unit of the header, by plain name."""
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as unit:
        unit.write('#include "%s"\n' % header)
        path = unit.name
    try:
        out = subprocess.run(
            ["clang++", "-std=c++20", "-fsyntax-only", "-I", ROOT, "-Xclang", "-ast-dump=json", path],
            check=True, capture_output=True).stdout
    finally:
        os.unlink(path)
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
                records[name] = node
            for child in node.get("inner", []):
                walk(child, scope + [node["name"]])

    walk(json.loads(out), [])
    return records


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
    own = {n: len(own_methods(records[n])) for n in seen}
    return own, sum(own.values())


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    records = dump_records(argv[1])
    status = 0
    for name in argv[2:]:
        if name not in records:
            print("%s: not defined by %s" % (name, argv[1]), file=sys.stderr)
            status = 1
            continue
        own, total = count(records, name)
        bases = ", ".join("%s %d" % (n, c) for n, c in own.items() if n != name)
        print("%s: own %d, with bases %d%s" % (name, own[name], total, (" (" + bases + ")") if bases else ""))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
