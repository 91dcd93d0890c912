#!/usr/bin/env python3
"""The committed frame files of the villagers and pets are what the generator writes: regenerates them into a
scratch folder and compares, file by file, both ways.

Usage: character_frames_test.py GENERATOR DATA_FOLDER SCRATCH_FOLDER
"""

import difflib
import os
import shutil
import subprocess
import sys

FOLDERS = ["anim/characters", "anim/animals"]


def files_under(root):
    found = set()
    for folder in FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                found.add(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    return found


def main():
    generator, committed, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    subprocess.run([sys.executable, "-B", generator, scratch], check=True, stdout=subprocess.DEVNULL)
    made, kept = files_under(scratch), files_under(committed)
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
        print("Run python3 tools/make_character_frames.py and commit what it writes.")
        sys.exit(1)
    print("%d frame files match the generator" % len(kept))


if __name__ == "__main__":
    main()
