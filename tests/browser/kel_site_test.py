#!/usr/bin/env python3
"""Opens kel's code-base pages (index.html and call-graph.svg) in a real headless Chromium.

  kel_site_test.py --kel BIN

Runs kel on a small tree of programs (a CALL chain across three programs in nested folders, one
with spaces in its name, a CALL of a program outside the tree, a dynamic CALL) and drives the pages
through Chromium's DevTools protocol: the index lists every program of summary.json with its
figures, loads nothing beyond itself, sorts by a column when its header is clicked (and the other
way on a second click), filters the rows as a search is typed, and links every program to a chart
file that exists; the call graph has a node per program of call-graph.json that takes part in a
CALL, an edge per CALL, the programs outside the tree apart, and links to the chart pages.

Exits 77 (a skipped test for CTest) with a line saying why when no Chromium is installed.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chart_page_test import SKIP, DevTools, find_chromium  # noqa: E402

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def program(name, body):
    return ("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. %s.\n"
            "       ENVIRONMENT DIVISION.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01  WS-PGM PIC X(8).\n"
            "       PROCEDURE DIVISION.\n       MAIN-LINE SECTION.\n       START-UP.\n"
            "%s           PERFORM FINISH.\n       FINISH SECTION.\n       FINISH-1.\n"
            "           STOP RUN.\n" % (name, body))


TREE = {
    "src/main/PROGA.cbl": program("PROGA", "           CALL 'PROGB'\n           CALL 'EXTERN1'\n"),
    "src/sub dir/prog b.cob": program("PROGB", "           CALL 'PROGC'\n"),
    "src/sub dir/deeper/PROGC.CBL": program("PROGC", "           CALL WS-PGM\n" * 3),
    "src/lone/LONELY.cbl": program("LONELY", "           DISPLAY 'ALONE'\n"),
}


def open_page(browser, path):
    browser.call("Page.navigate", {"url": "file://" + urllib.parse.quote(path)})
    browser.wait_event("Page.loadEventFired")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kel", required=True)
    args = ap.parse_args()
    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no Chromium on PATH (Debian: chromium, installed by "
              "`bash scripts/deps.sh --tests`), so kel's pages were not opened in a browser")
        return SKIP
    work = tempfile.mkdtemp(prefix="kel-site-")
    browser = None
    try:
        for name, text in TREE.items():
            os.makedirs(os.path.dirname(os.path.join(work, name)), exist_ok=True)
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        out = os.path.join(work, "out")
        p = subprocess.run([os.path.abspath(args.kel), "src", "-o", out, "-j", "2"], cwd=work,
                           capture_output=True, text=True)
        if p.returncode != 0:
            sys.exit("kel failed (%d):\n%s%s" % (p.returncode, p.stdout, p.stderr))
        with open(os.path.join(out, "summary.json")) as f:
            summary = json.load(f)
        with open(os.path.join(out, "call-graph.json")) as f:
            graph = json.load(f)

        browser = DevTools(chromium, os.path.join(work, "profile"))
        browser.attach()
        browser.call("Page.enable")
        open_page(browser, os.path.join(out, "index.html"))
        ev = browser.evaluate

        rows = ev("Array.from(document.querySelectorAll('#programs tbody tr'))"
                  ".map(r => Array.from(r.cells).map(c => c.textContent))")
        check(sorted(r[1] for r in rows) == sorted(e["file"] for e in summary["entries"]),
              "the index lists every program of summary.json (%d)" % len(rows))
        by_file = {e["file"]: e for e in summary["entries"]}
        check(all(int(r[2]) == by_file[r[1]]["figures"]["lines"] and
                  int(r[5]) == by_file[r[1]]["figures"]["performs"] for r in rows),
              "with the lines and PERFORMs of summary.json")
        check(ev("performance.getEntriesByType('resource').length") == 0,
              "the index loads nothing beyond itself")

        links = ev("Array.from(document.querySelectorAll('#programs tbody a'))"
                   ".map(a => decodeURIComponent(a.getAttribute('href')))")
        check(len(links) == len(rows) and
              all(os.path.isfile(os.path.join(out, link)) for link in links),
              "every program links to a chart file that exists")

        # A real click on the Lines header sorts by it, a second click the other way.
        def click_header(text):
            box = ev("""(() => {
                const th = Array.from(document.querySelectorAll('#programs th'))
                    .find(t => t.textContent === %s);
                const r = th.getBoundingClientRect();
                return [r.left + r.width / 2, r.top + r.height / 2];
            })()""" % json.dumps(text))
            for kind in ("mousePressed", "mouseReleased"):
                browser.call("Input.dispatchMouseEvent", {"type": kind, "x": box[0],
                                                          "y": box[1], "button": "left",
                                                          "clickCount": 1})

        def column(index):
            return ev("Array.from(document.querySelectorAll('#programs tbody tr'))"
                      ".map(r => r.cells[%d].textContent)" % index)

        click_header("Lines")
        lines = [int(v) for v in column(2)]
        check(lines == sorted(lines), "a click on Lines sorts the rows up (%s)" % lines)
        click_header("Lines")
        lines = [int(v) for v in column(2)]
        check(lines == sorted(lines, reverse=True), "a second click sorts them down (%s)" % lines)
        click_header("File")
        files = column(1)
        check(files == sorted(files), "a click on File sorts by name")

        shown = ev("""(() => {
            const box = document.getElementById('filter');
            box.value = 'SUB DIR';
            box.dispatchEvent(new Event('input', {bubbles: true}));
            return {
              visible: Array.from(document.querySelectorAll('#programs tbody tr'))
                  .filter(r => !r.hidden).map(r => r.cells[1].textContent),
              count: document.getElementById('shown').textContent,
            };
        })()""")
        expected = sorted(e["file"] for e in summary["entries"] if "sub dir" in e["file"])
        check(sorted(shown["visible"]) == expected and shown["count"] == str(len(expected)),
              "searching 'SUB DIR' shows only %s (%s)" % (expected, shown))

        svg_link = ev("document.getElementById('call-graph').getAttribute('href')")
        check(svg_link == "call-graph.svg", "the index links to the call graph")
        open_page(browser, os.path.join(out, svg_link))
        in_calls = {c["from"] for c in graph["calls"]} | {c["to"] for c in graph["calls"]}
        titles = ev("Array.from(document.querySelectorAll('g.node title'))"
                    ".map(t => t.textContent)")
        labels = ev("Array.from(document.querySelectorAll('g.node text'))"
                    ".map(t => t.textContent)")
        check(len(titles) == len(in_calls),
              "the call graph has a node per program in a CALL (%d)" % len(in_calls))
        check(not any("LONELY" in label for label in labels),
              "a program in no CALL is left out of the picture")
        check(ev("document.querySelectorAll('g.edge').length") == len(graph["calls"]),
              "and an edge per CALL (%d)" % len(graph["calls"]))
        outside = sorted(p["name"] for p in graph["programs"] if not p["in_code_base"])
        cluster = ev("""(() => {
            const c = Array.from(document.querySelectorAll('g.cluster'))
                .find(g => g.textContent.includes('not in the code base'));
            return c ? Array.from(c.parentNode.querySelectorAll('g.node text'))
                .map(t => t.textContent) : null;
        })()""")
        check(cluster is not None and all(any(o in t for t in cluster) for o in outside),
              "the programs outside the tree are drawn apart: %s" % outside)
        hrefs = ev("Array.from(document.querySelectorAll('g.node a'))"
                   ".map(a => a.getAttribute('xlink:href') || a.getAttribute('href'))")
        check(len(hrefs) == len(in_calls) - len(outside) and
              all(os.path.isfile(os.path.join(out, urllib.parse.unquote(h))) for h in hrefs),
              "every program of the tree in the graph links to its chart (%s)" % hrefs)
        dashed = ev("Array.from(document.querySelectorAll('g.edge path'))"
                    ".filter(p => (p.getAttribute('stroke-dasharray') || '') !== '').length")
        check(dashed == sum(1 for c in graph["calls"] if c["dynamic"]),
              "dynamic CALLs are dashed (%d)" % dashed)
    finally:
        if browser:
            browser.close()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
