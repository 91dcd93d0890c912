#!/usr/bin/env python3
"""Writes the villagers', the pets' and the creatures' animations: one picture sheet per kind, per pet and per
creature, and the frame files that cut the sheets into animations. Also the kinds' HUD portraits and the decal
drawn under a selected villager.

Everything is drawn here from simple shapes: a small rig per kind (legs, body, arms, head, hat or crown, the
kind's own extras) posed frame by frame, and one per pet. Frames face left only (the game mirrors them for the
right-facing animations); a villager's frame is 128 x 128 with the feet at (64, 120), a pet's 64 x 64 with the
feet at (32, 58).

Two kinds of output:
- the frame files, data/anim/characters/<kind>/<kind><suffix>.xml, data/anim/animals/<pet>/<file>.xml and
  data/anim/pnj/<creature>/<file>.xml (not the guide faery's, drawn by hand), kept
  in git like every frame file (tests/tools/generated_files_test.py checks that they are what this writes);
- the pictures, made by the build like all art (docs/art-pipeline.md): the sheets
  anim/characters/<kind>/<kind>_sheet, anim/animals/<pet>/<pet>_sheet and anim/pnj/<creature>/<creature>_sheet
  (shipped as .rgba, see SHEET_EXTENSION), the portraits
  backgrounds/hud/portrait_<kind> and the decal anim/ground_character_decal, written as SVG for rsvg-convert.

Usage:
  python3 tools/make_character_frames.py [DATA]          the frame files into DATA (default: data/ of this checkout)
  python3 tools/make_character_frames.py --pictures DIR  the pictures, as DIR/<game path>.svg
  python3 tools/make_character_frames.py --list-pictures the files the build makes of them, one a line
"""

import math
import os
import sys

# ---- The palette of the sample village ---------------------------------------------------------------------

OUTLINE = "#2B2233"
CREAM = "#F6EED9"
GRASS = "#8CC45A"
GRASS_DARK = "#4E8A3A"
PATH = "#D8C48E"
BARK = "#7A5230"
WATER = "#4FA3C7"
STONE = "#9AA0A6"
DRYAD = "#5FA044"
FARFADET = "#D9772B"
GNOME_BLUE = "#3F6FB5"
GNOME_OCHRE = "#C9A13B"
PIXIE_VIOLET = "#9A5CC6"
PIXIE_PINK = "#F29AC0"
WING = "#BFE8F2"
SPIRIT = "#6B4F9E"

LINE = 2.5  # outline width of the shapes; details use thinner lines

# ---- Small SVG helpers -------------------------------------------------------------------------------------


def n(v):
    """A number as the SVG text keeps it: one decimal at most, no "-0"."""
    s = ("%.1f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def d(*items):
    """Path data from commands and numbers."""
    return " ".join(item if isinstance(item, str) else n(item) for item in items)


def ellipse(cx, cy, rx, ry, fill, sw=LINE, extra=""):
    stroke = ' stroke="%s" stroke-width="%s"' % (OUTLINE, n(sw)) if sw else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s%s/>' % (n(cx), n(cy), n(rx), n(ry), fill, stroke,
                                                                         extra)


def circle(cx, cy, r, fill, sw=LINE, extra=""):
    return ellipse(cx, cy, r, r, fill, sw, extra)


def path(d, fill, sw=LINE, extra=""):
    stroke = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (OUTLINE, n(sw)) if sw else ""
    return '<path d="%s" fill="%s"%s%s/>' % (d, fill, stroke, extra)


def stroke(d, color, width, extra=""):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"%s/>' % (d, color, n(width), extra))


def limb(points, color, width):
    """A limb: a thick line in its colour over a wider one in the outline colour."""
    d = "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in points)
    return stroke(d, OUTLINE, width + 3) + stroke(d, color, width)


def group(content, transform=""):
    if not content:
        return ""
    if transform:
        return '<g transform="%s">%s</g>' % (transform, "".join(content))
    return "<g>%s</g>" % "".join(content)


def shadow(rx, scale=1.0):
    return ellipse(0, 0, rx * scale, rx * scale * 0.3, OUTLINE, 0, ' fill-opacity="0.25"')


def star(cx, cy, r, fill):
    pts = []
    for k in range(8):
        a = math.pi * k / 4
        rr = r if k % 2 == 0 else r * 0.4
        pts.append("%s %s" % (n(cx + rr * math.sin(a)), n(cy - rr * math.cos(a))))
    return path("M" + " L".join(pts) + " Z", fill, 1.2)


def note(cx, cy, fill=OUTLINE):
    """A quaver floating up from an instrument."""
    return (ellipse(cx, cy, 3, 2.2, fill, 0, ' transform="rotate(-20 %s %s)"' % (n(cx), n(cy))) +
            stroke("M%s %s L%s %s L%s %s" % (n(cx + 2.6), n(cy - 0.5), n(cx + 2.6), n(cy - 11), n(cx + 6),
                                             n(cy - 8)), fill, 1.5))


def polar(x, y, length, angle, direction):
    """The end of a limb of that length from (x, y): angle 0 hangs down, 90 points along direction (-1 left)."""
    a = math.radians(angle)
    return x + direction * length * math.sin(a), y + length * math.cos(a)


# ---- Views --------------------------------------------------------------------------------------------------

FACE, BACK, LEFT, FACE_LEFT, BACK_LEFT = "face", "back", "left", "faceleft", "backleft"
VIEWS = (FACE, BACK, LEFT, FACE_LEFT, BACK_LEFT)
# How wide the body looks from each side.
WIDTH = {FACE: 1.0, BACK: 1.0, LEFT: 0.72, FACE_LEFT: 0.88, BACK_LEFT: 0.88}


def sees_face(view):
    return view in (FACE, LEFT, FACE_LEFT)


# ---- Villagers ----------------------------------------------------------------------------------------------
#
# A pose is a dict; every key is optional:
#   bob        vertical move of the whole figure (negative up)     lean   bend at the hips (degrees, + forward)
#   squash     vertical scale of the body                          dx     sideways move of the body
#   feet       ((dx, dy), (dx, dy)): the two feet, screen-left (or far) first
#   arms       (angle, angle): 0 hangs down, 90 forward or outward, 180 up; far (or screen-left) arm first
#   kind_arms  the arms by kind name, for poses that differ per kind (playing each kind's instrument)
#   inward     from the front or the back, both hands held in front of the body
#   head       (tilt, dx, dy)                                     eyes, mouth, blush: the face
#   prop       what the near hand holds, along the arm             prop_twist  its turn away from the arm
#   basket     a basket on the ground ahead                       fx     effects drawn around the figure
#   shadow     size of the ground shadow (0 none)                  wings  the pixie's wing beat (0..1)
#   flip       True to draw the figure mirrored (a spin)          view   to override the animation's view


class Kind:
    def __init__(self, name, **dims):
        self.name = name
        self.__dict__.update(dims)


# Sizes: leg and torso lengths, half widths of the body at the shoulders and the hips, head radius, arm length,
# limb widths, how high it hovers; then its colours and the size of its shadow.
K_DRYADE = Kind("dryade", leg=28, torso=28, top=9, bottom=17, head=14, arm=26, arm_w=5, leg_w=5.5, hover=0,
                skin=PATH, body=DRYAD, legs=BARK, shoe=BARK, hands=PATH, shadow_rx=15)
K_FARFADET = Kind("farfadet", leg=19, torso=21, top=10, bottom=13, head=15, arm=19, arm_w=5.5, leg_w=6, hover=0,
                  skin=CREAM, body=FARFADET, legs=BARK, shoe=OUTLINE, hands=CREAM, shadow_rx=14)
K_GNOME = Kind("gnome", leg=13, torso=26, top=13, bottom=20, head=14, arm=18, arm_w=6, leg_w=7, hover=0,
               skin=CREAM, body=GNOME_OCHRE, legs=BARK, shoe=BARK, hands=CREAM, shadow_rx=18)
K_PIXIES = Kind("pixies", leg=12, torso=18, top=6, bottom=13, head=14, arm=16, arm_w=4.5, leg_w=4.5, hover=16,
                skin=CREAM, body=PIXIE_VIOLET, legs=CREAM, shoe=PIXIE_VIOLET, hands=CREAM, shadow_rx=11)
KINDS = (K_DRYADE, K_FARFADET, K_GNOME, K_PIXIES)

# The colour of each kind, for its portrait's frame.
KIND_COLOUR = {"dryade": DRYAD, "farfadet": FARFADET, "gnome": GNOME_BLUE, "pixies": PIXIE_VIOLET}


def torso(kind, view, hip, shoulder, wf):
    """The body from the hips up to the shoulders."""
    t, b = kind.top * wf, kind.bottom * wf
    if kind is K_GNOME:
        # Round and stout: a barrel coat with a belt.
        cy = (hip + shoulder) / 2 + 1
        return (ellipse(0, cy, b, (hip - shoulder) / 2 + 4, kind.body) +
                stroke(d("M", -b + 2, cy + 4, "Q", 0, cy + 8, b - 2, cy + 4), BARK, 3))
    if kind is K_DRYADE:
        # A long dress, wider at its leaf-cut hem.
        dress = d("M", -t, shoulder + 4, "C", -t, shoulder - 1, -t * 0.5, shoulder - 2, 0, shoulder - 2,
                  "C", t * 0.5, shoulder - 2, t, shoulder - 1, t, shoulder + 4, "L", b, hip + 2,
                  "Q", 0, hip + 7, -b, hip + 2, "Z")
        hem = d("M", -b * 0.8, hip + 2, "L", -b * 0.4, hip - 3, 0, hip + 3, b * 0.4, hip - 3, b * 0.8, hip + 2)
        return path(dress, kind.body) + stroke(hem, GRASS_DARK, 1.5)
    if kind is K_PIXIES:
        # A bell-shaped petal dress with a pink sash.
        dress = d("M", -t, shoulder + 3, "Q", 0, shoulder - 3, t, shoulder + 3, "L", b, hip,
                  "Q", b * 0.5, hip + 4, b * 0.3, hip + 1, "Q", 0, hip + 5, -b * 0.3, hip + 1,
                  "Q", -b * 0.5, hip + 4, -b, hip, "Z")
        return path(dress, kind.body) + stroke(d("M", -t * 0.6, shoulder + 6, "L", t * 0.6, shoulder + 6),
                                               PIXIE_PINK, 2)
    # The farfadet: a short tunic and a belt.
    tunic = d("M", -t, shoulder + 4, "Q", -t, shoulder - 2, 0, shoulder - 2, "Q", t, shoulder - 2, t, shoulder + 4,
              "L", b, hip + 1, "Q", 0, hip + 4, -b, hip + 1, "Z")
    return path(tunic, kind.body) + stroke(d("M", -b + 1.5, hip - 4, "L", b - 1.5, hip - 4), BARK, 3)


def eyes_at(view, r):
    if view == FACE:
        return [(-0.38 * r, 0.1 * r), (0.38 * r, 0.1 * r)]
    if view == FACE_LEFT:
        return [(-0.58 * r, 0.1 * r), (0.1 * r, 0.1 * r)]
    if view == LEFT:
        return [(-0.58 * r, 0.1 * r)]
    return []


def mouth_at(view, r):
    return {FACE: (0, 0.52 * r), FACE_LEFT: (-0.3 * r, 0.52 * r), LEFT: (-0.74 * r, 0.52 * r)}.get(view)


def eye(x, y, kind_of_eye, side):
    if kind_of_eye == "closed":  # smiling, shut: ^
        return stroke("M%s %s Q%s %s %s %s" % (n(x - 2.6), n(y + 1), n(x), n(y - 2.6), n(x + 2.6), n(y + 1)),
                      OUTLINE, 1.6)
    if kind_of_eye == "blink":
        return stroke("M%s %s L%s %s" % (n(x - 2.4), n(y + 0.5), n(x + 2.4), n(y + 0.5)), OUTLINE, 1.6)
    if kind_of_eye == "shut":  # squeezed shut: > <
        s = -side
        return stroke("M%s %s L%s %s L%s %s" % (n(x - 2.4 * s), n(y - 2), n(x + 2 * s), n(y), n(x - 2.4 * s),
                                                n(y + 2)), OUTLINE, 1.6)
    if kind_of_eye == "wide":
        return ellipse(x, y, 2.8, 3.5, CREAM, 1.2) + circle(x - 0.4, y + 0.4, 1.3, OUTLINE, 0)
    out = ellipse(x, y, 1.9, 2.7, OUTLINE, 0) + circle(x - 0.6, y - 1, 0.7, CREAM, 0)
    if kind_of_eye == "sad":  # brows rising toward the middle
        out += stroke("M%s %s L%s %s" % (n(x - 2.8 * side), n(y - 3.2), n(x + 2 * side), n(y - 5)), OUTLINE, 1.3)
    if kind_of_eye == "cross":  # brows falling toward the middle
        out += stroke("M%s %s L%s %s" % (n(x - 2.8 * side), n(y - 5.2), n(x + 2 * side), n(y - 3.4)), OUTLINE,
                      1.3)
    return out


def mouth(x, y, shape):
    if shape == "smile":
        return stroke("M%s %s Q%s %s %s %s" % (n(x - 3), n(y - 0.5), n(x), n(y + 2.5), n(x + 3), n(y - 0.5)),
                      OUTLINE, 1.5)
    if shape == "frown":
        return stroke("M%s %s Q%s %s %s %s" % (n(x - 3), n(y + 1.5), n(x), n(y - 1.5), n(x + 3), n(y + 1.5)),
                      OUTLINE, 1.5)
    if shape == "flat":
        return stroke("M%s %s L%s %s" % (n(x - 2.5), n(y), n(x + 2.5), n(y)), OUTLINE, 1.5)
    if shape == "open":
        return ellipse(x, y + 0.5, 2.2, 2.8, OUTLINE, 0)
    if shape == "o":
        return ellipse(x, y + 0.5, 1.6, 1.9, OUTLINE, 0)
    if shape == "chew":
        return ellipse(x, y + 0.5, 3, 1.4, OUTLINE, 0)
    if shape == "laugh":
        return (path("M%s %s Q%s %s %s %s Z" % (n(x - 4), n(y - 1), n(x), n(y + 7), n(x + 4), n(y - 1)),
                     OUTLINE, 0) +
                ellipse(x, y + 2.6, 2, 1.2, PIXIE_PINK, 0))
    return ""


def face(kind, view, r, pose):
    """Eyes, mouth and cheeks in the head's own coordinates (centre 0, 0)."""
    out = []
    drop = 0.05 * r if kind is K_GNOME else 0  # under the hat's brim
    for i, (x, y) in enumerate(eyes_at(view, r)):
        out.append(eye(x, y + drop, pose.get("eyes", "open"), -1 if i == 0 and view != LEFT else 1))
    m = mouth_at(view, r)
    if pose.get("blush") and m:
        for (x, y) in eyes_at(view, r):
            out.append(ellipse(x - (1.5 if x < 0 else -1.5), y + 0.42 * r, 2.6, 1.6, PIXIE_PINK, 0,
                               ' fill-opacity="0.8"'))
    if kind is K_GNOME and m:
        return out  # the mouth sits in the beard, drawn after it
    if m:
        out.append(mouth(m[0], m[1], pose.get("mouth", "smile")))
    return out


def headwear(kind, view, r, pose):
    """(behind, front): what the kind wears on its head, drawn before and after the head."""
    behind, front = [], []
    side = {FACE: 0, BACK: 0, LEFT: 1, FACE_LEFT: 0.6, BACK_LEFT: -0.6}[view]
    back = view in (BACK, BACK_LEFT)
    if kind is K_DRYADE:
        # Hair falling to the shoulders, a fringe, a crown of leaves.
        if back:
            front.append(path(d("M", -r - 1, 0, "Q", -r - 3, r * 0.8, -r + 1, r + 6, "Q", 0, r + 9, r - 1, r + 6,
                                "Q", r + 3, r * 0.8, r + 1, 0, "Q", r + 1, -r - 1.5, 0, -r - 1.5,
                                "Q", -r - 1, -r - 1.5, -r - 1, 0, "Z"), GRASS_DARK))
        else:
            shift = 4 * side
            behind.append(path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                n(-r - 2 + shift), n(-3), n(-r - 4 + shift), n(r * 0.8), n(-r + 1 + shift), n(r + 6),
                n(shift + 3), n(r + 2), n(r - 1 + shift * 2), n(r + 6), n(r + 4 + shift), n(r * 0.8),
                n(r + 2 + shift), n(-3)), GRASS_DARK))
            c = -side * r * 0.3
            front.append(path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                n(-r - 0.5), n(-0.1 * r), n(-r), n(-r * 1.05), n(0), n(-r * 1.05), n(r), n(-r * 1.05),
                n(r + 0.5), n(-0.1 * r), n(c + r * 0.45), n(-r * 0.55), n(c), n(-r * 0.42), n(c - r * 0.45),
                n(-r * 0.55), n(-r - 0.5), n(-0.1 * r)), GRASS_DARK, 2))
        for k in range(-3, 4):
            a = k * 24 + side * -8
            x, y = polar(0, -r * 0.62, r * 0.75, 180 - a, 1)
            front.append(ellipse(x, y - 2, 3.2, 6.2, GRASS, 1.6, ' transform="rotate(%s %s %s)"' % (
                n(a), n(x), n(y - 2))))
    elif kind is K_FARFADET:
        # Long pointed ears out of a pointed hood.
        ear = []
        if view in (FACE, BACK):
            for s in (-1, 1):
                ear.append(path("M%s %s L%s %s L%s %s Z" % (n(s * (r - 3)), n(-2), n(s * (r + 14)), n(-9),
                                                          n(s * (r - 2)), n(6)), CREAM, 2))
        elif view == LEFT:
            ear.append(path("M%s %s L%s %s L%s %s Z" % (n(r * 0.1), n(0), n(r + 13), n(-5), n(r * 0.3), n(8)),
                            CREAM, 2))
        else:
            near = 1 if view == FACE_LEFT else -1
            ear.append(path("M%s %s L%s %s L%s %s Z" % (n(near * (r - 4)), n(-2), n(near * (r + 12)), n(-10),
                                                      n(near * (r - 3)), n(6)), CREAM, 2))
            ear.append(path("M%s %s L%s %s L%s %s Z" % (n(-near * (r - 3)), n(-2), n(-near * (r + 6)), n(-8),
                                                      n(-near * (r - 2)), n(4)), CREAM, 2))
        if back:
            front.extend(ear)
        else:
            behind.extend(ear)
        # The hood: a cap framing the face, its tip flopping backward.
        tip_x = {FACE: 6, BACK: -6, LEFT: r + 8, FACE_LEFT: r * 0.8, BACK_LEFT: -r * 0.2}[view]
        tip_y = -r - 12 if view != LEFT else -r - 4
        if back:
            hood = ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q0 %s %s %s Z" % (
                n(-r - 1.5), n(r * 0.35), n(-r - 2.5), n(-r), n(tip_x * 0.3), n(-r - 2), n(tip_x), n(tip_y + 2),
                n(tip_x), n(tip_y), n(r + 3), n(-r * 0.6), n(r + 1.5), n(r * 0.35), n(r * 0.7), n(-r - 1.5),
                n(r * 0.35)))
        else:
            c = -side * r * 0.35
            hood = ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                n(-r - 1.5), n(r * 0.35), n(-r - 2.5), n(-r), n(tip_x * 0.3), n(-r - 2), n(tip_x), n(tip_y + 2),
                n(tip_x), n(tip_y), n(r + 3), n(-r * 0.6), n(r + 1.5), n(r * 0.35), n(c + r * 0.7),
                n(-r * 0.5), n(c), n(-r * 0.45), n(c - r * 0.8), n(-r * 0.5), n(-r - 1.5), n(r * 0.35)))
        front.append(path(hood, FARFADET))
    elif kind is K_GNOME:
        # A white beard over the chin and the chest, a tall cone hat bending back.
        if sees_face(view):
            bx = {FACE: 0, LEFT: -r * 0.45, FACE_LEFT: -r * 0.25}[view]
            bw = r * (0.95 if view == FACE else 0.75)
            front.append(path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                n(bx - bw), n(r * 0.3), n(bx - bw - 2), n(r * 1.4), n(bx), n(r * 2.0), n(bx + bw + 2),
                n(r * 1.4), n(bx + bw), n(r * 0.3), n(bx), n(r * 0.75), n(bx - bw), n(r * 0.3)), CREAM, 2))
            m = mouth_at(view, r)
            shape = pose.get("mouth", "smile")
            if shape in ("open", "laugh", "o", "chew", "frown"):
                front.append(mouth(m[0], m[1] + 2, shape))
            nx = {FACE: 0, LEFT: -r * 0.92, FACE_LEFT: -r * 0.42}[view]
            front.append(circle(nx, r * 0.38, 3.2, PIXIE_PINK, 1.6))
        else:
            # White hair under the hat, and the beard's tip showing past the cheek.
            front.append(path(d("M", -r, -r * 0.2, "Q", -r - 1, r * 0.7, 0, r * 0.75, "Q", r + 1, r * 0.7, r,
                                -r * 0.2, "Z"), CREAM, 2))
            if view == BACK_LEFT:
                front.append(path(d("M", -r + 1, r * 0.3, "Q", -r - 5, r * 1.3, -r + 4, r * 1.3, "Z"), CREAM, 2))
        lean = {FACE: 0, BACK: 0, LEFT: 10, FACE_LEFT: 6, BACK_LEFT: -4}[view]
        b = -r * 0.3
        hat = ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q0 %s %s %s Z" % (
            n(-r - 3), n(b), n(-r * 0.6), n(b - r * 1.05), n(-2 + lean * 0.5), n(b - r * 2.05), n(lean + 2),
            n(b - r * 2.75), n(lean + 9), n(b - r * 2.55), n(r * 0.6), n(b - r * 1.45), n(r + 3), n(b),
            n(b + r * 0.3), n(-r - 3), n(b)))
        front.append(path(hat, GNOME_BLUE))
        front.append(stroke("M%s %s Q0 %s %s %s" % (n(-r - 1), n(b - 2), n(b + r * 0.2), n(r + 1), n(b - 2)),
                            "#2F5490", 2))
    elif kind is K_PIXIES:
        # Pink hair with a bun and a star in it.
        if back:
            front.append(path("M%s %s Q%s %s 0 %s Q%s %s %s %s Q%s %s %s %s Q0 %s %s %s Z" % (
                n(-r - 1), n(r * 0.3), n(-r - 1.5), n(-r - 1.5), n(-r - 1.5), n(r + 1.5), n(-r - 1.5), n(r + 1),
                n(r * 0.3), n(r * 0.5), n(r * 0.75), n(0), n(r * 0.8), n(r * 0.75), n(-r - 1), n(r * 0.3)),
                PIXIE_PINK))
        else:
            c = -side * r * 0.35
            front.append(path("M%s %s Q%s %s 0 %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                n(-r - 1), n(r * 0.3), n(-r - 1.5), n(-r - 1.5), n(-r - 1.5), n(r + 1.5), n(-r - 1.5), n(r + 1),
                n(r * 0.3), n(c + r * 0.6), n(-r * 0.65), n(c), n(-r * 0.35), n(c - r * 0.6), n(-r * 0.65),
                n(-r - 1), n(r * 0.3)), PIXIE_PINK))
        bun_x = {FACE: 0, BACK: 0, LEFT: 5, FACE_LEFT: 3, BACK_LEFT: -2}[view]
        front.append(circle(bun_x, -r - 3, 5.5, PIXIE_PINK, 2))
        front.append(star(bun_x + 5, -r - 5, 3.2, GNOME_OCHRE))
    return behind, front


def wings(kind, view, beat):
    """The pixie's two pairs of wings; beat 0..1 folds them."""
    if kind is not K_PIXIES:
        return ""
    out = []
    spread = 1.0 - 0.45 * beat
    sides = {FACE: (-1, 1), BACK: (-1, 1), LEFT: (1,), FACE_LEFT: (1, 0.55), BACK_LEFT: (-0.55, 1)}[view]
    for s in sides:
        for (dy, rx, ry, a) in ((-7, 14, 7.5, -32), (4, 10, 5, 28)):
            cx = s * (5 + rx * spread * 0.8)
            out.append(ellipse(cx, dy, rx * abs(s) ** 0.5 * spread, ry, WING, 1.8,
                               ' fill-opacity="0.85" transform="rotate(%s %s %s)"' % (n(a * (1 if s > 0 else -1)),
                                                                                      n(cx), n(dy))))
    return "".join(out)


def satchel(kind, view, hip):
    """The farfadet's satchel on its hip, with its strap across the chest."""
    if kind is not K_FARFADET:
        return ""
    x = {FACE: 10, BACK: -10, LEFT: 4, FACE_LEFT: 9, BACK_LEFT: -6}[view]
    strap = stroke(d("M", -x * 0.8, hip - 26, "L", x, hip - 9), BARK, 2.5)
    bag = path(d("M", x - 6, hip - 9, "h12 v9 q0 3 -3 3 h-6 q-3 0 -3 -3 Z"), BARK, 2)
    flap = path(d("M", x - 6, hip - 9, "h12 v4 q-6 4 -12 0 Z"), "#5E3E24", 1.5)
    return strap + bag + flap


# Props the near hand holds, drawn with the hand at (0, 0) and the arm pointing along +y before rotation.
def prop_svg(kind, name, hand, angle, t):
    x, y = hand
    rot = ' transform="translate(%s %s) rotate(%s)"' % (n(x), n(y), n(angle))
    if name == "hammer":
        return ('<g%s>' % rot + limb([(0, 4), (0, -14)], BARK, 2.5) +
                path("M-6 -20 h12 v7 h-12 Z", STONE, 2) + "</g>")
    if name == "magnifier":
        return ('<g%s>' % rot + limb([(0, 2), (0, -6)], BARK, 2.5) +
                circle(0, -13, 6.5, WING, 2.2, ' fill-opacity="0.9"') +
                stroke("M-2.5 -16 Q-1 -17.5 1 -17", CREAM, 1.4) + "</g>")
    if name == "cloth":
        return ('<g%s>' % rot + path("M-5 -3 h10 l-1 8 h-8 Z", WING, 1.8) + "</g>")
    if name == "berry":
        return circle(x, y - 2, 3.6, FARFADET, 1.6) + stroke("M%s %s l1 -3" % (n(x), n(y - 5.5)), GRASS_DARK, 1.4)
    if name == "bun":  # a round seed cake to eat
        return ellipse(x, y - 2, 5, 4, PATH, 1.8) + stroke("M%s %s q2 -2 4 0" % (n(x - 2), n(y - 3)), BARK, 1.2)
    return ""


def instrument(kind, view, near_hand, far_hand, t, shoulder):
    """Each kind's instrument, held in front while it plays."""
    if kind is K_DRYADE:  # a wooden flute held across the mouth
        mx, my = near_hand
        return limb([(mx - 14, my - 4), (mx + 8, my + 2)], PATH, 3) + "".join(
            circle(mx - 10 + 5 * k, my - 2.8 + 1.4 * k, 0.9, OUTLINE, 0) for k in range(3))
    if kind is K_FARFADET:  # a little fiddle under the chin and its bow
        fx, fy = far_hand
        body = ellipse(fx + 4, fy - 4, 6, 8, FARFADET, 2, ' transform="rotate(-35 %s %s)"' % (n(fx + 4), n(fy - 4)))
        neck = limb([(fx + 2, fy - 8), (fx + 12, fy - 18)], BARK, 2)
        bx, by = near_hand
        swing = 5 * math.sin(2 * math.pi * t)
        bow = stroke("M%s %s L%s %s" % (n(bx - 10 + swing), n(by - 12), n(bx + 8 + swing), n(by + 4)), BARK, 1.6)
        return body + neck + bow
    if kind is K_GNOME:  # a drum on a strap and two sticks
        cy = shoulder + 24
        drum = (path(d("M", -11, cy, "v9 q11 5 22 0 v-9 Z"), GNOME_OCHRE, 2) +
                ellipse(0, cy, 11, 3.5, CREAM, 2))
        sticks = "".join(limb([(x, y), (x * 0.45, y + 9)], BARK, 1.8) for x, y in (near_hand, far_hand))
        return drum + sticks
    # The pixie's bells on a ribbon.
    bx, by = near_hand
    ring = 2.5 * math.sin(2 * math.pi * t)
    out = [stroke("M%s %s L%s %s" % (n(bx), n(by), n(bx - 2 + ring), n(by + 8)), PIXIE_PINK, 1.4)]
    for dx, dy in ((-2, 10), (3, 7)):
        cx, cy = bx + dx + ring, by + dy
        out.append(path("M%s %s q4 -7 8 0 Z" % (n(cx - 4), n(cy + 3)), GNOME_OCHRE, 1.6))
    return "".join(out)


def figure(kind, view, pose, t):
    """One villager frame, feet at (0, 0)."""
    wf = WIDTH[view]
    lift = -kind.hover
    hip = lift - kind.leg
    shoulder = hip - kind.torso
    r = kind.head
    head_y = shoulder - r * 0.78
    items = []  # (depth, svg, bends with the body at the hips)

    # Legs: screen-left (or far) first.
    if view == LEFT:
        hips_x = (2, -1)
    else:
        hips_x = (-kind.bottom * 0.42 * wf, kind.bottom * 0.42 * wf)
    feet = pose.get("feet", ((0, 0), (0, 0)))
    toe = {LEFT: -3, FACE_LEFT: -2, BACK_LEFT: -1.5}.get(view, 0)
    for i in range(2):
        hx = hips_x[i]
        fdx, fdy = feet[i]
        fx, fy = hx + fdx * 0.9, lift + fdy
        depth = 2 if (view == LEFT and i == 0) else 3
        leg = limb([(hx, hip + 3), (fx, fy - 3)], kind.legs, kind.leg_w)
        shoe = ellipse(fx + toe, fy - 2.5, 4.5 if toe else 4, 3, kind.shoe, 2)
        items.append((depth, leg + shoe, False))

    # Arms: shoulders, then hands.
    reach = kind.arm
    if view in (FACE, BACK) and pose.get("inward"):
        # Both hands in front of the body (holding something): the arms point toward the middle, foreshortened.
        shoulders_x, dirs = (-kind.top * wf - 1, kind.top * wf + 1), (1, -1)
        reach = kind.arm * 0.65
    elif view in (FACE, BACK):
        shoulders_x, dirs = (-kind.top * wf - 1, kind.top * wf + 1), (-1, 1)
    elif view == LEFT:
        shoulders_x, dirs = (2, -1), (-1, -1)
    else:
        shoulders_x, dirs = (-kind.top * wf * 0.7, kind.top * wf * 0.9), (-1, -1)
    sy = shoulder + 4
    arms = pose.get("arms", (8, 8))
    hands = []
    for i in range(2):
        hx, hy = polar(shoulders_x[i], sy, reach, arms[i], dirs[i])
        hands.append((hx, hy))
        arm = limb([(shoulders_x[i], sy), (hx, hy)], kind.body if kind is not K_DRYADE else DRYAD, kind.arm_w)
        arm += circle(hx, hy, kind.arm_w * 0.62 + 0.6, kind.hands, 1.8)
        far = view != FACE and view != BACK and i == 0
        if view == BACK or view == BACK_LEFT:
            depth = 4.5 if not far else 1.5
        else:
            depth = 1.5 if far else 8
        items.append((depth, arm, True))

    items.append((4, torso(kind, view, hip, shoulder, wf), True))
    items.append((4.2, satchel(kind, view, hip), True))

    # The head with its face and what the kind wears.
    tilt, hdx, hdy = pose.get("head", (0, 0, 0))
    behind, front = headwear(kind, view, r, pose)
    head = behind + [ellipse(0, 0, r, r * 0.96, kind.skin)]
    if view == LEFT or view == FACE_LEFT:
        # The nose, toward where the villager looks.
        nx = -r * (0.98 if view == LEFT else 0.72)
        if kind is not K_GNOME:
            head.append(path("M%s %s q-3.5 2 0 4" % (n(nx + 1), n(r * 0.05)), kind.skin, 1.6))
    head += face(kind, view, r, pose) + front
    items.append((6, group(head, "translate(%s %s) rotate(%s)" % (n(hdx), n(head_y + hdy), n(tilt))), True))
    wing = wings(kind, view, pose.get("wings", 0))
    if wing:
        wy = shoulder + 3
        items.append((5 if view in (BACK, BACK_LEFT) else 0.5, group([wing], "translate(0 %s)" % n(wy)), True))

    # What the hands hold.
    prop = pose.get("prop")
    if prop == "instrument":
        items.append((9, instrument(kind, view, hands[1], hands[0], t, shoulder), True))
    elif prop:
        # The prop goes on along the near arm, turned by its own twist.
        along = 180 + arms[1] if dirs[1] < 0 else 180 - arms[1]
        angle = along + pose.get("prop_twist", 0)
        items.append((9 if view not in (BACK, BACK_LEFT) else 1, prop_svg(kind, prop, hands[1], angle, t), True))
    # Effects at the hands move with the body.
    for fx in pose.get("fx", []):
        if fx == "hit" or fx.startswith("bubble"):
            items.append((10, effect(fx, kind, shoulder, head_y, r, hands), True))

    # The whole figure moves, squashes and turns; above the legs it also bends toward where it faces.
    whole, bend = [], ""
    if pose.get("dx") or pose.get("bob"):
        whole.append("translate(%s %s)" % (n(pose.get("dx", 0)), n(pose.get("bob", 0))))
    if pose.get("squash", 1) != 1:
        whole.append("scale(1 %s)" % n(pose["squash"]))
    if pose.get("flip"):
        whole.append("scale(-1 1)")
    if pose.get("lean") and view not in (FACE, BACK):
        bend = "rotate(%s 0 %s)" % (n(-pose["lean"]), n(hip))
    items.sort(key=lambda item: item[0])
    body = [group([svg], bend) if bends and bend else svg for _, svg, bends in items]
    transform = whole
    out = []
    if pose.get("shadow", 1):
        out.append(shadow(kind.shadow_rx, pose.get("shadow", 1)))
    basket = basket_svg(view) if pose.get("basket") else ""
    if view == BACK_LEFT:
        out.append(basket)
    out.append(group(body, " ".join(transform)))
    if view != BACK_LEFT:
        out.append(basket)
    for fx in pose.get("fx", []):
        if not (fx == "hit" or fx.startswith("bubble")):
            out.append(effect(fx, kind, shoulder, head_y, r, hands))
    return "".join(out)


def basket_svg(view):
    """A basket of berries on the ground ahead of a gathering villager."""
    x, y = (-26, -3) if view != BACK_LEFT else (-24, -9)
    return (circle(x - 3, y - 9, 3, FARFADET, 1.4) + circle(x + 2, y - 10, 3, FARFADET, 1.4) +
            path(d("M", x - 9, y - 8, "h18 l-2.5 9 h-13 Z"), BARK, 2) +
            stroke(d("M", x - 7, y - 4, "h14"), PATH, 1.2))


def effect(name, kind, shoulder, head_y, r, hands):
    top = head_y - r - (24 if kind is K_GNOME else 12)
    if name.startswith("notes"):
        k = int(name[-1])
        return note(-14 - 4 * k, top + 8 - 6 * k) + note(12 + 3 * k, top + 2 - 5 * ((k + 1) % 3), GRASS_DARK)
    if name.startswith("spark"):
        k = int(name[-1])
        return "".join(star(dx * (14 + 3 * k), top + 10 + dy, 3.5 + k, GNOME_OCHRE)
                       for dx, dy in ((-1, 6), (1, 0), (0.3, -6)))
    if name == "sweat":
        return path("M%s %s q-3 5 0 6 q3 -1 0 -6 Z" % (n(r + 2), n(head_y - r * 0.4)), WING, 1.4)
    if name == "alarm":
        return (path("M-1.5 %s h3 l-0.5 9 h-2 Z" % n(top - 2), GNOME_OCHRE, 1.4) +
                circle(0, top + 10, 1.6, GNOME_OCHRE, 1.2))
    if name == "no":
        y = top + 4
        return (circle(-16, y, 6, CREAM, 1.8) +
                stroke("M-19 %s l6 6 M-13 %s l-6 6" % (n(y - 3), n(y - 3)), FARFADET, 2))
    if name == "hit":
        x, y = hands[1]
        return star(x - 16, y - 4, 5, CREAM)
    if name.startswith("bubble"):
        k = int(name[-1])
        x, y = hands[1]
        return "".join(circle(x - 6 + 5 * j + k, y - 6 - 4 * j - 2 * k, 1.8 + 0.5 * j, WING, 1)
                       for j in range(3))
    if name == "dust":
        return "".join(ellipse(s * 18, -3, 5, 3, STONE, 1.2, ' fill-opacity="0.8"') for s in (-1, 1))
    if name == "speech":
        x = -r - 10
        return stroke("M%s %s l-5 -3 M%s %s l-6 0 M%s %s l-5 3" % (
            n(x), n(head_y - 3), n(x), n(head_y + 1), n(x), n(head_y + 5)), OUTLINE, 1.5)
    if name.startswith("heart"):
        k = int(name[-1])
        y = top + 4 - 3 * k
        return path("M0 %s c-2 -3 -7 -1 -5 3 l5 5 l5 -5 c2 -4 -3 -6 -5 -3 Z" % n(y), PIXIE_PINK, 1.4)
    return ""


# ---- The villagers' animations ------------------------------------------------------------------------------
# Each is a function of the frame's phase t (0 .. 1) and the view, giving a pose.


def walk_feet(view, t, stride, lift):
    p = 2 * math.pi * t
    a = math.sin(p)
    up0, up1 = -lift * max(0.0, math.cos(p)), -lift * max(0.0, -math.cos(p))
    k = {LEFT: 1.0, FACE_LEFT: 0.55, BACK_LEFT: 0.55}.get(view, 0.0)
    return ((-stride * a * k, up0), (stride * a * k, up1))


def walk(view, t):
    p = 2 * math.pi * t
    swing = 22 * math.sin(p)
    if view in (FACE, BACK):
        arms = (10 - swing * 0.4, 10 + swing * 0.4)
    else:
        arms = (12 + swing, 12 - swing)
    return dict(feet=walk_feet(view, t, 8, 5), arms=arms, bob=-1.8 * abs(math.cos(p)),
                head=(2 * math.sin(p) if view in (FACE, BACK) else 0, 0, 0), wings=abs(math.sin(p)))


def flee(view, t):
    p = 2 * math.pi * t
    return dict(feet=walk_feet(view, t, 11, 8), arms=(150 + 25 * math.sin(p), 150 - 25 * math.sin(p)),
                bob=-3 * abs(math.cos(p)), lean=12, eyes="wide", mouth="open", fx=["sweat"],
                head=(0, 0, 0), wings=abs(math.sin(2 * p)))


def wait(view, t):
    p = 2 * math.pi * t
    return dict(squash=1 + 0.015 * math.sin(p), arms=(6, 6), eyes="blink" if t >= 0.74 else "open",
                wings=0.5 + 0.5 * math.sin(p), bob=-0.8 * math.sin(p))


def wait_happy(view, t):
    p = 2 * math.pi * t
    return dict(bob=-3 * abs(math.sin(p)), arms=(40 + 15 * math.sin(p), 40 - 15 * math.sin(p)), eyes="closed",
                mouth="smile", blush=True, head=(6 * math.sin(p), 0, 0), wings=abs(math.sin(p)))


def wait_sad(view, t):
    p = 2 * math.pi * t
    return dict(arms=(2, 2), eyes="sad", mouth="frown", head=(0, 0, 3 + 0.8 * math.sin(p)),
                squash=0.97, lean=6, wings=0.9, bob=0.6 * math.sin(p))


def wait_anim(view, t):
    # Looks left and right, then stretches.
    if t < 0.5:
        look = math.sin(4 * math.pi * t)
        return dict(head=(0, -3 * look, 0), arms=(8, 8), eyes="open", wings=0.3)
    s = math.sin(2 * math.pi * (t - 0.5))
    return dict(arms=(20 + 150 * s, 20 + 150 * s), squash=1 + 0.05 * s, eyes="closed", mouth="o",
                bob=-2 * s, wings=s)


def success(view, t):
    s = math.sin(math.pi * t)
    return dict(bob=-12 * s, arms=(60 + 110 * s, 60 + 110 * s), eyes="closed", mouth="laugh", blush=True,
                feet=((0, -4 * s), (0, -4 * s)), fx=["spark%d" % (int(t * 6) % 3)], shadow=1 - 0.4 * s,
                wings=s)


def impossible(view, t):
    p = 2 * math.pi * t
    return dict(head=(0, 3 * math.sin(2 * p), 0), arms=(40, 40), eyes="cross", mouth="frown",
                fx=["no"], dx=0.6 * math.sin(2 * p), wings=0.4)


def build(view, t):
    # Raises the hammer, strikes at t = 0.5, raises it again.
    s = math.sin(math.pi * t)
    swing = 190 - 150 * (1 - abs(1 - 2 * t))
    return dict(arms=(35, swing), prop="hammer",
                lean=6 + 6 * (1 - abs(1 - 2 * t)), fx=["hit"] if abs(t - 0.5) < 0.09 else [],
                eyes="open", mouth="flat", wings=s)


def collect(view, t):
    # Bends over the bush and picks berries.
    s = math.sin(math.pi * t)
    return dict(lean=10 + 22 * s, arms=(55 + 20 * s, 45 + 40 * s), prop="berry" if 0.3 < t < 0.8 else None, basket=True,
                head=(0, 0, 1), mouth="smile", wings=s)


def inspect(view, t):
    p = 2 * math.pi * t
    return dict(arms=(25, 110 + 10 * math.sin(p)), prop="magnifier", prop_twist=10 * math.sin(p),
                lean=8, head=(-6 + 6 * math.sin(p), 0, 0), eyes="open", mouth="o", wings=0.5 + 0.5 * math.sin(p))


def clean(view, t):
    p = 2 * math.pi * t
    return dict(arms=(40, 70 + 25 * math.sin(p)), prop="cloth", prop_twist=30 * math.sin(p), lean=14,
                mouth="smile", fx=["bubble%d" % (int(t * 6) % 3)], wings=abs(math.sin(p)))


def music(view, t):
    p = 2 * math.pi * t
    arms = {K_DRYADE.name: (125, 125), K_FARFADET.name: (120, 95 + 15 * math.sin(p)),
            K_GNOME.name: (70 + 30 * math.sin(p), 70 - 30 * math.sin(p)),
            K_PIXIES.name: (30, 120 + 20 * math.sin(p))}
    return dict(kind_arms=arms, prop="instrument", eyes="closed", mouth="o", head=(5 * math.sin(p), 0, 0),
                bob=-1.5 * abs(math.sin(p)), fx=["notes%d" % (int(t * 6) % 3)], wings=abs(math.sin(p)))


def dance(view, t):
    # A spin on the spot: face, turning left, back, turning right.
    views = [FACE, FACE_LEFT, LEFT, BACK_LEFT, BACK, BACK_LEFT, LEFT, FACE_LEFT]
    i = int(round(t * 8)) % 8
    p = 2 * math.pi * t
    return dict(view=views[i], flip=i >= 5, arms=(150, 150), bob=-5 * abs(math.sin(2 * p)),
                feet=((0, -4 * max(0.0, math.sin(2 * p))), (0, -4 * max(0.0, -math.sin(2 * p)))),
                eyes="closed", mouth="laugh", blush=True, wings=abs(math.sin(2 * p)))


def on_drag(view, t):
    s = t
    return dict(arms=(40 + 120 * s, 40 + 120 * s), eyes="wide", mouth="o", bob=-10 * s,
                feet=((-2 * s, 6 * s), (2 * s, 6 * s)), shadow=1 - 0.8 * s, fx=["alarm"] if t > 0.3 else [],
                wings=s)


def dragged(view, t):
    p = 2 * math.pi * t
    return dict(arms=(165, 165), eyes="wide", mouth="o", bob=-10, head=(4 * math.sin(p), 0, 0),
                feet=((-2 + 2 * math.sin(p), 6), (2 + 2 * math.sin(p), 6)), dx=1.5 * math.sin(p), shadow=0.2,
                wings=abs(math.sin(p)))


def drop(view, t):
    # Lands, squashes and springs back.
    squash = 1 - 0.16 * math.sin(math.pi * min(1.0, t * 1.4))
    return dict(squash=squash, arms=(70 * (1 - t) + 10, 70 * (1 - t) + 10), eyes="closed" if t < 0.6 else "open",
                mouth="o" if t < 0.6 else "smile", fx=["dust"] if t < 0.5 else [], wings=1 - t)


def scared(view, t):
    p = 2 * math.pi * t
    return dict(squash=0.86, arms=(160, 160), eyes="shut", mouth="open", dx=1.2 * math.sin(3 * p),
                head=(0, 0, 3), fx=["alarm", "sweat"], lean=4, wings=0.9)


def eat(view, t):
    s = math.sin(math.pi * t)
    return dict(arms=(20, 80 + 70 * s), prop="bun", mouth="chew" if s > 0.5 else "smile", eyes="closed",
                blush=s > 0.6, wings=0.4)


def carry(view, t):
    p = 2 * math.pi * t
    front = view in (FACE, BACK)
    return dict(arms=(35, 35) if front else (95, 95), inward=front, bob=-1 * abs(math.sin(p)), squash=1 - 0.02 * abs(math.sin(p)), mouth="flat",
                wings=abs(math.sin(p)))


def talk(view, t):
    p = 2 * math.pi * t
    i = int(t * 4)
    return dict(mouth="open" if i % 2 == 0 else "smile", arms=(12, 60 + 30 * math.sin(p)),
                head=(4 * math.sin(p), 0, 0), fx=["speech"] if i % 2 == 0 and view != BACK else [],
                wings=0.4 + 0.3 * math.sin(p))


def laugh(view, t):
    p = 2 * math.pi * t
    return dict(mouth="laugh", eyes="closed", blush=True, head=(-8 if view != BACK else 0, 0, -2),
                arms=(30, 30), bob=-2 * abs(math.sin(2 * p)), squash=1 + 0.03 * math.sin(2 * p),
                wings=abs(math.sin(2 * p)))


# The kinds' frame files, in the order the kinds register them: (suffix, view, frames, pose, played once).
VILLAGER_ANIMATIONS = [
    ("waitface", FACE, 4, wait, False),
    ("waithappyface", FACE, 4, wait_happy, False),
    ("waitsadface", FACE, 4, wait_sad, False),
    ("waitanim", FACE, 6, wait_anim, True),
    ("waitsucessface", FACE, 6, success, True),
    ("walkleft", LEFT, 8, walk, False),
    ("walkface", FACE, 8, walk, False),
    ("walkback", BACK, 8, walk, False),
    ("walkfaceleft", FACE_LEFT, 8, walk, False),
    ("walkbackleft", BACK_LEFT, 8, walk, False),
    ("impossibleaction", FACE, 6, impossible, True),
    ("buildfaceleft", FACE_LEFT, 6, build, False),
    ("buildbackleft", BACK_LEFT, 6, build, False),
    ("danceface", FACE, 8, dance, False),
    ("fleeface", FACE, 6, flee, False),
    ("fleeback", BACK, 6, flee, False),
    ("fleeleft", LEFT, 6, flee, False),
    ("fleefaceleft", FACE_LEFT, 6, flee, False),
    ("fleebackleft", BACK_LEFT, 6, flee, False),
    ("collectbackleft", BACK_LEFT, 6, collect, False),
    ("collectfaceleft", FACE_LEFT, 6, collect, False),
    ("ondragface", FACE, 4, on_drag, True),
    ("draggedface", FACE, 4, dragged, False),
    ("dropface", FACE, 4, drop, True),
    ("inspectbackleft", BACK_LEFT, 6, inspect, False),
    ("inspectfaceleft", FACE_LEFT, 6, inspect, False),
    ("playmusicface", FACE, 6, music, False),
    ("cleanbackleft", BACK_LEFT, 6, clean, False),
    ("cleanfaceleft", FACE_LEFT, 6, clean, False),
    ("scaredface", FACE, 6, scared, True),
    ("waiteatface", FACE, 6, eat, False),
    ("waitcarryobjectface", FACE, 4, carry, False),
    ("waitcarryobjectback", BACK, 4, carry, False),
    ("waitcarryobjectleft", LEFT, 4, carry, False),
    ("waitcarryobjectfaceleft", FACE_LEFT, 4, carry, False),
    ("waitcarryobjectbackleft", BACK_LEFT, 4, carry, False),
    ("waittalkface", FACE, 4, talk, False),
    ("waittalkback", BACK, 4, talk, False),
    ("waittalkleft", LEFT, 4, talk, False),
    ("waittalkfaceleft", FACE_LEFT, 4, talk, False),
    ("waittalkbackleft", BACK_LEFT, 4, talk, False),
    ("waitlaughtface", FACE, 4, laugh, False),
    ("waitlaughtback", BACK, 4, laugh, False),
    ("waitlaughtleft", LEFT, 4, laugh, False),
    ("waitlaughtfaceleft", FACE_LEFT, 4, laugh, False),
    ("waitlaughtbackleft", BACK_LEFT, 4, laugh, False),
]

VILLAGER_CELL = (128, 128, 64, 120)  # width, height, origin x, origin y
PET_CELL = (64, 64, 32, 58)
COLUMNS = 16


def villager_frame(kind, view, fn, t):
    pose = fn(view, t)
    if "kind_arms" in pose:
        pose["arms"] = pose["kind_arms"][kind.name]
    return figure(kind, pose.get("view", view), pose, t)


# ---- Pets ---------------------------------------------------------------------------------------------------
# A pet is drawn by its own function of (view, action, t) with the feet at (0, 0); actions are "wait",
# "scratch" and "walk".


def pet_eyes(x, y, blink, r=1.6):
    if blink:
        return stroke("M%s %s h%s" % (n(x - r), n(y), n(2 * r)), OUTLINE, 1.2)
    return circle(x, y, r, OUTLINE, 0) + circle(x - 0.5, y - 0.6, 0.5, CREAM, 0)


def quad_legs(view, t, walking, spread, height, color, width=3.2):
    """Four short legs under a body: pairs at the front and back."""
    p = 2 * math.pi * t
    out = []
    if view == LEFT:
        xs = (-spread, -spread + 3, spread - 3, spread)
    elif view in (FACE_LEFT, BACK_LEFT):
        xs = (-spread * 0.8, -spread * 0.3, spread * 0.3, spread * 0.8)
    else:
        xs = (-spread * 0.55, -spread * 0.2, spread * 0.2, spread * 0.55)
    for k, x in enumerate(xs):
        phase = p + (math.pi if k % 2 else 0) + (math.pi / 2 if k >= 2 else 0)
        dx = 2.5 * math.sin(phase) if walking and view != FACE and view != BACK else 0
        dy = -2 * max(0.0, math.cos(phase)) if walking else 0
        out.append(limb([(x, -height), (x + dx, dy - 1)], color, width))
    return "".join(out)


def jerboa(view, action, t):
    """The gerboise: a sandy jerboa on long hind legs, with big ears and a tufted tail."""
    p = 2 * math.pi * t
    hop = -6 * abs(math.sin(p)) if action == "walk" else -0.6 * math.sin(p)
    out = [shadow(9, 1 - 0.04 * -hop)]
    body = []
    d = {FACE: 0, BACK: 0, LEFT: -1, FACE_LEFT: -0.6, BACK_LEFT: -0.6}[view]
    # Tail
    if view != FACE:
        tx = 1 if view != BACK else 0.2
        tail = "M%s -12 Q%s -4 %s -10" % (n(4 * tx), n(16 * tx), n(22 * tx + (2 if view == BACK else 0)))
        body.append(stroke(tail, OUTLINE, 4) + stroke(tail, PATH, 2))
        body.append(ellipse(22 * tx + (2 if view == BACK else 0), -11, 3.5, 2.5, CREAM, 1.4))
    # Hind legs (big feet)
    for s in (-1, 1):
        fx = s * (5 if view in (FACE, BACK) else 3) + (2 if view == LEFT else 0)
        body.append(ellipse(fx - 2 * abs(d), -2, 5, 2.5, PATH, 1.8))
    # Body, belly
    body.append(ellipse(0, -12, 9, 10, PATH))
    if view != BACK:
        body.append(ellipse(d * 3, -10, 5.5, 6.5, CREAM, 0))
    # Head with its big ears
    hx, hy = d * 6, -24
    ears = []
    for s in ((-1, 1) if view != LEFT else (1,)):
        ex = hx + s * 4 + (3 if view == LEFT else 0)
        twitch = 6 * math.sin(p) if (action == "wait" and s > 0) else 0
        ears.append(ellipse(ex, hy - 9, 3.5, 7, PATH, 1.8, ' transform="rotate(%s %s %s)"' % (
            n(s * 18 + twitch), n(ex), n(hy - 3))))
        ears.append(ellipse(ex, hy - 9, 1.6, 4.5, PIXIE_PINK, 0, ' transform="rotate(%s %s %s)"' % (
            n(s * 18 + twitch), n(ex), n(hy - 3))))
    body.extend(ears)
    body.append(ellipse(hx, hy, 7.5, 6.5, PATH))
    if view != BACK and view != BACK_LEFT:
        blink = action == "wait" and t >= 0.74
        for ex in ({FACE: (-3, 3), LEFT: (-4,), FACE_LEFT: (-4.5, 0.5)}[view]):
            body.append(pet_eyes(hx + ex, hy - 1, blink))
        body.append(circle(hx + d * 6.5, hy + 2, 1.3, PIXIE_PINK, 0))
    # Front paws, and the scratching hind foot
    if action == "scratch":
        k = math.sin(4 * p)
        body.append(limb([(4, -8), (7, -22 + 2 * k)], PATH, 3))
        body.append(ellipse(7, -23 + 2 * k, 3, 2, PATH, 1.4))
    else:
        for s in ((-1, 1) if view in (FACE, BACK) else (-1,)):
            body.append(limb([(d * 5 + s * 3, -15), (d * 5 + s * 3 + d * 2, -10)], PATH, 2.5))
    out.append(group(body, "translate(0 %s)" % n(hop)))
    return "".join(out)


def beaver(view, action, t):
    """The castor: a plump brown beaver with a flat tail and big front teeth."""
    p = 2 * math.pi * t
    walking = action == "walk"
    bob = -1.2 * abs(math.sin(p)) if walking else -0.5 * math.sin(p)
    d = {FACE: 0, BACK: 0, LEFT: -1, FACE_LEFT: -0.6, BACK_LEFT: -0.6}[view]
    out = [shadow(13)]
    body = []
    tail_x = {FACE: 0, BACK: 0, LEFT: 15, FACE_LEFT: 11, BACK_LEFT: 10}[view]
    tail_y = -3 if view != BACK else -4
    wag = 3 * math.sin(p) if walking else 0
    tail = ellipse(tail_x + wag, tail_y, 9 if view in (LEFT, FACE_LEFT, BACK_LEFT) else 6, 4.5, OUTLINE, 1.5,
                   ' fill-opacity="0.9"')
    tail += stroke("M%s %s l6 0 M%s %s l6 0" % (n(tail_x + wag - 3), n(tail_y - 1), n(tail_x + wag - 3),
                                                 n(tail_y + 1.5)), STONE, 0.8)
    if view != FACE:
        body.append(tail)
    body.append(quad_legs(view, t, walking, 9, 6, BARK, 3.5))
    body.append(ellipse(1 * -d, -12, 14 if view == LEFT else 12, 10, BARK))
    if view != BACK:
        body.append(ellipse(d * 4, -10, 7, 6.5, PATH, 0))
    hx, hy = d * 11, -20 if view != LEFT else -17
    if view in (BACK, BACK_LEFT):
        hy = -21
    for s in (-1, 1):
        body.append(circle(hx + s * 5.5, hy - 6, 2.6, BARK, 1.6))
    body.append(ellipse(hx, hy, 8, 7, BARK))
    if view in (BACK, BACK_LEFT):
        if view == BACK:
            body.append(tail)
    else:
        blink = action == "wait" and t >= 0.74
        for ex in ({FACE: (-3.5, 3.5), LEFT: (-3,), FACE_LEFT: (-4.5, 1)}[view]):
            body.append(pet_eyes(hx + ex, hy - 2, blink))
        mx = hx + d * 5
        body.append(ellipse(mx, hy + 2.5, 4, 3, PATH, 1.4))
        body.append(circle(mx, hy + 0.8, 1.4, OUTLINE, 0))
        body.append(path("M%s %s h3 v3.5 h-3 Z" % (n(mx - 1.5), n(hy + 4.5)), CREAM, 1))
    out.append(group(body, "translate(0 %s)" % n(bob)))
    return "".join(out)


def stoat(view, action, t):
    """The hermine: a long slender white stoat with a black tail tip, bounding as it runs."""
    p = 2 * math.pi * t
    walking = action == "walk"
    arch = 4 * math.sin(p) if walking else 0
    d = {FACE: 0, BACK: 0, LEFT: -1, FACE_LEFT: -0.6, BACK_LEFT: -0.6}[view]
    out = [shadow(12)]
    body = []
    if view != FACE:
        tx = {BACK: 0, LEFT: 16, FACE_LEFT: 12, BACK_LEFT: 9}[view]
        ty = -10 if view != BACK else -14
        tail = "M%s -8 Q%s %s %s %s" % (n(tx * 0.5), n(tx + 4), n(ty + 4 - arch), n(tx + 8), n(ty - 4 - arch))
        if view == BACK:
            tail = "M0 -8 Q3 -14 1 -22"
        body.append(stroke(tail, OUTLINE, 6) + stroke(tail, CREAM, 3.5))
        end = (tx + 8, ty - 4 - arch) if view != BACK else (1, -22)
        body.append(circle(end[0], end[1], 3, OUTLINE, 0))
    body.append(quad_legs(view, t, walking, 10 if view == LEFT else 7, 6, CREAM, 3))
    length = {LEFT: 15, FACE_LEFT: 12, BACK_LEFT: 12}.get(view, 8)
    body.append(ellipse(0, -10 - arch * 0.5, length, 6.5, CREAM))
    body.append(stroke("M%s %s Q0 %s %s %s" % (n(-length + 4), n(-14 - arch * 0.5), n(-17 - arch), n(length - 4),
                                               n(-14 - arch * 0.5)), BARK, 2))
    hx = d * (length + 1)
    hy = -16 - arch * 0.3
    if view in (BACK, BACK_LEFT):
        hy = -17
    for s in ((-1, 1) if view != LEFT else (1,)):
        body.append(circle(hx + s * 4.5, hy - 5, 2.3, CREAM, 1.5))
    body.append(ellipse(hx, hy, 6.5 if view != LEFT else 7.5, 5.5, CREAM))
    if view not in (BACK, BACK_LEFT):
        blink = action == "wait" and t >= 0.74
        for ex in ({FACE: (-2.8, 2.8), LEFT: (-3,), FACE_LEFT: (-3.5, 1)}[view]):
            body.append(pet_eyes(hx + ex, hy - 1, blink, 1.4))
        body.append(circle(hx + d * 6.5, hy + 1, 1.3, OUTLINE, 0))
    out.append(group(body, "translate(0 %s)" % n(-0.5 * math.sin(p) if not walking else 0)))
    return "".join(out)


def robin(view, action, t):
    """The rouge-gorge: a round robin with an orange breast, hopping on thin legs."""
    p = 2 * math.pi * t
    walking = action == "walk"
    hop = -5 * abs(math.sin(p)) if walking else 0
    d = {FACE: 0, BACK: 0, LEFT: -1, FACE_LEFT: -0.6, BACK_LEFT: -0.6}[view]
    out = [shadow(8, 1 + hop * 0.03)]
    body = []
    for s in (-1, 1):
        body.append(stroke("M%s -8 l%s 8" % (n(s * 2.5), n(-d)), OUTLINE, 1.4))
    if view != FACE:
        tx = {BACK: 0, LEFT: 11, FACE_LEFT: 8, BACK_LEFT: 6}[view]
        body.append(path("M%s -14 l%s -6 l4 2 Z" % (n(tx * 0.6), n(tx * 0.5 + 3)), BARK, 1.6))
    body.append(ellipse(0, -15, 10, 9.5, BARK))
    if view != BACK and view != BACK_LEFT:
        body.append(ellipse(d * 3, -13, 7, 7, FARFADET, 0))
    flap = 20 * abs(math.sin(2 * p)) if walking else 4 * math.sin(p)
    for s in ((-1, 1) if view in (FACE, BACK) else (1,)):
        wx = s * 8 if view in (FACE, BACK) else 2
        body.append(ellipse(wx, -15, 4, 7, "#5E3E24", 1.5, ' transform="rotate(%s %s -19)"' % (
            n(s * (10 + flap)), n(wx))))
    if view not in (BACK, BACK_LEFT):
        blink = action == "wait" and t >= 0.74
        hx = d * 4
        for ex in ({FACE: (-3.5, 3.5), LEFT: (-4,), FACE_LEFT: (-4.5, 0.5)}[view]):
            body.append(pet_eyes(hx + ex, -19, blink, 1.4))
        bx = hx + d * 7
        if view == FACE:
            body.append(path("M-2 -17 l2 3 l2 -3 Z", GNOME_OCHRE, 1.2))
        else:
            body.append(path("M%s -18 l-5 1.5 l5 1.5 Z" % n(bx + 1), GNOME_OCHRE, 1.2))
    out.append(group(body, "translate(0 %s)" % n(hop)))
    return "".join(out)


def chimera(view, action, t):
    """The chimere: a small lion-like beast of all four peoples: violet coat, leafy mane, wings, pink tuft."""
    p = 2 * math.pi * t
    walking = action == "walk"
    bob = -1.5 * abs(math.sin(p)) if walking else -0.6 * math.sin(p)
    d = {FACE: 0, BACK: 0, LEFT: -1, FACE_LEFT: -0.6, BACK_LEFT: -0.6}[view]
    out = [shadow(13)]
    body = []
    flap = 15 * math.sin(2 * p if walking else p)
    for s in ((-1, 1) if view in (FACE, BACK, FACE_LEFT, BACK_LEFT) else (1,)):
        wx = s * 6 + (4 if view == LEFT else 0)
        body.append(ellipse(wx + s * 6, -24, 8, 4.5, WING, 1.6, ' fill-opacity="0.9" transform="rotate(%s %s -20)"'
                            % (n(s * (-25 + flap)), n(wx))))
    if view != FACE:
        tx = {BACK: 2, LEFT: 14, FACE_LEFT: 11, BACK_LEFT: 9}[view]
        tail = "M%s -12 Q%s -8 %s %s" % (n(tx * 0.6), n(tx + 5), n(tx + 6), n(-22 - 2 * math.sin(p)))
        body.append(stroke(tail, OUTLINE, 4.5) + stroke(tail, PIXIE_VIOLET, 2.2))
        body.append(circle(tx + 6, -23 - 2 * math.sin(p), 3.2, PIXIE_PINK, 1.5))
    body.append(quad_legs(view, t, walking, 9, 7, PIXIE_VIOLET, 3.5))
    body.append(ellipse(-d, -13, 13 if view == LEFT else 11, 8.5, PIXIE_VIOLET))
    hx, hy = d * 10, -21
    mane = []
    for k in range(8):
        a = k * 45
        mx, my = polar(hx, hy, 8, a, 1)
        mane.append(ellipse(mx, my, 3.5, 5, GRASS, 1.4, ' transform="rotate(%s %s %s)"' % (n(-a), n(mx), n(my))))
    body.extend(mane)
    body.append(circle(hx, hy, 7.5, PIXIE_VIOLET))
    for s in (-1, 1):
        body.append(path("M%s %s l%s -6 l%s 5 Z" % (n(hx + s * 3), n(hy - 6), n(s * 1.5), n(s * 1.5)),
                         GNOME_OCHRE, 1.2))
    if view not in (BACK, BACK_LEFT):
        blink = action == "wait" and t >= 0.74
        for ex in ({FACE: (-3, 3), LEFT: (-3.5,), FACE_LEFT: (-4, 0.8)}[view]):
            body.append(pet_eyes(hx + ex, hy - 1, blink, 1.5))
        body.append(circle(hx + d * 5, hy + 2.5, 1.4, PIXIE_PINK, 0))
    else:
        body.append(circle(hx, hy, 6, GRASS, 0))
    out.append(group(body, "translate(0 %s)" % n(bob)))
    return "".join(out)


def spirit_pet(view, action, t):
    """The spirit's pet: a small violet wisp floating above the ground with a wavy tail."""
    p = 2 * math.pi * t
    float_y = -12 - 2.5 * math.sin(p)
    dx = {FACE: 0, BACK: 0, LEFT: -1, FACE_LEFT: -0.6, BACK_LEFT: -0.6}[view]
    out = [shadow(7, 0.8)]
    body = []
    wave = 2.5 * math.sin(p + 1)
    if view in (FACE, BACK):
        # A ghostly wavy hem under the round body.
        body.append(path(d("M", -8.5, -9, "L", -8, 4 + wave, "Q", -5.5, 1, -3, 4 - wave, "Q", 0, 1, 3, 4 + wave,
                           "Q", 5.5, 1, 8, 4 - wave, "L", 8.5, -9, "Z"), SPIRIT, 2))
    else:
        # A tail streaming behind as it flies.
        k = 1.0 if view == LEFT else 0.7
        body.append(path(d("M", -2, -2, "Q", 8 * k, 2 + wave, 18 * k, -4 + wave, "Q", 12 * k, -8, 6, -17, "Z"),
                         SPIRIT, 2))
    body.append(circle(0, -10, 9, SPIRIT))
    body.append(circle(-3 + dx * 2, -13, 2.5, PIXIE_VIOLET, 0))
    if view not in (BACK, BACK_LEFT):
        blink = action == "wait" and t >= 0.74
        for ex in ({FACE: (-3, 3), LEFT: (-4,), FACE_LEFT: (-4.5, 0.5)}[view]):
            body.append(ellipse(ex, -10, 1.8, 2.6, CREAM, 0) if not blink else
                        stroke("M%s -10 h3.6" % n(ex - 1.8), CREAM, 1.2))
    out.append(group(body, "translate(0 %s)" % n(float_y)))
    return "".join(out)


# (folder, file prefix, drawing, [(file suffix, view, action, frames)]): WAIT_FACE and WAIT_ANIM share the
# wait file; castor and hermine call their front walk "walkfrontward"; the chimera's diagonals are "3quart";
# the spirit's pet flies.
def pet_files(prefix, front="walkface", diagonal="walk", verb="walk"):
    return [
        ("waitface", FACE, "wait", 4),
        (front, FACE, "walk", 6),
        (verb + "back", BACK, "walk", 6),
        (verb + "left", LEFT, "walk", 6),
        (diagonal + "backleft", BACK_LEFT, "walk", 6),
        (diagonal + "faceleft", FACE_LEFT, "walk", 6),
    ]


PETS = [
    ("gerboise", "gerboise", jerboa,
     pet_files("gerboise")[:1] + [("waitfacescratching", FACE, "scratch", 6)] + pet_files("gerboise")[1:]),
    ("castor", "castor", beaver, pet_files("castor", front="walkfrontward")),
    ("hermine", "hermine", stoat, pet_files("hermine", front="walkfrontward")),
    ("rouge_gorge", "rougegorge", robin, pet_files("rougegorge")),
    ("chimere", "chimere", chimera, pet_files("chimere", diagonal="walk3quart")),
    ("spirit_pet", "petspirit", spirit_pet, pet_files("petspirit", front="flyface", verb="fly", diagonal="fly")),
]


# ---- Creatures ----------------------------------------------------------------------------------------------
# The village's other creatures, each drawn by its own function of (view, action, t) with the feet (or, for the
# flyers, the point under them) at (0, 0): the dog, the queen bee and her workers, the firefly, the hermit faery,
# the muse and the sage. Their files keep the names the game's creatures ask for.

HONEY = GNOME_OCHRE
MUSE_ROBE = "#E7A0C0"


def labrador(view, action, t):
    """The village dog: a sandy labrador, 80 px long, with a wagging tail and floppy ears."""
    p = 2 * math.pi * t
    walking = action == "walk"
    bob = -1.5 * abs(math.sin(p)) if walking else 0
    out = [shadow(24)]
    body = []
    wag = 10 * math.sin(2 * p)
    d_ = {FACE: 0, BACK: 0, LEFT: -1, FACE_LEFT: -0.6, BACK_LEFT: -0.6}[view]
    if view in (LEFT, FACE_LEFT, BACK_LEFT):
        # Seen from the side: a long body, the tail behind (right), the head ahead (left).
        k = 1.0 if view == LEFT else 0.75
        tail = "M%s -30 Q%s %s %s %s" % (n(24 * k), n(34 * k), n(-40 - wag * 0.3), n(38 * k), n(-46 - wag * 0.5))
        body.append(stroke(tail, OUTLINE, 7) + stroke(tail, PATH, 4))
        body.append(quad_legs(LEFT, t, walking, 20 * k, 22, PATH, 5))
        body.append(ellipse(2, -34, 28 * k, 13, PATH))
        body.append(ellipse(-4, -29, 14 * k, 6, CREAM, 0))
        hx, hy = -26 * k, -48
        if view == BACK_LEFT:
            hx, hy = -20 * k, -50
        body.append(ellipse(hx, hy, 12, 11, PATH))
        if view != BACK_LEFT:
            body.append(ellipse(hx - 9, hy + 4, 7, 5, PATH))
            body.append(circle(hx - 15, hy + 2, 2.5, OUTLINE, 0))
            body.append(pet_eyes(hx - 4, hy - 2, action == "wait" and t >= 0.8, 2))
        ear = 6 * math.sin(p) if walking else 0
        body.append(ellipse(hx + 5, hy + 3, 5, 9, BARK, 2, ' transform="rotate(%s %s %s)"' % (n(15 + ear), n(hx + 5),
                                                                                           n(hy - 4))))
    else:
        # From the front or the back: the chest between the forelegs, the head on top.
        if view == BACK:
            tail = "M0 -34 Q%s -52 %s -58" % (n(wag * 0.6), n(wag))
            body.append(stroke(tail, OUTLINE, 7) + stroke(tail, PATH, 4))
        body.append(quad_legs(FACE, t, walking, 24, 20, PATH, 5))
        body.append(ellipse(0, -32, 18, 16, PATH))
        if view == FACE:
            body.append(ellipse(0, -28, 9, 10, CREAM, 0))
        hy = -56
        for s in (-1, 1):
            flap = 4 * math.sin(p + s) if walking else 0
            body.append(ellipse(s * 12, hy + 4, 5, 10, BARK, 2, ' transform="rotate(%s %s %s)"' % (
                n(s * (12 + flap)), n(s * 12), n(hy - 4))))
        body.append(ellipse(0, hy, 14, 12, PATH))
        if view == FACE:
            body.append(ellipse(0, hy + 6, 7, 5, CREAM))
            body.append(circle(0, hy + 3, 2.5, OUTLINE, 0))
            blink = action == "wait" and t >= 0.8
            for ex in (-5, 5):
                body.append(pet_eyes(ex, hy - 3, blink, 2))
            if action == "bark":
                opened = 3 + 3 * abs(math.sin(2 * p))
                body.append(ellipse(0, hy + 11, 4, opened, OUTLINE, 0))
                body.append(stroke("M-22 %s l-6 -4 M-22 %s l-7 1 M22 %s l6 -4 M22 %s l7 1" % (
                    n(hy - 4), n(hy), n(hy - 4), n(hy)), OUTLINE, 2))
            elif action == "cherished":
                body.append(stroke("M-3 %s q3 3 6 0" % n(hy + 10), OUTLINE, 1.5))
                for k, hx in enumerate((-16, 14)):
                    rise = (t * 14 + k * 6) % 14
                    body.append(path(d("M", hx, hy - 10 - rise, "c", -3, -4, -8, 0, 0, 6, "c", 8, -6, 3, -10, 0, -6),
                                     PIXIE_PINK, 1.2))
    out.append(group(body, "translate(0 %s)" % n(bob)))
    return "".join(out)


def bee(view, action, t):
    """A bee: a round striped body, clear wings beating fast, hovering 18 px over its point."""
    p = 2 * math.pi * t
    hover = -18 - 2 * math.sin(p)
    out = [shadow(6, 0.7)]
    body = []
    beat = math.sin(4 * p)
    tilt = {FACE: 0, BACK: 0, LEFT: -12, FACE_LEFT: -8, BACK_LEFT: -8}[view]
    for s in (-1, 1):
        body.append(ellipse(s * 5 + 2, -7 - 2 * beat, 6, 4 + 2 * beat, WING, 1.2,
                            ' fill-opacity="0.8" transform="rotate(%s %s -4)"' % (n(s * 30), n(s * 3))))
    body.append(ellipse(0, 0, 9, 7, HONEY))
    for x in (-3, 2):
        body.append(stroke("M%s -6 Q%s 0 %s 6" % (n(x), n(x + 1.5), n(x)), OUTLINE, 2.2))
    if view not in (BACK, BACK_LEFT):
        hx = {FACE: 0, LEFT: -8, FACE_LEFT: -6}[view]
        body.append(circle(hx, -1, 4.5, OUTLINE, 1))
        body.append(circle(hx - 1, -2, 1.1, CREAM, 0))
        body.append(stroke("M%s -5 l-2 -4 M%s -5 l2 -4" % (n(hx - 1), n(hx + 1)), OUTLINE, 1))
    else:
        body.append(path("M9 0 l4 0 l-4 2 Z", OUTLINE, 1))
    if action == "waitanim":
        body.append(star(8, -12, 3 + 1.5 * math.sin(p), CREAM))
    out.append(group(body, "translate(0 %s) rotate(%s)" % (n(hover), n(tilt))))
    return "".join(out)


def luciole(view, action, t):
    """The firefly: a tiny beetle with a glowing tail, drifting 20 px over its point."""
    p = 2 * math.pi * t
    out = [shadow(4, 0.6)]
    body = []
    glow = 0.5 + 0.5 * math.sin(p)
    if action == "waitanim":
        glow = 0.5 + 0.5 * math.sin(3 * p)
    body.append(circle(5, 0, 7 + 2 * glow, "#F8F3A0", 0, ' fill-opacity="%s"' % n(0.25 + 0.35 * glow)))
    body.append(ellipse(5, 0, 4, 3.5, "#F8F3A0", 1))
    body.append(ellipse(-1, -1, 4.5, 3.5, BARK, 1.2))
    body.append(circle(-5, -1, 2.5, OUTLINE, 0))
    beat = math.sin(4 * p)
    body.append(ellipse(0, -5 - beat, 4, 2 + beat, WING, 1, ' fill-opacity="0.7"'))
    drift = 2 * math.sin(p) if action == "wait" else 4 * math.sin(2 * p)
    out.append(group(body, "translate(%s %s)" % (n(drift * 0.5), n(-20 - drift))))
    return "".join(out)


def robe_figure(head_r, height, robe, trim, hair, talk, t, extra=()):
    """A standing story figure in a long robe, facing left and down: used for the muse, the sage and the hermit."""
    p = 2 * math.pi * t
    breathe = 0.8 * math.sin(p)
    out = []
    shoulder = -height + head_r * 2
    robe_path = d("M", -10, shoulder, "Q", -16, shoulder + 20, -22, -2, "Q", 0, 4, 20, -2,
                  "Q", 14, shoulder + 20, 10, shoulder, "Q", 0, shoulder - 4, -10, shoulder, "Z")
    out.append(path(robe_path, robe))
    out.append(stroke(d("M", -21, -5, "Q", 0, 1, 19, -5), trim, 2.5))
    out.extend(extra)
    hy = shoulder - head_r + 2 + breathe
    out.append(circle(-2, hy, head_r, CREAM))
    out.append(hair(hy))
    # Eyes and mouth, looking left and down.
    for ex in (-8, -1):
        out.append(circle(ex, hy - 1, 1.6, OUTLINE, 0))
    opened = 2.5 * abs(math.sin(3 * p)) if talk else 0
    if opened > 0.3:
        out.append(ellipse(-5, hy + 6, 2.5, opened, OUTLINE, 0))
    else:
        out.append(stroke("M-8 %s q3 2 6 0" % n(hy + 6), OUTLINE, 1.3))
    return "".join(out)


def muse(view, action, t):
    """The muse: a tall figure in a pink robe with a golden laurel and a small lyre."""
    talk = action == "talk" or action == "talk2"
    lyre = [path(d("M", -18, -60, "Q", -26, -76, -16, -84, "M", -8, -60, "Q", -2, -76, -10, -84), "none", 2),
            stroke("M-18 -60 L-8 -60 M-15 -82 L-11 -62 M-13 -83 L-9 -63", HONEY, 1.2)]
    if action == "talk2":
        lyre.append(note(-26, -92))
    return shadow(18) + robe_figure(13, 118, MUSE_ROBE, HONEY,
                                    lambda hy: (path(d("M", -15, hy - 2, "Q", -14, hy - 16, -2, hy - 15, "Q", 12, hy - 16,
                                                       12, hy + 4, "Q", 16, hy + 22, 6, hy + 30, "Q", 8, hy + 10, 4,
                                                       hy - 6, "Q", -6, hy - 10, -15, hy - 2, "Z"), BARK) +
                                                stroke(d("M", -14, hy - 8, "Q", -2, hy - 18, 10, hy - 8), GRASS, 3)),
                                    talk, t, lyre)


def sage(view, action, t):
    """The marsh sage: an old figure in a mossy robe with a long white beard and a crooked staff."""
    talk = action in ("talk", "talk2")
    lift = -6 if action == "talk2" else 0
    staff = [stroke("M-24 0 L-26 %s Q-32 %s -24 %s" % (n(-92 + lift), n(-100 + lift), n(-104 + lift)), BARK, 4)]
    return shadow(18) + robe_figure(12, 112, GRASS_DARK, PATH,
                                    lambda hy: (path(d("M", -12, hy + 2, "Q", -6, hy + 34, 0, hy + 36, "Q", 6, hy + 30,
                                                       8, hy + 2, "Z"), CREAM) +
                                                path(d("M", -14, hy - 4, "Q", -2, hy - 30, 12, hy - 6, "Z"), STONE)),
                                    talk, t, staff)


def hermit_faery(view, action, t):
    """The hermit faery: a small grey-cloaked faery with pale wings, floating by her lantern."""
    p = 2 * math.pi * t
    float_y = -3 * math.sin(p)
    beat = math.sin(2 * p)
    wings_ = [ellipse(s * 14 + 4, -70, 10, 20 + 3 * beat, WING, 1.5,
                      ' fill-opacity="0.75" transform="rotate(%s %s -60)"' % (n(s * 25), n(s * 4)))
              for s in (-1, 1)]
    lantern = [stroke("M-22 -46 L-22 -38", OUTLINE, 1.5), path(d("M", -27, -38, "L", -17, -38, "L", -19, -26,
                                                                    "L", -25, -26, "Z"), HONEY, 1.5),
               circle(-22, -32, 3 + beat, "#F8F3A0", 0)]
    figure_ = robe_figure(11, 100, STONE, SPIRIT,
                          lambda hy: path(d("M", -13, hy, "Q", -12, hy - 17, 0, hy - 16, "Q", 12, hy - 15, 11,
                                            hy + 2, "Q", 14, hy + 14, 8, hy + 20, "Q", 6, hy + 4, 0, hy - 8, "Q",
                                            -8, hy - 6, -13, hy, "Z"), "#DAD6E8"),
                          action == "talk", t, wings_ + lantern)
    return shadow(14) + group([figure_], "translate(0 %s)" % n(float_y - 16))


CREATURE_CELLS = {
    "labrador": (128, 96, 64, 88),
    "bee": (48, 48, 24, 40),
    "luciole": (48, 48, 24, 40),
    "hermitfaery": (128, 160, 64, 150),
    "muse": (128, 160, 64, 150),
    "sage": (128, 160, 64, 150),
}

# (folder, drawing, [(file, view, action, frames, played once)]), in the order of the sheet.
CREATURES = [
    ("labrador", labrador, [
        ("labradorwait", FACE, "wait", 4, False),
        ("labradorwalkface", FACE, "walk", 6, False),
        ("labradorwalkfaceleft", FACE_LEFT, "walk", 6, False),
        ("labradorwalkleft", LEFT, "walk", 6, False),
        ("labradorwalkbackleft", BACK_LEFT, "walk", 6, False),
        ("labradorwalkback", BACK, "walk", 6, False),
        ("labradorwaitbarkface", FACE, "bark", 6, True),
        ("labradorwaitcherishedface", FACE, "cherished", 8, True),
    ]),
    ("bee", bee, [
        ("abeillewaitfaceleft", FACE_LEFT, "wait", 4, False),
        ("abeillewaitanimfaceleft", FACE_LEFT, "waitanim", 6, True),
        ("abeilleflyforwardback", BACK, "fly", 4, False),
        ("abeilleflyforwardbackleft", BACK_LEFT, "fly", 4, False),
        ("abeilleflyforwardface", FACE, "fly", 4, False),
        ("abeilleflyforwardfaceleft", FACE_LEFT, "fly", 4, False),
        ("abeilleflyforwardleft", LEFT, "fly", 4, False),
    ]),
    ("luciole", luciole, [
        ("luciolewaitfaceleft", FACE_LEFT, "wait", 6, False),
        ("luciolewaitanimfaceleft01", FACE_LEFT, "waitanim", 6, True),
        ("luciolewaitanimfaceleft02", FACE_LEFT, "wait", 6, True),
    ]),
    ("hermitfaery", hermit_faery, [
        ("fairyhermitefaceleft", FACE_LEFT, "talk", 6, False),
    ]),
    ("muse", muse, [
        ("musewaitfaceleft", FACE_LEFT, "wait", 4, False),
        ("musewaittalkfaceleft01", FACE_LEFT, "talk", 6, True),
        ("musewaittalkfaceleft02", FACE_LEFT, "talk2", 6, True),
    ]),
    ("sage", sage, [
        ("sagedumaraiswaitfaceleft", FACE_LEFT, "wait", 4, False),
        ("sagedumaraiswaittalkfaceleft01", FACE_LEFT, "talk", 6, True),
        ("sagedumaraiswaittalkfaceleft02", FACE_LEFT, "talk2", 6, True),
    ]),
]


def creature_outputs(folder, draw, animations):
    cell = CREATURE_CELLS[folder]
    frames, files = [], {}
    sheet = "anim/pnj/%s/%s_sheet" % (folder, folder)
    for name, view, action, count, once in animations:
        files["anim/pnj/%s/%s.xml" % (folder, name)] = frame_file(sheet + SHEET_EXTENSION, script_for(once), cell,
                                                                   len(frames), count)
        frames.extend(draw(view, action, i / count) for i in range(count))
    pictures = {sheet: sheet_svg(cell, frames, "The %s's animations: %d frames of %d x %d with the feet at (%d, %d), "
                                 "facing left." % ((folder, len(frames)) + cell))}
    return pictures, files


# ---- Sheets, frame files, portraits ------------------------------------------------------------------------


# The sheets are shipped as RGBA pictures with clear runs (sdk/gfx/ClearRunImage.h), which load without inflating
# anything: the villagers' 2048 x 2048 sheets took most of a level's loading as PNG. The build draws each as a PNG
# and bw_rgbapack packs it; the portraits and the decal stay PNG.
SHEET_EXTENSION = ".rgba"


def made_file(name):
    """The file the build makes for a picture of outputs(): its game path with the extension of its form."""
    return name + (SHEET_EXTENSION if name.endswith("_sheet") else ".png")


def sheet_svg(cell, frames, comment):
    w, h, ox, oy = cell
    rows = (len(frames) + COLUMNS - 1) // COLUMNS
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (
        w * COLUMNS, h * rows, w * COLUMNS, h * rows)]
    out.append("  <!-- %s -->" % comment)
    for i, svg in enumerate(frames):
        x, y = (i % COLUMNS) * w + ox, (i // COLUMNS) * h + oy
        out.append('  <g transform="translate(%d %d)">%s</g>' % (x, y, svg))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def frame_file(sheet, script, cell, first, count):
    w, h, ox, oy = cell
    out = ['<animation sheet="%s" script="%s">' % (sheet, script)]
    for i in range(first, first + count):
        out.append('<frame x="%d" y="%d" w="%d" h="%d" ox="%d" oy="%d"></frame>' % (
            (i % COLUMNS) * w, (i // COLUMNS) * h, w, h, ox, oy))
    out.append("</animation>")
    return "\n".join(out) + "\n"


def script_for(once):
    return "anim/anim_single.lua" if once else "anim/anim_loop.lua"


def villager_outputs(kind):
    """The kind's sheet (game path without extension -> SVG) and its frame files (data path -> text)."""
    frames, files = [], {}
    sheet = "anim/characters/%s/%s_sheet" % (kind.name, kind.name)
    for suffix, view, count, fn, once in VILLAGER_ANIMATIONS:
        files["anim/characters/%s/%s%s.xml" % (kind.name, kind.name, suffix)] = frame_file(
            sheet + SHEET_EXTENSION, script_for(once), VILLAGER_CELL, len(frames), count)
        frames.extend(villager_frame(kind, view, fn, i / count) for i in range(count))
    pictures = {sheet: sheet_svg(VILLAGER_CELL, frames, "The %s's animations: %d frames of 128 x 128 with the feet "
                                 "at (64, 120), facing left." % (kind.name, len(frames)))}
    return pictures, files


def pet_outputs(folder, prefix, draw, animations):
    frames, files = [], {}
    sheet = "anim/animals/%s/%s_sheet" % (folder, folder)
    for suffix, view, action, count in animations:
        files["anim/animals/%s/%s%s.xml" % (folder, prefix, suffix)] = frame_file(
            sheet + SHEET_EXTENSION, script_for(False), PET_CELL, len(frames), count)
        frames.extend(draw(view, action, i / count) for i in range(count))
    pictures = {sheet: sheet_svg(PET_CELL, frames, "The %s pet's animations: %d frames of 64 x 64 with the feet at "
                                 "(32, 58), facing left." % (folder, len(frames)))}
    return pictures, files


def portrait(kind):
    """The HUD's picture of a kind: head and shoulders in a round frame of the kind's colour, 96 x 96."""
    pose = dict(arms=(5, 5), eyes="open", mouth="smile", blush=True)
    # The head's centre, which sits 0.78 of its radius above the shoulders, goes a little above the middle. The
    # gnome's cone hat is twice as tall as his head and its brim comes down to his eyes: drawn like the others, the
    # frame showed little but the hat. His face is drawn larger and higher, the hat's tip left to the frame.
    scale, centre = (1.8, 46) if kind is K_GNOME else (1.6, 52)
    head_y = -kind.hover - kind.leg - kind.torso - kind.head * 0.78
    dy = centre - head_y * scale
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">',
        '  <defs><clipPath id="round"><circle cx="48" cy="48" r="42"/></clipPath></defs>',
        '  <circle cx="48" cy="48" r="44" fill="%s" stroke="%s" stroke-width="3"/>' % (CREAM, OUTLINE),
        '  <g clip-path="url(#round)"><g transform="translate(48 %s) scale(%s)">%s</g></g>' % (
            n(dy), n(scale), figure(kind, FACE, pose, 0)),
        '  <circle cx="48" cy="48" r="43" fill="none" stroke="%s" stroke-width="6"/>' % KIND_COLOUR[kind.name],
        '  <circle cx="48" cy="48" r="46" fill="none" stroke="%s" stroke-width="3"/>' % OUTLINE,
        "</svg>"]) + "\n"


def decal():
    """The ring on the ground under the selected villager, 80 x 32, centred on the feet."""
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" width="80" height="32" viewBox="0 0 80 32">',
        '  <ellipse cx="40" cy="16" rx="36" ry="13" fill="%s" fill-opacity="0.25" stroke="%s" stroke-width="3"/>'
        % (CREAM, OUTLINE),
        '  <ellipse cx="40" cy="16" rx="33" ry="10.5" fill="none" stroke="%s" stroke-width="3"/>' % CREAM,
        '  <path d="M14 10 Q40 2 66 10" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/>'
        % GNOME_OCHRE,
        "</svg>"]) + "\n"


def outputs():
    """(pictures, frame files): game path without extension -> SVG text, and data path -> frame file text."""
    pictures, files = {}, {}
    for kind in KINDS:
        p, f = villager_outputs(kind)
        pictures.update(p)
        files.update(f)
        pictures["backgrounds/hud/portrait_%s" % kind.name] = portrait(kind)
    for folder, prefix, draw, animations in PETS:
        p, f = pet_outputs(folder, prefix, draw, animations)
        pictures.update(p)
        files.update(f)
    for folder, draw, animations in CREATURES:
        p, f = creature_outputs(folder, draw, animations)
        pictures.update(p)
        files.update(f)
    pictures["anim/ground_character_decal"] = decal()
    return pictures, files


# The frame files' folders under data/: every file in them is written here.
FRAME_FOLDERS = ["anim/characters", "anim/animals"] + ["anim/pnj/%s" % folder for folder, _, _ in CREATURES]


def write(root, files):
    for rel, text in sorted(files.items()):
        full = os.path.join(root, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def main():
    args = sys.argv[1:]
    if args == ["--list-pictures"]:
        print("\n".join(sorted(made_file(name) for name in outputs()[0])))
        return
    if len(args) == 2 and args[0] == "--pictures":
        write(args[1], {name + ".svg": svg for name, svg in outputs()[0].items()})
        return
    if len(args) > 1:
        sys.exit(__doc__)
    data = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    files = outputs()[1]
    write(data, files)
    # A frame file this no longer writes would be an animation without its frames.
    for folder in FRAME_FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(data, folder)):
            for name in names:
                rel = os.path.relpath(os.path.join(dirpath, name), data).replace(os.sep, "/")
                if rel not in files:
                    os.remove(os.path.join(dirpath, name))
                    print("removed %s" % rel)
    print("%d frame files written into %s" % (len(files), os.path.normpath(data)))


if __name__ == "__main__":
    main()
