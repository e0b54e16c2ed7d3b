#!/usr/bin/env python3
"""Runs the four programs over every program of the corpus of real COBOL programs.

For each program (index.tsv, kind "program") in a fresh temporary folder, under a short name:
  kelpra IN=PROG.CBL OUT=PROG.TXT TAB=PLAIN, kelchart, kelframe, kelweave SRC=PROG.CBL
and checks:
  - every program ends by itself (no hang: a time limit per run), without a signal or a sanitizer
    report on its error stream, and with status 0; kelweave may end with status 1 after one of
    its merge errors (ERROR 1/2/3, SECTION or PARAGRAPH NAME NOT MATCHED: a box file naming
    procedures the source lacks), which is counted, not failed;
  - the calls file has only well-formed records (at most 131 columns, known kinds and flags);
  - for the programs with a reference list (procedures/<program>.txt, made by another compiler),
    every section, paragraph and PERFORM / GO TO name in the calls file is a procedure that the
    program defines (names cut to 30 characters).
It also counts, for every program, the PERFORM / GO TO targets that the calls file itself never
defines (informational: COPY, ALTER and the like explain some).

Figures: kelpra's procedures and transfer targets are compared with a reference read from the
source as the COBOL compiler `cobc` expands it (`cobc -E`, COPY members and REPLACE applied, with
the copybook folders and the source format options the corpus's index gives), and printed as
precision and recall per corpus (see reference.py beside this script for what is compared).
Every DEAD CODE record is listed with --dead-code, for a reader to check by hand.
With --charts, kelchart also writes every other chart format of every program (DOT, SVG, HTML,
JSON) and each must end well and be well-formed (tests/charts/check_charts.py: the JSON schema of
doc/, Graphviz reading the DOT through the test tool dot_check, the SVG as XML naming every node,
the page self-contained).

  python3 scripts/corpus.py --bin build/bin [--corpus DIR] [--only SUBSTRING] [--jobs N] [-v]
                            [--figures] [--unmatched N] [--dead-code] [--charts]
                            [--merged-cobc] [--keep-merged DIR]

--figures runs only kelpra and the reference and prints the figures (exit status 0 unless kelpra
could not be run at all); --unmatched N lists up to N unmatched names per program.
--merged-cobc gives cobc -fsyntax-only the original and the merged source of every completed merge
(boxes of sections and of paragraphs); --keep-merged DIR keeps every merged source, so that two
builds' merges can be compared file by file.
Exit status 0 when every check passed. Slow (the whole corpus): not part of the fast tests.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import corpus_reference

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "charts"))
import check_charts  # noqa: E402

# The cobc options of the first three folders (the corpus's README); modern/index.tsv gives its own.
FOLDER_OPTIONS = {
    "nist-ccvs85": "-std=default -I nist-ccvs85/copybooks",
    "carddemo": "-std=default -I carddemo/cpy -I carddemo/cpy-bms"
                " -I carddemo/app-authorization-ims-db2-mq/cpy"
                " -I carddemo/app-authorization-ims-db2-mq/cpy-bms"
                " -I carddemo/app-authorization-ims-db2-mq/dcl -I carddemo/app-transaction-type-db2/cpy"
                " -I carddemo/app-transaction-type-db2/cpy-bms -I carddemo/app-transaction-type-db2/dcl",
    "cobol-course": "-std=default",
}
CORPORA = ("nist-ccvs85", "carddemo", "cobol-course", "modern")

KINDS = {"ENTRY", "PERFORM", "GOTO", "STOP", "DEAD CODE", ""}
FLAGS = set("UCYN ")
MERGE_ERRORS = ("ERROR 1", "ERROR 2", "ERROR 3", "ERROR - SECTION NAME NOT MATCHED",
                "ERROR - PARAGRAPH NAME NOT MATCHED")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "UndefinedBehaviorSanitizer")


def fields(line):
    line = line.ljust(131)
    return (line[0:30].rstrip(), line[30:60].rstrip(), line[60], line[61:71].rstrip(),
            line[71:101].rstrip(), line[101:131].rstrip())


def run(bin_dir, work, args, timeout, env=None):
    start = time.monotonic()
    try:
        p = subprocess.run([os.path.join(bin_dir, args[0])] + args[1:], cwd=work,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return None, b"", b"", time.monotonic() - start
    return p.returncode, p.stdout, p.stderr, time.monotonic() - start


CHART_FORMATS = ("dot", "svg", "html", "json")


def chart_formats(bin_dir, work, timeout, charts):
    """Problems of the charts of PROG.TXT in every format but the text: each kelchart run ends
    well and every chart is well-formed. `charts` is (schema, dot_check program)."""
    problems = []
    seconds = 0.0
    for ext in CHART_FORMATS:
        code, out, err, took = run(bin_dir, work, ["kelchart", "IN=PROG.TXT", "OUT=PROG." + ext],
                                   timeout)
        seconds += took
        if code != 0 or any(m in err.decode("latin-1") for m in SANITIZER_MARKS):
            tail = [l for l in out.decode("latin-1").splitlines() if l.strip()][-1:] or [""]
            problems.append("kelchart OUT=PROG.%s: status %s (%s)" % (ext, code, tail[0]))
    if not problems:
        problems += check_charts.check(os.path.join(work, "PROG"), *charts)
    return problems, seconds


def merged_compiles(path, corpus, work, cobc, timeout):
    """For a program whose merge completed: a note whether cobc -fsyntax-only accepts the
    original and the merged source, and whether the boxes were of paragraphs or sections.
    `cobc` is (options, folder the options are relative to)."""
    with open(os.path.join(work, "PROG.BOX"), "rb") as f:
        kind = "paragraph" if b" PARAGRAPH." in f.read() else "section"
    options, base = cobc
    original = os.path.join(corpus, path)

    def accepts(source):
        cmd = (["cobc", "-fsyntax-only"] + list(options)
               + ["-I", os.path.dirname(original), source])
        try:
            return subprocess.run(cmd, cwd=base, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                  timeout=timeout).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    return "%s merge: cobc original %s, merged %s" % (
        kind, "yes" if accepts(original) else "no",
        "yes" if accepts(os.path.join(work, "PROG.NEW")) else "no")


def check_program(path, corpus, bin_dir, timeout, reference, copy_dirs=(), kelpra_only=False,
                  charts=None, cobc=None, keep_merged=None):
    """Returns (problems, notes, seconds, records) for one program. COPY members are sought, as a
    user would set it up, in the program's own folder and then in `copy_dirs` (COBCPY). With
    `charts` (see chart_formats), every chart format is written and checked too. With `cobc`
    (options and their folder), a source merged with paragraph boxes is given to cobc."""
    problems, notes = [], []
    records = []
    work = tempfile.mkdtemp(prefix="kel-corpus-")
    seconds = 0.0
    env = dict(os.environ)
    env["COBCPY"] = ":".join([os.path.dirname(os.path.join(corpus, path))] + list(copy_dirs))
    try:
        shutil.copyfile(os.path.join(corpus, path), os.path.join(work, "PROG.CBL"))
        steps = [
            ["kelpra", "IN=PROG.CBL", "OUT=PROG.TXT", "TAB=PLAIN"],
            ["kelchart", "IN=PROG.TXT", "OUT=PROG.PRN"],
            ["kelframe", "IN=PROG.TXT", "OUT=PROG.BOX"],
            ["kelweave", "IN=PROG.BOX", "SRC=PROG.CBL", "OUT=PROG.NEW"],
        ]
        if kelpra_only:
            steps = steps[:1]
        for args in steps:
            code, out, err, took = run(bin_dir, work, args, timeout, env)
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
            if args[0] == "kelweave" and keep_merged is not None:
                kept = os.path.join(keep_merged, path)
                os.makedirs(os.path.dirname(kept), exist_ok=True)
                if os.path.exists(os.path.join(work, "PROG.NEW")):
                    shutil.copyfile(os.path.join(work, "PROG.NEW"), kept)
            if args[0] == "kelweave" and code == 0 and cobc is not None:
                note = merged_compiles(path, corpus, work, cobc, timeout)
                if note:
                    notes.append(note)
        calls = os.path.join(work, "PROG.TXT")
        if not os.path.exists(calls):
            problems.append("no calls file")
            return problems, notes, seconds, records
        if charts is not None:
            chart_problems, took = chart_formats(bin_dir, work, timeout, charts)
            problems += chart_problems
            seconds += took
        with open(calls, "rb") as f:
            lines = f.read().decode("latin-1").split("\r\n")
        if lines and lines[-1] == "":
            lines.pop()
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
        return problems, notes, seconds, records
    finally:
        shutil.rmtree(work, ignore_errors=True)


def read_programs(corpus, only):
    """(corpus name, path relative to the corpus folder, cobc options, folder the options are
    relative to) of every program of the corpus and of its modern/ folder."""
    programs = []
    with open(os.path.join(corpus, "index.tsv")) as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(header, line.rstrip("\n").split("\t")))
            top = row["path"].split("/")[0]
            if row["kind"] == "program" and only in row["path"]:
                programs.append((top, row["path"], FOLDER_OPTIONS.get(top, "").split(), corpus))
    modern = os.path.join(corpus, "modern")
    index = os.path.join(modern, "index.tsv")
    if os.path.exists(index):
        with open(index) as f:
            header = f.readline().rstrip("\n").split("\t")
            for line in f:
                row = dict(zip(header, line.rstrip("\n").split("\t")))
                path = "modern/" + row["path"]
                if row["kind"] == "program" and only in path:
                    programs.append(("modern", path, row.get("cobc_options", "").split(), modern))
    return programs


def figures(path, corpus, options, base, records, timeout):
    """(per-kind comparison, reference, calls view) of one program, or None when cobc gave no
    expanded text."""
    text = corpus_reference.expand(os.path.join(corpus, path), base, options, timeout)
    if text is None:
        return None
    ref = corpus_reference.read_reference(text)
    view = corpus_reference.CallsView(records)
    return corpus_reference.compare(ref, view), ref, view


def print_unmatched(path, comparison, limit):
    for kind, (reference, found) in comparison.items():
        missed = sorted((reference - found).elements())
        extra = sorted((found - reference).elements())
        if missed:
            print("  %s %s missed %d: %s" % (path, kind, len(missed),
                                             "; ".join("/".join(m[1:]) for m in missed[:limit])))
        if extra:
            print("  %s %s not in the reference %d: %s"
                  % (path, kind, len(extra), "; ".join("/".join(m[1:]) for m in extra[:limit])))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    # The shared corpus beside the checkout (or beside the folder of work trees).
    default_corpus = next((d for d in (os.path.join(here, "..", "..", "shared", "corpus"),
                                       os.path.join(here, "..", "..", "..", "shared", "corpus"))
                           if os.path.isdir(d)), os.path.join(here, "..", "..", "shared", "corpus"))
    ap.add_argument("--corpus", default=default_corpus)
    ap.add_argument("--only", default="", help="run only the paths containing this text")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--figures", action="store_true",
                    help="run kelpra only and print the figures against the cobc reference")
    ap.add_argument("--unmatched", type=int, default=0, metavar="N",
                    help="list up to N unmatched names per program and kind")
    ap.add_argument("--dead-code", action="store_true", help="list every DEAD CODE record")
    ap.add_argument("--charts", action="store_true",
                    help="also write and check every chart format of every program")
    ap.add_argument("--dot-check", help="the dot_check test tool (default: beside --bin, in "
                                        "the build's tests folder)")
    ap.add_argument("--merged-cobc", action="store_true",
                    help="give cobc -fsyntax-only the original and the merged source of every "
                         "program whose merge completed")
    ap.add_argument("--keep-merged", metavar="DIR",
                    help="keep every merged source as DIR/<path of the program>")
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()
    corpus = os.path.abspath(args.corpus)
    bin_dir = os.path.abspath(args.bin)
    with_reference = shutil.which("cobc") is not None
    if not with_reference:
        print("cobc is not installed: no figures against the reference")

    charts = None
    if args.charts:
        dot_check = args.dot_check or os.path.join(bin_dir, "..", "tests", "dot_check")
        with open(os.path.join(here, "..", "doc", "chart.schema.json"), encoding="utf-8") as f:
            charts = (json.load(f), dot_check)

    programs = read_programs(corpus, args.only)
    references = {}
    ref_dir = os.path.join(corpus, "procedures")
    for name in os.listdir(ref_dir):
        if name.endswith(".txt"):
            with open(os.path.join(ref_dir, name)) as f:
                references[name[:-4].upper()] = {l.strip()[:30] for l in f if l.strip()}

    def one(entry):
        top, path, options, base = entry
        program = os.path.splitext(os.path.basename(path))[0].upper()
        copy_dirs = corpus_reference.include_dirs(options, base)
        result = check_program(path, corpus, bin_dir, args.timeout, references.get(program),
                               copy_dirs, kelpra_only=args.figures, charts=charts,
                               cobc=(options, base) if args.merged_cobc else None,
                               keep_merged=args.keep_merged)
        compared = None
        if with_reference:
            compared = figures(path, corpus, options, base, result[3], args.timeout)
        return entry, result, compared

    failed = 0
    merge_errors = {}
    merges = {}  # (kind, original accepted, merged accepted) -> programs
    merged_rejected = []
    with_undefined = 0
    checked_refs = 0
    total = 0.0
    tallies = {c: {} for c in CORPORA}
    no_reference = []
    dead_code = []
    silent_sections = 0
    self_check = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for entry, (problems, notes, seconds, _), compared in pool.map(one, programs):
            top, path = entry[0], entry[1]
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
                if " merge: cobc " in note:
                    key = (note.split()[0], "original yes" in note, "merged yes" in note)
                    merges[key] = merges.get(key, 0) + 1
                    if key[1:] == (True, False):
                        merged_rejected.append(path)
            if problems:
                failed += 1
                print("FAIL %s: %s" % (path, "; ".join(problems)))
            elif args.verbose:
                print("ok   %s (%.2fs): %s" % (path, seconds, "; ".join(notes)))
            if with_reference and compared is None:
                no_reference.append(path)
            if compared is None:
                continue
            comparison, ref, view = compared
            silent_sections += sum(ref.silent_sections.values())
            for kind, (reference, found) in comparison.items():
                tallies[top].setdefault(kind, corpus_reference.Tally()).add(reference, found)
            for section, paragraph in view.dead_code:
                dead_code.append((path, section, paragraph))
            if args.unmatched:
                print_unmatched(path, comparison, args.unmatched)
            # The reader of the expanded source agrees with cobc's own procedure list where the
            # corpus has one.
            if program in references:
                names = {k[-1] for k in ref.procedures}
                if names != references[program]:
                    self_check.append(program)
    if not args.figures:
        for kind, n in sorted(merge_errors.items()):
            print("kelweave %s: %d programs" % (kind, n))
        print("%d programs with PERFORM / GO TO targets their calls file does not define"
              % with_undefined)
    if args.merged_cobc:
        for kind in ("section", "paragraph"):
            done = sum(n for k, n in merges.items() if k[0] == kind)
            accepted = sum(n for k, n in merges.items() if k[0] == kind and k[1])
            print("%d merges with %s boxes; cobc accepts the original of %d, and of those the "
                  "merged source of %d" % (done, kind, accepted, merges.get((kind, True, True), 0)))
        if merged_rejected:
            print("  merged source rejected: %s" % " ".join(merged_rejected))
    if with_reference:
        print("Against cobc -E (precision, recall; matched/found/reference):")
        for top in CORPORA:
            for kind, tally in tallies[top].items():
                print("  %-13s %-10s %s" % (top, kind, tally.text()))
        print("%d sections with no paragraph and no transfer (no record can show them) left out"
              % silent_sections)
        if no_reference:
            print("no expanded source from cobc for %d programs: %s"
                  % (len(no_reference), " ".join(no_reference[:10])))
        if self_check:
            print("reference reader disagrees with procedures/ for: %s" % " ".join(self_check))
        print("%d DEAD CODE records" % len(dead_code))
        if args.dead_code:
            for path, section, paragraph in dead_code:
                print("  DEAD CODE %s: %s / %s" % (path, section, paragraph))
    print("%d programs, %d failed, %d checked against a reference list, %.1fs in the programs"
          % (len(programs), failed, checked_refs, total))
    if args.figures:
        return 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
