#!/usr/bin/env python3
"""Checks tools/check_layers.py on a copy of the sources: the tree as it is
passes, and an include that runs up a layer, or one that closes a circle
inside a layer, makes it fail and name that include; an include that the
compiler finds beside the including file counts as that file, not as one of
the same name in src/."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CHECKER = os.path.join(HERE, "check_layers.py")


def run(root):
    done = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
    return done.returncode, done.stdout


def with_include(root, path, header):
    """Adds an include of `header` after the first include of src/`path`."""
    full = os.path.join(root, "src", path)
    with open(full, encoding="utf-8") as text:
        lines = text.read().split("\n")
    first = next(i for i, line in enumerate(lines) if line.startswith("#include"))
    lines.insert(first + 1, '#include "%s"' % header)
    with open(full, "w", encoding="utf-8") as text:
        text.write("\n".join(lines))
    return first + 2


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        cases = [
            # (what, file, header, text the report must hold)
            ("the tree as it is", None, None, None),
            ("the model includes the front end", "board.cpp", "title.h", "src/board.cpp:%d: includes title.h"),
            ("the framework includes the game", "qvf/view.cpp", "game.h", "src/qvf/view.cpp:%d: includes game.h"),
            ("the game includes the toolkit", "play.cpp", "qvf/tilemap.h", "src/play.cpp:%d: includes qvf/tilemap.h"),
            ("a circle inside a layer", "text.cpp", "message.h", "src/text.cpp:%d: includes message"),
            # src/qvf/globals.h, beside it, is what the compiler reads, not the
            # game's src/globals.h.
            ("a framework header beside the framework file", "qvf/view.cpp", "globals.h", None),
        ]
        for what, path, header, expected in cases:
            root = os.path.join(scratch, "case%d" % len(os.listdir(scratch)))
            shutil.copytree(os.path.join(ROOT, "src"), os.path.join(root, "src"))
            line = with_include(root, path, header) if path else 0
            status, report = run(root)
            if expected is None:
                if status != 0:
                    failures.append("%s: the checker failed:\n%s" % (what, report))
            elif status == 0:
                failures.append("%s: the checker passed" % what)
            elif expected % line not in report:
                failures.append("%s: the report does not name %r:\n%s" % (what, expected % line, report))
    for failure in failures:
        print("FAIL", failure)
    if not failures:
        print("the layer check passes on the tree and fails on each include added")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
