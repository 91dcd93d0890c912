#!/usr/bin/env python3
"""The committed walkable areas are what the generator writes: regenerates them into a scratch folder and compares.

Usage: village_graph_test.py GENERATOR COMMITTED_FOLDER SCRATCH_FOLDER
"""

import difflib
import os
import shutil
import subprocess
import sys


def main():
    generator, committed, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    subprocess.run([sys.executable, "-B", generator, scratch], check=True)
    made = set(os.listdir(scratch))
    kept = set(os.listdir(committed))
    problems = []
    for name in sorted(kept - made):
        problems.append("%s is committed but no longer written by the generator" % name)
    for name in sorted(made - kept):
        problems.append("%s is written by the generator but not committed" % name)
    for name in sorted(made & kept):
        with open(os.path.join(committed, name), encoding="utf-8") as f:
            old = f.read()
        with open(os.path.join(scratch, name), encoding="utf-8") as f:
            new = f.read()
        if old != new:
            diff = difflib.unified_diff(old.splitlines(), new.splitlines(), "committed/" + name, "generated/" + name,
                                        lineterm="", n=1)
            problems.append("\n".join(list(diff)[:40]))
    if problems:
        print("\n".join(problems))
        print("Run python3 tools/make_village_graph.py and commit what it writes.")
        sys.exit(1)
    print("%d walkable-area files match the generator" % len(kept))


if __name__ == "__main__":
    main()
