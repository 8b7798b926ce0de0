#!/usr/bin/env python3
"""vorm-host's PNG output for every kind of picture: the colour type and bit depth it takes,
and the pixels read back exactly by peers (netpbm's pngtopnm, ImageMagick, Pillow where this
machine has it); a line drawing no larger than netpbm writes it.

Usage: png_test.py [--runner COMMAND] VORM_HOST PEER_FIXTURE_FOLDER"""
import os
import shutil
import subprocess
import sys

from cli_support import (case_of, check, contents, finish, p6, path, pbm_bits, pnm_header, run,
                         skip, text, write)

# Pillow belongs to Debian's interpreter (python3-pil), which may not be the one running this.
PILLOW_PYTHON = next((python for python in (sys.executable, "/usr/bin/python3")
                      if os.path.exists(python) and subprocess.run(
                          [python, "-c", "import PIL.Image"], capture_output=True).returncode == 0),
                     None)
PILLOW_READ = ("import sys; from PIL import Image; "
               "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGBA').tobytes())")

GREY, RGB, GREY_ALPHA, RGBA = 0, 2, 4, 6


def pixels_of(width, height, pixel_at):
    """(red, green, blue, alpha) of every pixel, rows top first."""
    return [tuple(pixel_at(x, y)) for y in range(height) for x in range(width)]


def pbm(width, height, black_at, plain=False):
    """A P1 or P4 file and its pixels; black_at(x, y) is true for black."""
    if plain:
        data = b"P1\n%d %d\n" % (width, height) + b"\n".join(
            b" ".join(b"1" if black_at(x, y) else b"0" for x in range(width))
            for y in range(height)) + b"\n"
    else:
        stride = (width + 7) // 8
        raster = bytearray(stride * height)
        for y in range(height):
            for x in range(width):
                if black_at(x, y):
                    raster[y * stride + x // 8] |= 0x80 >> (x % 8)
        data = b"P4\n%d %d\n" % (width, height) + bytes(raster)
    value = lambda x, y: 0 if black_at(x, y) else 255  # noqa: E731
    return data, pixels_of(width, height, lambda x, y: (value(x, y),) * 3 + (255,))


def pgm(width, height, grey_at):
    raster = bytes(grey_at(x, y) for y in range(height) for x in range(width))
    return (b"P5\n%d %d\n255\n" % (width, height) + raster,
            pixels_of(width, height, lambda x, y: (grey_at(x, y),) * 3 + (255,)))


def ppm(width, height, pixel_at):
    return (p6(width, height, pixel_at),
            pixels_of(width, height, lambda x, y: tuple(pixel_at(x, y)) + (255,)))


def raw4(width, height, pixel_at):
    """A RAW file of red, green, blue and alpha, read with --raw WxHx4."""
    return (bytes(c for y in range(height) for x in range(width) for c in pixel_at(x, y)),
            pixels_of(width, height, pixel_at))


def drawing(x, y):
    """Black lines on white: a frame, a diagonal, a circle."""
    return (x < 2 or y < 2 or x > 397 or y > 297 or abs(x - y) < 2
            or abs((x - 200) ** 2 + (y - 150) ** 2 - 100 ** 2) < 250)


# name, file name, its bytes and pixels, extra words, colour type, bit depth
kinds = [
    ("P4 bitmap", "drawing.pbm", pbm(13, 7, lambda x, y: (x * y + x) % 3 == 0), [], GREY, 1),
    ("P1 bitmap", "plain.pbm", pbm(9, 4, lambda x, y: x == y or x == 8 - y, True), [], GREY, 1),
    ("P5 grey", "ramp.pgm", pgm(17, 5, lambda x, y: (x * 15 + y * 3) & 255), [], GREY, 8),
    ("P5 of black and white only", "bw.pgm", pgm(11, 3, lambda x, y: 255 * ((x + y) % 2)), [],
     GREY, 1),
    ("P6 colour", "colour.ppm", ppm(7, 5, lambda x, y: (x * 30, y * 50, 200 - x * y)), [], RGB, 8),
    ("P6 of greys only", "greys.ppm", ppm(6, 4, lambda x, y: (x * 40 + y,) * 3), [], GREY, 8),
    ("RAW colour with alpha", "rgba.raw",
     raw4(5, 3, lambda x, y: (x * 50, y * 90, 17, 255 - x * y * 20)), ["--raw", "5x3x4"], RGBA, 8),
    ("RAW grey with alpha", "greya.raw",
     raw4(5, 3, lambda x, y: (x * 60,) * 3 + (128 + y,)), ["--raw", "5x3x4"], GREY_ALPHA, 8),
]


def read_pngtopnm(png):
    """The pixels pngtopnm reads, with its alpha channel."""
    image = subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout
    alpha = subprocess.run(["pngtopnm", "-alpha", png], capture_output=True, check=True).stdout
    return merge_alpha(pnm_pixels(image), pnm_pixels(alpha))


def pnm_pixels(data):
    """(red, green, blue) of each pixel of a P4, P5 or P6 of maximum 255."""
    magic, _, _, maximum, at = pnm_header(data)
    if magic == b"P4":
        return [(0 if bit else 255,) * 3 for row in pbm_bits(data) for bit in row]
    assert maximum == 255, maximum
    raster = data[at:]
    if magic == b"P5":
        return [(value,) * 3 for value in raster]
    return [tuple(raster[i:i + 3]) for i in range(0, len(raster), 3)]


def merge_alpha(colours, alphas):
    return [colour + (alpha[0],) for colour, alpha in zip(colours, alphas)]


def read_imagemagick(png):
    data = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    return [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]


def read_pillow(png):
    data = subprocess.run([PILLOW_PYTHON, "-c", PILLOW_READ, png], capture_output=True,
                          check=True).stdout
    return [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]


peers = [("pngtopnm", read_pngtopnm if shutil.which("pngtopnm") else None),
         ("ImageMagick", read_imagemagick if shutil.which("convert") else None),
         ("Pillow", read_pillow if PILLOW_PYTHON else None)]

for name, file_name, (data, expected), words, colour_type, bit_depth in kinds:
    source = write(path(file_name), data)
    out = path(file_name.replace(".", "-") + ".png")
    with case_of(name):
        result = run("convert", "--quiet", *words, source, out)
        if not check(name, result.returncode == 0, text(result)):
            continue
        png = contents(out)
        # IHDR, the first chunk: bit depth and colour type after width and height.
        check(name, (png[25], png[24]) == (colour_type, bit_depth),
              "colour type %d, bit depth %d" % (png[25], png[24]))
        for peer_name, read in peers:
            if read is None:
                skip("%s by %s" % (name, peer_name), "not installed")
                continue
            check(name, read(out) == expected, "%s reads other pixels" % peer_name)

# A thumbnail of a bitmap is grey: its averaged edges are shades of grey.
with case_of("thumbnail of a bitmap"):
    run("thumb", "--quiet", "--format", "png", "--box", "5x3", path("drawing.pbm"), path("t.png"))
    thumb = contents(path("t.png"))
    check("thumbnail of a bitmap", (thumb[25], thumb[24]) == (GREY, 8),
          "colour type %d, bit depth %d" % (thumb[25], thumb[24]))

# A line drawing: 1-bit grey, about the size netpbm gives it (8-bit RGB was twice and more).
with case_of("line drawing no larger than pnmtopng's"):
    data, _ = pbm(400, 300, drawing)
    write(path("lines.pbm"), data)
    run("convert", "--quiet", path("lines.pbm"), path("lines.png"))
    ours = len(contents(path("lines.png")))
    if shutil.which("pnmtopng"):
        theirs = len(subprocess.run(["pnmtopng", path("lines.pbm")], capture_output=True,
                                    check=True).stdout)
        check("line drawing no larger than pnmtopng's", ours <= theirs * 11 // 10,
              "%d bytes against pnmtopng's %d" % (ours, theirs))
    else:
        skip("line drawing no larger than pnmtopng's", "pnmtopng not installed")

finish()
