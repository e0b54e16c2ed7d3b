#!/usr/bin/env python3
"""Checks that kelchart's charts of one program are well-formed and agree with each other.

  check_charts.py --schema doc/chart.schema.json --dot-check BIN BASE...

BASE is a chart's path without its extension: BASE.json, BASE.dot, BASE.svg and BASE.html must
be there (and BASE.PRN where it is). The JSON chart must satisfy the schema and refer only to
nodes, edges and records it has; Graphviz (through dot_check) must accept the DOT chart; the SVG
must be well-formed XML with one node group per JSON node, titled by its name; the HTML page must
be one self-contained page holding that SVG and both trees. check() is used by scripts/corpus.py
too.
"""
import argparse
import html.parser
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


class PageScan(html.parser.HTMLParser):
    """Collects what a self-contained page must and must not have."""

    def __init__(self):
        super().__init__()
        self.ids = set()
        self.outside = []  # references to anything outside the page
        self.svgs = 0
        self.node_groups = 0

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "svg":
            self.svgs += 1
        if tag == "g" and a.get("class") == "node":
            self.node_groups += 1
        for key in ("src", "href"):
            if key in a and not (a[key] or "").startswith("#"):
                self.outside.append("%s=%s" % (key, a[key]))
        if tag == "link":
            self.outside.append("link")


def check(base, schema, dot_check):
    """The problems found with the charts at BASE, as a list of texts (empty when all is well)."""
    import jsonschema  # only here, so that importing this file needs nothing beyond Python

    problems = []

    def read(ext, mode="r"):
        with open(base + ext, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
            return f.read()

    try:
        model = json.loads(read(".json"))
    except (OSError, ValueError) as e:
        return ["%s.json: %s" % (base, e)]
    try:
        jsonschema.validate(model, schema)
    except jsonschema.ValidationError as e:
        return ["%s.json: not as the schema says: %s" % (base, e.message)]
    nodes, edges, records = model["nodes"], model["edges"], model["records"]
    for i, node in enumerate(nodes):
        if node["id"] != i:
            problems.append("node %d has the id %d" % (i, node["id"]))
        for e in node["calls"] + node["called_by"]:
            if e >= len(edges):
                problems.append("node %s names edge %d of %d" % (node["name"], e, len(edges)))
        for r in node["records"]:
            if r >= len(records):
                problems.append("node %s names record %d of %d" % (node["name"], r, len(records)))
        if node["defined"] != (node["kind"] != "undefined"):
            problems.append("node %s: defined and kind disagree" % node["name"])
    for i, e in enumerate(edges):
        if e["id"] != i or e["from"] >= len(nodes) or e["to"] >= len(nodes) or \
                e["record"] >= len(records):
            problems.append("edge %d refers to what is not there" % i)
        elif i not in nodes[e["from"]]["calls"] or i not in nodes[e["to"]]["called_by"]:
            problems.append("edge %d is missing from its nodes' lists" % i)
    for r in model["top_down_roots"] + (model["bottom_up_roots"] or []):
        if r >= len(nodes):
            problems.append("root %d of %d nodes" % (r, len(nodes)))
    names = sorted(n["name"] for n in nodes)

    p = subprocess.run([dot_check, base + ".dot"], capture_output=True, text=True)
    if p.returncode != 0:
        problems.append("%s.dot: %s" % (base, (p.stdout + p.stderr).strip()))

    try:
        svg = ET.fromstring(read(".svg", "rb"))
        titles = sorted(g.find(SVG + "title").text or ""
                        for g in svg.iter(SVG + "g") if g.get("class") == "node")
        if titles != names:
            problems.append("%s.svg: its nodes %s are not the chart's %s" % (base, titles, names))
    except (OSError, ET.ParseError) as e:
        problems.append("%s.svg: %s" % (base, e))

    try:
        scan = PageScan()
        scan.feed(read(".html"))
        scan.close()
        if scan.outside:
            problems.append("%s.html: refers outside itself: %s" % (base, scan.outside[:3]))
        if scan.svgs != 1 or scan.node_groups != len(nodes):
            problems.append("%s.html: %d pictures with %d nodes, not 1 with %d" %
                            (base, scan.svgs, scan.node_groups, len(nodes)))
        for must in ("search", "top-down", "info", "called-by", "calls", "records", "chart-data"):
            if must not in scan.ids:
                problems.append("%s.html: no element %s" % (base, must))
        if model["complete"] and "bottom-up" not in scan.ids:
            problems.append("%s.html: no bottom-up tree" % base)
    except (OSError, UnicodeDecodeError) as e:
        problems.append("%s.html: %s" % (base, e))
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--schema", required=True)
    ap.add_argument("--dot-check", required=True)
    ap.add_argument("bases", nargs="+")
    args = ap.parse_args()
    with open(args.schema, encoding="utf-8") as f:
        schema = json.load(f)
    failed = 0
    for base in args.bases:
        problems = check(base, schema, args.dot_check)
        print("%s: %s" % (base, "well-formed" if not problems else "; ".join(problems)))
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
