#!/usr/bin/env python3
"""vorm-host as people run it: a table of invocations with the exit status, the output and the
files each must give; how the input's format is chosen; pipes and standard streams; RAW, PGM,
PNG and black-and-white output; batches; help, version and the progress bar.

Usage: cli_test.py [--runner COMMAND] VORM_HOST PEER_FIXTURE_FOLDER"""
import os
import random
import re
import stat
import subprocess
import threading
import time

from cli_support import (NATIVE, Terminal, case_of, check, contents, finish, noise_p6, p6, path,
                         pbm_bits, peer, png_pixels, run, skip, start, text, write)

colour = peer("pillow-ppm-16x5.ppm")
grey = peer("netpbm-plain-pgm-9x2.pgm")
colour_raster = contents(colour)[-16 * 5 * 3:]

write(path("text.ppm"), b"this is not an image\n")
write(path("bad.ppm"), b"P6\n4 4\n255\n\x01\x02\x03\x04\x05")
write(path("bad-header.ppm"), b"P6\nwide high\n255\n")
px = write(path("px.ppm"), b"P6\n1 1\n255\n\xc8\x64\x32")
write(path("w0.ppm"), b"P6\n0 5\n255\n")
# A 16-bit 30000 x 30000 P6 of 5.4 GB, sparse: longer than the information record's 32 bits.
deep_header = b"P6\n30000 30000\n65535\n"
with open(path("deep.ppm"), "wb") as deep:
    deep.write(deep_header)
    deep.truncate(len(deep_header) + 30000 * 30000 * 6)
# 2^31 - 1 rows of no pixels in 20 bytes: saved as the header alone, at once.
write(path("rows.pgm"), b"P5 0 2147483647 255\n")
write(path("a.png"), b"\x89PNG\r\n\x1a\n" + bytes(1192))
write(path("a.pam"), b"P7\nWIDTH 2\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n"
      + bytes(range(12)))
write(path("noise.bin"), random.Random(5).randbytes(5000))
write(path("magic.raw"), b"P6\n2 1\n255\n" + bytes(range(6)))
os.mkdir(path("folder"))
write(path("empty.ppm"), b"")
write(path("empty.raw"), b"")
# A .raw file whose first bytes read "P5" but hold no header after them.
write(path("p5.raw"), b"P5" + bytes(range(100, 122)))
# Headers past the first 4096 bytes vorm-host looks at: a long comment, and one that puts the
# end of those bytes just after the maximum, whose line end follows them.
long_comment = write(path("long-comment.raw"),
                     b"P5\n#" + b"c" * 5000 + b"\n3 1\n255\n\x10\x20\x30")
split_width = b"P5\n#" + b"c" * 4082 + b"\n123 1\n255\n" + bytes(123)
# A header that ends in CR LF, both of which the module takes as the header's end, before a
# raster that runs past the first bytes.
crlf = b"P5 5000 1 255\r\n" + bytes(range(250)) * 20
# Headers alone: 50000 x 50000 pixels need 10 GB at 32 bits, past the 2 GiB pixel buffer.
huge = write(path("huge.pgm"), b"P5 50000 50000 255\n")
# Rasters cut short: a P4 of 2-byte rows in its third row, a 16-bit P5 of 6-byte rows in its
# third row.
write(path("cut.pbm"), b"P4\n10 5\n" + bytes(5))
write(path("cut.pgm"), b"P5\n3 4\n65535\n" + bytes(13))
# RAW files: 921600 bytes are guessed as 640 x 480 pixels of 3 bytes; a planar 4 x 2 file of
# three 16-bit channels behind a 4-byte header, under a RAW name and another; 4 x 2 pixels of
# three and of four bytes.
guessed = write(path("guessed.raw"), bytes((i * 7) & 255 for i in range(921600)))
planar_bytes = b"\xdd" * 4 + bytes((i * 3) & 255 for i in range(4 * 2 * 3 * 2))
planar = write(path("planar.raw"), planar_bytes)
write(path("planar.bin"), planar_bytes)
layout = ["--raw", "4x2x3x16", "--planar", "--big-endian", "--header", "4"]
# Its high bytes, red first, make the P6 raster.
planar_raster = bytes(planar_bytes[4 + k * 16 + y * 8 + x * 2] for y in range(2) for x in range(4)
                      for k in range(3))
rgb = write(path("rgb.raw"), bytes((i * 11) & 255 for i in range(4 * 2 * 3)))
# The planar file without the last plane's second row; 63,999 bytes guessed as 252 x 252 x 3,
# of which the file holds 84 rows.
write(path("planar-short.raw"), planar_bytes[:48])
short_raw = write(path("short.raw"), bytes(63999))
rgba = write(path("rgba.raw"), bytes((i * 13) & 255 for i in range(4 * 2 * 4)))
# Greys (77 red + 150 green + 29 blue) div 256 of 124, 127, 149 / 76, 28, 255 around the
# threshold 127 of the module's indexed reduction.
bw = write(path("bw.ppm"), p6(3, 2, lambda x, y: [[(200, 100, 50), (130, 128, 120), (0, 255, 0)],
                                                  [(255, 0, 0), (0, 0, 255), (255, 255, 255)]][y][x]))


def case(name, words, status, output="", files=None, stdin=None, stdout=None, absent=(),
         native=False, unsaid=None):
    """One invocation: its exit status, text its output holds, files it writes (name -> the
    bytes they start with, or a test of their bytes), bytes it reads on standard input, a test
    of the bytes it writes to standard output, files it must not leave, and text its output
    must not hold."""
    return dict(name=name, words=words, status=status, output=output, files=files or {},
                stdin=stdin, stdout=stdout, absent=absent, native=native, unsaid=unsaid)


CASES = [
    case("no verb", [], 2, "usage: vorm-host"),
    case("unknown verb", ["paint"], 2, "unknown verb paint"),
    case("help", ["--help"], 0, "verbs:"),
    case("short help", ["-h"], 0, "verbs:"),
    case("verb help", ["convert", "--help"], 0, "--tree-depth N"),
    case("verb short help", ["convert", "-h"], 0, "--bw tree|grey"),
    case("version", ["--version"], 0, "module "),
    case("unknown option", ["info", "--colour", colour], 2, "unknown option --colour"),
    case("missing value", ["thumb", colour, path("t.ppm"), "--box"], 2, "--box needs WxH"),
    case("bad box", ["thumb", "--box", "0x9", colour, path("t.ppm")], 2, "--box needs WxH"),
    case("one operand", ["convert", colour], 2, "give IN and OUT"),
    case("unknown format", ["convert", "--format", "tiff", colour, path("x")], 2,
         "unknown format"),
    case("formats", ["formats"], 0, "RAW   -        .raw"),
    case("info", ["info", colour, grey], 0, "PPM, 16 x 5, 24 bits, Portable Pixelmap"),
    case("info of no file", ["info", path("none.ppm")], 1,
         "none.ppm: No such file or directory"),
    case("info of a bad file", ["info", path("bad-header.ppm")], 1, "BADI: bad image data"),
    case("info of a file past 4 GiB", ["info", path("deep.ppm")], 0,
         "PPM, 30000 x 30000, 48 bits, Portable Pixelmap, 5400000021 bytes"),
    case("load", ["load", colour], 0, "16 x 5, 32 bits, decoded in"),
    case("load from memory", ["load", "--memory", grey], 0, "9 x 2, 32 bits"),
    case("load a bad file", ["load", colour, path("bad.ppm")], 1,
         "bad.ppm: BADI: bad image data: the file ends before its picture does, in row 1 of 4"),
    case("convert", ["convert", colour, path("c.pgm")], 0, "c.pgm: pgm, 16 x 5",
         {"c.pgm": b"P5"}),
    case("convert ascii", ["convert", "--ascii", colour, path("c.ppm")], 0, "", {"c.ppm": b"P3"}),
    case("convert to pbm", ["convert", colour, path("c.pbm")], 0, "", {"c.pbm": b"P4"}),
    case("convert named", ["convert", "--format", "pbm", "--no-dither", "--ascii", colour,
                           path("c-bw")], 0, "", {"c-bw": b"P1"}),
    case("convert in memory", ["convert", "--memory", grey, path("m.ppm")], 0, "",
         {"m.ppm": b"P6"}),
    case("thumb", ["thumb", "--box", "8x8", colour, path("t.ppm")], 0, "thumbnail 8 x 3",
         {"t.ppm": b"P6"}),
    case("thumb default box", ["thumb", colour, path("t2.pgm")], 0, "thumbnail 16 x 5",
         {"t2.pgm": b"P5"}),
    case("thumb of a bad file", ["thumb", path("bad.ppm"), path("t3.ppm")], 1, "BADI",
         absent=["t3.ppm"]),
    case("load a guessed RAW file", ["load", guessed], 0, "640 x 480, 24 bits"),
    case("load a RAW layout", ["load"] + layout + [planar], 0, "4 x 2, 32 bits"),
    case("RAW layout too short", ["load", "--raw", "4x2", planar], 2, "--raw needs WxHxC"),
    case("RAW layout option alone", ["load", "--planar", planar], 2, "give --raw WxHxC too"),
    case("RAW layout of a bad kind", ["load", "--raw", "4x2x2", planar], 1, "BADA"),
    case("convert a RAW layout", ["convert"] + layout + [planar, path("r.ppm")], 0,
         "r.ppm: ppm, 4 x 2", {"r.ppm": lambda data: data.endswith(b"\n255\n" + planar_raster)}),
    case("convert to RAW", ["convert", guessed, path("g.raw")], 0, "g.raw: raw, 640 x 480",
         {"g.raw": lambda data: data == contents(guessed)}),
    case("convert to RAW in memory", ["convert", "--memory", "--to", "raw", guessed,
                                      path("m-raw")], 0, "m-raw: raw, 640 x 480",
         {"m-raw": lambda data: data == contents(guessed)}),
    case("thumb of a RAW file", ["thumb", "--box", "50x50", guessed, path("t4.ppm")], 0,
         "thumbnail 50 x 38", {"t4.ppm": b"P6"}),

    # Messages that say what is wrong.
    case("an empty file", ["info", path("empty.ppm")], 1, "empty.ppm: empty file"),
    case("an empty RAW file", ["info", path("empty.raw")], 1, "empty.raw: empty file"),
    case("empty standard input", ["convert", "-", path("e.ppm")], 1, "-: empty file",
         stdin=b"", absent=["e.ppm"]),
    case("too large for the pixel buffer", ["load", huge], 1,
         "huge.pgm: too large: 50000 x 50000 pixels take 10000000000 bytes at 32 bits a pixel,"
         " more than the limit of 2147483647 bytes"),
    case("too large on standard input", ["convert", "-", path("h.ppm")], 1,
         "-: too large: 50000 x 50000 pixels", stdin=contents(huge), absent=["h.ppm"]),
    case("a thumbnail needs no whole pixel buffer", ["thumb", huge, path("h.pgm")], 1,
         "huge.pgm: BADI: bad image data: the file ends before its picture does, in row 1 of"
         " 50000"),
    case("a bitmap cut short", ["convert", path("cut.pbm"), path("cut-out.pbm")], 1,
         "cut.pbm: BADI: bad image data: the file ends before its picture does, in row 3 of 5",
         absent=["cut-out.pbm"]),
    case("16-bit samples cut short", ["load", "--memory", path("cut.pgm")], 1,
         "the file ends before its picture does, in row 3 of 4"),
    case("standard input cut short", ["info", "-"], 0, "-: PGM, 3 x 4",
         stdin=contents(path("cut.pgm"))),
    case("standard input cut short, loaded", ["load", "-"], 1,
         "-: BADI: bad image data: the file ends before its picture does, in row 3 of 4",
         stdin=contents(path("cut.pgm"))),

    # Numbers out of range are refused, on 32-bit builds too.
    case("-j 0", ["convert", "--format", "pbm", "--out", path("folder"), "-j", "0", px], 2,
         "-j needs a number from 1 to 1024"),
    case("-j past its range", ["convert", "--format", "pbm", "--out", path("folder"), "-j",
                               "4294967297", px], 2, "-j needs a number from 1 to 1024"),
    case("a box past 2^31", ["thumb", "--box", "3000000000x9", px, path("x.ppm")], 2,
         "--box needs WxH, both from 1 to 2147483647"),
    case("a RAW header past 2^31", ["load", "--raw", "1x1x3", "--header", "3000000000", rgb], 2,
         "--header needs a number from 0 to 2147483647"),
    case("a RAW width past 2^31", ["load", "--raw", "3000000000x1x3", rgb], 2,
         "--raw needs WxHxC"),
    case("a signed number", ["convert", "--tree-depth", "+3", px, path("x.pbm")], 2,
         "--tree-depth needs 0 to 8"),

    # RAW layouts larger than the file: the rows it holds are said.
    case("a RAW layout larger than the file", ["load", "--raw", "2000x2000x3", guessed], 0,
         "guessed.raw: warning: the file holds 153 of the 2000 rows of its RAW layout; the"
         " others are black"),
    case("converting a short RAW layout", ["convert", "--raw", "2000x2000x3", guessed,
                                           path("long.ppm")], 0, "holds 153 of the 2000 rows"),
    case("a thumbnail of a short guessed layout", ["thumb", short_raw, path("short.ppm")], 0,
         "short.raw: warning: the file holds 84 of the 252 rows"),
    case("a thumbnail of a layout too large to load", ["thumb", "--raw", "40000x40000x1", rgb,
                                                       path("big-layout.ppm")], 1,
         "rgb.raw: too large: 40000 x 40000 pixels take 6400000000 bytes at 32 bits a pixel"),
    case("a short planar file", ["load", "--raw", "4x2x3x16", "--planar", "--header", "4",
                                 path("planar-short.raw")], 0, "holds 1 of the 2 rows"),
    case("a whole RAW file says nothing", ["load", "--raw", "4x2x3", rgb], 0, "4 x 2",
         unsaid="warning"),
    case("info of a guess larger than the file", ["info", short_raw], 0,
         "252 x 252, 3 channels of 8 bits, guessed from the length (126513 bytes larger than"
         " the file)"),
    case("info of a layout smaller than the file", ["info", "--raw", "4x1x3", rgb], 0,
         "RAW, 4 x 1, 3 channels of 8 bits, as given (12 bytes smaller than the file)"),

    # RAW choices for every verb.
    case("info of a RAW layout", ["info"] + layout + [path("planar.bin")], 0,
         "planar.bin: RAW, 4 x 2, 3 channels of 16 bits, as given, RAW pixel format, 52 bytes"),
    case("thumb of a RAW layout", ["thumb", "--box", "16x16"] + layout + [planar,
                                                                        path("pt.ppm")], 0,
         "thumbnail 4 x 2",
         {"pt.ppm": lambda data: data.endswith(b"\n255\n" + planar_raster)}),
    case("a RAW name with a long Netpbm header", ["info", long_comment], 0,
         "long-comment.raw: PGM, 3 x 1"),
    case("a long header on standard input", ["convert", "-", path("long.pgm")], 0,
         "long.pgm: pgm, 3 x 1", {"long.pgm": lambda data: data.endswith(b"\x10\x20\x30")},
         stdin=contents(long_comment)),
    case("a header's end past the first bytes of a stream", ["load", "-"], 0, "-: 123 x 1",
         stdin=split_width),
    case("a header ending in CR LF on standard input", ["convert", "-", path("crlf.pgm")], 0,
         "", {"crlf.pgm": lambda data: data.endswith(b"\n255\n" + crlf[15:])}, stdin=crlf),
    case("a RAW name without a Netpbm header", ["info", path("p5.raw")], 0, "p5.raw: RAW, "),
    case("thumb of a RAW name without a header", ["thumb", path("p5.raw"), path("p5.ppm")], 0,
         "p5.ppm: ppm, thumbnail"),

    # The input's format: the Netpbm magic first, RAW only by name or --raw, else refused.
    case("a text named .ppm is no picture", ["info", path("text.ppm")], 1,
         "text.ppm: not a Netpbm or RAW file"),
    case("a PNG is no RAW file", ["info", path("a.png")], 1, "a.png: not a Netpbm or RAW file"),
    case("a PAM is no RAW file", ["convert", path("a.pam"), path("pam.ppm")], 1,
         "a.pam: PAM (P7) files are not supported: convert it to PNM first (netpbm's pamtopnm)",
         absent=["pam.ppm"]),
    case("random bytes are no RAW file", ["convert", path("noise.bin"), path("noise.ppm")], 1,
         "not a Netpbm or RAW file", absent=["noise.ppm"]),
    case("a folder is no picture", ["info", path("folder")], 1, "folder: Is a directory"),
    case("a RAW name with a Netpbm magic", ["info", path("magic.raw")], 0, "PPM, 2 x 1"),
    case("--raw reads any name", ["load"] + layout + [path("planar.bin")], 0, "4 x 2, 32 bits"),
    case("--raw for a Netpbm file warns", ["load", "--raw", "1x1x3", px], 0,
         "warning: read as RAW (--raw)"),

    # A folder read into memory is one failure, not a crash.
    case("a folder through memory", ["load", "--memory", path("folder")], 1,
         "folder: Is a directory"),
    case("a folder through memory to convert", ["convert", "--memory", path("folder"),
                                                path("f.ppm")], 1, "Is a directory",
         absent=["f.ppm"]),

    # Pipes: standard input, /dev/stdin and standard output.
    case("convert standard input", ["convert", "-", path("in.ppm")], 0, "in.ppm: ppm, 1 x 1",
         {"in.ppm": lambda data: data == contents(px)}, stdin=contents(px)),
    case("convert /dev/stdin", ["convert", "/dev/stdin", path("dev.ppm")], 0, "",
         {"dev.ppm": lambda data: data == contents(px)}, stdin=contents(px), native=True),
    case("info of standard input", ["info", "-"], 0, "-: PPM, 1 x 1", stdin=contents(px)),
    case("convert to standard output", ["convert", "--format", "ppm", px, "-"], 0,
         "-: ppm, 1 x 1", stdout=lambda data: data == contents(px)),
    case("a pipe through", ["convert", "--format", "pgm", "-", "-"], 0, "",
         stdin=contents(px), stdout=lambda data: data.startswith(b"P5") and data[-1] == 124),
    case("PNG to standard output", ["convert", "--format", "png", px, "-"], 0, "",
         stdout=lambda data: data.startswith(b"\x89PNG")),
    case("write to a device", ["convert", "--format", "ppm", px, "/dev/null"], 0, "",
         native=True),

    # Output files: the system's reason when one cannot be written.
    case("no such output folder", ["convert", px, path("nowhere", "px.ppm")], 1,
         "No such file or directory"),
    case("output is a folder", ["convert", "--format", "ppm", px, path("folder")], 1,
         "folder: Is a directory"),

    # PGM output is the grey value; the red sample only when asked.
    case("colour to PGM is grey", ["convert", "--ascii", px, path("px.pgm")], 0, "",
         {"px.pgm": lambda data: data == b"P2\n1 1\n255\n124 \n"}),
    case("colour to binary PGM is grey", ["convert", px, path("px5.pgm")], 0, "",
         {"px5.pgm": lambda data: data.startswith(b"P5") and data[-1] == 124}),
    case("the red sample when asked", ["convert", "--red-channel", px, path("red.pgm")], 0, "",
         {"red.pgm": lambda data: data[-1] == 200}),

    # RAW output: 3 bytes per pixel that read back with WxHx3; 4 with --alpha.
    case("RAW output holds 3 bytes per pixel", ["convert", colour, path("c.raw")], 0, "",
         {"c.raw": lambda data: data == colour_raster}),
    case("RAW keeps alpha when asked", ["convert", "--alpha", colour, path("c4.raw")], 0, "",
         {"c4.raw": lambda data: len(data) == 16 * 5 * 4 and data[3::4] == b"\xff" * 80}),
    case("info shows the guessed RAW layout", ["info", guessed], 0,
         "RAW, 640 x 480, 3 channels of 8 bits, guessed from the length"),

    # PNG from every depth the module gives: 24-bit RAW pictures, alpha, thumbnails.
    case("PNG of a 24-bit RAW picture", ["convert", "--raw", "4x2x3", rgb, path("rgb.png")], 0,
         "rgb.png: png, 4 x 2",
         {"rgb.png": lambda data: png_pixels(data) ==
          ("RGB", [tuple(contents(rgb)[i:i + 3]) + (255,) for i in range(0, 24, 3)])}),
    case("PNG of a RAW picture with alpha", ["convert", "--raw", "4x2x4", rgba,
                                             path("rgba.png")], 0, "",
         {"rgba.png": lambda data: png_pixels(data) ==
          ("RGBA", [tuple(contents(rgba)[i:i + 4]) for i in range(0, 32, 4)])}),
    case("PNG thumbnail of a RAW file", ["thumb", "--format", "png", "--box", "20x20", guessed,
                                         path("g.png")], 0, "thumbnail 20 x 15",
         {"g.png": b"\x89PNG"}),

    # Black and white by brightness: greys dithered (here thresholded) against black and white.
    case("--bw grey without dithering", ["convert", "--bw", "grey", "--no-dither", bw,
                                         path("bw.pbm")], 0, "",
         {"bw.pbm": lambda data: pbm_bits(data) == [[1, 0, 0], [1, 1, 0]]}),

    # Options that would do nothing are refused.
    case("--grey for PNG", ["convert", "--grey", px, path("x.png")], 2,
         "--grey is for PGM, PPM and RAW output, not png"),
    case("--ascii for PNG", ["convert", "--ascii", px, path("x.png")], 2,
         "--ascii is for PBM, PGM and PPM output, not png"),
    case("--ascii for RAW", ["convert", "--ascii", px, path("x.raw")], 2, "--ascii is for"),
    case("--alpha for PPM", ["convert", "--alpha", px, path("x.ppm")], 2, "--alpha is for RAW"),
    case("--bw for PNG", ["convert", "--bw", "grey", px, path("x.png")], 2, "--bw is for PBM"),
    case("--bw of another kind", ["convert", "--bw", "dark", px, path("x.pbm")], 2,
         "--bw needs tree or grey"),
    case("--tree-depth with --bw grey", ["convert", "--bw", "grey", "--tree-depth", "3", px,
                                         path("x.pbm")], 2, "--bw grey has none"),
    case("--tree-depth 99", ["convert", "--tree-depth", "99", px, path("x.pbm")], 2,
         "--tree-depth needs 0 to 8"),
    case("-j without --out", ["convert", "-j", "2", px, path("x.ppm")], 2,
         "-j is for batches"),
    case("--quiet for info", ["info", "--quiet", px], 0, "PPM, 1 x 1"),
    case("--quiet for formats", ["formats", "--quiet"], 0, "RAW"),
    case("--quiet for load", ["load", "--quiet", px], 0, "1 x 1"),
    case("--out without --format", ["convert", "--out", path("folder"), px], 2,
         "--out DIR needs --format"),
    case("--red-channel and --grey", ["convert", "--red-channel", "--grey", px, path("x.pgm")],
         2, "give one"),
    case("an empty picture to PBM", ["convert", path("w0.ppm"), path("w0.pbm")], 1,
         "w0.pbm: empty image (0 x 5 pixels)", absent=["w0.pbm"]),
    case("rows without pixels to P3", ["convert", "--ascii", path("rows.pgm"), path("rows.ppm")],
         0, "rows.ppm: ppm, 0 x 2147483647",
         {"rows.ppm": lambda data: data == b"P3\n0 2147483647\n255\n"}),
    case("rows without pixels to RAW", ["convert", "--memory", path("rows.pgm"),
                                        path("rows.raw")], 0, "rows.raw: raw, 0 x 2147483647",
         {"rows.raw": lambda data: data == b""}),
]

for c in CASES:
    if c["native"] and not NATIVE:
        skip(c["name"], "a POSIX path")
        continue
    with case_of(c["name"]):
        result = run(*c["words"], stdin=c["stdin"])
        output = text(result)
        check(c["name"], result.returncode == c["status"],
              "status %d, not %d: %s" % (result.returncode, c["status"], output))
        check(c["name"], c["output"] in output, "no %r in %r" % (c["output"], output))
        check(c["name"], not c["unsaid"] or c["unsaid"] not in output, "%r in %r" % (c["unsaid"], output))
        for name, expected in c["files"].items():
            data = contents(path(name)) if os.path.exists(path(name)) else None
            good = data is not None and (expected(data) if callable(expected)
                                         else data.startswith(expected))
            check(c["name"], good, "%s: %r" % (name, data[:60] if data else data))
        for name in c["absent"]:
            check(c["name"], not os.path.exists(path(name)), name + " was left")
        if c["stdout"]:
            check(c["name"], c["stdout"](result.stdout), "standard output %r" % result.stdout[:60])

if NATIVE:
    check("/dev/null stays a device", stat.S_ISCHR(os.stat("/dev/null").st_mode))

with case_of("version"):
    version = run("--version").stdout.replace(b"\r\n", b"\n")
    check("version", re.fullmatch(rb"vorm-host (\d+\.\d+\.\d+)\nmodule .*vorm\.(so|dll) \1\n", version)
          is not None, repr(version))

# Every line of a verb's summary in the overview is indented under the verb's name.
with case_of("summaries indented"):
    overview = run("--help").stdout.decode().replace("\r\n", "\n")
    verbs = overview.split("verbs:\n")[1].split("\n\n")[0].split("\n")
    check("summaries indented", all(line.startswith("  ") for line in verbs), repr(verbs))
    check("summaries indented", len([line for line in verbs if re.match(r"  \S", line)]) == 5,
          repr(verbs))

# The RAW output of a colour picture reads back as WxHx3.
with case_of("RAW round trip"):
    result = run("convert", "--raw", "16x5x3", path("c.raw"), path("back.ppm"))
    check("RAW round trip", result.returncode == 0 and
          contents(path("back.ppm"))[-240:] == colour_raster, text(result))


def white_share(pbm, left, right):
    """The share of white pixels in columns left to right of a PBM file."""
    bits = pbm_bits(contents(pbm))
    return sum(1 - row[x] for row in bits for x in range(left, right)) / (len(bits) * (right - left))


# The module's own black and white stays the default (a French flag comes out all white);
# --bw grey dithers each colour by its brightness instead: about grey / 255 of it white.
bars = [(0, 35, 149), (255, 255, 255), (237, 41, 57)]
flag = write(path("flag.ppm"), p6(48, 16, lambda x, y: bars[x // 16]))
with case_of("--bw tree is the module's reduction"):
    run("convert", "--bw", "tree", flag, path("flag-tree.pbm"))
    check("--bw tree is the module's reduction", white_share(path("flag-tree.pbm"), 0, 48) == 1)
with case_of("--bw grey by brightness"):
    run("convert", "--bw", "grey", flag, path("flag-grey.pbm"))
    for b, (r, g, bl) in enumerate(bars):
        share = white_share(path("flag-grey.pbm"), 16 * b, 16 * b + 16)
        expected = ((77 * r + 150 * g + 29 * bl) >> 8) / 255
        check("--bw grey by brightness", abs(share - expected) < 0.06,
              "bar %d: %.2f white, not about %.2f" % (b, share, expected))
with case_of("pure green by brightness"):
    green = write(path("green.ppm"), p6(32, 32, lambda x, y: (0, 255, 0)))
    run("convert", "--bw", "grey", green, path("green.pbm"))
    share = white_share(path("green.pbm"), 0, 32)
    check("pure green by brightness", abs(share - 149 / 255) < 0.03, "%.2f white" % share)

# PGM from a batch, as the README's example writes it, is grey.
with case_of("batch to PGM"):
    os.mkdir(path("pgm-batch"))
    result = run("convert", "--format", "pgm", "--out", path("pgm-batch"), "-j", "2", px, colour)
    check("batch to PGM", contents(path("pgm-batch", "px.pgm"))[-1] == 124, text(result))

# A batch with a bad file and a folder among good files: each failure named, the others
# written, one summary line, status 1.
out = path("batch")
os.mkdir(out)
with case_of("batch"):
    result = run("convert", "--format", "pbm", "--out", out, "-j", "2", colour, path("bad.ppm"),
                 path("folder"), grey)
    check("batch", result.returncode == 1, "status %d" % result.returncode)
    check("batch", "bad.ppm: BADI" in text(result) and "folder: Is a directory" in text(result),
          text(result))
    check("batch", sorted(os.listdir(out)) == ["netpbm-plain-pgm-9x2.pbm", "pillow-ppm-16x5.pbm"],
          str(os.listdir(out)))
    check("batch summary", result.stdout.decode().strip().splitlines()[-1:] ==
          ["batch: 2 converted, 2 failed"], text(result))
with case_of("batch collision"):
    result = run("thumb", "--out", out, colour, colour)
    check("batch collision", result.returncode == 2 and "two inputs would write" in text(result),
          text(result))


def taken_from_pipe(words, stream, chunk=1 << 16):
    """Runs vorm-host with words, stream written to its standard input as it reads it: the
    result, and how many bytes it took before it ended."""
    process = start(*words, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE)
    taken = [0]

    def feed():
        try:
            for at in range(0, len(stream), chunk):
                process.stdin.write(stream[at:at + chunk])
                taken[0] = at + chunk
            process.stdin.close()
        except (BrokenPipeError, OSError):
            pass

    writer = threading.Thread(target=feed)
    writer.start()
    # Its output is a line or two: read one after the other, neither pipe fills.
    out, err = process.stdout.read(), process.stderr.read()
    process.wait(timeout=300)
    writer.join()
    return process.returncode, (out + err).decode(errors="replace"), min(taken[0], len(stream))


# Standard input: the first bytes decide, and only the picture the header describes is read.
# 64 MB of zeros are refused at once; a small picture before 64 MB of anything else is read
# alone. The pipe holds what vorm-host never read, at most a megabyte.
zeros = bytes(64 << 20)
with case_of("zeros on standard input are refused at once"):
    status, said, taken = taken_from_pipe(["info", "-"], zeros)
    check("zeros on standard input are refused at once",
          status == 1 and "-: not a Netpbm or RAW file" in said and taken < 1 << 20,
          "status %d, %d bytes taken: %s" % (status, taken, said))
small = b"P5 3 1 255\n\x10\x20\x30"
with case_of("only the first picture of a stream is read"):
    status, said, taken = taken_from_pipe(["convert", "--format", "pgm", "-", path("first.pgm")],
                                          small + zeros)
    check("only the first picture of a stream is read",
          status == 0 and contents(path("first.pgm")).endswith(b"\n255\n\x10\x20\x30") and
          taken < 1 << 20, "status %d, %d bytes taken: %s" % (status, taken, said))
with case_of("a stream's picture past what memory can pass"):
    status, said, taken = taken_from_pipe(["thumb", "-", path("deep-thumb.ppm")],
                                          deep_header + zeros)
    check("a stream's picture past what memory can pass",
          status == 1 and "-: too large to pass through memory: needs 5400000021 bytes" in said and
          taken < 1 << 20, "status %d, %d bytes taken: %s" % (status, taken, said))

# An ASCII file cut short: the rows its progress reports counted are said.
with case_of("an ASCII picture cut short"):
    rows = [" ".join(["7"] * 400) + "\n" for _ in range(400)]
    ascii_cut = write(path("cut.pgm.txt"), ("P2 400 400 255\n" + "".join(rows[:300])).encode())
    result = run("load", ascii_cut)
    said = re.search(r"BADI: bad image data, or the file ends, somewhere past row (\d+)",
                     text(result))
    check("an ASCII picture cut short", result.returncode == 1 and said is not None and
          0 < int(said.group(1)) <= 300, text(result))

if not NATIVE:
    skip("a named pipe, the progress bar", "they need the program's own process")
    finish()

# A named pipe is read to its end, however slowly it comes.
fifo = path("fifo")
os.mkfifo(fifo)


def feed():
    with open(fifo, "wb") as f:
        data = contents(px)
        f.write(data[:5])
        f.flush()
        threading.Event().wait(0.2)
        f.write(data[5:])


with case_of("a named pipe"):
    writer = threading.Thread(target=feed)
    writer.start()
    result = run("convert", fifo, path("fifo.ppm"))
    writer.join()
    check("a named pipe", result.returncode == 0 and contents(path("fifo.ppm")) == contents(px),
          text(result))


# On a terminal the bar shows each step on a line of its own, cleared of the last one's text,
# up to 100 %, PNG encoding too; with --quiet, or through a pipe, it does not.
def bar_lines(shown):
    """The bar's line as the terminal shows it after each drawing."""
    line, cursor, lines = [], 0, []
    for token in re.findall(r"\r|\033\[K|[^\r\033]+", shown):
        if token == "\r":
            cursor = 0
        elif token == "\033[K":
            del line[cursor:]
        else:
            line[cursor:cursor + len(token)] = token
            cursor += len(token)
            lines.append("".join(line))
    return lines


def check_bar(name, words, messages):
    with case_of(name):
        status, shown = Terminal(*words).finish()
        lines = bar_lines(shown)
        bad = [line for line in lines
               if not re.fullmatch(r"\S+ [^\[]+\.\.\. \[[# ]{30}\] +\d+%", line)]
        check(name, status == 0 and lines and not bad, "lines %r" % (bad or lines)[:3])
        for message in messages:
            last = [line for line in lines if " %s [" % message in line][-1:]
            check(name, last and last[0].endswith("100%"), "%s ends at %r" % (message, last))


big = noise_p6(path("big.ppm"), 1500, 1000)
check_bar("bar on a terminal", ["convert", big, path("bar.pbm")],
          ["loading...", "Quantize...", "saving..."])
check_bar("bar of PNG encoding", ["convert", big, path("bar.png")],
          ["loading...", "writing PNG..."])
# However many reports come (PNG encoding reports every row), the bar is drawn at most ten
# times a second besides the first and last drawing of each step. The bound holds for any
# speed of the machine: the slower the run, the more drawings it allows.
with case_of("bar drawn ten times a second"):
    began = time.time()
    status, shown = Terminal("convert", big, path("rate.png")).finish()
    allowed = 2 + 10 * (time.time() - began) + 1
    drawings = [line for line in bar_lines(shown) if " writing PNG... [" in line]
    check("bar drawn ten times a second", status == 0 and 2 <= len(drawings) <= allowed,
          "%d drawings, %.0f allowed" % (len(drawings), allowed))
with case_of("no bar with --quiet"):
    status, quiet = Terminal("convert", "--quiet", big, path("quiet.pbm")).finish()
    check("no bar with --quiet", "%" not in quiet, repr(quiet[:200]))
with case_of("no bar through a pipe"):
    piped = run("convert", big, path("piped.pbm"))
    check("no bar through a pipe", b"%" not in piped.stderr, repr(piped.stderr[:200]))

finish()
