#!/usr/bin/env python3
"""Committed files are what their generator writes today: runs the generator into a scratch folder and compares,
file by file, both ways, within the given folders of the committed tree (all of it when none is given).

Usage: generated_files_test.py GENERATOR COMMITTED_FOLDER SCRATCH_FOLDER NOUN [SUBFOLDER ...]
NOUN names the files in the last line ("frame files", "walkable-area files").
"""

import difflib
import os
import shutil
import subprocess
import sys


def files_under(root, folders):
    found = set()
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                found.add(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    return found


def main():
    generator, committed, scratch, noun = sys.argv[1:5]
    folders = sys.argv[5:] or ["."]
    shutil.rmtree(scratch, ignore_errors=True)
    subprocess.run([sys.executable, "-B", generator, scratch], check=True, stdout=subprocess.DEVNULL)
    made, kept = files_under(scratch, folders), files_under(committed, folders)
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
        print("Run python3 tools/%s and commit what it writes." % os.path.basename(generator))
        sys.exit(1)
    print("%d %s match the generator" % (len(kept), noun))


if __name__ == "__main__":
    main()
