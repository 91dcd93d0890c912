#!/usr/bin/env python3
"""Writes the walkable areas of the sample village, data/backgrounds/graph/g_<column>_<row>.xml, and those of the
bridge deck, data/backgrounds/graph/g_bridge.xml.

The world is described once, below, in map coordinates: the walkable bounds and the obstacles
(river, mill, tree clumps, the great oak, the standing stones, the stage, the hive, the moon pool).
Each map tile (800 x 600) is cut into axis-aligned rectangles around the obstacles; every rectangle
also gets a corner wherever a neighbouring rectangle's corner lies on one of its sides, so that two
touching zones always share one whole edge (a rectangle with a corner in the middle of a side is
still convex). Zones of one tile that share an edge are linked with "border"; edges lying on a seam
between two tiles are written as "outborder" on both sides.

The bridge is broken when the game starts: the zones of its deck go into a file of their own, which the level lays
as a tile of its own (BRIDGE_TILE, a place no picture tile takes) once the villagers have mended it. Until then the
river parts the banks: the edges the deck shares with them are written as "outborder" on both sides, so that the
banks' lines wait for the deck and link when it is laid.

The script then checks what the level needs: every zone at least MIN_SIZE pixels across; before the bridge is
mended two walkable areas, the east bank and the west bank, and one once it is; the places villagers must stand on
inside a zone and the places they work beside within REACH pixels of one, bridge or no bridge. It stops with a
message when a check fails.

Usage: python3 tools/make_village_graph.py [output folder]   (default: data/backgrounds/graph)
"""

import os
import sys

TILE_W, TILE_H = 800, 600
# Map coordinates + this = graph coordinates; tile (tx, ty) covers graph x 800 tx .. 800 tx + 800.
TO_GRAPH = (400, 300)
TILES = [(tx, ty) for ty in (1, 2) for tx in (-2, -1, 0, 1)]

# ---- The world, in map coordinates -------------------------------------------------------------

# Cliffs north, lake south, deep forest west, hills east; 16 pixels or more from the map's edges.
WALKABLE = (-1970, 340, 1184, 1460)  # left, top, right, bottom

OBSTACLES = {
    # The river, crossed only by the bridge deck (y 615 to 685).
    "river north": (-840, 340, -760, 615),
    "river south": (-840, 685, -760, 1460),
    # East strip: the mill's footprint (its wheel turns in the strip beside the river).
    "mill": (-720, 920, -620, 1020),
    # The whispering wood: clearings between tree clumps.
    "clump ruins": (-1640, 380, -1540, 460),
    "clump far west": (-1880, 400, -1740, 540),
    "clump spring": (-1420, 640, -1280, 780),
    "clump thicket": (-1120, 640, -980, 780),
    "clump south": (-1720, 780, -1580, 880),
    # The moonlit glade.
    "moon pool": (-1500, 1160, -1400, 1240),
    "glade hazel": (-1100, 1000, -1000, 1080),
    # The village.
    # The great oak, drawn in front of whoever stands north of its foot (y 760): its crown and the ground just
    # behind its trunk, where a villager would be half hidden or more.
    "oak crown": (-10, 500, 250, 725),
    "oak trunk": (60, 725, 180, 775),
    "standing stones": (980, 800, 1020, 840),
    "stage": (300, 980, 360, 1020),
    "hive": (930, 1280, 970, 1320),
}

# Vertical lines no zone spans: the bridge deck is a zone of its own, joined to both banks.
CUTS_X = (-840, -760)
# The deck, between the two cuts, and the tile its file is laid as: column -1 and row -1 share no place with a
# picture tile (columns -2 to 5, rows 0 to 4), and their offset keeps the deck's numbers on the lookup grid.
DECK = (-840, 615, -760, 685)
BRIDGE_TILE = (-1, -1)
BRIDGE_FILE = "g_bridge.xml"
RIVER_X = -800

# Where villagers and creatures stand: must lie inside a zone.
STAND = {
    "LD_reservoir": (0, 830), "LD_mill_stock": (-600, 1060), "LD_berry_bush": (650, 620),
    "LD_strawberry_patch": (-240, 975), "LD_leaf_piles": (300, 620), "LD_old_well": (-200, 700),
    "LD_mill_wheel": (-745, 1000), "LD_mill_field": (-450, 1250),
    "Sage source": (-500, 1440), "LD_honey_table": (60, 1120), "LD_kitchen": (40, 980),
    "LD_cauldron": (-80, 930), "LD_dance_green": (330, 1130), "LD_nature_training": (800, 1150),
    "LD_lookout": (1050, 420), "LD_echo_rock": (560, 1350), "curio deposit point": (520, 910),
    "TP_plot_1": (700, 900), "TP_plot_2": (780, 990), "TP_plot_3": (870, 900), "TP_plot_4": (930, 1050),
    "ST_market_stall": (430, 760), "LD_ruins": (-1550, 600), "LD_thorn_thicket": (-1000, 450),
    "Luciole source": (-1200, 560), "LD_moon_garden": (-1150, 1320), "LD_lantern_posts": (-1350, 1030),
    "LD_festival_ring": (-1500, 1330), "stone circle deposit point": (-1720, 1130),
    "flee left 1": (-300, 800), "flee left 2": (-250, 1000), "flee left 3": (-450, 900),
    "flee right 1": (300, 1060), "flee right 2": (600, 900), "flee right 3": (900, 1000),
    "Fernia": (60, 880), "Willowen": (180, 930), "Pip": (220, 800), "Nettle": (300, 880),
    "Burdock": (-20, 760), "Pebble": (50, 735), "Lark": (350, 780), "Trill": (420, 850),
    "Labrador": (250, 900), "Sage": (-560, 1420), "Muse": (220, 1000), "Bee_00": (950, 1250),
    "Bee_01": (820, 1350), "Luciole": (-1200, 520), "HermitFaery": (-1700, 1250),
}
# Things on an obstacle, worked from beside it: must lie within REACH of a zone.
BESIDE = {
    "ST_great_oak": (120, 760), "LD_bridge": (-800, 650), "LD_standing_stones": (1000, 820),
    "LD_stage": (330, 1000), "LD_beehive": (950, 1300), "LD_moon_pool": (-1450, 1200), "ST_curio_shelf": (520, 880),
    "ST_stone_circle": (-1750, 1100),
}
MIN_SIZE = 20
REACH = 40

# ---- Decomposition (graph coordinates) ---------------------------------------------------------


def to_graph(rect):
    return (rect[0] + TO_GRAPH[0], rect[1] + TO_GRAPH[1], rect[2] + TO_GRAPH[0], rect[3] + TO_GRAPH[1])


def clip(a, b):
    r = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return r if r[0] < r[2] and r[1] < r[3] else None


def tile_rects(tile, bounds, obstacles, cuts):
    """Rectangles covering the walkable part of one tile: a grid on the obstacles' sides (and the
    cut lines), whose walkable cells are merged into runs along each row, never across a cut, and
    then down identical runs."""
    tx, ty = tile
    region = clip(bounds, (tx * TILE_W, ty * TILE_H, tx * TILE_W + TILE_W, ty * TILE_H + TILE_H))
    if region is None:
        return []
    blocks = [b for b in (clip(o, region) for o in obstacles) if b]
    cuts = {c for c in cuts if region[0] < c < region[2]}
    xs = sorted({region[0], region[2]} | {v for b in blocks for v in (b[0], b[2])} | cuts)
    ys = sorted({region[1], region[3]} | {v for b in blocks for v in (b[1], b[3])})

    def walkable(i, j):
        cx, cy = (xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2
        return not any(b[0] < cx < b[2] and b[1] < cy < b[3] for b in blocks)

    rows = []
    for j in range(len(ys) - 1):
        runs, i = [], 0
        while i < len(xs) - 1:
            if walkable(i, j):
                k = i
                while k + 1 < len(xs) - 1 and walkable(k + 1, j) and xs[k + 1] not in cuts:
                    k += 1
                runs.append((xs[i], xs[k + 1]))
                i = k + 1
            else:
                i += 1
        rows.append(runs)
    rects, open_runs = [], {}
    for j, runs in enumerate(rows):
        next_open = {}
        for run in runs:
            top = open_runs.pop(run, ys[j])
            next_open[run] = top
        for run, top in open_runs.items():
            rects.append((run[0], top, run[1], ys[j]))
        open_runs = next_open
    for run, top in open_runs.items():
        rects.append((run[0], top, run[1], ys[-1]))
    return sorted(rects, key=lambda r: (r[1], r[0]))


def polygon(rect, corners):
    """The rectangle's corners clockwise on screen, with every other rectangle's corner that lies
    inside one of its sides."""
    l, t, r, b = rect
    top = sorted(x for (x, y) in corners if y == t and l < x < r)
    right = sorted(y for (x, y) in corners if x == r and t < y < b)
    bottom = sorted((x for (x, y) in corners if y == b and l < x < r), reverse=True)
    left = sorted((y for (x, y) in corners if x == l and t < y < b), reverse=True)
    return ([(l, t)] + [(x, t) for x in top] + [(r, t)] + [(r, y) for y in right] + [(r, b)] +
            [(x, b) for x in bottom] + [(l, b)] + [(l, y) for y in left])


def local(point, tile):
    """Tile-local coordinates; the tile's right and bottom borders are written 799 and 599."""
    x, y = point[0] - tile[0] * TILE_W, point[1] - tile[1] * TILE_H
    return (TILE_W - 1 if x == TILE_W else x, TILE_H - 1 if y == TILE_H else y)


def number(v):
    return str(int(v)) if float(v).is_integer() else ("%.2f" % v)


def line_attributes(a, b):
    return ('firstPointX="%s" firstPointY="%s" secondPointX="%s" secondPointY="%s"' %
            (number(a[0]), number(a[1]), number(b[0]), number(b[1])))


def inside(point, rect):
    return rect[0] <= point[0] <= rect[2] and rect[1] <= point[1] <= rect[3]


def distance(point, rect):
    dx = max(rect[0] - point[0], 0, point[0] - rect[2])
    dy = max(rect[1] - point[1], 0, point[1] - rect[3])
    return (dx * dx + dy * dy) ** 0.5


def build():
    bounds = to_graph(WALKABLE)
    obstacles = [to_graph(o) for o in OBSTACLES.values()]
    cuts = [x + TO_GRAPH[0] for x in CUTS_X]
    deck = to_graph(DECK)
    zones = []  # (tile whose file holds it, local id, rect)
    deck_zones = []
    for tile in TILES:
        n = 0
        for rect in tile_rects(tile, bounds, obstacles, cuts):
            if clip(rect, deck) == rect:
                deck_zones.append(rect)
            else:
                n += 1
                zones.append((tile, n, rect))
    for n, rect in enumerate(deck_zones, start=1):
        zones.append((BRIDGE_TILE, n, rect))
    corners = {c for (_, _, r) in zones for c in ((r[0], r[1]), (r[2], r[1]), (r[2], r[3]), (r[0], r[3]))}
    polygons = [polygon(r, corners) for (_, _, r) in zones]

    # Edges shared by two zones (at most one per pair: the sides they have in common).
    owners = {}
    for z, poly in enumerate(polygons):
        for k in range(len(poly)):
            owners.setdefault(frozenset((poly[k], poly[(k + 1) % len(poly)])), []).append(z)
    links = sorted(tuple(sorted(zs)) for zs in owners.values() if len(zs) == 2)
    return zones, polygons, owners, links


def areas(members, links):
    """The connected parts of the zones listed, each a set of zone indices."""
    neighbours = {z: [] for z in members}
    for a, b in links:
        if a in neighbours and b in neighbours:
            neighbours[a].append(b)
            neighbours[b].append(a)
    parts, left = [], set(members)
    while left:
        first = min(left)
        seen, stack = {first}, [first]
        while stack:
            for m in neighbours[stack.pop()]:
                if m not in seen:
                    seen.add(m)
                    stack.append(m)
        parts.append(seen)
        left -= seen
    return parts


def check(zones, polygons, links):
    errors = []
    for (tile, n, r) in zones:
        if r[2] - r[0] < MIN_SIZE or r[3] - r[1] < MIN_SIZE:
            errors.append("zone %d of tile %s is only %dx%d" % (n, tile, r[2] - r[0], r[3] - r[1]))
    everything = areas(range(len(zones)), links)
    if len(everything) != 1:
        errors.append("with the bridge mended the walkable area falls apart in %d parts" % len(everything))
    # Before the bridge is mended: the east bank and the west bank, each whole, and nothing joins them.
    river = RIVER_X + TO_GRAPH[0]
    start = [z for z in range(len(zones)) if zones[z][0] != BRIDGE_TILE]
    banks = [{z for z in start if (zones[z][2][0] > river) == east} for east in (True, False)]
    if sorted(map(sorted, areas(start, links))) != sorted(map(sorted, banks)):
        errors.append("before the bridge is mended the walkable area is not the two banks, apart")
    rects = [r for (tile, _, r) in zones if tile != BRIDGE_TILE]
    for name, p in STAND.items():
        g = (p[0] + TO_GRAPH[0], p[1] + TO_GRAPH[1])
        if not any(inside(g, r) for r in rects):
            errors.append("%s at %s stands in no zone" % (name, p))
    for name, p in BESIDE.items():
        g = (p[0] + TO_GRAPH[0], p[1] + TO_GRAPH[1])
        if min(distance(g, r) for r in rects) > REACH:
            errors.append("%s at %s is more than %d pixels from every zone" % (name, p, REACH))
    return errors


def write(folder, zones, polygons, owners, links):
    os.makedirs(folder, exist_ok=True)
    for tile in TILES + [BRIDGE_TILE]:
        ids = [z for z in range(len(zones)) if zones[z][0] == tile]
        if tile == BRIDGE_TILE:
            name = BRIDGE_FILE
            title = ("the mended bridge's deck, laid as tile (%d, %d) (its numbers measured from that tile's "
                     "corner)" % tile)
        else:
            name = "g_%d_%d.xml" % tile
            title = "tile (%d, %d)" % tile
        out = ['<?xml version="1.0" encoding="utf-8"?>',
               "<!-- Walkable areas of %s, written by tools/make_village_graph.py. -->" % title,
               "<root>", "  <graph>"]
        for z in ids:
            poly = [local(p, tile) for p in polygons[z]]
            out.append('    <sommet id="%d">' % zones[z][1])
            for k in range(len(poly)):
                out.append("      <edge %s/>" % line_attributes(poly[k], poly[(k + 1) % len(poly)]))
            out.append("    </sommet>")
        for a, b in links:
            if zones[a][0] == tile and zones[b][0] == tile:
                out.append('    <border firstArea="%d" secondArea="%d"/>' % (zones[a][1], zones[b][1]))
        for edge, zs in sorted(owners.items(), key=lambda e: sorted(e[0])):
            if len(zs) != 2 or zones[zs[0]][0] == zones[zs[1]][0]:
                continue
            for z in zs:
                if zones[z][0] != tile:
                    continue
                # The line in the zone's own edge direction.
                poly = polygons[z]
                for k in range(len(poly)):
                    if frozenset((poly[k], poly[(k + 1) % len(poly)])) == edge:
                        a, b = local(poly[k], tile), local(poly[(k + 1) % len(poly)], tile)
                out.append('    <outborder linkedArea="%d" %s/>' % (zones[z][1], line_attributes(a, b)))
        out += ["  </graph>", "</root>", ""]
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(out))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "backgrounds", "graph")
    zones, polygons, owners, links = build()
    errors = check(zones, polygons, links)
    if errors:
        sys.exit("\n".join(errors))
    write(folder, zones, polygons, owners, links)
    per_tile = ", ".join("%s: %d" % (t, sum(1 for z in zones if z[0] == t)) for t in TILES + [BRIDGE_TILE])
    print("%d zones, %d links (%s)" % (len(zones), len(links), per_tile))


if __name__ == "__main__":
    main()
