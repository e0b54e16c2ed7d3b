#!/usr/bin/env python3
"""Opens kelchart's HTML chart in a real headless Chromium and checks the page's behaviour.

  chart_page_test.py --kelpra BIN --kelchart BIN --source PROG.CBL [--screenshot OUT.png]

Charts the COBOL source (kelpra, then kelchart to .html and .json) in a fresh folder, opens the
page from disk and drives it through Chromium's DevTools protocol over a pipe (no network, no
driver): the picture has one node per node of the JSON chart, both trees show names, a search
highlights the matching names in the picture and in both trees and nothing else, and a click on
a node of the picture opens its CALLED BY and CALLS lists as the JSON chart has them. With
--screenshot the page is also saved as a PNG picture.

Exits 77 (a skipped test for CTest) with a line saying why when no Chromium is installed.
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome", "chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class DevTools:
    """Chromium started with --remote-debugging-pipe: commands on fd 3, replies on fd 4."""

    def __init__(self, chromium, profile):
        to_chrome_r, to_chrome_w = os.pipe()
        from_chrome_r, from_chrome_w = os.pipe()
        args = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--remote-debugging-pipe", "--hide-scrollbars",
                "--window-size=1400,1000"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        args.append("about:blank")

        def child_fds():
            # Move the pipe ends to 3 and 4 without clobbering one with the other.
            a, b = os.dup(to_chrome_r), os.dup(from_chrome_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        # close_fds would close 3 and 4 again after child_fds has set them.
        self.log = open(os.path.join(profile + ".log"), "wb")
        self.proc = subprocess.Popen(args, preexec_fn=child_fds, close_fds=False,
                                     stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.out = os.fdopen(to_chrome_w, "wb", buffering=0)
        self.inp = os.fdopen(from_chrome_r, "rb", buffering=0)
        self.buf = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def _read_message(self):
        while b"\0" not in self.buf:
            chunk = self.inp.read(65536)
            if not chunk:
                self.log.flush()
                with open(self.log.name, "rb") as f:
                    tail = f.read()[-2000:].decode(errors="replace")
                raise RuntimeError("Chromium closed the DevTools pipe:\n" + tail)
            self.buf += chunk
        msg, _, self.buf = self.buf.partition(b"\0")
        return json.loads(msg)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        self.out.write(json.dumps(msg).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def wait_event(self, method, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for i, e in enumerate(self.events):
                if e.get("method") == method:
                    return self.events.pop(i)
            self.events.append(self._read_message())
        raise RuntimeError("no %s within %d s" % (method, timeout))

    def attach(self):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError("page script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except (RuntimeError, BrokenPipeError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def chart(args, work):
    base = os.path.splitext(os.path.basename(args.source))[0]
    shutil.copy(args.source, os.path.join(work, os.path.basename(args.source)))

    def run(*cmd):
        p = subprocess.run(list(cmd), cwd=work, stdin=subprocess.DEVNULL, capture_output=True)
        if p.returncode != 0:
            sys.exit("%s failed:\n%s%s" % (" ".join(cmd), p.stdout.decode(), p.stderr.decode()))

    run(args.kelpra, "IN=" + os.path.basename(args.source), "OUT=%s.TXT" % base, "TAB=PLAIN")
    run(args.kelchart, "IN=%s.TXT" % base, "OUT=%s.html" % base)
    run(args.kelchart, "IN=%s.TXT" % base, "OUT=%s.json" % base)
    with open(os.path.join(work, base + ".json"), encoding="utf-8") as f:
        model = json.load(f)
    return os.path.join(work, base + ".html"), model


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kelpra", required=True)
    ap.add_argument("--kelchart", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--screenshot")
    args = ap.parse_args()
    for name in ("kelpra", "kelchart", "source"):
        setattr(args, name, os.path.abspath(getattr(args, name)))

    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no Chromium on PATH (Debian: chromium, installed by "
              "`bash scripts/deps.sh --tests`), so the HTML chart was not opened in a browser")
        return SKIP

    work = tempfile.mkdtemp(prefix="kel-page-")
    browser = None
    try:
        page, model = chart(args, work)
        nodes = model["nodes"]
        edges = model["edges"]
        browser = DevTools(chromium, os.path.join(work, "profile"))
        browser.attach()
        browser.call("Page.enable")
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": 1400, "height": 1000, "deviceScaleFactor": 1, "mobile": False})
        browser.call("Page.navigate", {"url": "file://" + page})
        browser.wait_event("Page.loadEventFired")

        ev = browser.evaluate
        check(ev("document.querySelectorAll('#picture svg g.node').length") == len(nodes),
              "the picture has one node per chart node (%d)" % len(nodes))
        svg_names = ev("Array.from(document.querySelectorAll('#picture g.node title'))"
                       ".map(t => t.textContent).sort()")
        check(svg_names == sorted(n["name"] for n in nodes), "the picture names every node")
        check(ev("performance.getEntriesByType('resource').length") == 0,
              "the page loads nothing beyond itself")
        for tree in ("top-down", "bottom-up"):
            check(ev("document.querySelectorAll('#%s .name').length" % tree) > 0,
                  "the %s tree shows names" % tree)

        # Search: a part of a name found in both trees.
        in_both = [n["name"] for n in nodes if n["calls"] and n["called_by"]]
        query = in_both[0][:4].lower() if in_both else nodes[0]["name"][:4].lower()
        hits = ev("""(() => {
            const box = document.getElementById('search');
            box.value = %s;
            box.dispatchEvent(new Event('input', {bubbles: true}));
            const q = box.value.toUpperCase();
            const all = Array.from(document.querySelectorAll('.trees .name, #picture g.node'));
            const text = (el) => el.matches('g') ? el.querySelector('title').textContent
                                                 : el.textContent;
            return {
              topDown: document.querySelectorAll('#top-down .name.hit').length,
              bottomUp: document.querySelectorAll('#bottom-up .name.hit').length,
              picture: document.querySelectorAll('#picture g.node.hit').length,
              wrong: all.filter(el => el.classList.contains('hit') !== text(el).includes(q))
                        .map(text),
              found: document.getElementById('found').textContent,
            };
        })()""" % json.dumps(query))
        expected = sum(1 for n in nodes if query.upper() in n["name"])
        check(hits["topDown"] > 0 and hits["bottomUp"] > 0,
              "searching %r highlights names in both trees (%d, %d)"
              % (query, hits["topDown"], hits["bottomUp"]))
        check(hits["picture"] == expected, "and %d nodes of the picture" % expected)
        check(hits["wrong"] == [], "and only names holding it (wrong: %s)" % hits["wrong"])
        check(hits["found"] == ("1 name" if expected == 1 else "%d names" % expected),
              "the count of names found is shown (%s)" % hits["found"])

        # A real click on a node of the picture opens its lists.
        busiest = max(range(len(nodes)),
                      key=lambda i: (len(nodes[i]["calls"]) + len(nodes[i]["called_by"]), -i))
        node = nodes[busiest]
        ev("document.getElementById('search').value = '';"
           "document.getElementById('search').dispatchEvent(new Event('input'))")
        box = ev("""(() => {
            const el = document.getElementById('n%d');
            el.scrollIntoView({block: 'center', inline: 'center'});
            const r = el.getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2];
        })()""" % busiest)
        for kind in ("mousePressed", "mouseReleased"):
            browser.call("Input.dispatchMouseEvent", {"type": kind, "x": box[0], "y": box[1],
                                                      "button": "left", "clickCount": 1})
        shown = ev("""(() => ({
            hidden: document.getElementById('info').hidden,
            name: document.getElementById('info-name').textContent,
            calledBy: Array.from(document.querySelectorAll('#called-by li')).map(l => l.textContent),
            calls: Array.from(document.querySelectorAll('#calls li')).map(l => l.textContent),
            records: document.querySelectorAll('#records li').length,
        }))()""")

        def others(edge_ids, end):
            seen = []
            for e in edge_ids:
                edge = edges[e]
                if not edge["repeated"]:
                    seen.append(nodes[edge[end]]["name"])
            return seen

        check(not shown["hidden"] and shown["name"] == node["name"],
              "clicking %s in the picture opens its panel" % node["name"])
        called_by = [t.split(" (")[0] for t in shown["calledBy"] if t != "NONE"]
        calls = [t.split(" ", 2)[-1].split(" ")[0] if t.startswith("GO TO") else
                 t.split(" ")[1] for t in shown["calls"] if t != "NONE"]
        check(called_by == others(node["called_by"], "from"),
              "its CALLED BY list: %s" % shown["calledBy"])
        check(calls == others(node["calls"], "to"), "its CALLS list: %s" % shown["calls"])
        check(shown["records"] == len(node["records"]), "its %d records" % len(node["records"]))

        # A name clicked in a tree opens that one instead.
        other = ev("""(() => {
            const el = Array.from(document.querySelectorAll('#bottom-up .name'))
                .find(e => e.dataset.node !== '%d');
            el.click();
            return [el.dataset.node, document.getElementById('info-name').textContent];
        })()""" % busiest)
        check(other[1] == nodes[int(other[0])]["name"], "clicking a tree name opens its panel")

        # The picture is drawn at its own size; the button fits it to the width and back.
        fitted = ev("""(() => {
            const button = document.getElementById('fit'), box = document.getElementById('picture');
            const widths = [box.querySelector('svg').getBoundingClientRect().width];
            button.click();
            widths.push(box.querySelector('svg').getBoundingClientRect().width);
            const fitted = box.classList.contains('fit') && button.textContent === 'Actual size';
            button.click();
            return {fitted: fitted, back: !box.classList.contains('fit'), widths: widths,
                    room: box.clientWidth};
        })()""")
        check(fitted["fitted"] and fitted["back"] and fitted["widths"][1] <= fitted["room"],
              "the fit button fits the picture to the width and back (%s)" % fitted["widths"])

        if args.screenshot:
            ev("document.getElementById('n%d').dispatchEvent(new Event('click'));"
               "document.getElementById('fit').click(); window.scrollTo(0, 0)" % busiest)
            shot = browser.call("Page.captureScreenshot", {"format": "png"})
            with open(args.screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            print("screenshot written to " + args.screenshot)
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
