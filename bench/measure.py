#!/usr/bin/env python3
"""Whole-process figures of the four programs and of two references, and the ratios between them.

  measure.py --bin BUILD/bin --work DIR --sizes 10000,100000,1000000 [--bench-dir BUILD/bench]

DIR holds the inputs that gen_cobol.py wrote for each size N (tag T = 10K, 100K, 1M ...):
  PT.CBL  plain COBOL program (and PT.BOX, its box file)    STRUCTURED: ST.CBL
  CT.TXT  calls file of N records
Every command runs in DIR with short relative names (the programs take names of at most 40
characters), with standard input from /dev/null and its console lines sent to a file. Each
command is first run under `/usr/bin/time -v`, which gives its exit status (checked) and its
peak memory ("Maximum resident set size"), warms the page cache and estimates the time; it is
then timed again as often as fits in a small time budget (hyperfine when it is installed, else
a timing loop here), and the median wall time is reported. A run longer than the budget is
its own measurement.

The references are measured on the same plain file in the same run: `wc -l` (reading the file
line by line, the floor) and `cobc -fsyntax-only` (a parser of the same language).
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TIME_BUDGET = 3.0  # seconds of timed runs per command and size, after the warm-up run
MAX_RUNS = 15

# Targets: kelpra at least 20 times faster than cobc -fsyntax-only and within 25 times of wc -l;
# kelpra's peak memory flat in the source length; the other three linear (10x input costs at
# most 12x time) and over a million input lines a second.
COBC_FACTOR = 20.0
WC_FACTOR = 25.0
LINEAR_FACTOR = 12.0
MIN_THROUGHPUT = 1_000_000
FLAT_RSS_KB = 1024  # growth of kelpra's peak RSS from the smallest to the largest size
# Against the kelpra of an earlier commit (--base-bin), on the plain and the structured source of
# the largest size: at least this many times faster; at most this many instructions per source
# line (callgrind); peak memory under this many KB at the largest size.
BASE_FACTOR = 3.0
MAX_INSTRUCTIONS_PER_LINE = 1000
MAX_RSS_KB = 8 * 1024
# The largest real programs of the corpus's modern/ folder, each timed and counted as the
# generated sources are (short names: kelpra takes names of at most 40 characters).
CORPUS_PROGRAMS = [
    ("GCIC.CBL", "gnucobol-contrib/tools/GCic/v2.01-4/gcic.cbl"),
    ("AGAR.CBL", "gnucobol-contrib/tools/cobweb/cobweb-agar/cobweb-agar.cob"),
    ("FLIGHT.CBL", "gnucobol-contrib/tools/flightlog/flightlog.cbl"),
]


def load_warning(load, at_end=False):
    cores = os.cpu_count() or 1
    print("Load average %.1f on %d cores%s." % (load, cores, " at the end" if at_end else ""))
    if load > cores / 2:
        print("WARNING: the machine is busy; wall times are inflated. The CPU times (user + system)"
              " suffer less; run again on a quiet machine for the figures of record.")


def tag(n):
    if n % 1_000_000 == 0:
        return "%dM" % (n // 1_000_000)
    if n % 1000 == 0:
        return "%dK" % (n // 1000)
    return str(n)


def count_lines(path):
    n = 0
    with open(path, "rb") as f:
        while True:
            chunk = f.read(1 << 20)
            if not chunk:
                break
            n += chunk.count(b"\n")
    return n


def human(n):
    if n >= 1e6:
        return "%.2fM" % (n / 1e6)
    if n >= 1e3:
        return "%.1fk" % (n / 1e3)
    return "%.0f" % n


class Job:
    def __init__(self, program, label, argv, inputs, lines_of):
        self.program = program   # row group: "kelpra", "wc -l", ...
        self.label = label       # shown in the table
        self.argv = argv
        self.inputs = inputs     # files that must exist before the run
        self.lines_of = lines_of  # files whose lines count as the job's input lines
        self.lines = 0
        self.wall = None         # median seconds
        self.walls = []
        self.cpu = None          # median user + system seconds
        self.rss_kb = None
        self.status = None
        self.note = ""
        self.cwd = None          # the folder to run in, when not the work folder
        self.env = None          # extra environment variables


def environment(extra):
    if not extra:
        return None
    env = dict(os.environ)
    env.update(extra)
    return env


def run_once(argv, cwd, console, env=None):
    """Runs argv once; returns (wall seconds, CPU seconds (user + system), exit status)."""
    with open(console, "wb") as out:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT, env=environment(env))
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        return wall, usage.ru_utime + usage.ru_stime, proc.returncode


def run_timed_v(argv, cwd, console, env=None):
    """Runs argv under /usr/bin/time -v; returns (wall seconds, exit status, peak RSS in KB)."""
    report = console + ".time"
    with open(console, "wb") as out:
        start = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-v", "-o", report] + argv, cwd=cwd,
                              stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                              env=environment(env))
        wall = time.perf_counter() - start
    rss = None
    status = proc.returncode
    with open(report) as f:
        for line in f:
            line = line.strip()
            if line.startswith("Maximum resident set size"):
                rss = int(line.split(":")[1])
            elif line.startswith("Exit status:"):
                status = int(line.split(":")[1])
    return wall, status, rss


def measure(job, cwd, console, use_hyperfine):
    """The warm-up run under /usr/bin/time -v gives the exit status, the peak memory and an
    estimate; a run longer than the time budget is its own measurement, shorter ones are timed
    again as often as the budget allows. Returns (walls, status, peak RSS in KB)."""
    cwd = job.cwd or cwd
    first, status, rss = run_timed_v(job.argv, cwd, console, job.env)
    if status != 0:
        return [first], [first], status, rss
    if first > TIME_BUDGET:
        # One long run is its own measurement: repeat it without the wrapper for the CPU time.
        wall, cpu, status = run_once(job.argv, cwd, console, job.env)
        return [wall], [cpu], status, rss
    runs = max(1, min(MAX_RUNS, int(TIME_BUDGET / max(first, 1e-4))))
    if use_hyperfine and not job.env:
        export = console + ".json"
        cmd = ["hyperfine", "-N", "--style", "none", "--runs", str(runs), "--export-json", export,
               " ".join(job.argv)]
        proc = subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        if proc.returncode == 0:
            with open(export) as f:
                r = json.load(f)["results"][0]
            return r["times"], [r["user"] + r["system"]], 0, rss
    walls, cpus = [], []
    for _ in range(runs):
        wall, cpu, status = run_once(job.argv, cwd, console, job.env)
        if status != 0:
            return [wall], [cpu], status, rss
        walls.append(wall)
        cpus.append(cpu)
    return walls, cpus, 0, rss


def find_tables(bin_dir, work, repo):
    """Copies the keyword tables next to the inputs when kelpra would not find them itself."""
    for name in ("COBTABLE.TXT", "PLAIN.TBL"):
        if os.path.exists(os.path.join(work, name)):
            continue
        for d in (os.path.join(bin_dir, "..", "share", "kel"), os.path.join(bin_dir, "..", "share"),
                  os.path.join(repo, "translator"), os.path.join(repo, "tables")):
            p = os.path.join(d, name)
            if os.path.exists(p):
                shutil.copy(p, os.path.join(work, name))
                break


def base_folder(work, base_tables):
    """The folder the earlier kelpra runs in: the same inputs (links), its own keyword tables."""
    d = os.path.join(work, "base")
    os.makedirs(d, exist_ok=True)
    for name in ("COBTABLE.TXT", "PLAIN.TBL"):
        p = os.path.join(base_tables, name)
        if os.path.exists(p):
            shutil.copy(p, os.path.join(d, name))
    return d


def link_into(folder, work, name):
    link = os.path.join(folder, name)
    if not os.path.lexists(link):
        os.symlink(os.path.join(work, name), link)


def base_jobs(n, base_bin, base_dir, work):
    """The earlier kelpra on the plain and the structured source of size n."""
    t = tag(n)
    p, s = "P%s.CBL" % t, "S%s.CBL" % t
    jobs = []
    for name in (p, s):
        if os.path.exists(os.path.join(work, name)):
            link_into(base_dir, work, name)
    exe = os.path.join(base_bin, "kelpra")
    jobs.append(Job("kelpra-base", "kelpra base (plain)", [exe, "IN=" + p, "OUT=P%s.TXT" % t,
                    "TAB=PLAIN"], [p], [p]))
    jobs.append(Job("kelpra-base-s", "kelpra base (structured)", [exe, "IN=" + s,
                    "OUT=S%s.TXT" % t], [s], [s]))
    for j in jobs:
        j.cwd = base_dir
    return jobs


def corpus_jobs(corpus, bin_dir, base_bin, base_dir, work):
    """kelpra (and the earlier one) on the largest real programs, with their COPY folders."""
    jobs = []
    for short, path in CORPUS_PROGRAMS:
        src = os.path.join(corpus, path)
        if not os.path.exists(src):
            continue
        shutil.copyfile(src, os.path.join(work, short))
        env = {"COBCPY": os.path.dirname(src)}
        out = short.split(".")[0] + ".TXT"
        j = Job("kelpra:" + short, "kelpra %s" % short, [os.path.join(bin_dir, "kelpra"),
                "IN=" + short, "OUT=" + out, "TAB=PLAIN"], [short], [short])
        j.env = env
        jobs.append(j)
        if base_bin:
            link_into(base_dir, work, short)
            b = Job("kelpra-base:" + short, "kelpra base %s" % short,
                    [os.path.join(base_bin, "kelpra"), "IN=" + short, "OUT=" + out, "TAB=PLAIN"],
                    [short], [short])
            b.env = env
            b.cwd = base_dir
            jobs.append(b)
    return jobs


def callgrind_instructions(job, cwd, console):
    """The instructions the job executes, counted by callgrind; None when that fails."""
    out = console + ".callgrind"
    argv = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + job.argv
    with open(console, "wb") as log:
        proc = subprocess.run(argv, cwd=job.cwd or cwd, stdin=subprocess.DEVNULL, stdout=log,
                              stderr=subprocess.STDOUT, env=environment(job.env))
    if proc.returncode != 0 or not os.path.exists(out):
        return None
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    return None


def jobs_for(n, bin_dir, have_cobc):
    t = tag(n)
    p, s, c = "P%s.CBL" % t, "S%s.CBL" % t, "C%s.TXT" % t
    prog = lambda name: os.path.join(bin_dir, name)
    jobs = [Job("wc -l", "wc -l", ["wc", "-l", p], [p], [p])]
    if have_cobc:
        jobs.append(Job("cobc", "cobc -fsyntax-only", ["cobc", "-fsyntax-only", p], [p], [p]))
    jobs += [
        Job("kelpra", "kelpra (plain)", [prog("kelpra"), "IN=" + p, "OUT=P%s.TXT" % t, "TAB=PLAIN"],
            [p], [p]),
        Job("kelpra-s", "kelpra (structured)", [prog("kelpra"), "IN=" + s, "OUT=S%s.TXT" % t], [s], [s]),
        Job("kelchart", "kelchart", [prog("kelchart"), "IN=" + c, "OUT=C%s.PRN" % t], [c], [c]),
        Job("kelframe", "kelframe", [prog("kelframe"), "IN=" + c, "OUT=C%s.BOX" % t], [c], [c]),
        Job("kelweave", "kelweave", [prog("kelweave"), "IN=P%s.BOX" % t, "SRC=" + p, "OUT=P%s.NEW" % t],
            ["P%s.BOX" % t, p], ["P%s.BOX" % t, p]),
        # The real pipeline: the charting programs on kelpra's own calls file of the plain program.
        Job("kelchart-p", "kelchart (kelpra's calls)", [prog("kelchart"), "IN=P%s.TXT" % t,
            "OUT=P%s.PRN" % t], ["P%s.TXT" % t], ["P%s.TXT" % t]),
        Job("kelframe-p", "kelframe (kelpra's calls)", [prog("kelframe"), "IN=P%s.TXT" % t,
            "OUT=Q%s.BOX" % t], ["P%s.TXT" % t], ["P%s.TXT" % t]),
    ]
    return jobs


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--sizes", default="10000,100000,1000000")
    ap.add_argument("--bench-dir")
    ap.add_argument("--no-hyperfine", action="store_true")
    ap.add_argument("--json", help="write the figures to this file")
    ap.add_argument("--base-bin", help="the programs of an earlier commit: kelpra is timed against"
                    " its kelpra on the same files")
    ap.add_argument("--base-tables", help="the keyword tables of that commit")
    ap.add_argument("--base-label", default="base", help="the name of that commit, for the report")
    ap.add_argument("--corpus", help="the modern/ folder of the corpus: its largest programs are"
                    " measured too")
    ap.add_argument("--count-size", type=int, help="the size whose sources callgrind counts the"
                    " instructions of (default: 100000 when asked for, else the smallest)")
    args = ap.parse_args(argv)

    bin_dir = os.path.abspath(args.bin)
    work = os.path.abspath(args.work)
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sizes = [int(x) for x in args.sizes.replace(" ", ",").split(",") if x]
    have_cobc = shutil.which("cobc") is not None
    use_hyperfine = not args.no_hyperfine and shutil.which("hyperfine") is not None
    find_tables(bin_dir, work, repo)
    logs = os.path.join(work, "console")
    os.makedirs(logs, exist_ok=True)

    print("Timing with %s; peak memory with /usr/bin/time -v; %d cores; every program single-threaded."
          % ("hyperfine" if use_hyperfine else "a timing loop (no hyperfine)", os.cpu_count()))
    load_warning(os.getloadavg()[0])
    if not have_cobc:
        print("cobc is not installed: the cobc reference and its ratio are skipped.")
    skipped = set()
    results = {}  # (program, size) -> Job
    base_bin = os.path.abspath(args.base_bin) if args.base_bin else None
    base_dir = base_folder(work, args.base_tables or os.path.join(base_bin, "..", "share", "kel")) \
        if base_bin else None
    if base_bin:
        print("kelpra base: the kelpra of %s (%s), with its own keyword tables" % (args.base_label,
              base_bin))
    corpus = args.corpus if args.corpus and os.path.isdir(args.corpus) else None
    for n in sizes + (["corpus"] if corpus else []):
        if n == "corpus":
            jobs = corpus_jobs(corpus, bin_dir, base_bin, base_dir, work)
            print()
            print("== the largest real programs of %s (real-world mode through PLAIN.TBL)" % corpus)
        else:
            jobs = jobs_for(n, bin_dir, have_cobc)
            if base_bin:
                at = next(i for i, j in enumerate(jobs) if j.program == "kelpra-s") + 1
                jobs[at:at] = base_jobs(n, base_bin, base_dir, work)
            print()
            print("== size %s (%s lines asked for)" % (tag(n), format(n, ",")))
        print("%-28s %12s %10s %10s %10s %11s  %s" % ("command", "input lines", "wall ms", "CPU ms",
                                                      "lines/s", "peak RSS MB", "runs"))
        for job in jobs:
            exe = job.argv[0]
            if os.path.isabs(exe) and not os.access(exe, os.X_OK):
                if job.program not in skipped:
                    skipped.add(job.program)
                print("%-28s skipped: %s is not built yet" % (job.label, os.path.basename(exe)))
                continue
            missing = [f for f in job.inputs if not os.path.exists(os.path.join(work, f))]
            if missing:
                print("%-28s skipped: no input %s" % (job.label, ", ".join(missing)))
                continue
            job.lines = sum(count_lines(os.path.join(work, f)) for f in job.lines_of)
            console = os.path.join(logs, "%s-%s.out" % (job.program.replace(" ", "").replace(":", "-"),
                                                         tag(n) if n != "corpus" else "corpus"))
            walls, cpus, status, rss = measure(job, work, console, use_hyperfine)
            job.status = status
            job.walls = walls
            job.wall = statistics.median(walls)
            job.cpu = statistics.median(cpus)
            job.rss_kb = rss
            results[(job.program, n)] = job
            if job.status != 0:
                tail = open(console, errors="replace").read().strip().splitlines()[-3:]
                print("%-28s FAILED with exit status %d: %s" % (job.label, job.status, " | ".join(tail)))
                continue
            print("%-28s %12s %10.1f %10.1f %10s %11.1f  %d" % (job.label, format(job.lines, ","),
                  job.wall * 1000, job.cpu * 1000, human(job.lines / job.wall), (rss or 0) / 1024,
                  len(walls)))

    ok = lambda prog, n: (prog, n) in results and results[(prog, n)].status == 0
    verdicts = []
    print()
    print("== kelpra against the references (same plain file, same run)")
    print("%-8s %14s %14s %14s %14s" % ("size", "cobc/kelpra", "kelpra/wc", "(CPU) cobc/k", "(CPU) k/wc"))
    for n in sizes:
        if not ok("kelpra", n):
            continue
        k = results[("kelpra", n)]
        c = results.get(("cobc", n)) if ok("cobc", n) else None
        w = results.get(("wc -l", n)) if ok("wc -l", n) else None
        print("%-8s %14s %14s %14s %14s" % (
            tag(n), "%.1fx faster" % (c.wall / k.wall) if c else "-",
            "%.1fx" % (k.wall / w.wall) if w else "-",
            "%.1fx" % (c.cpu / k.cpu) if c else "-",
            "%.1fx" % (k.cpu / max(w.cpu, 1e-6)) if w else "-"))
    # Judged at every size from 100k lines on (the worst one counts); at 10k lines the start-up of
    # the processes weighs too much. With smaller sizes only, the largest one is judged.
    judged = [n for n in sizes if ok("kelpra", n) and n >= 100_000]
    if not judged:
        judged = [max([n for n in sizes if ok("kelpra", n)], default=0)] if any(
            ok("kelpra", n) for n in sizes) else []
    cobc_f = [(results[("cobc", n)].wall / results[("kelpra", n)].wall, n) for n in judged if ok("cobc", n)]
    if cobc_f:
        f, n = min(cobc_f)
        verdicts.append(("kelpra >= %gx faster than cobc -fsyntax-only (worst: %s)" % (COBC_FACTOR, tag(n)),
                         f >= COBC_FACTOR, "%.1fx" % f))
    wc_f = [(results[("kelpra", n)].wall / results[("wc -l", n)].wall, n) for n in judged if ok("wc -l", n)]
    if wc_f:
        f, n = max(wc_f)
        verdicts.append(("kelpra within %gx of wc -l (worst: %s)" % (WC_FACTOR, tag(n)),
                         f <= WC_FACTOR, "%.1fx" % f))

    print()
    print("== linearity: wall time at 10x the input / wall time (target <= %g)" % LINEAR_FACTOR)
    names = ["kelpra", "kelpra-s", "kelchart", "kelframe", "kelweave", "kelchart-p", "kelframe-p",
             "cobc", "wc -l"]
    for prog in names:
        ratios = []
        for a, b in zip(sizes, sizes[1:]):
            if ok(prog, a) and ok(prog, b) and b == 10 * a:
                ja, jb = results[(prog, a)], results[(prog, b)]
                # Per input line, so that sizes a little off 10x compare fairly.
                r = (jb.wall / jb.lines) / (ja.wall / ja.lines) * 10
                ratios.append((a, b, r))
        if not ratios:
            continue
        label = next(results[(prog, n)].label for n in sizes if (prog, n) in results)
        print("%-28s %s" % (label, "   ".join("%s->%s: %.2f" % (tag(a), tag(b), r) for a, b, r in ratios)))
        if prog in ("kelchart", "kelframe", "kelweave", "kelpra", "kelpra-s"):
            worst = max(r for _, _, r in ratios)
            verdicts.append(("%s linear (10x input <= %gx time)" % (label, LINEAR_FACTOR),
                             worst <= LINEAR_FACTOR, "worst %.2f" % worst))

    print()
    print("== throughput at the largest size (target > %s input lines/s on one core)" % human(MIN_THROUGHPUT))
    for prog in ("kelchart", "kelframe", "kelweave"):
        done = [n for n in sizes if ok(prog, n)]
        if not done:
            continue
        j = results[(prog, max(done))]
        rate = j.lines / j.wall
        print("%-28s %s lines/s (%s)" % (j.label, human(rate), tag(max(done))))
        verdicts.append(("%s > %s lines/s (%s)" % (j.label, human(MIN_THROUGHPUT), tag(max(done))),
                         rate > MIN_THROUGHPUT, human(rate)))

    print()
    print("== peak memory against source length (target: flat)")
    for prog in ("kelpra", "kelpra-s"):
        done = [n for n in sizes if ok(prog, n)]
        if len(done) < 2:
            continue
        rss = [(n, results[(prog, n)].rss_kb) for n in done]
        label = results[(prog, done[0])].label
        print("%-28s %s" % (label, "   ".join("%s: %.1f MB" % (tag(n), kb / 1024) for n, kb in rss)))
        growth = rss[-1][1] - rss[0][1]
        verdicts.append(("%s peak RSS flat (%s->%s grows <= %d KB)" % (label, tag(rss[0][0]),
                         tag(rss[-1][0]), FLAT_RSS_KB), growth <= FLAT_RSS_KB, "%+d KB" % growth))
    for prog in ("kelchart", "kelframe", "kelweave"):
        done = [n for n in sizes if ok(prog, n)]
        if len(done) >= 2:
            rss = [(n, results[(prog, n)].rss_kb) for n in done]
            print("%-28s %s" % (results[(prog, done[0])].label,
                                "   ".join("%s: %.1f MB" % (tag(n), kb / 1024) for n, kb in rss)))

    # Against the earlier kelpra, same files, same run.
    if base_bin:
        print()
        print("== kelpra against the kelpra of %s (same files, same run; ratio = earlier / now)"
              % args.base_label)
        print("%-8s %-12s %12s %12s %12s %12s" % ("size", "source", "base ms", "now ms", "wall ratio",
                                                 "CPU ratio"))
        for n in sizes:
            for now, base, what in (("kelpra", "kelpra-base", "plain"),
                                    ("kelpra-s", "kelpra-base-s", "structured")):
                if ok(now, n) and ok(base, n):
                    a, b = results[(now, n)], results[(base, n)]
                    print("%-8s %-12s %12.1f %12.1f %11.2fx %11.2fx" % (
                        tag(n), what, b.wall * 1000, a.wall * 1000, b.wall / a.wall,
                        b.cpu / max(a.cpu, 1e-6)))
        largest = max(sizes)
        for now, base, what in (("kelpra", "kelpra-base", "plain"),
                                ("kelpra-s", "kelpra-base-s", "structured")):
            if ok(now, largest) and ok(base, largest):
                r = results[(base, largest)].wall / results[(now, largest)].wall
                verdicts.append(("kelpra >= %gx faster than %s (%s, %s)" % (
                    BASE_FACTOR, args.base_label, what, tag(largest)), r >= BASE_FACTOR, "%.2fx" % r))
    if corpus:
        print()
        print("== the largest real programs: kelpra now and base (wall ms, lines/s)")
        for short, path in CORPUS_PROGRAMS:
            a = results.get(("kelpra:" + short, "corpus"))
            b = results.get(("kelpra-base:" + short, "corpus"))
            if a and a.status == 0:
                line = "%-12s %7s lines  now %7.1f ms (%s lines/s)" % (
                    short, format(a.lines, ","), a.wall * 1000, human(a.lines / a.wall))
                if b and b.status == 0:
                    line += "  base %7.1f ms  ratio %.2fx" % (b.wall * 1000, b.wall / a.wall)
                print(line)

    # Instructions per source line, counted by callgrind (the machine's load does not change them).
    count_size = args.count_size or (100_000 if 100_000 in sizes else min(sizes))
    if shutil.which("valgrind") and count_size in sizes:
        print()
        print("== instructions per source line (callgrind, whole process, %s sources)"
              % tag(count_size))
        counted = [(p, count_size) for p in ("kelpra", "kelpra-s", "kelpra-base", "kelpra-base-s")]
        if corpus:
            counted += [(p + short, "corpus") for short, _ in CORPUS_PROGRAMS
                        for p in ("kelpra:", "kelpra-base:")]
        for key in counted:
            if key not in results or results[key].status != 0:
                continue
            j = results[key]
            console = os.path.join(logs, "count-%s-%s.out" % (
                key[0].replace(":", "-"), tag(key[1]) if key[1] != "corpus" else "corpus"))
            ir = callgrind_instructions(j, work, console)
            if ir is None:
                print("%-32s callgrind failed (%s)" % (j.label, console))
                continue
            per_line = ir / max(j.lines, 1)
            print("%-32s %14s instructions  %8.0f per line" % (j.label, format(ir, ","), per_line))
            if key[0] in ("kelpra", "kelpra-s"):
                verdicts.append(("%s <= %d instructions per line (%s)" % (
                    j.label, MAX_INSTRUCTIONS_PER_LINE, tag(count_size)),
                    per_line <= MAX_INSTRUCTIONS_PER_LINE, "%.0f" % per_line))
    elif not shutil.which("valgrind"):
        print("valgrind is not installed: no instruction counts")

    largest = max(sizes)
    for prog in ("kelpra", "kelpra-s"):
        if ok(prog, largest) and results[(prog, largest)].rss_kb:
            kb = results[(prog, largest)].rss_kb
            verdicts.append(("%s peak memory < %d MB (%s)" % (results[(prog, largest)].label,
                             MAX_RSS_KB // 1024, tag(largest)), kb < MAX_RSS_KB, "%.1f MB" % (kb / 1024)))

    if skipped:
        print()
        print("Not built yet, skipped: %s" % ", ".join(sorted(skipped)))
    failed = sorted({"%s (%s)" % (j.label, tag(n) if n != "corpus" else n) for (p, n), j in results.items() if j.status})
    if failed:
        print("Failed runs (console in %s): %s" % (logs, ", ".join(failed)))

    print()
    load_warning(os.getloadavg()[0], at_end=True)
    print("== targets")
    for text, met, figure in verdicts:
        print("%-8s %-62s %s" % ("MET" if met else "NOT MET", text, figure))

    if args.json:
        data = [{"command": j.label, "size": n, "lines": j.lines, "wall_s": j.wall, "walls": j.walls,
                 "cpu_s": j.cpu, "rss_kb": j.rss_kb, "status": j.status} for (p, n), j in sorted(results.items(),
                 key=lambda kv: (kv[0][1] if isinstance(kv[0][1], int) else float("inf"), kv[0][0]))]
        with open(args.json, "w") as f:
            json.dump({"results": data, "targets": [{"target": t, "met": m, "figure": fig}
                                                     for t, m, fig in verdicts]}, f, indent=1)

    if args.bench_dir and os.path.isdir(args.bench_dir):
        benches = sorted(f for f in os.listdir(args.bench_dir) if f.endswith("_bench"))
        print()
        print("== in-process benchmarks (Google Benchmark, brief runs)")
        if not benches:
            print("none built yet")
        for b in benches:
            print("-- %s" % b)
            sys.stdout.flush()
            try:
                subprocess.run([os.path.join(args.bench_dir, b), "--benchmark_min_time=0.05"],
                               cwd=work, stdin=subprocess.DEVNULL, timeout=300)
            except subprocess.TimeoutExpired:
                print("%s: stopped after 300 s" % b)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
