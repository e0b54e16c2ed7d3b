#!/usr/bin/env python3
"""kel over a whole corpus of COBOL programs: wall time with -j 1 and -j N, the speed-up, the lines
per second, and the second run over the unchanged sources.

  python3 bench/kel_corpus.py --bin BUILD/bin [--corpus DIR] [--jobs 1,8] [--repeat 3]
                              [--cpus N] [--work DIR]

Each first run starts from an empty output folder; the second run goes over the output folder of
the last first run, with nothing changed. Every run is repeated (--repeat): the best wall time
gives the speed-up (the machine may be busy), the median is shown beside it, and so is the
processor time (user + system, kel and the processes it starts), which a busy machine changes
little. --cpus N pins every run to N of the machine's cores (as on an N-core machine). The cores,
the cores used and the load average before and after are printed with the figures.
"""
import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run(cmd, cpus):
    """Runs cmd; returns its wall time, its processor time and the completed process."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    pin = (lambda: os.sched_setaffinity(0, cpus)) if cpus else None
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       preexec_fn=pin)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, p


def load():
    return "%.2f %.2f %.2f" % os.getloadavg()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--corpus")
    ap.add_argument("--jobs", default="1,%d" % min(8, os.cpu_count() or 1))
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--cpus", type=int, default=0,
                    help="pin every run to this many cores (default: all of them)")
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
    allowed = sorted(os.sched_getaffinity(0))
    if args.cpus > len(allowed):
        print("kel corpus run: --cpus %d, but only %d cores can be used" % (args.cpus, len(allowed)))
        return 1
    cpus = set(allowed[:args.cpus]) if args.cpus else None
    work = args.work or tempfile.mkdtemp(prefix="kel-corpus.")
    jobs = [int(j) for j in args.jobs.split(",")]
    used = "%d pinned" % args.cpus if cpus else "all used"
    print("\n== kel over %s (%d cores on this machine, %s; load average %s)"
          % (corpus, os.cpu_count() or 0, used, load()))
    walls = {}
    cpu_times = {}
    summary = None
    out = None
    for j in jobs:
        for r in range(args.repeat):
            out = os.path.join(work, "out-j%d" % j)
            shutil.rmtree(out, ignore_errors=True)
            wall, cpu, p = run([kel, corpus, "-o", out, "-j", str(j), "--format", "all"], cpus)
            if p.returncode not in (0, 1):
                print("kel failed (status %d): %s" % (p.returncode, p.stderr.strip()))
                return 1
            walls.setdefault(j, []).append(wall)
            cpu_times.setdefault(j, []).append(cpu)
        with open(os.path.join(out, "summary.json")) as f:
            summary = json.load(f)
    again = []
    again_cpu = []
    for _ in range(args.repeat):
        wall, cpu, _p = run([kel, corpus, "-o", out, "-j", str(jobs[-1]), "--format", "all"], cpus)
        again.append(wall)
        again_cpu.append(cpu)
    lines = summary["totals"]["lines"]
    print("programs %d, failed %d, lines %d; best and median of %d runs"
          % (summary["programs"], summary["failed"], lines, args.repeat))
    print("%-10s %10s %10s %10s %12s %9s" % ("jobs", "best s", "median s", "cpu s", "lines/s",
                                              "speed-up"))
    best1 = min(walls[jobs[0]])
    for j in jobs:
        best = min(walls[j])
        print("%-10s %10.3f %10.3f %10.2f %12.0f %9.2f"
              % ("-j %d" % j, best, statistics.median(walls[j]),
                 statistics.median(cpu_times[j]), lines / best, best1 / best))
    print("%-10s %10.3f %10.3f %10.2f %12s %9s   (unchanged sources: %.1f times faster than "
          "the first run)" % ("second", min(again), statistics.median(again),
                              statistics.median(again_cpu), "-", "-",
                              min(walls[jobs[-1]]) / min(again)))
    print("load average after: %s" % load())
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
