#!/usr/bin/env python3
"""kel over a whole corpus of COBOL programs: wall time with -j 1 and -j N, the speed-up, the lines
per second, and the second run over the unchanged sources.

  python3 bench/kel_corpus.py --bin BUILD/bin [--corpus DIR] [--jobs 1,8] [--repeat 3] [--work DIR]

Each first run starts from an empty output folder (the best of --repeat runs is taken: the machine
may be busy); the second run goes over the output folder of the last first run, with nothing
changed. The number of cores of the machine is printed with the figures.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


def run(cmd):
    start = time.perf_counter()
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return time.perf_counter() - start, p


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--corpus")
    ap.add_argument("--jobs", default="1,%d" % min(8, os.cpu_count() or 1))
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--work")
    args = ap.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    corpus = args.corpus
    if not corpus:
        for c in ("../../shared/corpus", "../../../shared/corpus"):
            if os.path.isdir(os.path.join(here, c)):
                corpus = os.path.normpath(os.path.join(here, c))
                break
    if not corpus or not os.path.isdir(corpus):
        print("kel corpus run: no corpus folder (give --corpus)")
        return 0
    kel = os.path.join(args.bin, "kel")
    if not os.access(kel, os.X_OK):
        print("kel corpus run: %s is not built" % kel)
        return 0
    work = args.work or tempfile.mkdtemp(prefix="kel-corpus.")
    jobs = [int(j) for j in args.jobs.split(",")]
    print("\n== kel over %s (%d cores on this machine)" % (corpus, os.cpu_count() or 0))
    best = {}
    summary = None
    out = None
    for j in jobs:
        for r in range(args.repeat):
            out = os.path.join(work, "out-j%d" % j)
            shutil.rmtree(out, ignore_errors=True)
            secs, p = run([kel, corpus, "-o", out, "-j", str(j), "--format", "all"])
            if p.returncode not in (0, 1):
                print("kel failed (status %d): %s" % (p.returncode, p.stderr.strip()))
                return 1
            best[j] = min(best.get(j, secs), secs)
        with open(os.path.join(out, "summary.json")) as f:
            summary = json.load(f)
    lines = summary["totals"]["lines"]
    print("programs %d, failed %d, lines %d" % (summary["programs"], summary["failed"], lines))
    print("%-10s %10s %12s %9s" % ("jobs", "wall s", "lines/s", "speed-up"))
    for j in jobs:
        print("%-10s %10.3f %12.0f %9.2f" % ("-j %d" % j, best[j], lines / best[j],
                                             best[jobs[0]] / best[j]))
    again = min(run([kel, corpus, "-o", out, "-j", str(jobs[-1]), "--format", "all"])[0]
                for _ in range(args.repeat))
    print("%-10s %10.3f %12s %9s   (unchanged sources: %.1f times faster than the first run)"
          % ("second", again, "-", "-", best[jobs[-1]] / again))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
