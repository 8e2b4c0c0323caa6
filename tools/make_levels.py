#!/usr/bin/env python3
"""Builds the shipped level data from a compact description (levels.json):
straights, curves, slopes and forks in; rails, track pieces, their models,
the object definitions and the scene group out, under content/Resources/Levels.

    tools/make_levels.py [--description tools/levels.json] [--out content/Resources]

Travel runs along local -z. Every piece starts its lanes at (x, 0, 0) for
each lane x, and its exits carry the same lanes on, so any piece follows any
other. Names become file names and may hold only letters, digits and "_".
"""

import argparse
import json
import math
import os
import re
import shutil
import sys

NAME = re.compile(r"^[A-Za-z0-9_]+$")
ROOT = "Levels"


def checked(name):
    if not NAME.match(name):
        sys.exit(f"make_levels: bad name {name!r}: use letters, digits and _ only")
    return name


def rnd(v):
    return [round(c, 5) + 0.0 for c in v]


class Writer:
    def __init__(self, out):
        self.out = out
        self.count = 0

    def write(self, path, doc):
        file = os.path.join(self.out, *path.split("/")) + ".json"
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        self.count += 1
        return path


def yaw(degrees):
    h = math.radians(degrees) / 2
    return [0.0, round(math.sin(h), 7), 0.0, round(math.cos(h), 7)]


def straight_curve(a, b):
    return {"p_p0": rnd(a), "p_p1": rnd(a), "p_p2": rnd(b), "p_p3": rnd(b)}


def arc_curves(x, angle, radius):
    """Bezier arcs of lane x for a turn by angle degrees (positive: right)."""
    right = angle > 0
    total = math.radians(abs(angle))
    centre = radius if right else -radius
    r = radius - x if right else radius + x
    side = -1 if right else 1

    def point(phi):
        return [centre + side * r * math.cos(phi), 0.0, -r * math.sin(phi)]

    def heading(phi):
        return [-side * math.sin(phi), 0.0, -math.cos(phi)]

    n = max(1, math.ceil(abs(angle) / 45))
    step = total / n
    k = 4 / 3 * math.tan(step / 4) * r
    curves = []
    for i in range(n):
        a, b = point(step * i), point(step * (i + 1))
        ta, tb = heading(step * i), heading(step * (i + 1))
        p1 = [a[j] + k * ta[j] for j in range(3)]
        p2 = [b[j] - k * tb[j] for j in range(3)]
        curves.append({"p_p0": rnd(a), "p_p1": rnd(p1), "p_p2": rnd(p2), "p_p3": rnd(b)})
    exit_pos = [centre + side * radius * math.cos(total), 0.0, -radius * math.sin(total)]
    return curves, {"m_position": rnd(exit_pos), "m_rotation": yaw(-angle)}


def piece_geometry(shape, lanes):
    """The curves of each rail (None for an empty lane) and the exits."""
    kind = shape["kind"]
    if kind == "straight":
        length = shape["length"]
        rails = [[straight_curve([x, 0, 0], [x, 0, -length])] for x in lanes]
        return rails, [{"m_position": [0, 0, -length], "m_rotation": yaw(0)}]
    if kind == "slope":
        length, rise = shape["length"], shape["rise"]
        rails = [[{"p_p0": [x, 0, 0], "p_p1": rnd([x, 0, -length / 3]),
                   "p_p2": rnd([x, rise, -2 * length / 3]), "p_p3": [x, rise, -length]}]
                 for x in lanes]
        return rails, [{"m_position": [0, rise, -length], "m_rotation": yaw(0)}]
    if kind == "curve":
        rails, exits = [], None
        for x in lanes:
            curves, exits = arc_curves(x, shape["angle"], shape["radius"])
            rails.append(curves)
        return rails, [exits]
    if kind == "fork":
        # Lanes run on to exit 0; a second set beside them, reached by a lane
        # switch, leads to exit 1.
        length, branch = shape["length"], shape["branch"]
        rails = [[straight_curve([x, 0, 0], [x, 0, -length])] for x in lanes]
        rails += [[straight_curve([branch + x, 0, -10], [branch + x, 0, -length])] for x in lanes]
        return rails, [{"m_position": [0, 0, -length], "m_rotation": yaw(0)},
                       {"m_position": [branch, 0, -length], "m_rotation": yaw(0)}]
    sys.exit(f"make_levels: unknown piece kind {kind!r}")


# Sprite trees by the straights, a spinning sign and a rolling rock: decoration
# that faces the camera or moves with the cart.
def scenery(kind):
    if kind != "straight":
        return []
    tree = lambda x, z: {"name": "tree", "position": [x, 0, z],
                         "components": [{"$class": "Billboard"}],
                         "children": [{"name": "trunk", "components": [
                                          {"$class": "SpriteRenderer", "m_SortingOrder": 0}]},
                                      {"name": "crown", "position": [0, 2, 0], "components": [
                                          {"$class": "SpriteRenderer", "m_SortingOrder": 1}]}]}
    return [tree(-8, -15), tree(8, -45),
            {"name": "sign", "position": [7, 0, -30], "components": [{"$class": "SignSpinner"}]},
            {"name": "rock", "position": [-7, 1, -40], "components": [{"$class": "RockRoller"}]}]


# The skies of the environment settings: the standard one by name, the surf one otherwise.
SKIES = {"sky": "Scenery/skybox", "jungle": "Scenery/skybox", "ice": "Scenery/skybox",
         "surf": "Scenery/surf_sky"}

# Camera-facing sprites of track object definitions.
BILLBOARDS = {"coin": [{"m_name": "coin", "m_AnimTemplate": "Scenery/CoinSprite", "m_Scale": 1}]}


def model(name, shape):
    root = {"name": name}
    if scenery(shape["kind"]):
        root["children"] = scenery(shape["kind"])
    if shape["kind"] == "fork":
        length, branch = shape["length"], shape["branch"]
        sign = [{"$class": "MeshRenderer"}]
        root["children"] = [
            {"name": "signpost0", "position": [3, 2, -5], "components": sign},
            {"name": "signpost1", "position": [branch - 3, 2, -5], "components": sign},
            {"name": "wall", "tag": "ScyllaMarker", "position": [branch / 2, 0, -length]},
        ]
    return {"$objects": [root]}


class Builder:
    def __init__(self, desc, writer):
        self.desc = desc
        self.w = writer
        self.defs = self.object_defs()

    def object_defs(self):
        w = self.w
        coin = w.write(f"{ROOT}/Rules/coin", {"$class": "TrackObject", "m_name": "coin",
                                               "m_Gold": 1, "m_IncreasePitch": True,
                                               "m_EnemyEvent": "pickup"})
        hurt = w.write(f"{ROOT}/Rules/obstacle", {"$class": "TrackObject", "m_name": "obstacle",
                                                  "m_HurtsOnPickup": True,
                                                  "m_EnemyEvent": "destroy_enemy"})
        wall = w.write(f"{ROOT}/Rules/wall", {"$class": "TrackObject", "m_name": "wall",
                                              "m_HurtsOnPickup": True})
        kinds = {  # name: (height mask, rules, extra fields)
            "coin": (7 | 16, coin, {"m_CollisionRadius": 0.8}),
            "coin_x2": (7 | 16, coin, {}),
            "gold_sack": (7, coin, {"m_FlipOnEdges": True}),
            "barrier_low": (1, hurt, {}),
            "barrier": (3, hurt, {}),
            "barrier_high": (6, hurt, {"m_FlipOnEdges": True}),
            "blockade": (7, hurt, {}),
            "puddle": (1, None, {}),
            "train": (15, hurt, {"m_deathType": "train", "m_CollisionRadius": 1.5}),
            "wall": (15, wall, {"m_deathType": "wall"}),
            "start_banner": (0, None, {}),
        }
        defs = {}
        for name, (mask, rules, extra) in kinds.items():
            doc = {"$class": "PelkObjectDef", "m_name": name, "m_HeightMask": mask,
                   "p_PoolSize": 16}
            if rules:
                doc["m_ObjectRules"] = rules
            doc.update(extra)
            if name in BILLBOARDS:
                doc["m_BillboardSprites"] = BILLBOARDS[name]
            defs[name] = w.write(f"{ROOT}/Objects/{checked(name)}", doc)
        w.write(f"{ROOT}/ObjectDefs", {"$class": "ObjectDefGroup",
                                       "p_PelkObjectDefs": list(defs.values())})
        return defs

    def track(self, world, name, shape):
        w, lanes = self.w, self.desc["lanes"]
        base = f"{checked(world)}/{checked(name)}"
        rails, exits = piece_geometry(shape, lanes)
        paths = []
        for i, curves in enumerate(rails):
            paths.append(w.write(f"{ROOT}/Rails/{base}_{i}",
                                 {"$class": "TrackPath", "m_curves": curves}))
        doc = {"$class": "Track", "m_name": name, "m_modelString": name,
               "m_model": w.write(f"{ROOT}/Models/{base}", model(name, shape)),
               "m_enviromnet": f"{ROOT}/Env/{world}",
               "m_trainType": self.defs["train"], "m_barrierHigh": self.defs["barrier_high"],
               "m_barrierLow": self.defs["barrier_low"], "m_sack": self.defs["gold_sack"],
               "m_barrier": self.defs["barrier"], "m_blockade": self.defs["blockade"],
               "m_puddle": self.defs["puddle"], "m_exits": exits, "m_paths": paths}
        return w.write(f"{ROOT}/Tracks/{base}", doc)

    def deck(self, name):
        d = self.desc["decks"][name]
        objects = []
        for o in d["objects"]:
            entry = {"m_type": o[0], "m_at1": o[1], "m_at2": o[2], "m_trackIndex": o[3],
                     "m_side": o[4]}
            if len(o) > 5:
                entry["m_chance"] = o[5]
            if len(o) > 6:
                entry["Animation"], entry["Text"] = o[6], o[7]
            objects.append(entry)
        return {"m_pickA": d["pick"][0], "m_pickB": d["pick"][1], "m_deckObjects": objects}

    def world_tracks(self, world):
        return {name: self.track(world, name, shape)
                for name, shape in self.desc["pieces"].items()}

    def piece(self, track, weight=1, decks=("coins", "obstacles", "trains")):
        p = {"m_name": track, "m_weight": weight}
        if decks:
            p["m_tracks"] = self.deck(decks[0])
            p["m_decks"] = [self.deck(d) for d in decks[1:]]
        return p

    def sections(self, tracks, challenges):
        out = []
        for s in self.desc["sections"]:
            groups = []
            for g in s["groups"]:
                weights = g.get("weights", [1] * len(g["pieces"]))
                count = g.get("count", [0, 0])
                groups.append({"m_order": g["order"], "m_countMin": count[0],
                               "m_countMax": count[1],
                               "m_pieces": [self.piece(tracks[p], wt)
                                            for p, wt in zip(g["pieces"], weights)]})
            section = {"m_name": s["name"], "m_piecesGroup": groups}
            if "min" in s:
                section["m_challengeMin"] = challenges[s["min"]]
            out.append(section)
        return out

    def environment(self, world, sky):
        colours = {"sky": [0.75, 0.85, 1], "cave": [0.2, 0.15, 0.1], "surf": [0.6, 0.9, 1],
                   "jungle": [0.5, 0.8, 0.5], "ice": [0.9, 0.95, 1]}
        return self.w.write(f"{ROOT}/Env/{checked(world)}", {
            "$class": "EnvironmentSetting", "m_name": world, "m_fogColour": colours[sky],
            "m_fogStart": 0.1, "m_fogDistanceMult": 1, "m_ambientColour": [1, 1, 1],
            "m_sunColour": [1, 0.95, 0.8] if sky != "cave" else [0, 0, 0],
            "m_trolleyLightColour": [1, 0.9, 0.6] if sky == "cave" else [0, 0, 0],
            **({"m_skyModel": SKIES[sky]} if sky in SKIES else {})})

    def build(self):
        desc, w = self.desc, self.w
        challenges = {name: w.write(f"{ROOT}/Challenges/{checked(name)}",
                                    {"$class": "Challenge", "m_name": name, "m_challenge": v})
                      for name, v in desc["challenges"].items()}
        scenes, by_world = [], {}
        for scene_name, world, scene_type in desc["worlds"]:
            self.environment(scene_name, scene_type)
            tracks = by_world[scene_name] = self.world_tracks(scene_name)
            scenes.append({
                "m_name": scene_name, "m_startIndex": 1, "m_musicName": world,
                "m_num_sections": len(desc["sections"]),
                "m_sections": self.sections(tracks, challenges),
                "m_inTransition": [self.piece(tracks["in"], decks=("coins",))],
                "m_outTransition": [self.piece(tracks["fork"], decks=())],
                "m_sceneType": scene_type, "m_WorldType": world})
        home = by_world["Trainyard"]
        self.environment("Transition", "sky")
        transition = {name: self.track("Transition", name, shape)
                      for name, shape in desc["transitions"].items()}
        ordered = lambda pieces: {"m_order": "ordered", "m_pieces": pieces}
        scenes.append({
            "m_name": "Tutorial", "m_startIndex": 0, "m_musicName": "trainyard",
            "m_num_sections": 3, "m_WorldType": "trainyard",
            "m_sections": [
                {"m_name": "rails", "m_piecesGroup": [ordered([self.piece(home["straight"], decks=("tutorial",))])]},
                {"m_name": "jumps", "m_piecesGroup": [ordered([self.piece(home["straight"], decks=("tutorial",))])]},
                {"m_name": "helmet", "m_piecesGroup": [ordered([self.piece(home["straight"], decks=("helmet",))])]}],
            "m_inTransition": [self.piece(home["in"], decks=())],
            "m_outTransition": [self.piece(home["fork"], decks=())]})
        scenes.append({
            "m_name": "Transition", "m_startIndex": 0, "m_num_sections": 0,
            "m_WorldType": "transition",
            "m_sections": [
                {"m_name": "unused", "m_piecesGroup": [ordered([self.piece(transition["transition_straight"], decks=())])]},
                {"m_name": "pieces", "m_piecesGroup": [ordered([
                    self.piece(transition[n], decks=())
                    for n in ("transition_left", "transition_right", "transition_straight")])]}],
            "m_inTransition": [self.piece(transition["transition_straight"], decks=())],
            "m_outTransition": [self.piece(home["fork"], decks=())]})
        scenes.append({
            "m_name": "Pitstop", "m_startIndex": 0, "m_musicName": "pitstop",
            "m_num_sections": 1, "m_WorldType": "trainyard",
            "m_sections": [{"m_name": "rest", "m_piecesGroup": [ordered([self.piece(home["straight"], decks=("coins",))])]}],
            "m_inTransition": [self.piece(home["in"], decks=())],
            "m_outTransition": [self.piece(home["fork"], decks=())]})
        w.write(f"{ROOT}/SceneGroup", {"$class": "SceneGroup", "m_scenes": scenes,
                                       "m_maxPieces": 64, "m_maxSections": len(desc["sections"])})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--description", default=os.path.join(here, "levels.json"))
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "Resources"))
    args = parser.parse_args()
    with open(args.description) as f:
        desc = json.load(f)
    shutil.rmtree(os.path.join(args.out, ROOT), ignore_errors=True)
    writer = Writer(args.out)
    Builder(desc, writer).build()
    print(f"make_levels: wrote {writer.count} files under {os.path.join(args.out, ROOT)}")


if __name__ == "__main__":
    main()
