#!/usr/bin/env python3
"""Lists the map tiles a painting is cut into, for the art pipeline (art/CMakeLists.txt).

A painting is an SVG named <stem>.tiles.svg whose width and height are whole numbers of tiles of 512 x 512 pixels.
Its root element says which map column and row its top-left tile is, with the attributes data-first-column and
data-first-row (whole numbers, 0 when left out). Tile (column, row) becomes the picture <stem>_<column>_<row>.png
in the painting's folder, cut from the painting at (left, top) = 512 x its place in the painting.

Usage: python3 tools/tile_painting.py PAINTING.tiles.svg
Prints one line per tile, "<name>.png <left> <top>", rows from the top, each row from the left. Exits with a
message (and status 1) when the painting is not one the pipeline can cut.
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

TILE = 512
SUFFIX = ".tiles.svg"


def whole_number(text, what, path):
    value = (text or "0").strip()
    value = re.sub(r"px$", "", value)
    if not re.fullmatch(r"-?[0-9]+", value):
        raise ValueError("%s: %s is %r, not a whole number of pixels" % (path, what, text))
    return int(value)


def tiles(path):
    name = os.path.basename(path)
    if not name.endswith(SUFFIX) or len(name) == len(SUFFIX):
        raise ValueError("%s: a painting's name ends in %s" % (path, SUFFIX))
    stem = name[: -len(SUFFIX)]
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        raise ValueError("%s: %s" % (path, error))
    if root.tag not in ("svg", "{http://www.w3.org/2000/svg}svg"):
        raise ValueError("%s: the root element is not <svg>" % path)
    width = whole_number(root.get("width"), "the width", path)
    height = whole_number(root.get("height"), "the height", path)
    if width <= 0 or height <= 0 or width % TILE or height % TILE:
        raise ValueError("%s: %d x %d is not a whole number of %d-pixel tiles" % (path, width, height, TILE))
    column0 = whole_number(root.get("data-first-column"), "data-first-column", path)
    row0 = whole_number(root.get("data-first-row"), "data-first-row", path)
    for j in range(height // TILE):
        for i in range(width // TILE):
            yield "%s_%d_%d.png" % (stem, column0 + i, row0 + j), i * TILE, j * TILE


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        lines = ["%s %d %d" % tile for tile in tiles(argv[1])]
    except (OSError, ValueError) as error:
        sys.stderr.write("%s\n" % error)
        return 1
    sys.stdout.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
