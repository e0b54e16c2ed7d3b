#!/usr/bin/env bash
# Builds the programs and runs kel on the bundled example folder: every program's calls file,
# chart and boxes, and the code-base view (index.html, call graph, summary, SARIF), then the same
# pipeline one program at a time with the four classic programs. Opens nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
# The programs only: the example needs neither GoogleTest nor Python.
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
bin=$PWD/build/bin
work=out/example
rm -rf "$work" && mkdir -p "$work"

# kel: one command for a whole folder of programs.
"$bin/kel" examples -o "$work/kel-out"
echo "Open $work/kel-out/index.html in a browser for the list of programs and the call graph."
echo

# The classic programs, one program at a time.
cp examples/PAYROLL.CBL "$work/"
cd "$work"
# PAYROLL is plain COBOL-85 (it uses PERFORM ... UNTIL), so it takes the PLAIN keyword table.
"$bin/kelpra" IN=PAYROLL OUT=PAYROLL.TXT TAB=PLAIN </dev/null
"$bin/kelchart" IN=PAYROLL OUT=PAYROLL.PRN </dev/null
# The same chart as a picture and as a page to open in a browser.
"$bin/kelchart" IN=PAYROLL OUT=PAYROLL.svg </dev/null >/dev/null
"$bin/kelchart" IN=PAYROLL OUT=PAYROLL.html </dev/null >/dev/null
"$bin/kelframe" IN=PAYROLL OUT=PAYROLL.BOX </dev/null
"$bin/kelweave" IN=PAYROLL SRC=PAYROLL OUT=PAYROLL.NEW </dev/null
echo
echo "Files in $work: PAYROLL.TXT (calls), PAYROLL.PRN (chart), PAYROLL.svg and PAYROLL.html"
echo "(the chart as a picture and as a page), PAYROLL.BOX (boxes), PAYROLL.NEW (merged)"
echo
cat PAYROLL.PRN
