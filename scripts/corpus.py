#!/usr/bin/env python3
"""Runs the four programs over every program of the corpus of real COBOL programs.

For each program (index.tsv, kind "program") in a fresh temporary folder, under a short name:
  kelpra IN=PROG.CBL OUT=PROG.TXT TAB=PLAIN, kelchart, kelframe, kelweave SRC=PROG.CBL
and checks:
  - every program ends by itself (no hang: a time limit per run), without a signal or a sanitizer
    report on its error stream, and with status 0; kelweave may end with status 1 after one of
    its merge errors (ERROR 1/2/3, SECTION NAME NOT MATCHED: a box file naming sections the source
    lacks, as for a program without sections), which is counted, not failed;
  - the calls file has only well-formed records (at most 131 columns, known kinds and flags);
  - for the programs with a reference list (procedures/<program>.txt, made by another compiler),
    every section, paragraph and PERFORM / GO TO name in the calls file is a procedure that the
    program defines (names cut to 30 characters).
It also counts, for every program, the PERFORM / GO TO targets that the calls file itself never
defines (informational: COPY, ALTER and the like explain some).

  python3 scripts/corpus.py --bin build/bin [--corpus DIR] [--only SUBSTRING] [--jobs N] [-v]

Exit status 0 when every check passed. Slow (the whole corpus): not part of the fast tests.
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

KINDS = {"ENTRY", "PERFORM", "GOTO", "STOP", "DEAD CODE", ""}
FLAGS = set("UCYN ")
MERGE_ERRORS = ("ERROR 1", "ERROR 2", "ERROR 3", "ERROR - SECTION NAME NOT MATCHED")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "UndefinedBehaviorSanitizer")


def fields(line):
    line = line.ljust(131)
    return (line[0:30].rstrip(), line[30:60].rstrip(), line[60], line[61:71].rstrip(),
            line[71:101].rstrip(), line[101:131].rstrip())


def run(bin_dir, work, args, timeout):
    start = time.monotonic()
    try:
        p = subprocess.run([os.path.join(bin_dir, args[0])] + args[1:], cwd=work,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, b"", b"", time.monotonic() - start
    return p.returncode, p.stdout, p.stderr, time.monotonic() - start


def check_program(path, corpus, bin_dir, timeout, reference):
    """Returns (problems, notes, seconds) for one program."""
    problems, notes = [], []
    work = tempfile.mkdtemp(prefix="kel-corpus-")
    seconds = 0.0
    try:
        shutil.copyfile(os.path.join(corpus, path), os.path.join(work, "PROG.CBL"))
        steps = [
            ["kelpra", "IN=PROG.CBL", "OUT=PROG.TXT", "TAB=PLAIN"],
            ["kelchart", "IN=PROG.TXT", "OUT=PROG.PRN"],
            ["kelframe", "IN=PROG.TXT", "OUT=PROG.BOX"],
            ["kelweave", "IN=PROG.BOX", "SRC=PROG.CBL", "OUT=PROG.NEW"],
        ]
        for args in steps:
            code, out, err, took = run(bin_dir, work, args, timeout)
            seconds += took
            text = err.decode("latin-1")
            if code is None:
                problems.append("%s: no end within %ss" % (args[0], timeout))
                break
            if code < 0:
                problems.append("%s: killed by signal %d" % (args[0], -code))
            elif code != 0:
                lines = out.decode("latin-1").splitlines()
                merge = [l for l in lines if l.startswith(MERGE_ERRORS)]
                if args[0] == "kelweave" and code == 1 and merge:
                    notes.append("kelweave: %s" % merge[0])
                else:
                    tail = [l for l in lines if l.strip()][-1:] or [""]
                    problems.append("%s: status %d (%s)" % (args[0], code, tail[0]))
            if any(m in text for m in SANITIZER_MARKS):
                problems.append("%s: sanitizer report: %s" % (args[0], text.strip()[:300]))
            if code != 0 and args[0] != "kelweave":
                break
        calls = os.path.join(work, "PROG.TXT")
        if not os.path.exists(calls):
            problems.append("no calls file")
            return problems, notes, seconds
        with open(calls, "rb") as f:
            lines = f.read().decode("latin-1").split("\r\n")
        if lines and lines[-1] == "":
            lines.pop()
        records = []
        for n, line in enumerate(lines, 1):
            if len(line) > 131 or "\n" in line:
                problems.append("calls line %d: %d columns" % (n, len(line)))
                continue
            r = fields(line)
            if r[3] not in KINDS or r[2] not in FLAGS:
                problems.append("calls line %d: kind %r flag %r" % (n, r[3], r[2]))
            records.append(r)
        defined = {r[0] for r in records} | {r[1] for r in records if r[3] == "ENTRY"}
        undefined = sorted({name for r in records if r[3] in ("PERFORM", "GOTO")
                            for name in (r[4], r[5]) if name and name not in defined})
        if undefined:
            notes.append("%d target(s) not defined in the calls file: %s"
                         % (len(undefined), " ".join(undefined[:8])))
        if reference is not None:
            allowed = reference | {"", "UNNAMED SECTION", "UNNAMED PARAGRAPH"}
            wrong = set()
            for r in records:
                names = [r[0], r[1]]
                if r[3] in ("PERFORM", "GOTO"):
                    names += [r[4], r[5]]
                wrong |= {name for name in names if name not in allowed}
            if wrong:
                problems.append("names the program does not define: %s" % " ".join(sorted(wrong)))
        notes.append("%d records" % len(records))
        return problems, notes, seconds
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    ap.add_argument("--corpus", default=os.path.join(here, "..", "..", "shared", "corpus"))
    ap.add_argument("--only", default="", help="run only the paths containing this text")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()
    corpus = os.path.abspath(args.corpus)
    bin_dir = os.path.abspath(args.bin)

    programs = []
    with open(os.path.join(corpus, "index.tsv")) as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(header, line.rstrip("\n").split("\t")))
            if row["kind"] == "program" and args.only in row["path"]:
                programs.append(row["path"])
    references = {}
    ref_dir = os.path.join(corpus, "procedures")
    for name in os.listdir(ref_dir):
        if name.endswith(".txt"):
            with open(os.path.join(ref_dir, name)) as f:
                references[name[:-4].upper()] = {l.strip()[:30] for l in f if l.strip()}

    def one(path):
        program = os.path.splitext(os.path.basename(path))[0].upper()
        return path, check_program(path, corpus, bin_dir, args.timeout, references.get(program))

    failed = 0
    merge_errors = {}
    with_undefined = 0
    checked_refs = 0
    total = 0.0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for path, (problems, notes, seconds) in pool.map(one, programs):
            total += seconds
            program = os.path.splitext(os.path.basename(path))[0].upper()
            if program in references:
                checked_refs += 1
            for note in notes:
                if note.startswith("kelweave: "):
                    kind = note[len("kelweave: "):]
                    merge_errors[kind] = merge_errors.get(kind, 0) + 1
                if "not defined in the calls file" in note:
                    with_undefined += 1
            if problems:
                failed += 1
                print("FAIL %s: %s" % (path, "; ".join(problems)))
            elif args.verbose:
                print("ok   %s (%.2fs): %s" % (path, seconds, "; ".join(notes)))
    for kind, n in sorted(merge_errors.items()):
        print("kelweave %s: %d programs" % (kind, n))
    print("%d programs with PERFORM / GO TO targets their calls file does not define" % with_undefined)
    print("%d programs, %d failed, %d checked against a reference list, %.1fs in the programs"
          % (len(programs), failed, checked_refs, total))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
