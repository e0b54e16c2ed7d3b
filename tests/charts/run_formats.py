#!/usr/bin/env python3
"""Charts COBOL sources in every format and checks the charts (check_charts.py).

  run_formats.py --bin BIN --dot-check BIN --schema SCHEMA SOURCE.CBL...

Each source goes through kelpra and then kelchart once per format, in a fresh folder.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_charts  # noqa: E402

FORMATS = ("PRN", "dot", "svg", "html", "json")


def chart_all(bin_dir, source, work):
    """Writes every chart of `source` into `work`; returns the charts' base path."""
    name = os.path.basename(source)
    base = os.path.splitext(name)[0]
    shutil.copy(source, os.path.join(work, name))
    steps = [[os.path.join(bin_dir, "kelpra"), "IN=" + name, "OUT=%s.TXT" % base, "TAB=PLAIN"]]
    steps += [[os.path.join(bin_dir, "kelchart"), "IN=%s.TXT" % base, "OUT=%s.%s" % (base, ext)]
              for ext in FORMATS]
    for cmd in steps:
        p = subprocess.run(cmd, cwd=work, stdin=subprocess.DEVNULL, capture_output=True)
        if p.returncode != 0:
            raise RuntimeError("%s failed: %s%s" % (" ".join(cmd[1:]), p.stdout.decode(),
                                                    p.stderr.decode()))
    return os.path.join(work, base)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dot-check", required=True)
    ap.add_argument("--schema", required=True)
    ap.add_argument("sources", nargs="+")
    args = ap.parse_args()
    with open(args.schema, encoding="utf-8") as f:
        schema = json.load(f)
    failed = 0
    for source in args.sources:
        work = tempfile.mkdtemp(prefix="kel-formats-")
        try:
            base = chart_all(args.bin, source, work)
            problems = check_charts.check(base, schema, args.dot_check)
        except RuntimeError as e:
            problems = [str(e)]
        finally:
            shutil.rmtree(work, ignore_errors=True)
        print("%s: %s" % (source, "every format well-formed" if not problems else
                          "\n  ".join(["problems:"] + problems)))
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
