#!/usr/bin/env python3
"""vorm-host never loses a file: whatever stops a conversion (a full disk, a target this user
may not write, a failed save, a stop signal at any moment), the target afterwards is the old
file untouched or the whole new one, an input that is also the output survives, and no new
file is left behind.

Usage: cli_files_test.py [--runner COMMAND] VORM_HOST PEER_FIXTURE_FOLDER"""
import os
import shutil
import signal
import subprocess
import time

from cli_support import (HOST, NATIVE, WORK, Terminal, case_of, check, contents, finish,
                         leftovers, noise_p6, p6, path, pbm_bits, run, skip, start, text, write)

small = write(path("small.ppm"), p6(20, 10, lambda x, y: (x * 12, y * 25, 99)))
old = contents(small)[:-1] + b"\x01"  # a target's old bytes, told apart from any new output
NOBODY = 65534


def folder(name, files=()):
    """A fresh folder holding files (name -> bytes)."""
    os.mkdir(path(name))
    for file, data in dict(files).items():
        write(path(name, file), data)
    return path(name)


# IN = OUT: the file becomes the new picture, whole.
same = folder("same", {"p.ppm": contents(small)})
with case_of("IN = OUT"):
    result = run("convert", "--ascii", path("same", "p.ppm"), path("same", "p.ppm"))
    check("IN = OUT", result.returncode == 0 and
          contents(path("same", "p.ppm")).startswith(b"P3"), text(result))
    result = run("convert", path("same", "p.ppm"), path("same", "back.ppm"))
    check("IN = OUT", contents(path("same", "back.ppm")) == contents(small), text(result))
    check("IN = OUT", leftovers(same, ["p.ppm", "back.ppm"]) == [], str(os.listdir(same)))

# A save that fails in the module (a picture of no pixels to PBM) and a load that fails keep
# the old file.
in_failing = {"w0.ppm": b"P6\n0 5\n255\n", "bad.ppm": b"P6\n4 4\n255\n\x01", "old.pbm": old,
              "old.ppm": old}
failing = folder("failing", in_failing)
for name, words in (("failed save keeps the old file", ["w0.ppm", "old.pbm"]),
                    ("failed load keeps the old file", ["bad.ppm", "old.ppm"])):
    with case_of(name):
        result = run("convert", *[path("failing", word) for word in words])
        check(name, result.returncode == 1 and contents(path("failing", words[1])) == old,
              text(result))
        check(name, leftovers(failing, in_failing) == [], str(os.listdir(failing)))

# The replaced file keeps its mode; a new one gets 0666 less the umask.
if NATIVE:
    modes = folder("modes", {"kept.ppm": old})
    os.chmod(path("modes", "kept.ppm"), 0o640)
    with case_of("mode kept"):
        run("convert", small, path("modes", "kept.ppm"))
        check("mode kept", os.stat(path("modes", "kept.ppm")).st_mode & 0o7777 == 0o640)
        check("mode kept", contents(path("modes", "kept.ppm")) == contents(small))
    with case_of("mode of a new file"):
        run("convert", small, path("modes", "new.ppm"), umask=0o027)
        check("mode of a new file", os.stat(path("modes", "new.ppm")).st_mode & 0o7777 == 0o640)
else:
    skip("file modes", "Windows files have none")

# A symbolic link as OUT: the file it names is replaced (a dangling one's target made) and the
# link stays; a loop of links is refused with the system's reason.
if NATIVE:
    links = folder("links", {"file.ppm": old})
    os.symlink("file.ppm", path("links", "to-file.ppm"))
    os.symlink("sub/../made.ppm", path("links", "dangling.ppm"))
    os.mkdir(path("links", "sub"))
    os.symlink("loop-b.ppm", path("links", "loop-a.ppm"))
    os.symlink("loop-a.ppm", path("links", "loop-b.ppm"))
    for name, out, written in (("OUT a link to a file", "to-file.ppm", "file.ppm"),
                               ("OUT a dangling link", "dangling.ppm", "made.ppm")):
        with case_of(name):
            result = run("convert", small, path("links", out))
            check(name, result.returncode == 0 and os.path.islink(path("links", out)) and
                  contents(path("links", written)) == contents(small), text(result))
    with case_of("OUT a loop of links"):
        result = run("convert", small, path("links", "loop-a.ppm"))
        check("OUT a loop of links", result.returncode == 1 and
              "loop-a.ppm: Too many levels of symbolic links" in text(result), text(result))
    check("links", leftovers(links, ["file.ppm", "made.ppm", "sub", "to-file.ppm",
                                     "dangling.ppm", "loop-a.ppm", "loop-b.ppm"]) == [],
          str(os.listdir(links)))
else:
    skip("links as OUT", "the Windows build replaces a link itself")

# Where the program's descriptors cannot be opened through /proc (a mount namespace that hides
# them, as root), the new file is named beside the target, and goes as it does elsewhere.
hidden = NATIVE and subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode == 0
if not NATIVE:
    skip("without /proc", "the Windows build always names its new file, as every row here shows")
elif not hidden:
    skip("without /proc", "no mount namespace can be made here (it needs root)")
else:
    named = folder("named", {"old.ppm": old, "w0.ppm": b"P6\n0 5\n255\n", "old.pbm": old})
    for name, words, expected in (
            ("a named new file replaces", [small, "old.ppm"], contents(small)),
            ("a named new file of a failed save goes", ["w0.ppm", "old.pbm"], old)):
        with case_of(name):
            # The shell's process becomes vorm-host, whose /proc/self/fd is then empty.
            command = " ".join(["mount -t tmpfs none /proc/$$/fd && exec", HOST, "convert"] +
                               [path("named", word) for word in words])
            result = subprocess.run(["unshare", "-m", "sh", "-c", command],
                                    capture_output=True, timeout=300, cwd=WORK)
            check(name, result.returncode == (0 if expected != old else 1) and
                  contents(path("named", words[1])) == expected, text(result))
            check(name, leftovers(named, ["old.ppm", "w0.ppm", "old.pbm"]) == [],
                  str(os.listdir(named)))

# A target this user may not write is refused with the system's reason before the input is
# even looked at (here it does not exist), and stays as it was. Root may write anything: the
# case runs as nobody where it can, from a copy of the program and its module in the work
# folder, which nobody may reach where the build tree (in a private folder) may not.
locked = folder("locked", {"p.ppm": contents(small)})
os.chmod(path("locked", "p.ppm"), 0o444)
as_user = run
if NATIVE and os.geteuid() == 0:
    os.chown(locked, NOBODY, NOBODY)
    os.chown(path("locked", "p.ppm"), NOBODY, NOBODY)
    programs = folder("programs")
    for name in (HOST, os.path.join(os.path.dirname(HOST), "vorm.so")):
        shutil.copy2(name, programs)
    copy = os.path.join(programs, os.path.basename(HOST))

    def as_user(*words):
        return subprocess.run(["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                               "--clear-groups", copy] + list(words),
                              capture_output=True, timeout=300, cwd=WORK)

# The probe loads the module, as the cases do.
probe = as_user("formats")
if probe.returncode != 0:
    skip("read-only target", "vorm-host cannot run as nobody here: " + text(probe).strip())
else:
    for name, source in (("read-only target refused", "p.ppm"),
                         ("read-only target refused before the input", "none.ppm")):
        with case_of(name):
            result = as_user("convert", "--ascii", path("locked", source),
                             path("locked", "p.ppm"))
            output = text(result)
            check(name, result.returncode == 1 and "p.ppm: Permission denied" in output and
                  "none.ppm" not in output, output)
            check(name, contents(path("locked", "p.ppm")) == contents(small), "the target changed")
            check(name, leftovers(locked, ["p.ppm"]) == [], str(os.listdir(locked)))

# A full disk: a tmpfs of 64 KiB holding old targets, written by the module by path, by the
# host from memory, as PNG, and as IN = OUT.
full = path("full")
os.mkdir(full)
mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", full],
                         capture_output=True).returncode == 0
if not mounted:
    skip("full disk", "no tmpfs can be mounted here (it needs root)")
else:
    try:
        big = noise_p6(path("noise.ppm"), 300, 300)
        in_full = {"old.ppm": old, "old.png": old,
                   "same.ppm": p6(100, 60, lambda x, y: (x, y, x ^ y))}
        for name, data in in_full.items():
            write(path("full", name), data)
        cases = [("full disk by path", [big], "old.ppm"),
                 ("full disk from memory", ["--memory", big], "old.ppm"),
                 ("full disk, IN = OUT", ["--ascii", path("full", "same.ppm")], "same.ppm"),
                 ("full disk, new target", [big], "new.ppm"),
                 ("full disk as PNG", [big], "old.png")]
        for name, words, target in cases:
            with case_of(name):
                result = run("convert", *words, path("full", target))
                output = text(result)
                # The system's words: POSIX, Windows, wine.
                check(name, result.returncode == 1 and
                      any(words in output for words in ("No space left on device",
                                                        "not enough space on the disk",
                                                        "Disk full")), output)
                now = contents(path("full", target)) if os.path.exists(path("full", target)) \
                    else None
                check(name, now == in_full.get(target), "the target is %r" % (now or b"")[:20])
                check(name, leftovers(full, in_full) == [], str(os.listdir(full)))
    finally:
        subprocess.run(["umount", full])

# Stop signals: the target is the old file untouched or the whole new one, the exit status
# 128 + the signal, within a fraction of a second of the signal.
noise = noise_p6(path("signals.ppm"), 1500, 1000)
# The same in ASCII, slower to decode: the loading phase lasts long enough to be caught.
noise_ascii = path("signals-ascii.ppm")
run("convert", "--ascii", noise, noise_ascii)


def stopped_at(name, marker, sig, words, phases, in_phases):
    """Runs vorm-host on a terminal, sends sig when marker shows in its bar, and checks the
    outcome: status, time to stop, one clean line naming the file in work, the target (the
    last word) as it was in in_phases, no new file left in phases."""
    with case_of(name):
        terminal = Terminal(*words)
        if not check(name, terminal.wait_for(marker), "no %r in %r" % (marker, terminal.seen)):
            terminal.process.kill()
            terminal.finish()
            return
        terminal.process.send_signal(sig)
        sent = time.time()
        status, shown = terminal.finish()
        elapsed = time.time() - sent
        check(name, status == 128 + sig, "status %s: %r" % (status, shown[-300:]))
        check(name, elapsed < 1.5, "stopped %.2f s after the signal" % elapsed)
        in_work = words[-2] if marker == "loading..." else words[-1]
        check(name, shown.endswith("\r\033[K" + in_work + ": interrupted\r\n"),
              repr(shown[-200:]))
        check(name, contents(words[-1]) == in_phases[os.path.basename(words[-1])],
              "the target changed")
        check(name, leftovers(phases, in_phases) == [], str(os.listdir(phases)))


def stop_in_each_phase():
    in_phases = {"old.ppm": old, "old.pbm": old, "old.png": old, "same.ppm": contents(noise)}
    phases = folder("phases", in_phases)
    rows = [("SIGINT while loading", "loading...", signal.SIGINT, [noise_ascii, "old.ppm"]),
            ("SIGTERM in the reduction", "Quantize...", signal.SIGTERM, [noise, "old.pbm"]),
            ("SIGINT while saving IN = OUT", "saving...", signal.SIGINT,
             ["--ascii", path("phases", "same.ppm"), "same.ppm"])]
    rows += [("%s in PNG encoding" % sig.name, "writing PNG...", sig, [noise, "old.png"])
             for sig in (signal.SIGINT, signal.SIGHUP)]
    for name, marker, sig, words in rows:
        stopped_at(name, marker, sig, ["convert"] + words[:-1] + [path("phases", words[-1])],
                   phases, in_phases)


def stop_reading_a_pipe():
    """A named pipe whose writer stalls, or that has no writer yet: the signal ends the wait."""
    pipes = folder("pipes")
    fifo = path("pipes", "fifo")
    os.mkfifo(fifo)
    for name, sig, feed in (("SIGINT reading a stalled pipe", signal.SIGINT, b"P6\n4 4\n"),
                            ("SIGTERM reading a pipe without writer", signal.SIGTERM, None)):
        with case_of(name):
            process = start("convert", fifo, path("pipes", "out.ppm"), stderr=subprocess.PIPE)
            writer = open(fifo, "wb") if feed else None
            if writer:
                writer.write(feed)
                writer.flush()
            time.sleep(0.3)
            process.send_signal(sig)
            sent = time.time()
            try:
                _, errors = process.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                _, errors = process.communicate()
            elapsed = time.time() - sent
            if writer:
                writer.close()
            check(name, process.returncode == 128 + sig and elapsed < 1.5,
                  "status %s after %.2f s: %r" % (process.returncode, elapsed, errors))
            check(name, leftovers(pipes, ["fifo"]) == [], str(os.listdir(pipes)))


if NATIVE:
    stop_in_each_phase()
    stop_reading_a_pipe()
else:
    skip("signals in each phase, SIGTERM, SIGHUP, named pipes",
         "wine ends the program at once on SIGTERM and SIGHUP, redraws the progress bar through "
         "a console of its own so that no phase shows, and opens no named pipe")

def holds_new_file(process, where, expected):
    """Whether the program has made its new file in where: one named beside the expected names,
    or, on Linux, one of no name that it holds open."""
    if leftovers(where, expected):
        return True
    if not NATIVE:
        return False
    opened = "/proc/%d/fd" % process.pid
    for descriptor in os.listdir(opened) if os.path.isdir(opened) else []:
        try:
            link = os.readlink(os.path.join(opened, descriptor))
        except OSError:
            continue
        if link.startswith(where + os.sep) and link.endswith(" (deleted)"):
            return True
    return False


# SIGTERM (under wine SIGINT) at many moments of IN = OUT: as it starts, and from the moment its
# new file appears (it is then in the work, whatever the machine's load), before, while and
# after each phase.
stop = signal.SIGTERM if NATIVE else signal.SIGINT
moments = folder("moments")
target = path("moments", "p.ppm")
new = contents(noise_ascii)
statuses = set()
for delay in (None, 0, 0.002, 0.005, 0.01, 0.02, 0.04, 0.07, 0.1, 0.15, 0.2, 0.3, 0.5):
    name = "%s %s" % (stop.name, "as it starts" if delay is None else "%g s in" % delay)
    with case_of(name):
        write(target, contents(noise))
        process = start("convert", "--ascii", target, target, stdout=subprocess.DEVNULL,
                        stderr=subprocess.PIPE)
        deadline = time.time() + 60
        while (delay is not None and process.poll() is None and time.time() < deadline and
               not holds_new_file(process, moments, ["p.ppm"])):
            time.sleep(0.001)
        time.sleep(delay or 0)
        process.send_signal(stop)
        _, errors = process.communicate(timeout=60)
        now = contents(target)
        outcome = "old" if now == contents(noise) else "new" if now == new else "broken"
        statuses.add(process.returncode)
        # Before it catches signals the program just ends (status -signal), before any new
        # file.
        check(name, outcome != "broken" and process.returncode in (0, 128 + stop, -stop),
              "%s target, status %s: %r" % (outcome, process.returncode, errors))
        check(name, leftovers(moments, ["p.ppm"]) == [], str(os.listdir(moments)))
check("%s at many moments" % stop.name, 128 + stop in statuses,
      "never caught in the work: statuses %s" % statuses)

# SIGKILL cannot be caught: on Linux the new file has no name until it is whole, so a kill
# leaves nothing behind, over an old target or a new one. The program is killed while it reads a
# named pipe that stalls, its new file made.
if NATIVE:
    killed = folder("killed", {"old.ppm": old})
    os.mkfifo(path("killed", "fifo"))
    for target in ("old.ppm", "new.ppm"):
        name = "SIGKILL in a conversion to %s" % target
        with case_of(name):
            process = start("convert", path("killed", "fifo"), path("killed", target),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(path("killed", "fifo"), "wb") as writer:
                writer.write(contents(noise)[:100000])
                writer.flush()
                deadline = time.time() + 60
                while (process.poll() is None and time.time() < deadline and
                       not holds_new_file(process, killed, ["old.ppm", "fifo"])):
                    time.sleep(0.001)
                process.kill()
                process.wait(timeout=60)
            check(name, contents(path("killed", "old.ppm")) == old, "the old target changed")
            check(name, leftovers(killed, ["old.ppm", "fifo"]) == [], str(os.listdir(killed)))
else:
    skip("SIGKILL", "the Windows build names its new file, which a kill leaves")

# A batch stopped midway: the files done are whole, the one in work is not there, the rest not
# started; one summary line says so.
inputs = folder("inputs")
for i in range(4):
    os.link(noise, path("inputs", "%d.ppm" % i))
outputs = folder("outputs")
with case_of("batch stopped"):
    process = start("convert", "--format", "pbm", "--out", outputs, "-j", "1",
                    *[path("inputs", "%d.ppm" % i) for i in range(4)], stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE)
    deadline = time.time() + 60
    while not os.path.exists(path("outputs", "0.pbm")) and time.time() < deadline:
        time.sleep(0.002)
    process.send_signal(signal.SIGINT)
    lines, errors = process.communicate(timeout=60)
    lines = lines.decode().strip().splitlines()
    check("batch stopped", process.returncode == 130,
          "status %s: %r" % (process.returncode, errors))
    check("batch stopped", lines[-1:] and "not started (interrupted)" in lines[-1], repr(lines))
    written = sorted(os.listdir(outputs))
    check("batch stopped", 0 < len(written) < 4 and
          written == ["%d.pbm" % i for i in range(len(written))], str(written))
    for name in written:
        check("batch stopped", len(pbm_bits(contents(path("outputs", name)))) == 1000, name)

# A batch left to the system's syncs: every output whole, no new file left.
unsynced = folder("unsynced", {"old.pbm": old})
with case_of("batch --no-sync"):
    result = run("convert", "--format", "pbm", "--no-sync", "--out", unsynced,
                 *[path("inputs", "%d.ppm" % i) for i in range(3)] + [path("failing", "w0.ppm")])
    check("batch --no-sync", result.returncode == 1 and
          "batch: 3 converted, 1 failed" in text(result), text(result))
    check("batch --no-sync",
          sorted(os.listdir(unsynced)) == ["0.pbm", "1.pbm", "2.pbm", "old.pbm"] and
          all(len(pbm_bits(contents(path("unsynced", "%d.pbm" % i)))) == 1000 for i in range(3)),
          str(os.listdir(unsynced)))

finish()
