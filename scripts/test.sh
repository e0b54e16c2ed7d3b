#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
build=${KEL_BUILD_DIR:-build-check}
cmake -S . -B "$build" "${generator[@]}" -DKEL_SANITIZE=ON -DKEL_WERROR=ON -DBUILD_TESTING=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
# The programs alone must configure without the tests (the README's main command builds so).
cmake -S . -B "$build-programs" "${generator[@]}" -DBUILD_TESTING=OFF >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
# The bounded fuzz run, where clang is there to build the fuzzers.
if command -v clang++ >/dev/null; then bash scripts/fuzz.sh; fi
