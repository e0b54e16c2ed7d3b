#!/usr/bin/env bash
# The performance figures in one command: builds a Release tree with the benchmarks, generates
# large inputs (10k, 100k and 1M lines) into a temporary folder, measures the four programs and
# the references (wc -l, cobc -fsyntax-only) as whole processes, prints the ratios against the
# targets, and runs the in-process Google Benchmark binaries briefly. Then the translated program
# of the structured source (100k lines): what writing it adds to kelpra, and cobc -x on it. Last,
# kel over the whole corpus of real programs (../shared/corpus) with -j 1 and -j N and a second,
# unchanged run.
# kelpra is also timed against the kelpra of an earlier commit (a7c443f unless --base names
# another), built beside this one from a clean export, on the same files in the same run, and on
# the largest real programs of the corpus (its modern/ folder; KEL_CORPUS overrides where it is
# sought); callgrind counts its instructions per source line.
#
#   bash bench/run.sh [--sizes 10000,100000,1000000] [--keep] [--work DIR] [--no-build] [--head]
#                     [--profile] [--base COMMIT | --no-base]
#
# The build goes to build-bench/ (KEL_BENCH_BUILD overrides it). --keep leaves the inputs and
# outputs in the temporary folder; --work DIR uses DIR and keeps it (inputs already there are
# reused). --head builds the last commit from a clean export instead of the working tree (into
# build-bench-head/), so that unfinished edits in the tree do not get in the way. Never part of
# the tests. The earlier kelpra is built into build-bench-base/ (its exported source in src/),
# once per commit. --profile then runs each program under callgrind on the inputs of the second size
# (100k lines) and prints its most expensive functions: instruction counts do not depend on how
# busy the machine is.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=${KEL_BENCH_BUILD:-$repo/build-bench}
sizes=10000,100000,1000000
keep=0
work=
do_build=1
head=0
profile=0
base=a7c443f
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --work) work=$2; keep=1; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --head) head=1; shift ;;
    --profile) profile=1; shift ;;
    --base) base=$2; shift 2 ;;
    --no-base) base=; shift ;;
    *) echo "usage: bash bench/run.sh [--sizes LIST] [--keep] [--work DIR] [--no-build] [--head]" \
         "[--profile] [--base COMMIT | --no-base]" >&2
       exit 2 ;;
  esac
done

source_dir=$repo
if [ "$head" = 1 ]; then
  build=${KEL_BENCH_BUILD:-$repo/build-bench-head}
  source_dir=$build.src
  if [ "$do_build" = 1 ]; then
    rm -rf "$source_dir" && mkdir -p "$source_dir"
    git archive HEAD | tar -x -C "$source_dir"
    echo "Building the last commit, $(git log -1 --format=%h), exported to $source_dir"
  fi
fi

if [ "$do_build" = 1 ]; then
  generator=()
  keep_going=(-k)
  if command -v ninja >/dev/null; then generator=(-G Ninja); keep_going=(-k 0); fi
  echo "Building a Release tree in $build (benchmarks on, no sanitizers) ..."
  mkdir -p "$build"
  log=$build/bench-build.log
  cmake -S "$source_dir" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKEL_BENCH=ON \
    -DKEL_SANITIZE=OFF >"$log" 2>&1 || { cat "$log"; exit 1; }
  # Programs still being written by others may not build yet: build what does, measure that.
  if ! cmake --build "$build" -j "$(nproc)" -- "${keep_going[@]}" >>"$log" 2>&1; then
    echo "Some targets did not build (see $log); the others are measured."
  fi
fi

# The earlier kelpra, built once per commit from a clean export of it.
base_args=()
if [ -n "$base" ]; then
  base_root=${KEL_BENCH_BASE:-$repo/build-bench-base}
  base_commit=$(git rev-parse --verify --quiet "$base^{commit}" || true)
  if [ -z "$base_commit" ]; then
    echo "No commit $base in this repository: kelpra is not timed against an earlier one."
  else
    if [ "$(cat "$base_root/commit" 2>/dev/null)" != "$base_commit" ] ||
       [ ! -x "$base_root/build/bin/kelpra" ]; then
      echo "Building the kelpra of $base in $base_root ..."
      rm -rf "$base_root" && mkdir -p "$base_root/src"
      git archive "$base_commit" | tar -x -C "$base_root/src"
      generator=()
      if command -v ninja >/dev/null; then generator=(-G Ninja); fi
      if cmake -S "$base_root/src" -B "$base_root/build" "${generator[@]}" \
           -DCMAKE_BUILD_TYPE=Release -DKEL_SANITIZE=OFF >"$base_root/build.log" 2>&1 &&
         cmake --build "$base_root/build" -j "$(nproc)" --target kelpra >>"$base_root/build.log" 2>&1
      then
        echo "$base_commit" >"$base_root/commit"
      else
        echo "The kelpra of $base did not build (see $base_root/build.log)."
      fi
    fi
    if [ -x "$base_root/build/bin/kelpra" ]; then
      base_args=(--base-bin "$base_root/build/bin" --base-tables "$base_root/src/translator/data"
                 --base-label "$base")
    fi
  fi
fi
corpus=${KEL_CORPUS:-}
if [ -z "$corpus" ]; then
  for d in "$repo/../shared/corpus/modern" "$repo/../../shared/corpus/modern"; do
    if [ -d "$d" ]; then corpus=$(cd "$d" && pwd); break; fi
  done
fi
corpus_args=()
if [ -n "$corpus" ] && [ -d "$corpus" ]; then corpus_args=(--corpus "$corpus"); fi

if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/kel-bench.XXXXXX")
  if [ "$keep" = 0 ]; then trap 'rm -rf "$work"' EXIT; fi
fi
mkdir -p "$work"
echo "Inputs and outputs in $work"

# Generate every input in parallel; the generator is deterministic, so files already there
# (with --work) are reused when their size was asked for before.
pids=()
for n in ${sizes//,/ }; do
  t=$(python3 -c "import sys; sys.path.insert(0, 'bench'); import measure; print(measure.tag($n))")
  gen="python3 $repo/bench/gen_cobol.py"
  [ -s "$work/P$t.CBL" ] && [ -s "$work/P$t.BOX" ] ||
    { $gen source --lines "$n" --out "$work/P$t.CBL" --boxes "$work/P$t.BOX" & pids+=($!); }
  [ -s "$work/S$t.CBL" ] || { $gen source --structured --lines "$n" --out "$work/S$t.CBL" & pids+=($!); }
  [ -s "$work/C$t.TXT" ] || { $gen calls --lines "$n" --out "$work/C$t.TXT" & pids+=($!); }
done
for pid in "${pids[@]}"; do wait "$pid"; done

# The plain program must be one that cobc accepts, or the comparison means nothing.
if command -v cobc >/dev/null; then
  first=$(python3 -c "import sys; sys.path.insert(0, 'bench'); import measure; print(measure.tag(${sizes%%,*}))")
  if (cd "$work" && cobc -fsyntax-only "P$first.CBL"); then
    echo "cobc -fsyntax-only accepts P$first.CBL"
  else
    echo "cobc -fsyntax-only rejects P$first.CBL: the generator is wrong" >&2
    exit 1
  fi
fi

python3 bench/measure.py --bin "$build/bin" --work "$work" --sizes "$sizes" \
  --bench-dir "$build/bench" --json "$work/figures.json" "${base_args[@]}" "${corpus_args[@]}"

# The translated program, on the structured source of the second size (100k lines unless other
# sizes are given): what writing it costs kelpra beside the calls file (translate_cost leaves the
# program it wrote as S<size>.cob), and whether the compiler accepts it.
sizes_list=(${sizes//,/ })
n=${sizes_list[1]:-${sizes_list[0]}}
t=$(python3 -c "import sys; sys.path.insert(0, 'bench'); import measure; print(measure.tag($n))")
echo
echo "== the translated program of S$t.CBL"
if [ -x "$build/bench/translate_cost" ]; then
  (cd "$work" && "$build/bench/translate_cost" "S$t.CBL" COBTABLE.TXT 15) || true
  # The same two kinds of run counted in instructions, which the machine's load does not move:
  # the writer's share without the file (the kernel's part is not counted).
  if command -v valgrind >/dev/null; then
    count_run() {
      (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$build/bench/translate_cost" "S$t.CBL" COBTABLE.TXT --only "$1" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *//p')
    }
    alone=$(count_run none)
    laid=$(count_run laid)
    if [ -n "$alone" ] && [ -n "$laid" ]; then
      python3 -c "a, b = $alone, $laid; print(f'in instructions: {a:,} alone, {b:,} with the program laid out ({(b / a - 1) * 100:+.1f}%)')"
    fi
  fi
  if ! command -v cobc >/dev/null; then
    echo "cobc is not installed: the translated program is not compiled"
  elif (cd "$work" && /usr/bin/time -f "%e s, peak %M KB" -o cobc.time cobc -x -o "S$t.exe" \
          "S$t.cob" >cobc.log 2>&1); then
    echo "cobc -x compiles S$t.cob ($(wc -l <"$work/S$t.cob") lines) in $(cat "$work/cobc.time")"
  else
    echo "cobc -x rejects S$t.cob:" >&2
    head -20 "$work/cobc.log" >&2
    exit 1
  fi
else
  echo "translate_cost was not built"
fi

# kel over the whole real corpus: -j 1 against -j N, and the second (unchanged) run.
python3 bench/kel_corpus.py --bin "$build/bin" --work "$work/kel-corpus"

if [ "$profile" = 1 ]; then
  if ! command -v valgrind >/dev/null; then
    echo "valgrind is not installed: no profile"
    exit 0
  fi
  sizes_list=(${sizes//,/ })
  n=${sizes_list[1]:-${sizes_list[0]}}
  t=$(python3 -c "import sys; sys.path.insert(0, 'bench'); import measure; print(measure.tag($n))")
  echo
  echo "== callgrind profiles on the $t inputs (instructions; self cost per function)"
  profile_one() {
    local name=$1; shift
    [ -x "$build/bin/$name" ] || { echo "-- $name: not built"; return; }
    (cd "$work" && env ${profile_env:-} valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$name.${1#IN=}" \
      "$build/bin/$name" "$@" </dev/null >/dev/null 2>"$work/callgrind.$name.${1#IN=}.log")
    echo "-- $name $*"
    callgrind_annotate "$work/callgrind.$name.${1#IN=}" 2>/dev/null |
      awk '/PROGRAM TOTALS/ {print "   " $1 " instructions in all"} /file:function/ {on=1; next}
           on && match($0, /\( *[0-9.]+%\)/) && n < 12 {
             pct = substr($0, RSTART, RLENGTH); rest = substr($0, RSTART + RLENGTH)
             sub(/^ *[^:]*:/, "", rest); sub(/ \[[^]]*\]$/, "", rest)
             printf "  %14s %9s  %s\n", $1, pct, substr(rest, 1, 100); n++ }'
  }
  profile_one kelpra "IN=P$t.CBL" "OUT=P$t.CG" TAB=PLAIN
  profile_one kelpra "IN=S$t.CBL" "OUT=S$t.CG"
  if [ -n "$corpus" ]; then
    # The largest real programs (measure.py copied them under short names).
    for pair in GCIC.CBL:GCic/v2.01-4 AGAR.CBL:cobweb/cobweb-agar FLIGHT.CBL:flightlog; do
      short=${pair%%:*}
      [ -s "$work/$short" ] || continue
      profile_env="COBCPY=$corpus/gnucobol-contrib/tools/${pair#*:}" \
        profile_one kelpra "IN=$short" "OUT=${short%.CBL}.CG" TAB=PLAIN
    done
  fi
  profile_one kelchart "IN=C$t.TXT" "OUT=C$t.CGP"
  profile_one kelframe "IN=C$t.TXT" "OUT=C$t.CGB"
  profile_one kelweave "IN=P$t.BOX" "SRC=P$t.CBL" "OUT=P$t.CGN"
fi
