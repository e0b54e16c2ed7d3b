#!/usr/bin/env bash
# A short, bounded fuzz run: builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each one a fixed number of times from its seeds in
# fuzz/seeds/<target>/. Exits non-zero when any target crashes, leaks, hangs or fails a check;
# the input that did it is kept in out/fuzz/<target>/ and the command to replay it is printed.
#   KEL_FUZZ_RUNS   runs per target (default 20000; the kelpra targets 3000, as each run loads the
#                   whole keyword table, and kelchart 3000, as each run lays out two pictures)
#   KEL_FUZZ_SEED   random seed (default 1, so that a CI run can be repeated exactly)
#   KEL_FUZZ_BUILD_DIR  build folder (default build-fuzz)
# Extra arguments name the targets to run (default: all), e.g. scripts/fuzz.sh commline.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${KEL_FUZZ_RUNS:-20000}
# Runs per target where a run is much slower than the others.
declare -A slow_runs=([kelpra]=3000 [kelpra_table]=3000 [kelchart]=3000)
seed=${KEL_FUZZ_SEED:-1}
build=${KEL_FUZZ_BUILD_DIR:-build-fuzz}
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DKEL_FUZZ=ON -DKEL_SANITIZE=ON -DKEL_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/fuzz/*_fuzz; do
    [ -x "$bin" ] && targets+=("$(basename "$bin" _fuzz)")
  done
fi
failed=()
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for name in "${targets[@]}"; do
  bin=$build/fuzz/${name}_fuzz
  artifacts=out/fuzz/$name
  rm -rf "$artifacts"
  mkdir -p "$artifacts" "$scratch/$name"
  corpus=("$scratch/$name")  # new inputs go here, never into the seeds
  [ -d "fuzz/seeds/$name" ] && corpus+=("fuzz/seeds/$name")
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  n=$runs
  if [ -z "${KEL_FUZZ_RUNS:-}" ] && [ -n "${slow_runs[$name]:-}" ]; then n=${slow_runs[$name]}; fi
  start=$SECONDS
  if "$bin" -runs="$n" -seed="$seed" -timeout=10 -rss_limit_mb=2048 -max_total_time=120 \
      -artifact_prefix="$artifacts/" "${dict[@]}" "${corpus[@]}" >"$scratch/$name.log" 2>&1; then
    echo "fuzz $name: $n runs clean ($((SECONDS - start)) s)"
  else
    echo "fuzz $name: FAILED; log tail:"
    tail -n 40 "$scratch/$name.log"
    for a in "$artifacts"/*; do
      [ -f "$a" ] && echo "  replay: $bin $a"
    done
    failed+=("$name")
  fi
done
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failing targets: ${failed[*]}"
  exit 1
fi
