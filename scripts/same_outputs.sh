#!/usr/bin/env bash
# Checks that two builds write the same bytes: a speed change must not change any output.
#
#   bash scripts/same_outputs.sh OLD_BIN NEW_BIN [--corpus DIR] [--work DIR] [--lines N]
#
# OLD_BIN and NEW_BIN are the bin/ folders of two builds (each beside its share/kel tables).
# Both builds' kelpra read generated plain and structured sources (bench/gen_cobol.py, N lines,
# 100,000 unless given) with both keyword tables, and both builds' kel read the whole corpus of
# real programs with the plain and the structured table, writing the calls files, the text
# charts, the boxes, the logs and the translated programs. Every file of the old build's results
# must be byte for byte the same as the new build's. Exit status 0 when all are the same.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
[ $# -ge 2 ] || { echo "usage: bash scripts/same_outputs.sh OLD_BIN NEW_BIN [--corpus DIR]" \
  "[--work DIR] [--lines N]" >&2; exit 2; }
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
shift 2
corpus=$repo/../shared/corpus
[ -d "$corpus" ] || corpus=$repo/../../shared/corpus  # from a worktree beside the checkout
work=
lines=100000
while [ $# -gt 0 ]; do
  case $1 in
    --corpus) corpus=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/in"
gen="python3 $repo/bench/gen_cobol.py"
[ -s "$work/in/P.CBL" ] || $gen source --lines "$lines" --out "$work/in/P.CBL"
[ -s "$work/in/S.CBL" ] || $gen source --structured --lines "$lines" --out "$work/in/S.CBL"

run_build() {  # BIN OUT
  local bin=$1 out=$2
  rm -rf "$out" && mkdir -p "$out"
  local src tab
  for src in P S; do
    for tab in PLAIN COBTABLE; do
      local tag=$src-$tab
      [ "$tab" = PLAIN ] && tabarg=TAB=PLAIN || tabarg=
      (cd "$out" && ln -sf "$work/in/$src.CBL" "$tag.CBL" &&
        "$bin/kelpra" "IN=$tag.CBL" "OUT=$tag.TXT" $tabarg </dev/null >"$tag.console" 2>&1 || true)
      rm -f "$out/$tag.CBL"
    done
  done
  if [ -d "$corpus" ]; then
    local table
    for table in plain structured; do
      "$bin/kel" "$corpus" -o "$out/kel-$table" --table "$table" --format text --translate -q \
        >"$out/kel-$table.console" 2>&1 || true
      # The site pages and the state file carry run times and paths: the per-program files count.
      rm -f "$out/kel-$table"/{index.html,summary.json,kel.sarif,call-graph.svg,call-graph.json}
      rm -f "$out/kel-$table"/.kel-state.json
    done
  fi
}

run_build "$old" "$work/old" &
run_build "$new" "$work/new" &
wait
if diff -r -q "$work/old" "$work/new" >"$work/differ.txt"; then
  echo "same outputs: $(find "$work/new" -type f | wc -l) files"
else
  echo "OUTPUTS DIFFER ($(wc -l <"$work/differ.txt") files), for example:"
  head -20 "$work/differ.txt"
  exit 1
fi
