#!/usr/bin/env python3
"""scripts/check_layers over small trees of its own: a tree whose includes run downwards passes,
and each kind of violation fails with its message.

Usage: check_layers_test.py CHECK_LAYERS"""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]
failures = []

# Files that include downwards only: a header and its source, each including lower layers.
GOOD = {
    "core/stream.h": "",
    "boundary/codes.h": '#include "core/stream.h"\n',
    "image/rows.h": '#include "boundary/codes.h"\n',
    "image/rows.cpp": '#include "image/rows.h"\n#include <cstring>\n',
    "pnm/kind.h": '#include "image/rows.h"\n#include "core/stream.h"\n',
    "plugin/flow.cpp": '#include "pnm/kind.h"\n',
    "tests/support/fixture.h": '#include "boundary/codes.h"\n',
    "tests/pnm/kind_test.cpp": '#include "support/fixture.h"\n#include "pnm/kind.h"\n',
}

CASES = [
    ("downward includes pass", {}, None),
    ("an include from a higher layer", {"image/rows.cpp": '#include "plugin/flow.h"\n',
                                        "plugin/flow.h": ""},
     "image/rows.cpp: includes plugin/flow.h, but image builds on"),
    ("an include from a folder of the same layer", {"pnm/kind.cpp": '#include "raw/layout.h"\n',
                                                    "raw/layout.h": ""},
     "pnm/kind.cpp: includes raw/layout.h, but pnm builds on"),
    ("the host including the module's insides", {"host/module.h": '#include "pnm/kind.h"\n'},
     "host/module.h: includes pnm/kind.h, but host builds on"),
    ("the module's platform layer including a host-only file",
     {"core/stream.h": '#include "platform/host/loader.h"\n', "platform/host/loader.h": ""},
     "core/stream.h: includes platform/host/loader.h, but core builds on"),
    ("a source and a header that include each other's",
     {"pnm/reader.h": '#include "pnm/kind.h"\n', "pnm/kind.cpp": '#include "pnm/reader.h"\n'},
     "files that include each other round a circle: pnm/kind -> pnm/reader"),
    ("a folder that is in no layer", {"extra/thing.cpp": ""},
     "extra/thing.cpp: its folder is not in the layer order"),
    ("an include of a file that is not there", {"pnm/kind.cpp": '#include "pnm/gone.h"\n'},
     "pnm/kind.cpp: includes pnm/gone.h, which is not in the project"),
]

for name, extra, expected in CASES:
    with tempfile.TemporaryDirectory(prefix="vorm-layers-") as root:
        for path, text in {**GOOD, **extra}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        # Build trees are not the project's: a violation inside one is not looked at.
        os.makedirs(os.path.join(root, "build/native"))
        with open(os.path.join(root, "build/native/generated.cpp"), "w") as out:
            out.write('#include "plugin/flow.h"\n')
        run = subprocess.run([CHECK, root], capture_output=True, text=True)
        if expected is None:
            if run.returncode != 0 or run.stdout:
                failures.append(f"{name}: exit {run.returncode}, output {run.stdout!r}")
        elif run.returncode != 1 or expected not in run.stdout:
            failures.append(f"{name}: exit {run.returncode}, output {run.stdout!r}, "
                            f"expected {expected!r}")

for failure in failures:
    print("FAIL", failure)
print(f"{len(CASES) - len(failures)} of {len(CASES)} cases pass")
sys.exit(1 if failures else 0)
