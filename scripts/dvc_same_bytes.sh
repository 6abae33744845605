#!/usr/bin/env bash
# Compares what two builds of dvc write: every ".DX", listing and message text of the
# acceptance programs, the fuzz seeds, the examples and the bench sources, and of the
# generated sources of the compile bench, plain and with debug information (/D). Used
# before a change to the compiler is committed: the compiled bytes must not move.
# Usage: scripts/dvc_same_bytes.sh REFERENCE_BIN NEW_BIN [GENERATED_FOLDER]
#   REFERENCE_BIN and NEW_BIN are folders holding a dvc; GENERATED_FOLDER holds the
#   sources "dvc_vs_luac --write-only" leaves (its 2500a/s and 100000a/s cases are taken).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ref_bin=$(cd "$1" && pwd)
new_bin=$(cd "$2" && pwd)
generated=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/dvc_same_bytes.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Compiles one group of sources with both compilers, each in its own copy of the folder,
# with the given switches; every file the compile leaves and its output must agree.
compare_group() {
  local label=$1 switches=$2
  shift 2
  for side in ref new; do
    local bin=$ref_bin
    [[ $side == new ]] && bin=$new_bin
    rm -rf "$work/$side"
    mkdir -p "$work/$side"
    cp "$@" "$work/$side/"
    (
      cd "$work/$side"
      local names=()
      for source in "$@"; do names+=("$(basename "$source")"); done
      # shellcheck disable=SC2086
      "$bin/dvc" $switches "${names[@]}" >"$work/$side.out" 2>&1 || echo "[exit $?]" >>"$work/$side.out"
      rm -f "${names[@]}"
    )
  done
  if ! diff -r "$work/ref" "$work/new" >/dev/null || ! cmp -s "$work/ref.out" "$work/new.out"; then
    echo "DIFFERENT: $label ($switches)"
    diff -r "$work/ref" "$work/new" | head -5 || true
    diff "$work/ref.out" "$work/new.out" | head -5 || true
    failures=$((failures + 1))
  else
    checked=$((checked + 1))
  fi
}

failures=0
checked=0
# Operators of every level mixed, beside the shapes the other sources hold.
mkdir -p "$work/sources"
cat >"$work/sources/EXPRESSIONS.dv" <<'DURVO'
INT G1;
INT G2;
REAL R1;
STRING S1;
INT F(INT A, INT B) {
  INT C;
  INT D;
  C = A * B + C / 2 - A MOD 3;
  D = A + B * C - D / A MOD B + 1;
  IF (A < B && B > C || A == C) D = 1;
  IF (A <= B || B >= C && A != C) D = 2;
  D = A & B | C XOR D;
  D = A | B & C XOR D & A | B;
  D = -A + !B - +C;
  D = (A + B) * (C - D) / (A MOD (B + 1));
  D = A < B == C > D;
  IF (!(A < B) && !(C == D || A > B && C < D)) D = A * B * C * D + A + B + C;
  D = A - B - C - D;
  D = A / B / C;
  D = A || B && C || D && A;
  R1 = R1 * 2.5 + A / 3.0 - R1;
  S1 = S1 + "x" + S1 + "y";
  G1 = G2 * 3 + F(A - 1, B * 2) * F(B, A) - G1;
  RETURN D + C * (A - B);
}
DURVO
suite="$top/console_compiler/tests/durvo"
for switches in "/NS" "/NS /D" "/L:LIST.TXT /LS"; do
  # Each program alone, after the modules it imports (programs have an .out or a .cerr).
  modules=()
  for source in "$suite"/*.dv; do
    stem=${source%.dv}
    [[ -e $stem.out || -e $stem.cerr ]] || modules+=("$source")
  done
  for source in "$suite"/*.dv; do
    stem=${source%.dv}
    [[ -e $stem.out || -e $stem.cerr ]] || continue
    compare_group "$(basename "$source")" "$switches" "${modules[@]}" "$source"
  done
  for source in "$top"/Dvclib/fuzz/seeds/*/*.dv "$top"/Dvclib/fuzz/regressions/*/*.dv \
                "$top"/examples/*.dv "$top"/bench/data/*.dv "$work/sources/EXPRESSIONS.dv"; do
    compare_group "${source#"$top"/}" "$switches" "$source"
  done
  if [[ -n $generated ]]; then
    for case in 2500a 2500s 100000a 100000s; do
      compare_group "generated $case" "$switches" "$generated/$case"/*.dv
    done
  fi
done
echo "$checked groups alike, $failures different"
[[ $failures -eq 0 ]]
