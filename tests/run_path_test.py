#!/usr/bin/env python3
"""Checks that no program's run path holds an empty entry: the loader reads an empty entry as the
current folder, so a library placed wherever the program is started from would be loaded.

  run_path_test.py PROGRAM...

Exit status 0 when every run path is clean, 1 when one is not, 77 (skipped) without readelf.
"""
import re
import shutil
import subprocess
import sys


def main():
    readelf = shutil.which("readelf")
    if readelf is None:
        print("readelf is not installed: the run paths are not checked")
        return 77
    bad = 0
    for program in sys.argv[1:]:
        dump = subprocess.run([readelf, "-d", program], capture_output=True, text=True, check=True)
        for kind, path in re.findall(r"\((RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]",
                                     dump.stdout):
            if "" in path.split(":"):
                print("%s: %s %r has an empty entry" % (program, kind, path))
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
