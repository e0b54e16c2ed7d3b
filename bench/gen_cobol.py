#!/usr/bin/env python3
"""Writes large, realistic inputs for the benchmarks of the four programs.

  gen_cobol.py source --lines N --out PROG.CBL [--structured] [--boxes PROG.BOX]
  gen_cobol.py calls  --lines N --out PROG.TXT
  gen_cobol.py all    --lines N --dir DIR [--name BASE]

`source` writes a fixed-format COBOL program of about N lines: 80-column records with
sequence numbers in columns 1-6, the indicator in column 7, areas A and B, and an
identification tag in columns 73-80. The program has all four divisions, file and
working-storage entries (88 levels, OCCURS tables, long VALUE literals continued with "-"
in column 7) and a procedure division of sections and paragraphs: PERFORM, PERFORM THRU,
PERFORM UNTIL, in-line PERFORM, nested IF/ELSE, EVALUATE, GO TO, GO TO ... DEPENDING ON,
READ ... AT END, DISPLAY of continued literals, comment and blank lines, banner comments
after section headers. The plain program is valid COBOL-85 (`cobc -fsyntax-only` accepts
it). With --structured up to 36 of its sections are written as PROC ... EPROC procedures
holding WHILE ... BEGIN ... ENDITER, SELECT CASE ... BEGIN ... ENDSELECT, POSIT ... QUIT
... ADMIT ... ENDPOSIT and SEQUENCE ... ENDSEQ structures, nested; the plain sections of
that program avoid the words that are structure commands there (UNTIL, SELECT).
--boxes also writes a box file with one box per procedure-division section, in order, as
the comment box generator lays it out, so that the box merge can run over the whole source.

--runnable writes a program that also runs to its end: its files are optional (and opened),
its loops are bounded by a pass counter, jumps go only forward and sections perform only
sections after them; it ends by showing its counters. With --structured, --native writes the
same program with each structure written out in plain COBOL (tests and jumps of its own), as a
second translation to compare the translator's with: both must print the same.

`calls` writes a calls file of N records of 131 columns: per section the ENTRY records of
its paragraphs, PERFORM (also THRU), GOTO, STOP, DEAD CODE and no-fall-through records.

Everything is deterministic: the same arguments give the same bytes on every machine.
Output lines end with CR LF (as the programs write them) unless --lf is given.
"""

import argparse
import os
import sys

MASK = (1 << 64) - 1


class Rng:
    """splitmix64: small, fast and the same everywhere (unlike the random module's choices)."""

    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def chance(self, percent):
        return self.below(100) < percent

    def pick(self, seq):
        return seq[self.below(len(seq))]

    def weighted(self, table):
        total = sum(w for w, _ in table)
        r = self.below(total)
        for w, value in table:
            if r < w:
                return value
            r -= w
        return table[-1][1]


NOUNS = ("CUSTOMER ACCOUNT BALANCE ORDER INVOICE PAYMENT LEDGER BRANCH REGION PRODUCT "
         "STOCK PRICE RATE TAX DISCOUNT CLAIM POLICY PREMIUM AGENT VENDOR ITEM BATCH "
         "HEADER TRAILER DETAIL TOTAL SUMMARY REPORT PAGE LINE DATE PERIOD MONTH YEAR "
         "CARD TRANS MASTER HISTORY AUDIT ERROR STATUS LIMIT CREDIT DEBIT").split()
VERBS = ("INIT READ WRITE CHECK VALIDATE EDIT POST UPDATE COMPUTE FORMAT PRINT LOAD "
         "STORE MATCH MERGE SORT SCAN BUILD APPLY CLOSE OPEN RESET COUNT ROLL "
         "ACCUMULATE SELECT-NEXT LOOKUP CONVERT").split()
PHRASES = ("RECORD REJECTED BY VALIDATION RULE", "TOTALS DO NOT BALANCE FOR BRANCH",
           "END OF INPUT FILE REACHED BEFORE TRAILER", "CUSTOMER NOT FOUND ON MASTER FILE",
           "PAYMENT AMOUNT EXCEEDS THE CREDIT LIMIT", "PERIOD CLOSED - POSTING DEFERRED",
           "DUPLICATE KEY IN TRANSACTION BATCH", "REPORT PAGE OVERFLOW - NEW PAGE STARTED")

FILES = 4
TAG = "BENCHGEN"  # columns 73-80


def make_name(rng, prefix, limit=30):
    """A COBOL name: prefix plus two or three business words, cut to `limit` at a word end."""
    words = [rng.pick(VERBS), rng.pick(NOUNS)]
    if rng.chance(50):
        words.append(rng.pick(NOUNS))
    name = prefix
    for w in words:
        if len(name) + 1 + len(w) > limit:
            break
        name += "-" + w
    return name


def literal_text(rng, length):
    text = ""
    while len(text) < length:
        text += rng.pick(PHRASES) + " - "
    return text[:length].rstrip() + "."


class Source:
    """Collects fixed-format lines; text is columns 8-72 (65 characters)."""

    def __init__(self, eol):
        self.eol = eol
        self.lines = []
        self.seq = 0
        # Lines written in place of others (the native form of a structure) count as the lines
        # they replace, so that both forms of a program make the same choices.
        self.skew = 0

    def _raw(self, indicator, text):
        assert len(text) <= 65, text
        self.seq += 1
        seq = "%06d" % ((self.seq * 10) % 1000000)
        self.lines.append(seq + indicator + text.ljust(65) + TAG)

    def count(self):
        return len(self.lines) - self.skew

    def instead(self, replaced, emit):
        """Writes emit()'s lines in place of the statements `replaced` ((words, depth) pairs)."""
        before = len(self.lines)
        emit()
        self.skew += len(self.lines) - before - sum(len(self.wrap(w, d)) for w, d in replaced)

    def a(self, text):
        self._raw(" ", text)

    def comment(self, text=""):
        self._raw("*", text)

    def blank(self):
        # A truly empty record area: sequence number only, as editors leave them.
        self._raw(" ", "")

    def wrap(self, words, depth=0, period=False):
        """The lines of a statement in area B, wrapped at column 72; continuation lines indent
        by 4."""
        indent = 4 + 3 * depth
        if period:
            words = list(words)
            words[-1] = words[-1] + "."
        lines = []
        line = " " * indent
        first = True
        for w in words:
            piece = w if first else " " + w
            if len(line) + len(piece) > 65:
                lines.append(line)
                line = " " * (indent + 4) + w
            else:
                line += piece
            first = False
        lines.append(line)
        return lines

    def b(self, words, depth=0, period=False):
        for line in self.wrap(words, depth, period):
            self._raw(" ", line)

    def continued(self, head, literal, tail, depth=0):
        """head "literal" tail, the literal running to column 72 and continued with "-"."""
        indent = 4 + 3 * depth
        line = " " * indent + head + ' "'
        room = 65 - len(line)
        self._raw(" ", line + literal[:room])
        rest = literal[room:]
        while True:
            cont = '    "'
            room = 65 - len(cont)
            if len(rest) + 1 <= room:
                end = cont + rest + '"'
                joined = end + tail if tail == "." else end + " " + tail
                if tail and len(joined) <= 65:
                    self._raw("-", joined)
                else:
                    self._raw("-", end)
                    if tail:
                        self._raw(" ", " " * (indent + 4) + tail)
                return
            self._raw("-", cont + rest[:room])
            rest = rest[room:]

    def write(self, path):
        with open(path, "w", newline="") as f:
            f.write(self.eol.join(self.lines))
            f.write(self.eol)


class Data:
    """The working-storage names the procedure division may use."""

    def __init__(self, rng, n):
        self.counters = ["WS-CNT-%04d" % i for i in range(1, n + 1)]
        self.amounts = ["WS-AMT-%04d" % i for i in range(1, n + 1)]
        self.flags = ["WS-FLAG-%04d" % i for i in range(1, n // 2 + 2)]
        self.texts = ["WS-TEXT-%04d" % i for i in range(1, n // 2 + 2)]
        self.indexes = ["WS-IDX-%02d" % i for i in range(1, 11)]
        self.messages = []  # (name, length)
        self.rng = rng

    def condition(self):
        rng = self.rng
        kind = rng.below(6)
        if kind == 0:
            return [rng.pick(self.counters), rng.pick([">", "<", "=", "NOT ="]), str(rng.between(1, 999))]
        if kind == 1:
            return [rng.pick(self.flags)[3:] + "-ON"]
        if kind == 2:
            return [rng.pick(self.texts), "=", "SPACES"]
        if kind == 3:
            return [rng.pick(self.amounts), "NOT", "=", "ZERO"]
        if kind == 4:
            return [rng.pick(self.counters), ">", rng.pick(self.counters), "AND",
                    rng.pick(self.flags)[3:] + "-ON"]
        return ["(", rng.pick(self.amounts), "<", rng.pick(self.amounts), "OR",
                rng.pick(self.counters), "=", "ZERO", ")"]


def write_data_division(src, rng, data, n_records, structured):
    src.a("ENVIRONMENT DIVISION.")
    src.a("CONFIGURATION SECTION.")
    src.a("SOURCE-COMPUTER. BENCH-SYSTEM.")
    src.a("OBJECT-COMPUTER. BENCH-SYSTEM.")
    src.a("INPUT-OUTPUT SECTION.")
    src.a("FILE-CONTROL.")
    for f in range(1, FILES + 1):
        if RUNNABLE:
            # Optional files with a status: a missing file reads as empty, a read past its end
            # sets the status instead of stopping the run.
            src.b(["SELECT", "OPTIONAL", "IN-FILE-%02d" % f, "ASSIGN", "TO", '"IN%02d.DAT"' % f])
            src.b(["ORGANIZATION", "IS", "LINE", "SEQUENTIAL"], depth=1)
            src.b(["FILE", "STATUS", "IS", "WS-FS-%02d." % f], depth=1)
            continue
        src.b(["SELECT", "IN-FILE-%02d" % f, "ASSIGN", "TO", '"IN%02d.DAT"' % f])
        src.b(["ORGANIZATION", "IS", "LINE", "SEQUENTIAL."], depth=1)
    src.a("DATA DIVISION.")
    src.a("FILE SECTION.")
    for f in range(1, FILES + 1):
        src.a("FD  IN-FILE-%02d." % f)
        src.a("01  IN-REC-%02d." % f)
        src.b(["05  IN-REC-%02d-KEY" % f, "PIC", "X(10)."])
        src.b(["05  IN-REC-%02d-DATA" % f, "PIC", "X(70)."])
    src.a("WORKING-STORAGE SECTION.")
    src.comment(" ----------------------------------------------------------------")
    src.comment(" SWITCHES, COUNTERS AND WORK AREAS")
    src.comment(" ----------------------------------------------------------------")
    for f in range(1, FILES + 1):
        src.a("01  WS-EOF-%02d                PIC X VALUE \"N\"." % f)
        src.b(["88  EOF-%02d-REACHED" % f, "VALUE", '"Y".'])
    for name in data.indexes:
        src.a("01  %-24s PIC 9(4) COMP VALUE 1." % name)
    if RUNNABLE:
        for f in range(1, FILES + 1):
            src.a("01  WS-FS-%02d                 PIC XX." % f)
        src.a("01  WS-PASSES                PIC 9(5) VALUE 0.")
    counters = list(data.counters)
    amounts = list(data.amounts)
    texts = list(data.texts)
    flags = list(data.flags)
    group = 0
    while counters or amounts or texts or flags:
        group += 1
        src.a("01  WS-GROUP-%04d." % group)
        for _ in range(rng.between(3, 8)):
            pools = [p for p in (counters, amounts, texts, flags) if p]
            if not pools:
                break
            pool = rng.pick(pools)
            name = pool.pop()
            if pool is counters:
                src.b(["05  %-22s PIC S9(7) COMP-3 VALUE ZERO." % name])
            elif pool is amounts:
                src.b(["05  %-22s PIC S9(9)V99 VALUE ZERO." % name])
            elif pool is texts:
                src.b(["05  %-22s PIC X(30) VALUE SPACES." % name])
            else:
                src.b(["05  %-22s PIC X VALUE \"N\"." % name])
                src.b(["88  %s-ON VALUE \"Y\"." % name[3:]], depth=1)
        if rng.chance(20):
            src.comment(" " + make_name(rng, "AREA", 40).replace("-", " "))
    for r in range(1, n_records + 1):
        src.a("01  WS-TABLE-%04d." % r)
        src.b(["05  WS-TAB-%04d-ENTRY OCCURS %d TIMES." % (r, rng.between(10, 200))])
        src.b(["10  WS-TAB-%04d-KEY PIC X(12)." % r], depth=1)
        src.b(["10  WS-TAB-%04d-VAL PIC S9(7)V99 COMP-3." % r], depth=1)
        src.b(["05  FILLER PIC X(8) VALUE SPACES."])
        length = rng.between(70, 180)
        name = "WS-MSG-%04d" % r
        data.messages.append((name, length))
        src.a("01  %s PIC X(%d)" % (name, length))
        # A VALUE literal of exactly `length` characters, continued over two or three lines.
        src.continued("VALUE", literal_text(rng, length - 1).ljust(length), ".", depth=1)


class Section:
    def __init__(self, index, name, paragraphs):
        self.index = index
        self.name = name
        self.paragraphs = paragraphs  # names; the last one is the exit paragraph
        self.performs = []           # names performed, in text order


class ProgramModel:
    """Sections, their paragraph names and the call graph (a 4-ary tree plus utilities)."""

    def __init__(self, seed, n_sections):
        rng = Rng(seed)
        self.sections = []
        for s in range(n_sections):
            name = make_name(rng, "S%05d" % s)
            n_par = rng.between(2, 7)
            pars = [make_name(rng, "P%05d-%d" % (s, p)) for p in range(n_par - 1)]
            pars.append("P%05d-EXIT" % s)
            self.sections.append(Section(s, name, pars))
        self.n_util = max(2, n_sections // 40)
        self.n_tree = n_sections - self.n_util

    def children(self, s):
        if s >= self.n_tree:
            return []
        return [c for c in range(4 * s + 1, 4 * s + 5) if c < self.n_tree]

    def utilities(self):
        return range(self.n_tree, len(self.sections))


def gen_statements(src, rng, data, model, sec, par_index, budget, depth, structured):
    """Plain statements of one paragraph (or structure body) until `budget` lines are used."""
    start = src.count()
    pars = sec.paragraphs
    exit_par = pars[-1]
    while src.count() - start < budget:
        kind = rng.weighted([(18, "move"), (14, "arith"), (14, "if"), (6, "perform"),
                             (3, "thru"), (4, "goto"), (2, "depending"), (4, "read"),
                             (3, "display"), (8, "comment"), (2, "blank"), (3, "evaluate"),
                             (2, "until"), (1, "inline"), (3, "util")])
        if structured and kind in ("until", "inline", "goto", "depending", "thru"):
            kind = "move"  # UNTIL is a structure word there; a procedure has no own paragraphs
        if NO_UNTIL and kind in ("until", "inline"):
            kind = "arith"
        if RUNNABLE and kind in ("goto", "depending", "thru", "until", "inline"):
            kind = "move"  # a jump back could loop for ever
        if RUNNABLE and kind == "util" and sec.index >= model.n_tree:
            kind = "arith"  # utilities performing utilities could perform themselves
        if kind == "move":
            if rng.chance(50):
                src.b(["MOVE", rng.pick(data.counters), "TO", rng.pick(data.counters)], depth, True)
            else:
                src.b(["MOVE", '"%s"' % rng.pick(NOUNS), "TO", rng.pick(data.texts)], depth, True)
        elif kind == "arith":
            op = rng.below(3)
            if op == 0:
                src.b(["ADD", str(rng.between(1, 9)), "TO", rng.pick(data.counters)], depth, True)
            elif op == 1:
                src.b(["SUBTRACT", rng.pick(data.amounts), "FROM", rng.pick(data.amounts)], depth, True)
            else:
                src.b(["COMPUTE", rng.pick(data.amounts), "ROUNDED", "=", rng.pick(data.amounts), "*",
                       "1.0%d" % rng.between(1, 9), "+", rng.pick(data.counters)], depth, True)
        elif kind == "if":
            gen_if(src, rng, data, model, sec, par_index, depth, 0, structured)
        elif kind == "perform" and not structured and par_index + 1 < len(pars) - 1:
            target = pars[rng.between(par_index + 1, len(pars) - 2)]
            sec.performs.append(target)
            src.b(["PERFORM", target], depth, True)
        elif kind == "thru" and par_index + 1 < len(pars) - 1:
            target = pars[rng.between(par_index + 1, len(pars) - 2)]
            sec.performs.append(target)
            src.b(["PERFORM", target, "THRU", exit_par], depth, True)
        elif kind == "goto" and par_index > 0:
            src.b(["GO", "TO", exit_par], depth, True)
        elif kind == "depending" and len(pars) > 2:
            targets = [pars[i] for i in range(1, len(pars))]
            src.b(["GO", "TO"] + targets + ["DEPENDING", "ON", rng.pick(data.indexes)], depth, True)
        elif kind == "read":
            f = rng.between(1, FILES)
            src.b(["READ", "IN-FILE-%02d" % f], depth)
            src.b(["AT", "END", "MOVE", '"Y"', "TO", "WS-EOF-%02d" % f], depth + 1)
            if par_index > 0 and not structured and not RUNNABLE:
                src.b(["GO", "TO", exit_par], depth + 1, True)
            else:
                src.b(["ADD", "1", "TO", rng.pick(data.counters)], depth + 1, True)
        elif kind == "display":
            if data.messages and rng.chance(40):
                src.b(["DISPLAY", rng.pick(data.messages)[0]], depth, True)
            else:
                src.continued("DISPLAY", literal_text(rng, rng.between(70, 150)), ".", depth)
        elif kind == "comment":
            src.comment(" " + make_name(rng, "NOTE", 50).replace("-", " ").lower())
        elif kind == "blank":
            src.blank()
        elif kind == "evaluate":
            src.b(["EVALUATE", "TRUE"], depth)
            for _ in range(rng.between(2, 4)):
                src.b(["WHEN"] + data.condition(), depth + 1)
                src.b(["ADD", "1", "TO", rng.pick(data.counters)], depth + 2)
            src.b(["WHEN", "OTHER"], depth + 1)
            src.b(["MOVE", "SPACES", "TO", rng.pick(data.texts)], depth + 2)
            src.b(["END-EVALUATE"], depth, True)
        elif kind == "until" and par_index + 1 < len(pars) - 1:
            target = pars[rng.between(par_index + 1, len(pars) - 2)]
            sec.performs.append(target)
            f = rng.between(1, FILES)
            src.b(["PERFORM", target, "UNTIL", "EOF-%02d-REACHED" % f], depth, True)
        elif kind == "inline":
            idx = rng.pick(data.indexes)
            src.b(["PERFORM", "VARYING", idx, "FROM", "1", "BY", "1", "UNTIL", idx, ">", "10"], depth)
            src.b(["ADD", rng.pick(data.counters), "TO", rng.pick(data.counters)], depth + 1)
            src.b(["END-PERFORM"], depth, True)
        elif kind == "util":
            u = model.sections[model.n_tree + rng.below(model.n_util)]
            if u.index != sec.index:
                sec.performs.append(u.name)
                src.b(["PERFORM", u.name], depth, True)


def gen_if(src, rng, data, model, sec, par_index, depth, nest, structured):
    """IF cond then-part [ELSE else-part], nested up to three deep, one sentence."""
    src.b(["IF"] + data.condition(), depth)
    gen_branch(src, rng, data, model, sec, par_index, depth + 1, nest, structured)
    if rng.chance(60):
        src.b(["ELSE"], depth)
        gen_branch(src, rng, data, model, sec, par_index, depth + 1, nest, structured)
    if nest == 0:
        close_sentence(src)


def close_sentence(src):
    """Puts a full stop after the last word of the last line, or on a line of its own."""
    line = src.lines[-1]
    body = line[7:72].rstrip() + "."
    if len(body) <= 65:
        src.lines[-1] = line[:7] + body.ljust(65) + line[72:]
    else:
        src.b(["."], 1)


def gen_branch(src, rng, data, model, sec, par_index, depth, nest, structured):
    for _ in range(rng.between(1, 3)):
        kind = rng.below(6)
        if kind == 0 and nest < 2:
            gen_if(src, rng, data, model, sec, par_index, depth, nest + 1, structured)
        elif kind == 1 and par_index > 0 and not structured and not RUNNABLE:
            src.b(["GO", "TO", sec.paragraphs[-1]], depth)
            return  # nothing after a jump in the same branch
        elif kind == 2 and par_index + 1 < len(sec.paragraphs) - 1 and not structured and not RUNNABLE:
            target = sec.paragraphs[rng.between(par_index + 1, len(sec.paragraphs) - 2)]
            sec.performs.append(target)
            src.b(["PERFORM", target], depth)
        elif kind == 3:
            src.b(["MOVE", '"Y"', "TO", rng.pick(data.flags)], depth)
        else:
            src.b(["ADD", str(rng.between(1, 9)), "TO", rng.pick(data.counters)], depth)


def gen_section(src, rng, data, model, sec, lines_per_par, structured_proc):
    if structured_proc is not None:
        gen_procedure(src, rng, data, model, sec, structured_proc)
        return
    src.a("%s SECTION." % sec.name)
    if rng.chance(15):
        src.comment("*" * 64)
        src.comment("  " + make_name(rng, "PURPOSE", 50).replace("-", " "))
        src.comment("*" * 64)
    pars = sec.paragraphs
    for p, par in enumerate(pars):
        src.a("%s." % par)
        if p == len(pars) - 1:
            src.b(["EXIT"], 0, True)
            continue
        if p == 0:
            if sec.index == 0 and RUNNABLE:
                src.b(["OPEN", "INPUT"] + ["IN-FILE-%02d" % f for f in range(1, FILES + 1)], 0, True)
            for c in model.children(sec.index):
                name = model.sections[c].name
                sec.performs.append(name)
                src.b(["PERFORM", name], 0, True)
            if sec.index == 0:
                gen_statements(src, rng, data, model, sec, p, 3, 0, False)
                if RUNNABLE:
                    src.b(["DISPLAY", '"PASSES "', "WS-PASSES"], 0, True)
                    for name in data.counters[:8] + data.amounts[:8] + data.texts[:4]:
                        src.b(["DISPLAY", '"%s "' % name, name], 0, True)
                src.b(["STOP", "RUN"], 0, True)
                continue
        gen_statements(src, rng, data, model, sec, p, rng.between(lines_per_par // 2, lines_per_par * 3 // 2),
                       0, False)
        if p == 0 and len(pars) > 2 and not RUNNABLE:
            src.b(["GO", "TO", pars[-1]], 0, True)


def gen_procedure(src, rng, data, model, sec, budget):
    """PROC name SECTION. body with nested structures; EPROC."""
    src.a(("%s SECTION." if NATIVE else "PROC %s SECTION.") % sec.name)
    for c in model.children(sec.index):
        name = model.sections[c].name
        sec.performs.append(name)
        src.b(["PERFORM", name], 0, True)
    begun = [0] * 40  # structures begun per nesting level in this procedure
    start = src.count()
    tops = 30
    per_top = max(8, budget // tops)
    while src.count() - start < budget:
        if begun[2] < tops:
            gen_structure(src, rng, data, model, sec, 2, 0, per_top, begun)
        else:
            gen_statements(src, rng, data, model, sec, 0, per_top, 0, True)
    if NATIVE:
        src.skew -= 1  # in place of EPROC
    else:
        src.a("EPROC")


def gen_structure(src, rng, data, model, sec, level, depth, budget, begun):
    begun[level] += 1
    body = max(2, budget // 3)

    def inner(d):
        # A body: statements, perhaps a nested structure (at most 30 per level per procedure).
        gen_statements(src, rng, data, model, sec, 0, body // 2 + 1, d, True)
        if level < 6 and begun[level + 1] < 30 and rng.chance(55):
            gen_structure(src, rng, data, model, sec, level + 1, d, budget // 2, begun)
        gen_statements(src, rng, data, model, sec, 0, body // 2, d, True)

    kind = rng.below(4)
    # The native form: the structure's own plain COBOL, its paragraphs named N<number>-...,
    # written in place of the structure's command lines.
    global NATIVE_LABELS
    NATIVE_LABELS += 1
    n = "N%05d" % NATIVE_LABELS

    def command(words, d, native):
        if NATIVE:
            src.instead([(words, d)], native)
        else:
            src.b(words, d)

    def test_not(cond, target):
        return lambda: src.b(["IF", "NOT", "("] + cond + [")", "GO", "TO", target], depth, True)

    def lines(*steps):
        def emit():
            for step in steps:
                step()
        return emit

    def para(name):
        return lambda: src.a(name + ".")

    def go(target, d=depth):
        return lambda: src.b(["GO", "TO", target], d, True)

    if kind == 0:
        cond = data.condition() + (["AND", "WS-PASSES", "<", "400"] if RUNNABLE else [])
        command(["WHILE"] + cond + ["BEGIN"], depth, lines(para(n + "-TOP"), test_not(cond, n + "-END")))
        if RUNNABLE:
            src.b(["ADD", "1", "TO", "WS-PASSES"], depth + 1, True)
        inner(depth + 1)
        command(["ENDITER"], depth, lines(go(n + "-TOP"), para(n + "-END")))
    elif kind == 1:
        cond = data.condition()
        command(["SELECT", "CASE"] + cond + ["BEGIN"], depth, test_not(cond, n + "-T1"))
        inner(depth + 1)
        cases = rng.between(1, 3)
        for k in range(cases):
            cond = data.condition()
            command(["CASE"] + cond + ["BEGIN"], depth,
                    lines(go(n + "-END"), para("%s-T%d" % (n, k + 1)),
                          test_not(cond, "%s-T%d" % (n, k + 2))))
            gen_statements(src, rng, data, model, sec, 0, body // 2 + 1, depth + 1, True)
        command(["OTHERWISE"], depth, lines(go(n + "-END"), para("%s-T%d" % (n, cases + 1))))
        gen_statements(src, rng, data, model, sec, 0, 2, depth + 1, True)
        command(["ENDSELECT"], depth, para(n + "-END"))
    elif kind == 2:
        command(["POSIT"], depth, lines())
        gen_statements(src, rng, data, model, sec, 0, body // 2 + 1, depth + 1, True)
        src.b(["IF"] + data.condition(), depth + 1)
        command(["QUIT"], depth + 2, go(n + "-ADMIT", depth + 2))
        inner(depth + 1)
        command(["ADMIT"], depth, lines(go(n + "-END"), para(n + "-ADMIT")))
        gen_statements(src, rng, data, model, sec, 0, body // 2 + 1, depth + 1, True)
        command(["ENDPOSIT"], depth, para(n + "-END"))
    else:
        command(["SEQUENCE"], depth, lines())
        inner(depth + 1)
        command(["ENDSEQ"], depth, lines())

LINES_PER_PAR = 9
# True while a structured program is generated: UNTIL is then a structure command word, so
# its plain sections write no PERFORM ... UNTIL.
NO_UNTIL = False
# --runnable and --native (see the top of the file), and the count behind the native labels.
RUNNABLE = False
NATIVE = False
NATIVE_LABELS = 0


def build_source(target, structured, seed):
    """Generates a whole program of about `target` lines; returns (Source, ProgramModel)."""
    # Calibrated from the averages of the generator: data about 16% of the lines, a section
    # about 45 lines.
    n_sections = max(8, int(target * 0.84 / 45))
    for _ in range(3):
        src, model = build_once(target, n_sections, structured, seed)
        got = src.count()
        if abs(got - target) <= target // 100:
            break
        n_sections = max(8, int(n_sections * target / got))
    return src, model


def build_once(target, n_sections, structured, seed, eol="\r\n"):
    global NO_UNTIL, NATIVE_LABELS
    NO_UNTIL = structured
    NATIVE_LABELS = 0
    rng = Rng(seed)
    src = Source(eol)
    model = ProgramModel(seed + 1, n_sections)
    data = Data(rng, max(20, target // 30))
    src.a("IDENTIFICATION DIVISION.")
    src.a("PROGRAM-ID. BENCHGEN.")
    src.a("AUTHOR. BENCHMARK GENERATOR.")
    src.comment("*" * 64)
    src.comment(" GENERATED PROGRAM FOR THROUGHPUT MEASUREMENTS (%d LINES)." % target)
    src.comment("*" * 64)
    write_data_division(src, rng, data, max(2, target // 2000), structured)
    src.a("PROCEDURE DIVISION.")
    procs = {}
    if structured:
        n_proc = min(36, max(2, n_sections // 8))
        step = max(1, n_sections // n_proc)
        budget = int(target * 0.25 / n_proc)
        for k in range(n_proc):
            procs[1 + k * step] = budget
    for sec in model.sections:
        gen_section(src, rng, data, model, sec, LINES_PER_PAR, procs.get(sec.index))
    return src, model


def write_boxes(model, path, eol):
    """One box per procedure-division section, in source order, laid out as the box generator."""
    callers = {s.name: {} for s in model.sections}  # dicts keep the order of insertion
    for s in model.sections:
        for name in s.performs:
            if name in callers:
                callers[name][s.name] = True
    rule = " " * 6 + "*" * 66
    out = []

    def listing(label, names):
        if not names:
            names = ["NONE"]
        for i, n in enumerate(names):
            head = label if i == 0 else "      *" + " " * 17
            out.append((head + n[:30]).ljust(71) + "*")

    for s in model.sections:
        calls = []
        for name in s.performs:
            if name not in calls:
                calls.append(name)
        out.append("")
        out.append((" " * 9 + s.name.ljust(30) + " SECTION.").rstrip())
        out.append(rule)
        listing("      *  CALLED BY  :   ", list(callers[s.name]))
        out.append("      *" + " " * 64 + "*")
        listing("      *  CALLS      :   ", calls)
        out.append(rule)
    with open(path, "w", newline="") as f:
        for line in out:
            f.write(line.rstrip() + eol)
    return len(out)


def write_calls(target, path, seed, eol):
    """A calls file of `target` records, laid out as the flow analyser writes them."""
    rng = Rng(seed)
    # More sections than needed: the file stops at `target` records, and the sections not
    # reached are still PERFORM targets (names that call nothing).
    n_sections = max(4, target // 12)
    model = ProgramModel(seed + 7, n_sections)
    written = 0
    with open(path, "w", newline="") as f:
        def rec(sec, par, flag, kind, target_name="", thru=""):
            nonlocal written
            if written >= target:
                return
            line = "%-30s%-30s%1s%-10s%-30s%-30s" % (sec[:30], par[:30], flag, kind, target_name[:30], thru[:30])
            f.write(line.rstrip() + eol)
            written += 1

        for s in model.sections:
            if written >= target:
                break
            pars = s.paragraphs
            for p, par in enumerate(pars):
                rec(s.name, par, rng.pick("YYYN "), "ENTRY")
                if p == len(pars) - 1:
                    continue
                if p == 0:
                    for c in model.children(s.index):
                        rec(s.name, par, "U", "PERFORM", model.sections[c].name)
                for _ in range(rng.between(1, 4)):
                    kind = rng.below(10)
                    if kind < 3 and p + 1 < len(pars) - 1:
                        rec(s.name, par, "U", "PERFORM", pars[rng.between(p + 1, len(pars) - 2)], pars[-1])
                    elif kind < 5:
                        u = model.sections[model.n_tree + rng.below(model.n_util)]
                        if u is not s:
                            rec(s.name, par, rng.pick("UC"), "PERFORM", u.name)
                    elif kind < 7:
                        rec(s.name, par, "C", "GOTO", pars[-1])
                    elif kind == 7 and p > 0:
                        rec(s.name, par, "U", "GOTO", pars[-1])
                    elif kind == 8:
                        rec(s.name, par, "C", "PERFORM", pars[rng.between(0, len(pars) - 1)])
                    elif p > 0:
                        rec(s.name, par, "C", "GOTO", pars[1])
                        rec(s.name, par, "C", "GOTO", pars[-1])
                        rec(s.name, par, "N", "")
                        rec(s.name, par, "N", "DEAD CODE")
                        rec(s.name, par, "N", "")
                if s.index == 0 and p == 0:
                    rec(s.name, par, "U", "STOP", "STOP RUN")
        # Top up to the exact count with ENTRY records of an extra section.
        while written < target:
            rec("ZZ-FILLER", "ZZ-P%07d" % written, "Y", "ENTRY")
    return written


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=["source", "calls", "all"])
    parser.add_argument("--lines", type=int, required=True)
    parser.add_argument("--out")
    parser.add_argument("--dir")
    parser.add_argument("--name", default="BIG")
    parser.add_argument("--structured", action="store_true")
    parser.add_argument("--boxes")
    parser.add_argument("--seed", type=int, default=1988)
    parser.add_argument("--lf", action="store_true", help="end lines with LF only")
    parser.add_argument("--runnable", action="store_true")
    parser.add_argument("--native", action="store_true")
    args = parser.parse_args(argv)
    global RUNNABLE, NATIVE
    RUNNABLE = args.runnable
    NATIVE = args.native and args.structured
    eol = "\n" if args.lf else "\r\n"

    def source(path, structured, boxes):
        src, model = build_source(args.lines, structured, args.seed)
        src.eol = eol
        src.write(path)
        if boxes:
            write_boxes(model, boxes, eol)

    if args.what == "source":
        source(args.out, args.structured, args.boxes)
    elif args.what == "calls":
        write_calls(args.lines, args.out, args.seed, eol)
    else:
        d = args.dir
        os.makedirs(d, exist_ok=True)
        base = os.path.join(d, args.name)
        source(base + ".CBL", False, base + ".BOX")
        source(base + "S.CBL", True, None)
        write_calls(args.lines, base + "C.TXT", args.seed, eol)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
