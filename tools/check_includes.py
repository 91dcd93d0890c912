#!/usr/bin/env python3
"""Checks that every #include of the sources keeps to the layers.

Each layer is a library of the build with its source folder and the layers it links
(--layer TARGET:FOLDER:DEP1,DEP2, as CMake passes them). A file may include headers of its own layer
and of the layers it links, directly or not. On top of the links, the house rules hold whatever the
links say: sdk never includes engine or game, engine never includes game, game/world, game/ai and
game/quests never include game/ui. SDL headers are included in sdk/backend/sdl only.

Usage: check_includes.py ROOT --layer TARGET:FOLDER:DEPS [--layer ...]
Prints one line per include across the rules and exits 1 when there is any.
"""

import argparse
import os
import re
import sys

# (folder, folder it must never include): the rules, independent of what the build links.
NEVER = [
    ("sdk", "engine"), ("sdk", "game"),
    ("engine", "game"),
    ("game/world", "game/ui"), ("game/ai", "game/ui"), ("game/quests", "game/ui"),
]
SDL_HOME = "sdk/backend/sdl"
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def parse_layers(specs):
    layers = {}
    for spec in specs:
        target, folder, deps = spec.split(":", 2)
        layers[target] = (folder.strip("/"), [d for d in deps.split(",") if d])
    return layers


def reachable_folders(layers):
    """For each layer folder, the folders it may include: its own and those of every layer it links."""
    allowed = {}
    for target, (folder, _) in layers.items():
        seen, todo = set(), [target]
        while todo:
            t = todo.pop()
            if t in seen or t not in layers:
                continue
            seen.add(t)
            todo.extend(layers[t][1])
        allowed[folder] = {layers[t][0] for t in seen}
    return allowed


def owner(path, folders):
    """The layer folder a path belongs to (the longest that holds it), or None."""
    best = None
    for folder in folders:
        if under(path, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def broken_rule(src, dst):
    for a, b in NEVER:
        if under(src, a) and under(dst, b):
            return "%s never includes %s" % (a, b)
    return None


def check(root, layers):
    problems = []
    folders = [folder for folder, _ in layers.values()]
    allowed = reachable_folders(layers)
    tops = {f.split("/")[0] for f in folders}

    # A link the rules forbid is wrong whatever the code includes today.
    for target, (folder, deps) in sorted(layers.items()):
        for dep in deps:
            if dep in layers:
                rule = broken_rule(folder, layers[dep][0])
                if rule:
                    problems.append("%s links %s, but %s" % (target, dep, rule))

    top_folders = {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name))}
    for top in sorted(tops):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                home = owner(rel, folders)
                if home is None:
                    problems.append("%s: not in any library's folder" % rel)
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        where = "%s:%d: %s" % (rel, number, m.group(0).strip())
                        if kind == "<":
                            if target.startswith("SDL") and not under(rel, SDL_HOME):
                                problems.append("%s (SDL is included in %s only)" % (where, SDL_HOME))
                            continue
                        first = target.split("/")[0]
                        if first not in top_folders:
                            continue
                        dst = owner(target, folders)
                        rule = broken_rule(rel, target)
                        if rule:
                            problems.append("%s (%s)" % (where, rule))
                        elif dst is None:
                            problems.append("%s (not a header of any library)" % where)
                        elif dst not in allowed[home]:
                            problems.append("%s (%s does not link %s)" % (where, home, dst))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("--layer", action="append", default=[], required=True)
    args = parser.parse_args()
    problems = check(args.root, parse_layers(args.layer))
    for p in problems:
        print(p)
    if problems:
        print("%d include(s) across the layer rules" % len(problems))
        sys.exit(1)
    print("every include keeps to the layers")


if __name__ == "__main__":
    main()
