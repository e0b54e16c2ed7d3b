"""The independent reference of the corpus figures: procedures and transfer targets read from the
source as the COBOL compiler `cobc` expands it, and their comparison with a calls file.

`cobc -E` applies COPY (with REPLACING) and REPLACE, joins continued lines, drops comments and
writes the text in one free form, whatever the source format. Read from that text:
  - procedures: in a PROCEDURE DIVISION, a sentence made of one name that is not a reserved word
    ("name ." is a paragraph, "name SECTION [number] ." a section);
  - targets: PERFORM name [THRU|THROUGH name] (not an in-line PERFORM: a reserved word, a literal
    or "x TIMES" after PERFORM; not EXIT PERFORM), INPUT|OUTPUT PROCEDURE [IS] name [THRU|THROUGH
    name] of SORT and MERGE (performed by the statement, counted as PERFORMs), GO [TO] name, and
    every name of GO TO ... DEPENDING ON.
Each is keyed by the section and paragraph where it stands, so that a name found under the wrong
procedure counts as a miss and a false find. Names are compared in upper case, cut to 30
characters. Words between EXEC and END-EXEC are not COBOL and are passed over.

The reserved words are cobc's own list (`cobc --list-reserved`, the context-sensitive ones left
out: they may name procedures).
"""
import collections
import functools
import os
import re
import subprocess
import tempfile

NAME_WIDTH = 30
# Words that may follow PERFORM in an in-line PERFORM although cobc lists them as context-sensitive.
INLINE_PERFORM_WORDS = {"FOREVER"}
# Where the calls file names no section or no paragraph.
UNNAMED = {"", "UNNAMED SECTION", "UNNAMED PARAGRAPH"}


@functools.lru_cache(maxsize=None)
def reserved_words():
    out = subprocess.run(["cobc", "--list-reserved"], stdout=subprocess.PIPE, check=True,
                         stdin=subprocess.DEVNULL).stdout.decode("latin-1")
    words = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[1] in ("Yes", "No") and "Context sensitive" not in line:
            words.add(parts[0].upper())
        if not line.strip() and words:
            break  # the lists after the reserved words (intrinsic functions, registers)
    return frozenset(words)


def tokens(text):
    """Yields (kind, value): "w" a word (upper case), "l" a literal, "." a full stop, "p" a
    parenthesis."""
    for line in text.splitlines():
        if line.startswith("#"):  # #line markers of the expanded source
            continue
        i, n = 0, len(line)
        while i < n:
            c = line[i]
            if c in " \t":
                i += 1
            elif c in ",;" and (i + 1 == n or line[i + 1] in " \t"):
                i += 1
            elif c == "*" and line.startswith("*>", i):
                break
            elif c == "." and (i + 1 == n or line[i + 1] in " \t"):
                yield ".", "."
                i += 1
            elif c in "()":
                yield "p", c
                i += 1
            elif c in "\"'":
                i = literal_end(line, i)
                yield "l", ""
            else:
                j = i
                while j < n and line[j] not in " \t\"'()" and not (
                        line[j] in ".,;" and (j + 1 == n or line[j + 1] in " \t")):
                    j += 1
                if j < n and line[j] in "\"'" and line[i:j].upper() in ("X", "N", "Z", "B", "H",
                                                                          "NX", "BX", "U"):
                    i = literal_end(line, j)
                    yield "l", ""
                    continue
                yield "w", line[i:j].upper()
                i = j


def literal_end(line, i):
    """The position after the literal opening at line[i] (a doubled quote stays inside)."""
    quote = line[i]
    j = i + 1
    while j < len(line):
        if line[j] == quote:
            if j + 1 < len(line) and line[j + 1] == quote:
                j += 2
                continue
            return j + 1
        j += 1
    return j


class Reference:
    def __init__(self):
        self.procedures = collections.Counter()  # ("S", section) / ("P", section, paragraph)
        self.targets = collections.Counter()  # (kind, section, paragraph, name)
        # Sections with no paragraph and no transfer: the calls file has no record to show them.
        self.silent_sections = collections.Counter()


def read_reference(text):
    reserved = reserved_words()
    toks = list(tokens(text))
    ref = Reference()
    n = len(toks)

    def word(k):
        return toks[k][1] if k < n and toks[k][0] == "w" else None

    def is_stop(k):
        return k < n and toks[k][0] == "."

    def name(k):
        w = word(k)
        return w if w is not None and w not in reserved else None

    in_procedure = False
    sentence_start = True
    section = paragraph = ""
    section_shown = True
    current_section = None

    def close_section():
        if current_section is not None and not section_shown:
            ref.silent_sections[current_section] += 1

    def show():
        nonlocal section_shown
        section_shown = True

    i = 0
    while i < n:
        w = word(i)
        if w is not None and word(i + 1) == "DIVISION":
            close_section()
            current_section = None
            in_procedure = w == "PROCEDURE"
            section = paragraph = ""
            while i < n and not is_stop(i):
                i += 1
            i += 1
            sentence_start = True
            continue
        if w == "END" and word(i + 1) in ("PROGRAM", "FUNCTION", "METHOD"):
            close_section()
            current_section = None
            in_procedure = False
            while i < n and not is_stop(i):
                i += 1
            i += 1
            sentence_start = True
            continue
        if not in_procedure:
            i += 1
            continue
        if w in ("EXEC", "EXECUTE"):
            while i < n and word(i) != "END-EXEC":
                i += 1
            i += 1
            sentence_start = False
            continue
        if sentence_start and name(i) is not None:
            header = name(i)[:NAME_WIDTH]
            if is_stop(i + 1):
                ref.procedures[("P", section, header)] += 1
                paragraph = header
                show()
                i += 2
                continue
            if word(i + 1) == "SECTION" and (is_stop(i + 2) or (
                    word(i + 2) is not None and word(i + 2).isdigit() and is_stop(i + 3))):
                close_section()
                ref.procedures[("S", header)] += 1
                section, paragraph = header, ""
                current_section = header
                section_shown = False
                i += 3 if is_stop(i + 2) else 4
                continue
        sentence_start = is_stop(i)
        if w == "EXIT" and word(i + 1) == "PERFORM":  # EXIT PERFORM [CYCLE] leaves a loop
            i += 3 if word(i + 2) == "CYCLE" else 2
            continue
        if w == "PERFORM":
            i = perform(toks, i, name, word, ref, section, paragraph, show)
            continue
        if w in ("INPUT", "OUTPUT") and word(i + 1) == "PROCEDURE":
            # SORT and MERGE perform their input and output procedures.
            k = i + 2 if word(i + 2) != "IS" else i + 3
            if name(k) is not None:
                i = perform(toks, k - 1, name, word, ref, section, paragraph, show)
                continue
        if w == "GO":
            i = go_to(toks, i, name, word, ref, section, paragraph, show)
            continue
        if (w == "STOP" and word(i + 1) == "RUN") or w == "GOBACK" or (
                w == "EXIT" and word(i + 1) == "PROGRAM"):
            show()
        i += 1
    close_section()
    return ref


def qualified_end(k, word, name):
    """The position after a procedure name at k and its OF/IN section qualifier, if any."""
    k += 1
    if word(k) in ("OF", "IN") and name(k + 1) is not None:
        k += 2
    return k


def perform(toks, i, name, word, ref, section, paragraph, show):
    target = name(i + 1)
    if target is None or target in INLINE_PERFORM_WORDS or word(i + 2) == "TIMES":
        return i + 1  # in-line: its body is scanned as any other code
    ref.targets[("PERFORM", section, paragraph, target[:NAME_WIDTH])] += 1
    show()
    k = qualified_end(i + 1, word, name)
    if word(k) in ("THRU", "THROUGH") and name(k + 1) is not None:
        ref.targets[("THRU", section, paragraph, name(k + 1)[:NAME_WIDTH])] += 1
        k = qualified_end(k + 1, word, name)
    return k


def go_to(toks, i, name, word, ref, section, paragraph, show):
    k = i + 1
    if word(k) == "TO":
        k += 1
    names = []
    while name(k) is not None:
        names.append(name(k)[:NAME_WIDTH])
        k = qualified_end(k, word, name)
    if word(k) != "DEPENDING":
        names = names[:1]
    for target in names:
        ref.targets[("GOTO", section, paragraph, target)] += 1
    show()
    return k


class CallsView:
    """The same items read from a calls file's records (fields as corpus.fields() gives them)."""

    def __init__(self, records):
        self.procedures = collections.Counter()
        self.targets = collections.Counter()
        self.dead_code = []  # (section, paragraph) of each DEAD CODE record
        last_section = None
        for section, paragraph, _flag, kind, target, thru in records:
            s = "" if section in UNNAMED else section
            p = "" if paragraph in UNNAMED else paragraph
            if s and s != last_section:
                self.procedures[("S", s)] += 1
            last_section = s
            if kind == "ENTRY":
                self.procedures[("P", s, p)] += 1
            elif kind == "PERFORM":
                self.targets[("PERFORM", s, p, target)] += 1
                if thru:
                    self.targets[("THRU", s, p, thru)] += 1
            elif kind == "GOTO" and target:
                self.targets[("GOTO", s, p, target)] += 1
            elif kind == "DEAD CODE":
                self.dead_code.append((section, paragraph))


class Tally:
    """Matched, reference and found counts of one kind of item, over many programs."""

    def __init__(self):
        self.matched = self.reference = self.found = 0

    def add(self, reference, found):
        self.matched += sum((reference & found).values())
        self.reference += sum(reference.values())
        self.found += sum(found.values())

    def text(self):
        precision = self.matched / self.found if self.found else 1.0
        recall = self.matched / self.reference if self.reference else 1.0
        return "P %.4f R %.4f (%d/%d/%d)" % (precision, recall, self.matched, self.found,
                                             self.reference)


def split(counter, kinds):
    return collections.Counter({k: v for k, v in counter.items() if k[0] in kinds})


def compare(ref, view):
    """Per kind of item: (reference counter, found counter). Sections the calls file cannot show
    are left out of the reference."""
    procedures = ref.procedures - collections.Counter(
        {("S", s): c for s, c in ref.silent_sections.items()})
    return {
        "procedures": (procedures, view.procedures),
        "PERFORM": (split(ref.targets, {"PERFORM"}), split(view.targets, {"PERFORM"})),
        "THRU": (split(ref.targets, {"THRU"}), split(view.targets, {"THRU"})),
        "GO TO": (split(ref.targets, {"GOTO"}), split(view.targets, {"GOTO"})),
    }


def expand(path, cwd, options, timeout):
    """The source as `cobc -E` expands it, or None. A member cobc cannot find is reported by
    cobc and left out; the rest of the text is still complete, so it is used all the same.

    cobc takes INCLUDE as a synonym of COPY and stops at `EXEC SQL INCLUDE name END-EXEC` (a
    member for the SQL precompiler, not for it). Where it stopped for another reason than a
    missing member, the source and the members in its folders are read again with that INCLUDE
    spelt so that cobc passes over it, as the precompiler would have replaced it."""
    text, stopped = run_expand(path, cwd, options, timeout)
    if stopped:
        with tempfile.TemporaryDirectory(prefix="kel-ref-") as tmp:
            folders = [os.path.dirname(path)] + include_dirs(options, cwd)
            for folder in folders:
                for member in os.listdir(folder) if os.path.isdir(folder) else []:
                    full = os.path.join(folder, member)
                    if os.path.isfile(full) and not os.path.exists(os.path.join(tmp, member)):
                        with open(full, "rb") as f:
                            data = f.read()
                        if SQL_INCLUDE.search(data):
                            with open(os.path.join(tmp, member), "wb") as f:
                                f.write(SQL_INCLUDE.sub(rb"\1INCLUDX", data))
            source = os.path.join(tmp, os.path.basename(path))
            if not os.path.exists(source):
                source = path
            extra = ["-I", tmp, "-I", os.path.dirname(path)]
            text, stopped = run_expand(source, cwd, extra + options, timeout)
    if stopped or text is None or not text.strip():
        return None
    return text


# EXEC SQL, then INCLUDE after blanks, sequence numbers and line ends of a fixed-format source.
SQL_INCLUDE = re.compile(rb"(?i)(\bEXEC\s+SQL(?:\s|\b\d+\b)+)INCLUDE\b")


def run_expand(path, cwd, options, timeout):
    """(expanded text or None, True when cobc stopped for another reason than a missing member)."""
    args = ["cobc", "-E"] + [o for o in options if o != "-fsyntax-only"] + [path]
    try:
        p = subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=timeout)
    except (subprocess.TimeoutExpired, OSError):
        return None, True
    errors = [l for l in p.stderr.decode("latin-1").splitlines() if "error:" in l]
    stopped = any("No such file or directory" not in l for l in errors)
    return p.stdout.decode("latin-1"), stopped


def include_dirs(options, cwd):
    dirs = []
    for k, o in enumerate(options):
        if o == "-I" and k + 1 < len(options):
            dirs.append(os.path.join(cwd, options[k + 1]))
        elif o.startswith("-I") and len(o) > 2:
            dirs.append(os.path.join(cwd, o[2:]))
    return dirs
