#!/usr/bin/env python3
r"""Runs one end-to-end case: the programs in a fresh temporary folder, compared with golden files.

A case is a folder:
  cmd              one command a line, e.g. "kelchart IN=PROG"; run in order in the work folder;
                   split into arguments as a shell does ("kelpra 'A B C'" passes one argument)
  stdin            console input of the first command (stdin.2, stdin.3 ... for later commands)
  in/              files copied into the work folder before the first command
  expected/console console output of all commands; with several commands each one's output
                   follows a line "=== <command>"
  expected/status  exit status of each command, one a line (default: 0 for each)
  expected/files/  files that must be in the work folder afterwards, byte for byte
  absent           names of files that must not exist afterwards, one a line
  setup            optional; one step a line, run in the work folder after in/ is copied and
                   before the first command:
                     mkdir NAME              make a folder (e.g. an input that is a folder)
                     append NAME COUNT TEXT  append TEXT, COUNT times, to NAME (made if missing);
                                             TEXT is the rest of the line, with the escapes
                                             \n \r \t \\ \0 and \xHH (for big or binary inputs)
                     symlink TARGET NAME     make NAME a symbolic link to TARGET
                     mkfifo NAME             make NAME a named pipe (nothing ever writes to it)
                     chmod MODE NAME         set the permission bits (octal) of NAME
                   Root ignores permission bits, so when the harness runs as root and the setup
                   has a chmod step, the work folder is given to user nobody and the commands run
                   as nobody.
  timeout          optional; seconds each command may take (default 60), for cases that would
                   otherwise hang until the default runs out
  env              optional; NAME=VALUE a line, set for every command ({work} stands for the
                   work folder); COBCPY is never taken from the harness's own environment
Every regular file in the work folder before the first command (from in/ or made by setup) must
be unchanged after the run, unless expected/files/ names it. No temporary output (".kel-") may be
left anywhere in the work folder.
With --update the console, statuses and expected files are written from the run (check them!).
"""
import argparse
import codecs
import filecmp
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def read(path, default=None):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


NOBODY = 65534


def run_setup(case, work):
    """Runs the setup steps but the chmod steps, which it returns as (mode, path) pairs."""
    chmods = []
    for line in read(os.path.join(case, "setup"), b"").decode().splitlines():
        if not line.strip():
            continue
        step, _, rest = line.partition(" ")
        if step == "mkdir":
            os.makedirs(os.path.join(work, rest.strip()), exist_ok=True)
        elif step == "append":
            name, count, text = rest.split(" ", 2)
            data = codecs.escape_decode(text.encode())[0]
            with open(os.path.join(work, name), "ab") as f:
                f.write(data * int(count))
        elif step == "symlink":
            target, name = rest.split()
            os.symlink(target, os.path.join(work, name))
        elif step == "mkfifo":
            os.mkfifo(os.path.join(work, rest.strip()))
        elif step == "chmod":
            mode, name = rest.split()
            chmods.append((int(mode, 8), os.path.join(work, name)))
        else:
            raise SystemExit("unknown setup step: %s" % line)
    return chmods


def walk_paths(work):
    yield work
    for root, dirs, files in os.walk(work):
        for name in dirs + files:
            yield os.path.join(root, name)


def give_to_nobody(work):
    for path in walk_paths(work):
        os.lchown(path, NOBODY, NOBODY)


def restore_access(work):
    """Makes every file and folder readable again for the checks and the clean-up."""
    for path in walk_paths(work):
        if os.path.islink(path):
            continue
        mode = os.stat(path).st_mode
        os.chmod(path, mode | (0o700 if os.path.isdir(path) else 0o600))


def regular_files(work):
    found = {}
    for root, _, files in os.walk(work):
        for name in files:
            path = os.path.join(root, name)
            if os.path.isfile(path) and not os.path.islink(path):
                found[os.path.relpath(path, work)] = read(path)
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    ap.add_argument("--case", required=True)
    ap.add_argument("--update", action="store_true")
    ap.add_argument("--timeout", type=float, default=60)
    args = ap.parse_args()

    case = os.path.abspath(args.case)
    timeout = float(read(os.path.join(case, "timeout"), b"%g" % args.timeout))
    commands = [l for l in read(os.path.join(case, "cmd")).decode().splitlines() if l.strip()]
    work = tempfile.mkdtemp(prefix="kel-e2e-")
    failures = []
    try:
        src = os.path.join(case, "in")
        if os.path.isdir(src):
            for root, _, files in os.walk(src):
                for name in files:
                    rel = os.path.relpath(os.path.join(root, name), src)
                    os.makedirs(os.path.dirname(os.path.join(work, rel)) or work, exist_ok=True)
                    shutil.copyfile(os.path.join(root, name), os.path.join(work, rel))
        chmods = run_setup(case, work)
        inputs = regular_files(work)
        as_user = {}
        if chmods and os.geteuid() == 0:
            give_to_nobody(work)
            as_user = {"user": NOBODY, "group": NOBODY, "extra_groups": []}
        for mode, path in chmods:
            os.chmod(path, mode)

        env = {k: v for k, v in os.environ.items() if k != "COBCPY"}
        for line in read(os.path.join(case, "env"), b"").decode().splitlines():
            if "=" in line:
                name, _, value = line.partition("=")
                env[name.strip()] = value.strip().replace("{work}", work)
        console = b""
        statuses = []
        for i, command in enumerate(commands):
            words = shlex.split(command)
            program = os.path.join(os.path.abspath(args.bin), words[0])
            stdin_name = "stdin" if i == 0 else "stdin.%d" % (i + 1)
            stdin = read(os.path.join(case, stdin_name), b"")
            try:
                run = subprocess.run([program] + words[1:], cwd=work, input=stdin,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     timeout=timeout, env=env, **as_user)
            except subprocess.TimeoutExpired:
                failures.append("command timed out: %s" % command)
                break
            if len(commands) > 1:
                console += b"=== " + command.encode() + b"\n"
            console += run.stdout
            statuses.append(run.returncode)
            if run.stderr:
                sys.stderr.write(run.stderr.decode(errors="replace"))
                if b"Sanitizer" in run.stderr or b"runtime error" in run.stderr:
                    failures.append("sanitizer report from: %s" % command)

        restore_access(work)
        expected_dir = os.path.join(case, "expected")
        if args.update:
            os.makedirs(os.path.join(expected_dir, "files"), exist_ok=True)
            with open(os.path.join(expected_dir, "console"), "wb") as f:
                f.write(console)
            with open(os.path.join(expected_dir, "status"), "w") as f:
                f.write("".join("%d\n" % s for s in statuses))
            for name in os.listdir(os.path.join(expected_dir, "files")):
                if os.path.exists(os.path.join(work, name)):
                    shutil.copyfile(os.path.join(work, name),
                                    os.path.join(expected_dir, "files", name))
                else:
                    print("not updated (the run made no such file): %s" % name)
            print("updated %s" % case)
            return 0

        want_console = read(os.path.join(expected_dir, "console"), b"")
        if console != want_console:
            failures.append("console differs:\n--- expected\n%s\n--- actual\n%s" %
                            (want_console.decode(errors="replace"),
                             console.decode(errors="replace")))
        want_status = read(os.path.join(expected_dir, "status"))
        want = [int(x) for x in want_status.split()] if want_status else [0] * len(commands)
        if statuses != want:
            failures.append("exit statuses %s, expected %s" % (statuses, want))
        files_dir = os.path.join(expected_dir, "files")
        expected_files = set()
        if os.path.isdir(files_dir):
            for name in sorted(os.listdir(files_dir)):
                expected_files.add(name)
                got = os.path.join(work, name)
                if not os.path.exists(got):
                    failures.append("missing output file %s" % name)
                elif not filecmp.cmp(got, os.path.join(files_dir, name), shallow=False):
                    failures.append("file %s differs:\n--- expected\n%s\n--- actual\n%s" % (
                        name, read(os.path.join(files_dir, name)).decode(errors="replace"),
                        read(got).decode(errors="replace")))
        for name in (read(os.path.join(case, "absent"), b"").decode().split()):
            if os.path.exists(os.path.join(work, name)):
                failures.append("file %s must not exist" % name)
        for rel, data in inputs.items():
            if rel in expected_files:
                continue
            if read(os.path.join(work, rel)) != data:
                failures.append("input file %s was changed" % rel)
        leftovers = [os.path.relpath(p, work) for p in walk_paths(work)
                     if ".kel-" in os.path.basename(p)]
        if leftovers:
            failures.append("temporary files left behind: %s" % leftovers)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    if failures:
        print("FAIL %s" % os.path.basename(case))
        for f in failures:
            print(f)
        return 1
    print("ok %s" % os.path.basename(case))
    return 0


if __name__ == "__main__":
    sys.exit(main())
