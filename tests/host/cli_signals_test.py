#!/usr/bin/env python3
"""vorm-host stopped from outside and short of memory: a stop as it starts is never a silent
success, a second stop ends a program that hangs, a failed allocation at any point of a
conversion never aborts it nor loses a file; on Windows, devices as OUT, names as typed and
4 GB of address space.

Usage: cli_signals_test.py [--runner COMMAND] VORM_HOST PEER_FIXTURE_FOLDER, with
VORM_HOST_FAILING (the test build of vorm-host whose allocations fail on request) and
VORM_HANGING_MODULE (a module whose calls never return) in the environment."""
import os
import pty
import re
import select
import signal
import subprocess
import time

from cli_support import (HOST, NATIVE, WORK, case_of, check, contents, finish, leftovers, p6,
                         path, run, runner, skip, start, write)

FAILING = os.environ["VORM_HOST_FAILING"]
HANGING = os.environ["VORM_HANGING_MODULE"]
small = write(path("small.ppm"), p6(6, 4, lambda x, y: (x * 40, y * 60, 200 - x * 30)))
old = b"old bytes of the target\n"


def folder(name, files=()):
    os.mkdir(path(name))
    for file, data in dict(files).items():
        write(path(name, file), data)
    return path(name)


def ended(process, timeout=10):
    """The exit status and standard error of process, killed if it has not ended in time
    (None then)."""
    try:
        _, errors = process.communicate(timeout=timeout)
        return process.returncode, errors.decode(errors="replace")
    except subprocess.TimeoutExpired:
        process.kill()
        _, errors = process.communicate()
        return None, errors.decode(errors="replace")


def in_the_module(process, hang, unfinished):
    """Whether every thread of process waits in the hanging module. Under wine, whose threads
    are its own, whether the unfinished files are there (always named on Windows) and a
    moment has passed."""
    if not NATIVE:
        if len(leftovers(hang, ["out.ppm"])) < unfinished:
            return False
        time.sleep(2)
        return True
    try:
        with open("/proc/%d/maps" % process.pid) as maps:
            if os.path.basename(HANGING) not in maps.read():
                return False
        tasks = "/proc/%d/task" % process.pid
        states = [contents(os.path.join(tasks, task, "stat")).rsplit(b")", 1)[1].split()[0]
                  for task in os.listdir(tasks)]
    except OSError:
        return False
    # The batch's main thread waits for its jobs, each in the module.
    return len(states) >= 1 + (unfinished if unfinished > 1 else 0) and set(states) == {b"S"}


# A second stop ends a program whose work does not stop at the first (here a module that never
# returns): at once, with 128 + the second signal, its unfinished files removed. Each row: the
# signals, the command, the jobs in the module at once (each with a new file).
def second_stop():
    inputs = [small, write(path("second.ppm"), contents(small)), write(path("third.ppm"),
                                                                    contents(small))]
    rows = [("SIGINT twice", signal.SIGINT, signal.SIGINT, ["convert", small, "out.ppm"], 1),
            ("SIGTERM then SIGINT", signal.SIGTERM, signal.SIGINT,
             ["convert", small, "out.ppm"], 1),
            ("SIGINT twice in a batch of three at once", signal.SIGINT, signal.SIGINT,
             ["convert", "--format", "ppm", "--out", ".", "-j", "3"] + inputs, 3),
            ("SIGHUP twice in info", signal.SIGHUP, signal.SIGHUP, ["info", small], 0)]
    if not NATIVE:
        # Wine turns SIGINT alone into a console event; the others end it at once.
        rows = [row for row in rows if row[1] == row[2] == signal.SIGINT]
    # Linux makes the new file unnamed, which nothing can leave behind; where the program cannot
    # open it through /proc (hidden by a mount in a namespace of its own) it is named, and the
    # second stop removes it.
    hidden = NATIVE and subprocess.run(["unshare", "-m", "true"],
                                       capture_output=True).returncode == 0
    if hidden:
        rows.append(("SIGINT twice, the new file named", signal.SIGINT, signal.SIGINT,
                     ["convert", small, "out.ppm"], 1))
    elif NATIVE:
        skip("SIGINT twice, the new file named", "no mount namespace can be made here")
    for name, first, second, words, unfinished in rows:
        with case_of(name):
            hang = folder("hang-" + name.replace(" ", "-").replace(",", ""), {"out.ppm": old})
            command = runner + [HOST, "--module", HANGING] + words
            if name.endswith("named"):
                # The shell's process becomes vorm-host, whose /proc/self/fd is then empty.
                command = ["unshare", "-m", "sh", "-c",
                           "mount -t tmpfs none /proc/$$/fd && exec " + " ".join(command)]
            process = subprocess.Popen(command, cwd=hang, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE)
            deadline = time.time() + 30
            while not in_the_module(process, hang, unfinished) and time.time() < deadline:
                time.sleep(0.01)
            if name.endswith("named"):
                check(name, len(leftovers(hang, ["out.ppm"])) == 1, str(os.listdir(hang)))
            process.send_signal(first)
            time.sleep(0.5)
            check(name, process.poll() is None, "the first stop ended it: %s" % process.poll())
            process.send_signal(second)
            sent = time.time()
            status, errors = ended(process)
            check(name, status == 128 + second, "status %s: %r" % (status, errors))
            took = time.time() - sent
            check(name, took < (2 if NATIVE else 6), "ended %.2f s after" % took)
            check(name, contents(path(hang, "out.ppm")) == old, "the target changed")
            # Windows cannot remove a file that the program holds open.
            if NATIVE:
                check(name, leftovers(hang, ["out.ppm"]) == [], str(os.listdir(hang)))


# A stop as the program starts: it ends with 128 + the signal (or, before it can catch signals,
# by the signal), or it did the whole work; never exit 0 with nothing done.
def stop_as_it_starts():
    starts = folder("starts")
    out = path("starts", "out.pgm")
    for delay in (0, 0.001, 0.003, 0.01, 0.03, 0.1):
        for attempt in range(2):
            name = "SIGINT %g s after the start (%d)" % (delay, attempt)
            with case_of(name):
                if os.path.exists(out):
                    os.remove(out)
                process = start("convert", small, out, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
                time.sleep(delay)
                process.send_signal(signal.SIGINT)
                lines, errors = process.communicate(timeout=60)
                status, done = process.returncode, os.path.exists(out)
                check(name, status in (0, 130, -signal.SIGINT), "status %s" % status)
                check(name, (status == 0) == done, "status %s, output %s" % (status, done))
                check(name, status != 0 or b"out.pgm: pgm" in lines, repr(lines))
                check(name, status != 130 or b"interrupted" in errors, repr(errors))
                check(name, leftovers(starts, ["out.pgm"] if done else []) == [],
                      str(os.listdir(starts)))


# Each allocation of a conversion fails in turn, once or from then on: the program answers 0
# with every output whole, or 1 with the reason, each output old or whole; it never aborts and
# leaves no new file.
def conversions():
    """Name, pictures, targets' old bytes, the command, its outputs. The rows past the first
    two leave the outputs' syncing to the system: each sync waits on the disk."""
    pictures = {"a.ppm": contents(small), "b.ppm": p6(3, 5, lambda x, y: (9, x * 80, y * 50))}
    return [("file to file", pictures, {"out.pbm": old}, ["convert", "a.ppm", "out.pbm"],
             ["out.pbm"]),
            ("IN = OUT", pictures, {}, ["convert", "--no-sync", "--ascii", "a.ppm", "a.ppm"], ["a.ppm"]),
            ("a batch", pictures, {"dir/a.pgm": old},
             ["convert", "--format", "pgm", "--out", "dir", "-j", "1", "a.ppm", "b.ppm"],
             ["dir/a.pgm", "dir/b.pgm"]),
            ("memory mode", pictures, {"out.ppm": old},
             ["convert", "--no-sync", "--memory", "a.ppm", "out.ppm"], ["out.ppm"]),
            ("a thumbnail", pictures, {}, ["thumb", "--no-sync", "--box", "2x2", "b.ppm", "t.ppm"], ["t.ppm"]),
            # 4 MB of pixels come from the host's pool of pages, not the heap.
            ("a picture of pooled pages",
             {"g.pgm": b"P5\n1024 1024\n255\n" + bytes(range(256)) * 4096}, {"out.pgm": old},
             ["convert", "--no-sync", "g.pgm", "out.pgm"], ["out.pgm"])]


def prepare(name, pictures, targets):
    """A fresh folder with the pictures and the targets' old bytes."""
    place = path("sweep", name.replace(" ", "-").replace("=", "is"))
    if os.path.exists(place):
        subprocess.run(["rm", "-rf", place], check=True)
    os.makedirs(os.path.join(place, "dir"))
    for file, data in list(pictures.items()) + list(targets.items()):
        write(os.path.join(place, file), data)
    return place


def files_in(place):
    return sorted(os.path.relpath(os.path.join(root, f), place)
                  for root, _, names in os.walk(place) for f in names)


def failing(place, words, fail=None):
    env = dict(os.environ, VORM_ALLOCATION_TALLY=os.path.join(WORK, "tally"))
    if fail:
        env["VORM_FAIL_ALLOCATION"] = fail
    return subprocess.run([FAILING] + words, capture_output=True, timeout=300, cwd=place,
                          env=env)


def sweep():
    os.mkdir(path("sweep"))
    for name, pictures, targets, words, outputs in conversions():
        with case_of("allocations failing in " + name):
            place = prepare(name, pictures, targets)
            clean = failing(place, words)
            check(name, clean.returncode == 0, repr(clean.stderr))
            new = {out: contents(os.path.join(place, out)) for out in outputs}
            # Without the memory to diffuse the error, the module reduces to black and white
            # without it: a whole picture too.
            undithered = {}
            if words[-1].endswith(".pbm"):
                failing(place, words[:1] + ["--no-dither"] + words[1:])
                undithered = {out: contents(os.path.join(place, out)) for out in outputs}
            before = {**pictures, **targets}
            total = int(contents(path("tally")))
            check(name, total > 10, "only %d allocations counted" % total)
            for k in range(1, total + 1):
                for fail in ("%d" % k, "%d+" % k):
                    label = "allocations failing in %s, %s" % (name, fail)
                    place = prepare(name, pictures, targets)
                    result = failing(place, words, fail)
                    said = result.stderr.decode(errors="replace")
                    now = {out: (contents(os.path.join(place, out))
                                 if os.path.exists(os.path.join(place, out)) else None)
                           for out in outputs}
                    whole = [out for out in outputs
                             if now[out] in (new[out], undithered.get(out, new[out]))]
                    check(label, result.returncode in (0, 1),
                          "status %s: %r" % (result.returncode, said[-300:]))
                    check(label, all(out in whole or now[out] == before.get(out)
                                     for out in outputs),
                          "an output neither old nor whole: %s" % now)
                    check(label, result.returncode != 0 or len(whole) == len(outputs),
                          "exit 0 but %s not written" % sorted(set(outputs) - set(whole)))
                    check(label, result.returncode != 1 or len(whole) < len(outputs),
                          "exit 1 but every output written: %r" % said)
                    # A failure says which file and why.
                    check(label, result.returncode != 1 or
                          re.search(r"^\S.*: .*(out of memory|OMEM|IERR)", said, re.M),
                          repr(said))
                    summary = re.search(rb"batch: (\d+) converted, (\d+) failed", result.stdout)
                    if summary:
                        check(label, int(summary.group(1)) ==
                              len([o for o in whole if o.startswith("dir/")]),
                              "%r against %s" % (summary.group(0), whole))
                    check(label, set(files_in(place)) <= set(outputs) | set(before),
                          "left: %s" % files_in(place))


# Windows: devices as OUT, names as typed, 4 GB for a 32-bit program.
def windows():
    for device in ("NUL", "nul"):
        name = "%s as OUT" % device
        with case_of(name):
            result = run("convert", "--format", "pgm", small, device)
            check(name, result.returncode == 0, repr(result.stderr))
            check(name, not [f for f in os.listdir(WORK) if f.lower().startswith((".nul", "nul"))],
                  str(os.listdir(WORK)))
    with case_of("CON as OUT"):
        # CON is the console: a terminal gives the program one.
        leader, follower = pty.openpty()
        process = subprocess.Popen(runner + [HOST, "convert", "--format", "pgm", small, "CON"],
                                   stdin=follower, stdout=follower, stderr=follower, cwd=WORK)
        os.close(follower)
        # Wine's own processes may keep the terminal open after the program ends: read until
        # the program has ended and nothing more comes.
        seen, deadline = b"", time.time() + 60
        while time.time() < deadline:
            ready, _, _ = select.select([leader], [], [], 0.5)
            chunk = b""
            if ready:
                try:
                    chunk = os.read(leader, 65536)
                except OSError:
                    break
            seen += chunk
            if not chunk and process.poll() is not None:
                break
        status = process.wait(timeout=60)
        os.close(leader)
        check("CON as OUT", status == 0 and b"P5" in seen, "status %s: %r" % (status, seen))
        check("CON as OUT",
              not [f for f in os.listdir(WORK) if f.lower().startswith(("con", ".con"))],
              str(os.listdir(WORK)))
    with case_of("a name as typed"):
        typed = "\u0436\u00e9.ppm"
        write(path(typed), contents(small))
        result = run("convert", typed, "\u0436\u00e9.pgm")
        check("a name as typed", result.returncode == 0 and
              result.stdout.decode() == "\u0436\u00e9.pgm: pgm, 6 x 4, " +
              result.stdout.decode().split(", ")[-1], repr(result.stdout + result.stderr))
        check("a name as typed", os.path.exists(path("\u0436\u00e9.pgm")), str(os.listdir(WORK)))
        missing = run("info", "\u00fc-missing.ppm")
        check("a name as typed", "\u00fc-missing.ppm: " in missing.stderr.decode(errors="replace"),
              repr(missing.stderr))
    with case_of("4 GB of address space"):
        # IMAGE_FILE_LARGE_ADDRESS_AWARE in the COFF header's characteristics.
        data = contents(HOST)
        at = int.from_bytes(data[0x3C:0x40], "little")
        check("4 GB of address space", int.from_bytes(data[at + 22:at + 24], "little") & 0x20,
              "vorm-host.exe is not large-address-aware")
        # 15000 x 15000 pixels at 32 bits take 900 MB, past what 2 GB leaves beside the program.
        big = path("big.pgm")
        with open(big, "wb") as f:
            f.write(b"P5\n15000 15000\n255\n")
            f.truncate(f.tell() + 15000 * 15000)
        result = run("load", "--quiet", big)
        check("4 GB of address space", result.returncode == 0, repr(result.stderr))
        os.remove(big)


second_stop()
if NATIVE:
    stop_as_it_starts()
    sweep()
else:
    skip("a stop as it starts",
         "under wine a Ctrl-C in the first second often ends the process with status 0 before "
         "the program's first line runs, which no code of the program can answer")
    skip("allocations failing at each point",
         "on Windows the module and the C++ library allocate through the run-time DLL, which the "
         "test build cannot reach, and a run under wine takes a second")
    windows()
finish()
