#!/usr/bin/env python3
"""Proves scripts/check_call_codes.py by its refusals: run over the small fixtures in
scripts/fixtures/call_codes, it refuses each bad one and names every fault by its line,
and lets the allowed one pass; run over a copy of the tree with one fault of each kind
planted, it names every one of them.

    scripts/test_check_call_codes.py
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures", "call_codes")

# (fixture, expected exit code, texts the output must contain)
CASES = [
    ("two_names.h.in", 1, ["call-back code 2050 has several names: designer::kCallNewRow", "kListNewRow"]),
    ("cast_back.cpp.in", 1, ["cast_back.cpp.in:11: the void* argument first cast back with 'reinterpret_cast<Window*>(first)' in Call",
                             "cast_back.cpp.in:18: the answer to kCallParentWindow cast back to a pointer"]),
    ("allowed.cpp.in", 0, []),
]


ROOT = os.path.dirname(HERE)

# Planted into the copy: file -> text. Each fault's line carries "planted:<kind>".
PLANTED_FILES = {
    "Qvt/planted_codes.h": """#pragma once
inline constexpr int kCmdPlantedCopy = 57634;  // a second name of kCmdEditCopy
""",
    "Qvt/planted_calls.cpp": """#include <bit>
#include <cstdint>
#include "Qvtcom/base/callmeback.h"
class Window;
using WindowPointer = Window*;
void Show(Window*);
class Planted : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void* second) override {
    if (code == 1) Show(static_cast<Window*>(first));  // planted:static_cast
    if (code == 2) Show(reinterpret_cast<Window*>(second));  // planted:reinterpret_cast
    if (code == 3) Show((Window*)first);  // planted:c-style
    if (code == 4) Show(WindowPointer(first));  // planted:functional
    if (code == 5) Show(std::bit_cast<Window*>(first));  // planted:bit_cast
    if (code == 57634) return 1;  // planted:bare-comparison
    return 0;
  }
};
auto kLater = [](void* later) { Show(static_cast<Window*>(later)); };  // planted:lambda
void Hand(CallMeBack& owner) {
  owner.Call(4122, nullptr, nullptr);  // planted:bare-call
  owner.Call(kEventPlanted, new std::int64_t(1), nullptr);  // planted:new-in-call
  auto* link = new std::int64_t(2);
  owner.Call(kEventPlanted, link, nullptr);  // planted:new-variable
}
Window* Parent(CallMeBack& owner) {
  return (Window*)owner.Call(kCallPlanted, nullptr, nullptr);  // planted:answer
}
""",
}
# Changed in the copy: file -> (text, replacement, kind), the first occurrence only.
PLANTED_CHANGES = {
    "Qvt/mainframe/main_menu.cpp": ("{kCmdEditCut,", "{57635,", "bare-table-row"),
    "Qvt/app/maintenance/records/entry_fields.cpp": ("case shellcmd::kOk:", "case 163:", "bare-case"),
}
# Emptied in the copy: an allowed place that casts no more.
PLANTED_EMPTY = "console_io/console_io.cpp"


def copy_sources(target):
    """The sources the check reads, and nothing else (no build folders)."""
    checker = [sys.executable, "-c", "import sys; sys.path.insert(0, sys.argv[1]); import check_call_codes as c; "
               "print('\\n'.join(c.source_files(sys.argv[2])))", HERE, ROOT]
    for path in subprocess.run(checker, capture_output=True, text=True, check=True).stdout.split():
        copy = os.path.join(target, os.path.relpath(path, ROOT))
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copyfile(path, copy)


def planted_tree_failures():
    with tempfile.TemporaryDirectory() as target:
        copy_sources(target)
        expected = []  # (file, line, kind)
        for name, text in PLANTED_FILES.items():
            with open(os.path.join(target, name), "w", encoding="latin-1") as out:
                out.write(text)
            expected += [(name, n + 1, line.split("planted:")[1].strip())
                         for n, line in enumerate(text.splitlines()) if "planted:" in line]
        for name, (text, replacement, kind) in PLANTED_CHANGES.items():
            path = os.path.join(target, name)
            with open(path, encoding="latin-1") as source:
                content = source.read()
            if text not in content:
                return [f"{name} no longer holds '{text}': plant its fault elsewhere"]
            expected.append((name, content[:content.index(text)].count("\n") + 1, kind))
            with open(path, "w", encoding="latin-1") as out:
                out.write(content.replace(text, replacement, 1))
        with open(os.path.join(target, PLANTED_EMPTY), "w") as out:
            out.write("")
        run = subprocess.run([sys.executable, os.path.join(HERE, "check_call_codes.py"), target],
                             capture_output=True, text=True)
    output = run.stdout + run.stderr
    failures = [] if run.returncode == 1 else [f"planted tree: exit code {run.returncode}, not 1:\n{output}"]
    failures += [f"planted tree: the {kind} fault at {name}:{line} is not named:\n{output}"
                 for name, line, kind in expected if f"{name}:{line}:" not in output]
    if "command 57634 of Qvt has several names" not in output:
        failures.append(f"planted tree: the second name of 57634 is not named:\n{output}")
    if f"{PLANTED_EMPTY}: Call hands and casts no void* argument any more" not in output:
        failures.append(f"planted tree: the allowed place that casts no more is not named:\n{output}")
    return failures


def main():
    failures = planted_tree_failures()
    for fixture, expected_code, texts in CASES:
        run = subprocess.run([sys.executable, os.path.join(HERE, "check_call_codes.py"), "--files",
                              os.path.join(FIXTURES, fixture)], capture_output=True, text=True)
        output = run.stdout + run.stderr
        if run.returncode != expected_code:
            failures.append(f"{fixture}: exit code {run.returncode}, not {expected_code}:\n{output}")
        failures.extend(f"{fixture}: the output does not name '{text}':\n{output}" for text in texts
                        if text not in output)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
