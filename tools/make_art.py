#!/usr/bin/env python3
"""Paints the game's stand-in art: plain, recognisable shapes in flat colours.

    tools/make_art.py [--out content/Resources]

Writes, under Art/ and Atlases/ of the resource folder:
- Art/Rails/<piece>.json: the rails of a track piece (a RailMesh naming the
  piece's rail paths, which the game builds into two steel rails on sleepers
  along each rail's curves when it loads; the paths are read from the shipped
  Levels/, so run tools/make_levels.py first), and
  Art/Ground/<world>/<piece>.json, the ground under the piece (a GroundMesh
  naming the piece's middle rail path, the world's ground colour and the parts
  of the world's props: cacti, ice blocks, trees, rocks, lamp posts, crates...;
  the game builds the strip of ground along the rail and the props beside it
  when it loads);
- Art/Models/<object>.json and Art/Objects/<object>.json: a model and its
  template for every track object definition (coins, sacks, obstacles, trains,
  enemy trolleys, power-ups, tokens, the start banner), and the fork signpost;
- Art/Models/Trolley/<part>.json: every trolley part of Trolley/PlayerTrolley,
  whose part objects get a renderer for it;
- Art/Models/Characters/<key>/<part>.json: the rigid parts of each riding
  character's figure in its colours, as the character templates of
  tools/make_characters.py name them (run it first);
- Atlases/UI.json and Atlases/UI_pixels.png: the UI atlas (panels, buttons,
  the HUD's battery, coin and metre widgets, and an icon for every sprite id
  of the shipped store data);
- Art/Materials/Vertex.json: the material the models draw with (white,
  coloured by their vertices);
- Art/Credits/pelk_logo.png: the picture the credits show, a coin on a rail.

Models are ShapeMesh lists of boxes and cylinders in flat colours, which the
game builds into faces when it loads them, in the engine's space (left-handed,
y up, the track running along -z). Output depends only on the inputs: a second
run writes the same bytes.
"""

import argparse
import hashlib
import json
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "content", "Resources")
MATERIAL = "Art/Materials/Vertex"

# Ground colour of each world (the track pieces' folder names).
WORLD_GROUND = {
    "Desert": (0.86, 0.72, 0.45), "Eldorado": (0.55, 0.45, 0.2), "Great_Bridge": (0.3, 0.45, 0.6),
    "Ice_Age": (0.9, 0.95, 1.0), "Jungle": (0.2, 0.5, 0.15), "Mine": (0.35, 0.28, 0.22),
    "Paris": (0.55, 0.55, 0.58), "Summer": (0.45, 0.75, 0.3), "Trainyard": (0.42, 0.38, 0.33),
    "Transition": (0.5, 0.5, 0.5),
}


def r(v):
    """A number as it is written: 4 decimals, no negative zero."""
    s = f"{v:.4f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


class Shapes:
    """A model in the making: the boxes and cylinders it is made of, as a
    ShapeMesh lists them (the game builds the faces when it loads)."""

    def __init__(self):
        self.shapes = []

    def box(self, centre, size, colour, skip=()):
        """A box about a centre; skip=("-y",) leaves out its bottom."""
        assert set(skip) <= {"-y"}, "only a box's bottom can be left out"
        shape = {"m_kind": "box", "m_centre": [num(c) for c in centre],
                 "m_size": [num(c) for c in size], "m_color": colour_of(colour)}
        if skip:
            shape["m_openBottom"] = True
        self.shapes.append(shape)

    def cylinder(self, centre, radius, length, axis, colour, segments=12):
        """A closed cylinder of a length along an axis ("x", "y" or "z")."""
        size = [num(length) if a == axis else num(2 * radius) for a in "xyz"]
        self.shapes.append({"m_kind": "cylinder", "m_centre": [num(c) for c in centre],
                            "m_size": size, "m_axis": axis, "m_segments": segments,
                            "m_color": colour_of(colour)})

    def document(self):
        return {"$class": "ShapeMesh", "m_shapes": self.shapes}


def num(v):
    """A number for JSON as it is written (see r): whole numbers without ".0"."""
    x = float(r(v))
    return int(x) if x.is_integer() else x


def colour_of(colour):
    return [num(c) for c in colour] + [1]


# ---- track pieces ---------------------------------------------------------

TRUNK, LEAVES = (0.4, 0.26, 0.12), (0.15, 0.5, 0.15)


def tree(obj, at, leaves=LEAVES):
    obj.cylinder(add(at, (0, 1.5, 0)), 0.3, 3.0, "y", TRUNK, segments=6)
    obj.box(add(at, (0, 3.8, 0)), (2.4, 2.0, 2.4), leaves)


# A few props beside the track, by world.
WORLD_PROPS = {
    "Desert": lambda o, at: o.cylinder(add(at, (0, 1.5, 0)), 0.35, 3.0, "y", (0.3, 0.6, 0.25), 6),
    "Eldorado": lambda o, at: (o.box(add(at, (0, 0.75, 0)), (3, 1.5, 3), (0.8, 0.65, 0.2)),
                               o.box(add(at, (0, 2.0, 0)), (1.6, 1.0, 1.6), GOLD)),
    "Great_Bridge": lambda o, at: o.box(add(at, (0, 1.0, 0)), (0.3, 2.0, 0.3), (0.5, 0.2, 0.15)),
    "Ice_Age": lambda o, at: o.box(add(at, (0, 1.0, 0)), (2.0, 2.0, 2.0), (0.75, 0.9, 1.0)),
    "Jungle": tree,
    "Mine": lambda o, at: (o.box(add(at, (0, 0.8, 0)), (2.2, 1.6, 1.8), (0.4, 0.38, 0.36)),
                           o.box(add(at, (0, 2.5, 0)), (0.3, 5.0, 0.3), TRUNK)),
    "Paris": lambda o, at: (o.box(add(at, (0, 2.0, 0)), (0.15, 4.0, 0.15), (0.1, 0.1, 0.1)),
                            o.box(add(at, (0, 4.1, 0)), (0.5, 0.4, 0.5), (1.0, 0.9, 0.5))),
    "Summer": lambda o, at: tree(o, at, (0.3, 0.7, 0.2)),
    "Trainyard": lambda o, at: o.box(add(at, (0, 0.75, 0)), (1.5, 1.5, 1.5), (0.55, 0.4, 0.2)),
}
PROP_STEP = 16.0  # metres between props on each side


def ground_mesh(middle_path, colour, world):
    """The ground under a piece: a strip along its middle rail in the world's
    colour, with the world's props beside it (built by the game at load)."""
    props = Shapes()
    if world in WORLD_PROPS:
        WORLD_PROPS[world](props, (0, 0, 0))
    return {"$class": "GroundMesh", "m_path": middle_path, "m_color": colour_of(colour),
            "m_props": props.shapes}


# ---- objects --------------------------------------------------------------

GOLD = (1.0, 0.82, 0.1)
RED, WHITE, BLUE, GREY = (0.85, 0.1, 0.1), (0.95, 0.95, 0.95), (0.2, 0.45, 0.9), (0.5, 0.5, 0.52)


def coin(obj, at=(0, 0.8, 0)):
    obj.cylinder(at, 0.45, 0.1, "z", GOLD)


def sack(colour):
    def make(obj):
        obj.box((0, 0.45, 0), (0.9, 0.9, 0.7), colour)
        obj.box((0, 1.0, 0), (0.35, 0.25, 0.35), GOLD)
    return make


def barrier(height, bar):
    def make(obj):
        for x in (-1.4, 1.4):
            obj.box((x, height / 2, 0), (0.15, height, 0.15), GREY)
        for i, colour in enumerate((RED, WHITE, RED, WHITE, RED)):
            obj.box((-1.2 + i * 0.6, height - bar / 2, 0), (0.6, bar, 0.1), colour)
    return make


def trolley(body, wheels=(0.15, 0.15, 0.15), board=None):
    def make(obj):
        if board:
            obj.box((0, 0.1, 0), (1.0, 0.08, 2.6), board)
        obj.box((0, 0.75, 0), (1.2, 0.7, 1.8), body)
        for x in (-0.65, 0.65):
            for z in (-0.6, 0.6):
                obj.cylinder((x, 0.3, z), 0.28, 0.12, "x", wheels)
    return make


def token(colour, mark=WHITE):
    def make(obj):
        obj.cylinder((0, 1.0, 0), 0.5, 0.12, "z", colour)
        obj.box((0, 1.0, -0.08), (0.4, 0.4, 0.04), mark)
    return make


def powerup(colour, shape):
    def make(obj):
        obj.box((0, 0.1, 0), (0.9, 0.2, 0.9), (0.3, 0.3, 0.3))
        if shape == "dome":
            obj.cylinder((0, 0.9, 0), 0.45, 0.5, "y", colour)
            obj.box((0, 0.6, 0.4), (0.9, 0.1, 0.3), colour)
        elif shape == "horseshoe":
            for x in (-0.35, 0.35):
                obj.box((x, 1.0, 0), (0.2, 0.8, 0.2), colour)
                obj.box((x, 0.55, 0), (0.2, 0.15, 0.21), WHITE)
            obj.box((0, 1.4, 0), (0.9, 0.2, 0.2), colour)
        elif shape == "rocket":
            obj.cylinder((0, 1.0, 0), 0.25, 1.2, "y", colour)
            obj.box((0, 1.7, 0), (0.25, 0.25, 0.25), WHITE)
        elif shape == "bottle":
            obj.cylinder((0, 0.9, 0), 0.3, 0.8, "y", colour)
            obj.cylinder((0, 1.45, 0), 0.1, 0.3, "y", colour)
        elif shape == "wheels":
            for x in (-0.3, 0.3):
                obj.cylinder((x, 1.0, 0), 0.4, 0.15, "x", colour)
        else:  # box
            obj.box((0, 1.0, 0), (0.8, 0.8, 0.8), colour)
            obj.box((0, 1.0, -0.41), (0.3, 0.5, 0.02), WHITE)
    return make


def train(obj):
    obj.box((0, 1.6, 0), (2.4, 2.8, 9.0), (0.2, 0.35, 0.7))
    obj.box((0, 3.1, 3.0), (1.0, 0.6, 1.0), (0.1, 0.1, 0.1))
    obj.box((0, 2.0, -4.52), (1.8, 1.0, 0.05), (0.9, 0.9, 0.6))
    for z in (-3.0, 0.0, 3.0):
        for x in (-1.0, 1.0):
            obj.cylinder((x, 0.4, z), 0.4, 0.2, "x", (0.1, 0.1, 0.1))


def banner(obj):
    for x in (-6.0, 6.0):
        obj.box((x, 2.5, 0), (0.3, 5.0, 0.3), GREY)
    obj.box((0, 4.6, 0), (12.0, 1.2, 0.1), (0.95, 0.5, 0.1))
    for i in range(12):
        obj.box((-5.5 + i, 4.0, -0.06), (0.5, 0.5, 0.02), WHITE if i % 2 else (0.1, 0.1, 0.1))


OBJECTS = {
    "coin": coin,
    "coin_x2": lambda o: (coin(o, (0, 0.8, 0.3)), coin(o, (0, 0.8, -0.3))),
    "gold_sack": sack((0.55, 0.38, 0.2)),
    "gold_sack_ice": sack((0.7, 0.85, 0.95)),
    "barrier_low": barrier(0.7, 0.3),
    "barrier": barrier(1.4, 0.4),
    "barrier_high": barrier(2.6, 0.5),
    "blockade": lambda o: (o.box((0, 1.5, 0), (3.0, 3.0, 1.0), (0.55, 0.35, 0.15)),
                           o.box((0, 1.5, -0.51), (2.4, 0.3, 0.02), RED)),
    "puddle": lambda o: o.box((0, 0.02, 0), (2.4, 0.04, 3.0), (0.15, 0.3, 0.6), skip=("-y",)),
    "wall": lambda o: o.box((0, 3.0, 0), (8.0, 6.0, 1.0), (0.45, 0.42, 0.4)),
    "icicle": lambda o: (o.cylinder((0, 3.5, 0), 0.3, 2.0, "y", (0.75, 0.9, 1.0)),
                         o.cylinder((0, 2.2, 0), 0.12, 0.8, "y", (0.85, 0.95, 1.0))),
    "train": train,
    "start_banner": banner,
    "tutorial": lambda o: (o.box((0, 1.0, 0), (0.15, 2.0, 0.15), GREY),
                           o.box((0, 2.2, 0), (1.6, 1.0, 0.1), (0.2, 0.6, 0.3))),
    "tutorial_helmet": powerup((0.9, 0.7, 0.1), "dome"),
    "elcroco": trolley((0.2, 0.6, 0.2)),
    "elcroco_surf": trolley((0.2, 0.6, 0.2), board=(0.95, 0.8, 0.3)),
    "doncroco": trolley((0.1, 0.4, 0.1), wheels=GOLD),
    "doncroco_surf": trolley((0.1, 0.4, 0.1), wheels=GOLD, board=(0.95, 0.8, 0.3)),
    "scylla": trolley((0.5, 0.1, 0.6)),
    "scylla_surf": trolley((0.5, 0.1, 0.6), board=(0.3, 0.8, 0.9)),
    "rocket": powerup(RED, "rocket"),
    "helmet": powerup((0.9, 0.7, 0.1), "dome"),
    "magnet": powerup(RED, "horseshoe"),
    "troll_juice": powerup((0.3, 0.8, 0.2), "bottle"),
    "jump_wheels": powerup((0.2, 0.2, 0.2), "wheels"),
    "mystery_box": powerup((0.6, 0.2, 0.8), "box"),
    "token_kib": token((0.9, 0.3, 0.3)),
    "token_kub": token((0.3, 0.6, 0.9)),
    "token_kab": token((0.3, 0.8, 0.3)),
    "token_car1": token((0.95, 0.6, 0.1), (0.2, 0.2, 0.2)),
    "token_car2": token((0.7, 0.7, 0.75), (0.2, 0.2, 0.2)),
    "token_car3": token((0.5, 0.3, 0.1), (0.2, 0.2, 0.2)),
    "wheel_token": token((0.2, 0.2, 0.2), GOLD),
    "witch_token": token((0.4, 0.1, 0.5), (0.3, 0.9, 0.3)),
    "signpost": lambda o: (o.box((0, -1.0, 0), (0.15, 2.0, 0.15), (0.45, 0.3, 0.18)),
                           o.box((0, 0.2, 0), (1.8, 0.6, 0.1), WHITE)),
}

# ---- the trolley ----------------------------------------------------------

PART_COLOURS = {
    "default1": (0.7, 0.45, 0.2), "golden": GOLD, "surfboard": (0.95, 0.8, 0.3),
    "metal": (0.6, 0.62, 0.66), "flames": (0.9, 0.3, 0.05), "grass": (0.3, 0.7, 0.2),
    "carpet": (0.7, 0.1, 0.3), "trollrari": (0.9, 0.05, 0.05), "rock": (0.45, 0.42, 0.4),
    "ingot": (0.95, 0.75, 0.2), "ufo": (0.6, 0.8, 0.85), "scylla": (0.5, 0.1, 0.6),
    "default": (0.25, 0.25, 0.25), "gocart": (0.1, 0.1, 0.1), "spiked": (0.5, 0.5, 0.5),
    "flintstone": (0.6, 0.55, 0.5), "calplates": (0.9, 0.9, 0.2), "propeller": (0.4, 0.6, 0.9),
    "skull": (0.95, 0.95, 0.9), "fish": (0.3, 0.6, 0.8), "goldenchain": GOLD,
    "ram": (0.5, 0.35, 0.2), "pirateflag": (0.1, 0.1, 0.1),
}


def trolley_part(name):
    kind, _, look = name.partition("_")
    colour = PART_COLOURS.get(look, (0.6, 0.6, 0.6))
    obj = Shapes()
    if kind == "body":
        obj.box((0, 0.75, 0), (1.2, 0.6, 1.7), colour)
        obj.box((0, 1.1, 0.75), (1.2, 0.15, 0.2), colour)
    elif kind == "wheel":
        for x in (-0.65, 0.65):
            for z in (-0.55, 0.55):
                obj.cylinder((x, 0.3, z), 0.28, 0.12, "x", colour)
    elif kind == "rear":
        obj.box((0, 0.8, 0.95), (0.9, 0.4, 0.2), colour)
    elif kind == "accessory":
        obj.box((0, 0.55, -1.0), (1.0, 0.25, 0.3), colour)
        if look == "pirateflag":
            obj.box((0.5, 1.6, 0.7), (0.05, 1.6, 0.05), GREY)
            obj.box((0.5, 2.2, 0.45), (0.02, 0.5, 0.5), colour)
    else:  # the frame: handles at the back and the engine beneath
        for x in (-0.45, 0.45):
            obj.box((x, 1.3, 0.85), (0.08, 0.6, 0.08), GREY)
        obj.box((0, 1.6, 0.85), (1.0, 0.08, 0.08), GREY)
        obj.box((0, 0.4, 0), (0.9, 0.2, 1.5), (0.2, 0.2, 0.22))
    return obj


def dress_trolley(out, write_json):
    """Gives every part object of the player's trolley a renderer of its model."""
    path = os.path.join(out, "Trolley", "PlayerTrolley.json")
    with open(path) as f:
        doc = json.load(f)
    root = doc["$objects"][0]

    def ids(o):
        yield o.get("id", 0)
        for c in o.get("components", []):
            yield c.get("id", 0)
        for child in o.get("children", []):
            yield from ids(child)

    def strip(o):
        o["components"] = [c for c in o.get("components", [])
                           if c.get("$class") not in ("MeshFilter", "MeshRenderer")]
        if not o["components"]:
            del o["components"]
        for child in o.get("children", []):
            strip(child)

    strip(root)
    next_id = max(ids(root)) + 1
    made = []
    for part in root.get("children", []):
        name = part["name"]
        made.append(name)
        part["components"] = part.get("components", []) + [
            {"$class": "MeshFilter", "id": next_id, "m_Mesh": f"Art/Models/Trolley/{name}"},
            {"$class": "MeshRenderer", "id": next_id + 1, "m_Materials": [MATERIAL]},
        ]
        next_id += 2
    write_json(path, doc)
    return made


# ---- the riding characters ------------------------------------------------

# Clothes, skin and hat colours of each character (by enumeration key).
CHARACTER_COLOURS = {
    "pelk": ((0.2, 0.4, 0.8), (0.95, 0.8, 0.65), (0.8, 0.1, 0.1)),
    "agent_pelk": ((0.1, 0.1, 0.1), (0.95, 0.8, 0.65), (0.1, 0.1, 0.1)),
    "aloha": ((0.95, 0.5, 0.6), (0.8, 0.6, 0.45), (0.2, 0.7, 0.3)),
    "capitan": ((0.1, 0.2, 0.5), (0.95, 0.8, 0.65), (0.95, 0.95, 0.95)),
    "indy_pelk": ((0.6, 0.45, 0.25), (0.95, 0.8, 0.65), (0.45, 0.3, 0.15)),
    "nalu": ((0.2, 0.7, 0.8), (0.7, 0.5, 0.35), (0.95, 0.85, 0.2)),
    "new_char": ((0.5, 0.5, 0.5), (0.95, 0.8, 0.65), (0.5, 0.5, 0.5)),
    "ninja": ((0.15, 0.15, 0.2), (0.95, 0.8, 0.65), (0.8, 0.1, 0.1)),
    "pelkline": ((0.9, 0.3, 0.7), (0.95, 0.8, 0.65), (0.95, 0.8, 0.2)),
    "snoop": ((0.3, 0.2, 0.5), (0.55, 0.4, 0.3), (0.2, 0.6, 0.2)),
    "trollmacher": ((0.85, 0.05, 0.05), (0.95, 0.8, 0.65), (0.95, 0.95, 0.95)),
    "viking": ((0.5, 0.35, 0.2), (0.95, 0.8, 0.65), (0.7, 0.7, 0.75)),
}


def figure_part(key, part):
    clothes, skin, hat = CHARACTER_COLOURS.get(key, (icon_colour(key), (0.9, 0.75, 0.6),
                                                     icon_colour(key + "hat")))
    obj = Shapes()
    if part == "body":
        obj.box((0, 1.45, 0), (0.55, 0.7, 0.35), clothes)
        obj.box((0, 1.05, -0.15), (0.5, 0.2, 0.6), clothes)  # sitting legs
    elif part == "head":
        obj.box((0, 2.05, 0), (0.4, 0.4, 0.4), skin)
        obj.box((0, 2.3, 0), (0.46, 0.12, 0.46), hat)
    else:
        x = -0.36 if part == "arm_left" else 0.36
        obj.box((x, 1.5, -0.15), (0.14, 0.14, 0.55), clothes)
        obj.box((x, 1.5, -0.47), (0.15, 0.15, 0.12), skin)
    return obj


def characters(out):
    """The figure parts each character template names."""
    folder = os.path.join(out, "GameCharacters")
    made = []
    for file in sorted(os.listdir(folder)):
        if not (file.startswith("char_") and file.endswith(".json")):
            continue
        with open(os.path.join(folder, file)) as f:
            root = json.load(f)["$objects"][0]
        key = file[len("char_"):-len(".json")]
        for child in root.get("children", []):
            for c in child.get("components", []):
                if c.get("$class") == "MeshFilter":
                    made.append((c["m_Mesh"], key, child["name"]))
    return made


# ---- the UI atlas ---------------------------------------------------------

def png_bytes(width, height, pixels):
    """RGBA pixels (rows top first) as a PNG file."""
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = bytearray(width * height * 4)

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            self.px[i:i + 4] = bytes(c)

    def shape(self, x0, y0, w, h, fill, inside):
        for y in range(h):
            for x in range(w):
                if inside((x + 0.5) / w, (y + 0.5) / h):
                    self.put(x0 + x, y0 + y, fill)


def rgba(c, a=255):
    return (round(c[0] * 255), round(c[1] * 255), round(c[2] * 255), a)


def rounded(radius):
    def inside(u, v):
        dx = max(radius - u, 0, u - (1 - radius))
        dy = max(radius - v, 0, v - (1 - radius))
        return dx * dx + dy * dy <= radius * radius
    return inside


def disc(u, v):
    return (u - 0.5) ** 2 + (v - 0.5) ** 2 <= 0.25


def square(u, v):
    return 0.08 <= u <= 0.92 and 0.08 <= v <= 0.92


def diamond(u, v):
    return abs(u - 0.5) + abs(v - 0.5) <= 0.48


def icon_colour(name):
    digest = hashlib.md5(name.encode()).digest()
    return (0.25 + digest[0] / 400, 0.25 + digest[1] / 400, 0.25 + digest[2] / 400)


def store_sprite_ids(out):
    ids = set()

    def walk(v):
        if isinstance(v, dict):
            for k, x in v.items():
                if k.lower() == "spriteid" and isinstance(x, str) and x:
                    ids.add(x)
                walk(x)
        elif isinstance(v, list):
            for x in v:
                walk(x)

    folder = os.path.join(out, "PreCache")
    for root, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            if name.endswith(".json"):
                with open(os.path.join(root, name)) as f:
                    walk(json.load(f))
    return sorted(ids)


# The ladder's prize kinds by the back end's item-type id; a step of another id asks for its
# decimal ("Icon_32771").
LADDER_PRIZES = {32768: "Coin", 32769: "McTrollT1", 32770: "Trollcopter", 327710: "Rocket",
                 32772: "SuperRocket", 32773: "Helmet", 32774: "Battery"}


def ladder_sprite_names(out):
    """The prize sprite of every step of the shipped video ladder."""
    path = os.path.join(out, "PreCached_Waterfall.json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        ids = json.load(f).get("ItemTypeId") or []
    return sorted({"Icon_" + LADDER_PRIZES.get(i, str(i)) for i in ids})


def scene_sprite_names():
    """Every sprite name the shipped scenes give their widgets."""
    names = set()

    def walk(v):
        if isinstance(v, dict):
            for k, x in v.items():
                if k == "m_SpriteName" and isinstance(x, str) and x:
                    names.add(x)
                walk(x)
        elif isinstance(v, list):
            for x in v:
                walk(x)

    folder = os.path.join(HERE, "..", "content", "Scenes")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json"):
            with open(os.path.join(folder, name)) as f:
                walk(json.load(f))
    return sorted(names)


def ui_atlas(out, write_json):
    size, cell = 1024, 48
    canvas = Canvas(size, size)
    sprites = []
    # Big pieces first, in their own rows: (name, w, h, draw, border)
    panel_fill, edge = (0.16, 0.2, 0.3), (0.85, 0.85, 0.9)

    def framed(fill, border_colour, radius):
        def draw(x0, y0, w, h):
            canvas.shape(x0, y0, w, h, rgba(border_colour), rounded(radius))
            canvas.shape(x0 + 4, y0 + 4, w - 8, h - 8, rgba(fill), rounded(radius))
        return draw

    def battery(x0, y0, w, h):
        canvas.shape(x0, y0, w - 6, h, rgba((0.9, 0.9, 0.9)), rounded(0.15))
        canvas.shape(x0 + 3, y0 + 3, w - 12, h - 6, rgba((0.1, 0.1, 0.1)), square_full)
        canvas.shape(x0 + w - 6, y0 + h // 3, 6, h // 3, rgba((0.9, 0.9, 0.9)), square_full)

    def coin_icon(x0, y0, w, h):
        canvas.shape(x0, y0, w, h, rgba((0.75, 0.55, 0.05)), disc)
        canvas.shape(x0 + 5, y0 + 5, w - 10, h - 10, rgba(GOLD), disc)

    def metres_icon(x0, y0, w, h):
        canvas.shape(x0, y0, w, h, rgba((0.2, 0.6, 0.3)), rounded(0.3))
        for i in range(4):  # a ruler's ticks
            canvas.shape(x0 + 8 + i * 9, y0 + 8, 3, 16 if i % 2 else 26, (255, 255, 255, 255), square_full)

    fixed = [
        ("white", 8, 8, lambda x, y, w, h: canvas.shape(x, y, w, h, (255, 255, 255, 255), square_full), (0, 0, 0, 0)),
        ("popup_background", 96, 96, framed(panel_fill, edge, 0.2), (24, 24, 24, 24)),
        ("panel", 64, 64, framed((0.1, 0.12, 0.18), (0.4, 0.45, 0.6), 0.15), (16, 16, 16, 16)),
        ("button", 96, 48, framed((0.95, 0.6, 0.1), (0.6, 0.3, 0.05), 0.3), (16, 16, 16, 16)),
        ("button_blue", 96, 48, framed((0.2, 0.5, 0.9), (0.1, 0.25, 0.5), 0.3), (16, 16, 16, 16)),
        ("hud_battery", 64, 32, battery, (0, 0, 0, 0)),
        ("hud_battery_fill", 48, 20, lambda x, y, w, h: canvas.shape(x, y, w, h, rgba((0.3, 0.9, 0.3)), square_full), (0, 0, 0, 0)),
        ("hud_coin", 48, 48, coin_icon, (0, 0, 0, 0)),
        ("hud_metres", 48, 48, metres_icon, (0, 0, 0, 0)),
        # The shop's panels, rows and markers.
        ("shop_background", 96, 96, framed((0.12, 0.16, 0.26), (0.5, 0.55, 0.7), 0.1), (24, 24, 24, 24)),
        ("header", 96, 40, framed((0.3, 0.2, 0.5), (0.15, 0.1, 0.3), 0.2), (12, 12, 12, 12)),
        ("frame", 64, 64, framed((0.08, 0.08, 0.1), (0.9, 0.8, 0.3), 0.1), (12, 12, 12, 12)),
        ("preview", 64, 64, framed((0.2, 0.25, 0.35), (0.3, 0.35, 0.45), 0.1), (12, 12, 12, 12)),
        ("row", 96, 40, framed((0.22, 0.26, 0.36), (0.35, 0.4, 0.5), 0.2), (12, 12, 12, 12)),
        ("row_selected", 96, 40, framed((0.35, 0.45, 0.7), (0.9, 0.9, 1.0), 0.2), (12, 12, 12, 12)),
        ("button_buy", 96, 48, framed((0.2, 0.75, 0.3), (0.1, 0.4, 0.15), 0.3), (16, 16, 16, 16)),
        ("all_characters", 48, 48, framed((0.6, 0.3, 0.6), (0.3, 0.15, 0.3), 0.4), (0, 0, 0, 0)),
        ("alert", 24, 24, lambda x, y, w, h: canvas.shape(x, y, w, h, rgba((0.9, 0.15, 0.1)), disc), (0, 0, 0, 0)),
        ("loading", 32, 32, lambda x, y, w, h: canvas.shape(x, y, w, h, rgba((0.8, 0.8, 0.85)), disc), (0, 0, 0, 0)),
        ("coin", 32, 32, coin_icon, (0, 0, 0, 0)),
    ]
    x, y, row = 0, 0, 0

    def place(w, h):
        nonlocal x, y, row
        if x + w > size:
            x, y, row = 0, y + row + 2, 0
        at = (x, y)
        x, row = x + w + 2, max(row, h)
        if y + h > size:
            sys.exit("make_art: the UI atlas is full")
        return at

    for name, w, h, draw, border in fixed:
        px, py = place(w, h)
        draw(px, py, w, h)
        sprites.append((name, px, py, w, h, border))
    # Whatever else the scenes name: a plain framed tile in a colour of its own.
    named = {n for n, *_ in fixed}
    store_names = {"Icon_" + i for i in store_sprite_ids(out)}
    ladder = [n for n in ladder_sprite_names(out) if n not in store_names and n not in named]
    named |= set(ladder)
    for name in scene_sprite_names():
        if name in named:
            continue
        px, py = place(32, 32)
        framed(icon_colour(name), (0.9, 0.9, 0.9), 0.2)(px, py, 32, 32)
        sprites.append((name, px, py, 32, 32, (8, 8, 8, 8)))
    for sprite_id in store_sprite_ids(out):
        name = "Icon_" + sprite_id
        shape = square if sprite_id.startswith("World_") else diamond if sprite_id.startswith(
            "Trolley") else disc
        px, py = place(cell, cell)
        canvas.shape(px, py, cell, cell, rgba(icon_colour(sprite_id)), shape)
        canvas.shape(px + 16, py + 16, cell - 32, cell - 32, (255, 255, 255, 230), disc)
        sprites.append((name, px, py, cell, cell, (0, 0, 0, 0)))
    # The ladder's prizes that no store item paints, as coins and icons of their own.
    for name in ladder:
        px, py = place(cell, cell)
        prize = name[len("Icon_"):]
        if prize == "Coin":
            coin_icon(px, py, cell, cell)
        else:
            canvas.shape(px, py, cell, cell, rgba(icon_colour(prize)), disc)
            canvas.shape(px + 16, py + 16, cell - 32, cell - 32, (255, 255, 255, 230), disc)
        sprites.append((name, px, py, cell, cell, (0, 0, 0, 0)))

    os.makedirs(os.path.join(out, "Atlases"), exist_ok=True)
    with open(os.path.join(out, "Atlases", "UI_pixels.png"), "wb") as f:
        f.write(png_bytes(size, size, canvas.px))
    write_json(os.path.join(out, "Atlases", "UI.json"), {
        "$class": "SpriteAtlas",
        "m_Texture": "Atlases/UI_pixels",
        "m_Sprites": [{"m_Name": n, "m_Rect": [px, py, w, h], "m_Border": list(b)}
                      for n, px, py, w, h, b in sprites],
    })
    return len(sprites)


def square_full(u, v):
    return True


# ---- writing --------------------------------------------------------------

def credits_logo(out):
    """The credits' picture: a gold coin above a rail on a dark ground, 128 by 64."""
    canvas = Canvas(128, 64)
    canvas.shape(0, 0, 128, 64, rgba((0.12, 0.1, 0.16)), rounded(0.2))
    canvas.shape(44, 4, 40, 40, rgba((0.95, 0.78, 0.15)), disc)
    canvas.shape(54, 14, 20, 20, rgba((0.8, 0.6, 0.1)), disc)
    canvas.shape(8, 50, 112, 4, rgba((0.6, 0.6, 0.65)), square_full)
    canvas.shape(8, 58, 112, 4, rgba((0.6, 0.6, 0.65)), square_full)
    os.makedirs(os.path.join(out, "Art", "Credits"), exist_ok=True)
    with open(os.path.join(out, "Art", "Credits", "pelk_logo.png"), "wb") as f:
        f.write(png_bytes(canvas.w, canvas.h, canvas.px))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=DEFAULT_OUT)
    out = os.path.abspath(parser.parse_args().out)
    count = 0

    def write_json(file, doc):
        nonlocal count
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "w", newline="\n") as f:
            json.dump(doc, f, indent=1, ensure_ascii=False)
            f.write("\n")
        count += 1

    def write_model(path, shapes):
        file = os.path.join(out, *path.split("/"))
        for ext in (".obj", ".mtl"):  # the model files earlier runs wrote in its place
            if os.path.exists(file + ext):
                os.remove(file + ext)
        write_json(file + ".json", shapes.document())

    write_json(os.path.join(out, *MATERIAL.split("/")) + ".json",
               {"$class": "Material", "m_Color": [1, 1, 1, 1], "m_Shader": "VertexColor"})

    # Track pieces: rails by piece name (one geometry per name), ground per world.
    tracks = os.path.join(out, "Levels", "Tracks")
    rails_of, paths_of, grounds = {}, {}, []
    for world in sorted(os.listdir(tracks)):
        for file in sorted(os.listdir(os.path.join(tracks, world))):
            with open(os.path.join(tracks, world, file)) as f:
                track = json.load(f)
            rails = []
            for p in track["m_paths"]:
                with open(os.path.join(out, *p.split("/")) + ".json") as f:
                    rails.append(json.load(f)["m_curves"])
            name = track["m_name"]
            if rails_of.setdefault(name, rails) != rails:
                sys.exit(f"make_art: track pieces named {name!r} differ between worlds")
            paths_of.setdefault(name, track["m_paths"])
            grounds.append((world, name))
    for world, name in grounds:
        # The middle rail of the piece's first world: the rails share its paths.
        paths = paths_of[name]
        middle = paths[len(paths) // 2] if paths else ""
        colour = WORLD_GROUND.get(world, (0.5, 0.5, 0.5))
        for ext in (".obj", ".mtl"):  # the models earlier runs wrote in their place
            old = os.path.join(out, "Art", "Ground", world, name + ext)
            if os.path.exists(old):
                os.remove(old)
        write_json(os.path.join(out, "Art", "Ground", world, name + ".json"),
                   ground_mesh(middle, colour, world))
    for name, paths in sorted(paths_of.items()):
        write_json(os.path.join(out, "Art", "Rails", name + ".json"),
                   {"$class": "RailMesh", "m_paths": paths})

    # Track objects: a model and its template per definition.
    with open(os.path.join(out, "Levels", "ObjectDefs.json")) as f:
        defs = [p.rsplit("/", 1)[1] for p in json.load(f)["p_PelkObjectDefs"]]
    missing = [d for d in defs if d not in OBJECTS]
    if missing:
        sys.exit(f"make_art: no model for {', '.join(missing)}")
    for name in sorted(OBJECTS):
        obj = Shapes()
        OBJECTS[name](obj)
        write_model(f"Art/Models/{name}", obj)
        write_json(os.path.join(out, "Art", "Objects", name + ".json"), {"$objects": [{
            "name": name, "id": 1, "components": [
                {"$class": "MeshFilter", "id": 2, "m_Mesh": f"Art/Models/{name}"},
                {"$class": "MeshRenderer", "id": 3, "m_Materials": [MATERIAL]}]}]})

    for part in dress_trolley(out, write_json):
        write_model(f"Art/Models/Trolley/{part}", trolley_part(part))

    for mesh, key, part in characters(out):
        write_model(mesh, figure_part(key, part))

    sprites = ui_atlas(out, write_json)
    credits_logo(out)
    count += 1
    print(f"make_art: wrote {count} files, {len(rails_of)} rail models, {sprites} UI sprites")


if __name__ == "__main__":
    main()
