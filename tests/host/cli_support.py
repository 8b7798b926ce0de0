"""What the vorm-host tests share: the command line of the tests, running the program,
pictures written by the tests themselves, reading PBM and PNG results, and a terminal to run it
on.

The tests take [--runner COMMAND] VORM_HOST PEER_FIXTURE_FOLDER; with --runner (wine for the
Windows build) the cases that need the program's own process (signals, a terminal, another
user) are left out."""
import contextlib
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

args = sys.argv[1:]
runner = []
if args[:1] == ["--runner"]:
    runner = [os.path.abspath(args[1]) if os.sep in args[1] else args[1]]
    args = args[2:]
# The program runs in the work folder, so that nothing it writes by mistake lands elsewhere.
HOST, PEER = (os.path.abspath(arg) for arg in args)
NATIVE = not runner
WORK = tempfile.mkdtemp(prefix="vorm-cli-")
os.chmod(WORK, 0o755)
failures = []
failed = []  # names of the cases that failed, in order
skipped = []
checked = set()


def run(*words, stdin=None, umask=None, user=None, **kwargs):
    """vorm-host with words, as the user of that number when given; stdin bytes are piped in.
    Output is bytes."""
    command = runner + [HOST] + list(words)
    if user:
        command = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups"] + command
    return subprocess.run(command, input=stdin, capture_output=True, timeout=300, cwd=WORK,
                          preexec_fn=(lambda: os.umask(umask)) if umask is not None else None,
                          **kwargs)


def start(*words, **kwargs):
    """vorm-host with words, running on."""
    return subprocess.Popen(runner + [HOST] + list(words), cwd=WORK, **kwargs)


def text(result):
    return (result.stdout + result.stderr).decode(errors="replace")


def path(*names):
    return os.path.join(WORK, *names)


def peer(name):
    return os.path.join(PEER, name)


def check(name, condition, detail=""):
    checked.add(name)
    if not condition:
        failures.append("%s: %s" % (name, detail))
        if name not in failed:
            failed.append(name)
    return condition


@contextlib.contextmanager
def case_of(name):
    """The checks of one case; an exception in them (a file the program did not write, an
    output of another form) fails the case instead of ending the test."""
    checked.add(name)
    try:
        yield
    except Exception as error:  # noqa: BLE001 - any fault of the program under test
        check(name, False, "%s: %s" % (type(error).__name__, error))


def skip(name, reason):
    skipped.append("%s (%s)" % (name, reason))


def contents(name):
    with open(name, "rb") as f:
        return f.read()


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)
    return name


def p6(width, height, pixel_at):
    """A P6 file; pixel_at(x, y) gives (red, green, blue)."""
    raster = bytes(c for y in range(height) for x in range(width) for c in pixel_at(x, y))
    return b"P6\n%d %d\n255\n" % (width, height) + raster


def noise_p6(name, width, height):
    """A large P6 of random pixels, written at the speed of the disk."""
    with open(name, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(os.urandom(3 * width * height))
    return name


def pnm_header(data):
    """The magic, width, height and maximum (1 for P1 and P4) of a binary Netpbm file without
    comments, and where its raster starts."""
    fields, at = [], 0
    while len(fields) < (3 if data[:2] in (b"P1", b"P4") else 4):
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    maximum = int(fields[3]) if len(fields) == 4 else 1
    return fields[0], int(fields[1]), int(fields[2]), maximum, at + 1


def pbm_bits(data):
    """The pixels of a P4 file as rows of 0 (white) and 1 (black)."""
    magic, width, height, _, at = pnm_header(data)
    assert magic == b"P4", magic
    stride = (width + 7) // 8
    return [[data[at + y * stride + x // 8] >> (7 - x % 8) & 1 for x in range(width)]
            for y in range(height)]


def png_pixels(data):
    """The colour type ("RGB" or "RGBA") and the pixels, as (red, green, blue, alpha) tuples,
    of a PNG of 8-bit samples without interlacing, as vorm-host writes colour pictures."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, header = 8, b"", b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        header = body if kind == b"IHDR" else header
        idat += body if kind == b"IDAT" else b""
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    assert header[8] == 8 and header[9] in (2, 6) and header[12] == 0, header
    channels = 3 if header[9] == 2 else 4
    raw, stride = zlib.decompress(idat), width * channels
    previous, pixels = bytearray(stride), []
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            p = a + b - c
            predictor = [0, a, b, (a + b) // 2,
                         a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c)
                         else b if abs(p - b) <= abs(p - c) else c][kind]
            line[i] = (line[i] + predictor) & 255
        pixels += [tuple(line[x:x + channels]) + ((255,) if channels == 3 else ())
                   for x in range(0, stride, channels)]
        previous = line
    return ("RGB" if channels == 3 else "RGBA"), pixels


def leftovers(folder, expected):
    """Names in folder besides the expected ones: new files that should have gone."""
    return sorted(set(os.listdir(folder)) - set(expected))


class Terminal:
    """vorm-host with standard error on a terminal (so that it draws its bar), read as it
    comes."""

    def __init__(self, *words):
        leader, follower = pty.openpty()
        self.leader = leader
        self.process = subprocess.Popen([HOST] + list(words), stdout=subprocess.DEVNULL,
                                        stderr=follower, cwd=WORK)
        os.close(follower)
        self.seen = b""

    def read(self, timeout):
        ready, _, _ = select.select([self.leader], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.leader, 65536)
        except OSError:
            return False
        self.seen += chunk
        return bool(chunk)

    def wait_for(self, marker, timeout=60):
        """Reads until marker shows; False when the program ends or time runs out first."""
        deadline = time.time() + timeout
        while marker.encode() not in self.seen and time.time() < deadline:
            if not self.read(0.5) and self.process.poll() is not None:
                return False
        return marker.encode() in self.seen

    def finish(self, timeout=60):
        """Reads to the end; the exit status and the text seen."""
        deadline = time.time() + timeout
        while time.time() < deadline and self.read(0.5):
            pass
        status = self.process.wait(timeout=timeout)
        os.close(self.leader)
        return status, self.seen.decode(errors="replace")


def finish():
    """Removes the work folder, reports and ends the test."""
    shutil.rmtree(WORK, ignore_errors=True)
    for line in skipped:
        print("skipped: " + line)
    if failures:
        print("\n".join(failures))
        print("%d of %d cases failed: %s" % (len(failed), len(checked), "; ".join(failed)))
        sys.exit(1)
    print("vorm-host: %d cases behaved" % len(checked))
    sys.exit(0)
