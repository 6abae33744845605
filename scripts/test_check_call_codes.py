#!/usr/bin/env python3
"""Proves scripts/check_call_codes.py by its refusals: run over the small fixtures in
scripts/fixtures/call_codes, it refuses each bad one and names every fault by its line,
and lets the allowed one pass.

    scripts/test_check_call_codes.py
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures", "call_codes")

# (fixture, expected exit code, texts the output must contain)
CASES = [
    ("two_names.h.in", 1, ["call-back code 2050 has several names: designer::kCallNewRow", "kListNewRow"]),
    ("cast_back.cpp.in", 1, ["cast_back.cpp.in:11: an argument cast back with reinterpret_cast in the call-back Call",
                             "cast_back.cpp.in:18: the answer to kCallParentWindow cast back"]),
    ("allowed.cpp.in", 0, []),
]


def main():
    failures = []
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
