#!/usr/bin/env python3
"""vorm-host --version over crafted module files (crafted_modules.py) made from the module
beside it: each is refused with its name and a reason, or read with "(no version: ...)", and
none makes the program crash or loop over its bytes. Natively the module is cut at every length
through its first 4 KiB and around every segment's end; under a runner (wine, whose program
starts are slow) at a few lengths of each kind.

Usage: crafted_module_test.py [--runner COMMAND] VORM_HOST PEER_FIXTURE_FOLDER"""
import os
import re

from cli_support import NATIVE, HOST, case_of, check, finish, path, run, text, write
from crafted_modules import crafted

name = "vorm.so" if os.path.exists(os.path.join(os.path.dirname(HOST), "vorm.so")) else "vorm.dll"
with open(os.path.join(os.path.dirname(HOST), name), "rb") as module:
    real = module.read()


def lengths(data, ends):
    """Where to cut the module: the reported faulting lengths among every length of its
    headers, and each segment's end and the bytes either side of it."""
    head = range(0, 4096) if NATIVE else [0, 1, 2, 16, 63, 64, 348, 403, 576, 631, 1023, 4095]
    near = {end + d for end in ends for d in (-1, 0, 1)} | {len(data) - 1}
    return sorted(n for n in set(head) | near if 0 <= n < len(data))


version = re.compile(r"vorm-host \d+\.\d+\.\d+\r?\nmodule (\S+) (.*)\r?\n")
for index, (case, data, expected) in enumerate(crafted(real, lengths)):
    file = write(path("crafted-%d-%s" % (index, name)), data)
    with case_of(case):
        result = run("--module", file, "--version")
        said = text(result)
        shown = version.fullmatch(result.stdout.decode(errors="replace"))
        # A crash shows as a signal, or under wine as a status of an exception code.
        check(case, result.returncode in (0, 1), "status %d: %s" % (result.returncode, said))
        if result.returncode == 1 or expected == "refused":
            check(case, result.returncode == 1 and
                  re.search(r"vorm-host: %s: \S" % re.escape(file), said) is not None,
                  "not refused with a reason: status %d: %s" % (result.returncode, said))
        if expected == "no version":
            check(case, result.returncode == 0 and shown is not None and
                  shown.group(2).startswith("(no version: %s: " % file),
                  "not read without a version: %s" % said)
    os.remove(file)
finish()
