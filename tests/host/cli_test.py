#!/usr/bin/env python3
"""vorm-host as people run it: a table of invocations with the exit status, the output and the
files each must give; a batch with one bad file; Ctrl-C during a long conversion; the progress
bar on a terminal and nowhere else.

Usage: cli_test.py [--runner COMMAND] VORM_HOST PEER_FIXTURE_FOLDER
With --runner (wine for the Windows build) the signal and terminal cases are left out: they
need the program's own process."""
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
runner = []
if args[:1] == ["--runner"]:
    runner = [args[1]]
    args = args[2:]
HOST, PEER = args
WORK = tempfile.mkdtemp(prefix="vorm-cli-")
failures = []


def run(*words, **kwargs):
    return subprocess.run(runner + [HOST] + list(words), capture_output=True, text=True,
                          timeout=300, **kwargs)


def path(name):
    return os.path.join(WORK, name)


def peer(name):
    return os.path.join(PEER, name)


def write_p6(name, width, height):
    """A P6 of width x height with varied pixels, written by the test itself."""
    row = bytes((x * 7 + (x >> 3)) & 255 for x in range(3 * width))
    with open(path(name), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        for y in range(height):
            f.write(row[y % 3 * 3:] + row[:y % 3 * 3])
    return path(name)


def check(name, condition, detail=""):
    if not condition:
        failures.append("%s: %s" % (name, detail))


def magic(name):
    with open(path(name), "rb") as f:
        return f.read(2)


with open(path("text.ppm"), "w") as f:
    f.write("this is not an image\n")
colour = peer("pillow-ppm-16x5.ppm")
grey = peer("netpbm-plain-pgm-9x2.pgm")
# RAW files: 921600 bytes are guessed as 640 x 480 pixels of 3 bytes; a planar 4 x 2 file of
# three 16-bit channels behind a 4-byte header, written here.
guessed = path("guessed.raw")
with open(guessed, "wb") as f:
    f.write(bytes((i * 7) & 255 for i in range(921600)))
planar = path("planar.raw")
with open(planar, "wb") as f:
    f.write(b"\xdd" * 4 + bytes((i * 3) & 255 for i in range(4 * 2 * 3 * 2)))
layout = ["--raw", "4x2x3x16", "--planar", "--big-endian", "--header", "4"]

# name, words, status, text the output must hold (stdout + stderr), file -> magic it must have
CASES = [
    ("no verb", [], 2, "usage: vorm-host", {}),
    ("unknown verb", ["paint"], 2, "unknown verb paint", {}),
    ("help", ["--help"], 0, "verbs:", {}),
    ("verb help", ["convert", "--help"], 0, "--tree-depth N", {}),
    ("unknown option", ["info", "--colour", colour], 2, "unknown option --colour", {}),
    ("missing value", ["thumb", colour, path("t.ppm"), "--box"], 2, "--box needs WxH", {}),
    ("bad box", ["thumb", "--box", "0x9", colour, path("t.ppm")], 2, "--box needs WxH", {}),
    ("one operand", ["convert", colour], 2, "give IN and OUT", {}),
    ("unknown format", ["convert", "--format", "tiff", colour, path("x")], 2, "unknown format", {}),
    ("formats", ["formats"], 0, "RAW   -        .raw", {}),
    ("info", ["info", colour, grey], 0, "PPM, 16 x 5, 24 bits, Portable Pixelmap", {}),
    ("info of no file", ["info", path("none.ppm")], 1, "MISS: the input could not be opened", {}),
    ("info of a text file", ["info", path("text.ppm")], 1, "BADI: bad image data", {}),
    ("load", ["load", colour], 0, "16 x 5, 32 bits, decoded in", {}),
    ("load from memory", ["load", "--memory", grey], 0, "9 x 2, 32 bits", {}),
    ("load a bad file", ["load", colour, path("text.ppm")], 1, "text.ppm: BADI", {}),
    ("convert", ["convert", colour, path("c.pgm")], 0, "c.pgm: pgm, 16 x 5", {"c.pgm": b"P5"}),
    ("convert ascii", ["convert", "--ascii", colour, path("c.ppm")], 0, "", {"c.ppm": b"P3"}),
    ("convert to pbm", ["convert", colour, path("c.pbm")], 0, "", {"c.pbm": b"P4"}),
    ("convert named", ["convert", "--format", "pbm", "--no-dither", "--ascii", colour,
                       path("c-bw")], 0, "", {"c-bw": b"P1"}),
    ("convert in memory", ["convert", "--memory", grey, path("m.ppm")], 0, "",
     {"m.ppm": b"P6"}),
    ("thumb", ["thumb", "--box", "8x8", colour, path("t.ppm")], 0, "thumbnail 8 x 3",
     {"t.ppm": b"P6"}),
    ("thumb default box", ["thumb", colour, path("t2.pgm")], 0, "thumbnail 16 x 5",
     {"t2.pgm": b"P5"}),
    ("thumb of a bad file", ["thumb", path("text.ppm"), path("t3.ppm")], 1, "BADI", {}),
    ("info of a RAW file", ["info", guessed], 0, "RAW, 640 x 480, 0 bits, RAW pixel format", {}),
    ("load a guessed RAW file", ["load", guessed], 0, "640 x 480, 24 bits", {}),
    ("load a RAW layout", ["load"] + layout + [planar], 0, "4 x 2, 32 bits", {}),
    ("RAW layout too short", ["load", "--raw", "4x2", planar], 2, "--raw needs WxHxC", {}),
    ("RAW layout option alone", ["load", "--planar", planar], 2, "give --raw WxHxC too", {}),
    ("RAW layout of a bad kind", ["load", "--raw", "4x2x2", planar], 1, "BADA", {}),
    ("convert a RAW layout", ["convert"] + layout + [planar, path("r.ppm")], 0, "r.ppm: ppm, 4 x 2",
     {"r.ppm": b"P6"}),
    ("convert to RAW", ["convert", guessed, path("g.raw")], 0, "g.raw: raw, 640 x 480", {}),
    ("convert to RAW in memory", ["convert", "--memory", "--to", "raw", guessed, path("m-raw")],
     0, "m-raw: raw, 640 x 480", {}),
    ("thumb of a RAW file", ["thumb", "--box", "50x50", guessed, path("t4.ppm")], 0,
     "thumbnail 50 x 38", {"t4.ppm": b"P6"}),
]

for name, words, status, text, files in CASES:
    result = run(*words)
    output = result.stdout + result.stderr
    check(name, result.returncode == status, "status %d, not %d: %s" % (result.returncode,
                                                                       status, output))
    check(name, text in output, "no %r in %r" % (text, output))
    for file, start in files.items():
        check(name, os.path.exists(path(file)) and magic(file) == start,
              "%s does not start with %r" % (file, start))
check("failed thumb leaves no file", not os.path.exists(path("t3.ppm")))


def contents(name):
    with open(name, "rb") as f:
        return f.read()


# RAW output of a 24-bit image is the file it came from; the planar file's high bytes, red
# first, make the P6 raster.
for written in ("g.raw", "m-raw"):
    check("RAW round trip", contents(path(written)) == contents(guessed), written)
samples = contents(planar)[4:]
raster = bytes(samples[k * 16 + y * 8 + x * 2] for y in range(2) for x in range(4)
               for k in range(3))
check("planar RAW to P6", contents(path("r.ppm")).endswith(b"\n255\n" + raster))

# A batch with one bad file: the bad one is named, the others are written, the status is 1.
out = path("batch")
os.mkdir(out)
result = run("convert", "--format", "pbm", "--out", out, "-j", "2", colour, path("text.ppm"),
             grey)
check("batch", result.returncode == 1, "status %d" % result.returncode)
check("batch", "text.ppm: BADI" in result.stderr, result.stderr)
check("batch", sorted(os.listdir(out)) == ["netpbm-plain-pgm-9x2.pbm", "pillow-ppm-16x5.pbm"],
      str(os.listdir(out)))
result = run("thumb", "--out", out, colour, colour)
check("batch collision", result.returncode == 2 and "two inputs would write" in result.stderr,
      result.stderr)

if not runner:
    big = write_p6("big.ppm", 3000, 3000)

    # Ctrl-C during a long conversion: the module answers, the partial file goes, status 130.
    target = path("big.pbm")
    process = subprocess.Popen([HOST, "convert", "--quiet", big, target],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    deadline = time.time() + 60
    while not os.path.exists(target) and process.poll() is None and time.time() < deadline:
        time.sleep(0.002)
    process.send_signal(signal.SIGINT)
    _, errors = process.communicate(timeout=120)
    check("interrupt", process.returncode == 130, "status %s: %s" % (process.returncode, errors))
    check("interrupt", not os.path.exists(target), "the partial file stayed")

    # On a terminal the bar shows; with --quiet, or through a pipe, it does not.
    def terminal_errors(*words):
        leader, follower = pty.openpty()
        process = subprocess.Popen([HOST] + list(words), stdout=subprocess.DEVNULL,
                                   stderr=follower)
        os.close(follower)
        seen = b""
        while True:
            ready, _, _ = select.select([leader], [], [], 60)
            if not ready:
                break
            try:
                chunk = os.read(leader, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
        process.wait(timeout=60)
        os.close(leader)
        return seen.decode(errors="replace")

    shown = terminal_errors("convert", big, path("bar.pbm"))
    check("bar on a terminal", re.search(r"\[#+ *\] +\d+%", shown) is not None, repr(shown[:200]))
    check("bar on a terminal", "Quantize..." in shown and "loading..." in shown, repr(shown[:300]))
    quiet = terminal_errors("convert", "--quiet", big, path("quiet.pbm"))
    check("no bar with --quiet", "%" not in quiet, repr(quiet[:200]))
    piped = run("convert", big, path("piped.pbm"))
    check("no bar through a pipe", "%" not in piped.stderr, repr(piped.stderr[:200]))

shutil.rmtree(WORK)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("vorm-host: %d invocations behaved" % (len(CASES) + 4 + (0 if runner else 4)))
