#!/usr/bin/env python3
"""Builds the shipped level data from a compact description (levels.json):
straights, curves, slopes and forks in; rails, track pieces, their models,
the object definitions with their pool sizes, the signpost materials and the
scene group out, under content/Resources/Levels.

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

# Enemy trolleys: the model carries the "EffectAnchor" where rams and ends
# show, and a rider sprite (the instance's child 1) is the part mirrored to
# face the player.
ENEMIES = [name for enemy in ("elcroco", "doncroco", "scylla") for name in (enemy, enemy + "_surf")]
ENEMY_RIDER = [{"m_name": "rider", "m_AnimTemplate": f"{ROOT}/Enemies/rider", "m_Scale": 1,
                "m_Offset": [0, 1.2, 0]}]


# The stand-in art that tools/make_art.py paints for pieces and objects.
ART_MATERIAL = "Art/Materials/Vertex"


def art(mesh, materials=(ART_MATERIAL,)):
    return [{"$class": "MeshFilter", "m_Mesh": mesh},
            {"$class": "MeshRenderer", "m_Materials": list(materials)}]


def model(name, shape, world):
    root = {"name": name, "children": [
        {"name": "rails", "components": art(f"Art/Rails/{name}")},
        {"name": "ground", "components": art(f"Art/Ground/{world}/{name}")},
    ] + scenery(shape["kind"])}
    if shape["kind"] == "fork":
        length, branch = shape["length"], shape["branch"]
        # The signposts' material is the world's, set by the game.
        sign = art("Art/Models/signpost", materials=())
        root["children"] += [
            {"name": "signpost0", "position": [3, 2, -5], "components": sign},
            {"name": "signpost1", "position": [branch - 3, 2, -5], "components": sign},
            {"name": "wall", "tag": "ScyllaMarker", "position": [branch / 2, 0, -length]},
        ]
    return {"$objects": [root]}


def shape_length(shape):
    """Rough length of a piece along its middle lane."""
    if shape["kind"] == "curve":
        return math.radians(abs(shape["angle"])) * shape["radius"]
    if shape["kind"] == "slope":
        return math.hypot(shape["length"], shape["rise"])
    return shape["length"]


# Instances of a definition one deck entry takes out at most.
LINE_LENGTH = {"GoldMedium": 8, "GoldLong": 12, "BlockadeMedium": 7}
# A run instances pieces up to this far ahead, and keeps one behind.
INSTANCE_RANGE = 500 + 20
POOL_STEP = 16


class Builder:
    def __init__(self, desc, writer):
        self.desc = desc
        self.w = writer
        self.pieces_made = []  # (decks, track defs) of every piece, for the pool sizes
        self.defs = {}
        self.shortest = min(shape_length(s) for s in self.all_shapes())

    def all_shapes(self):
        yield from self.desc["pieces"].values()
        yield from self.desc["transitions"].values()
        for world in self.desc["worlds"]:
            yield from world.get("pieces", {}).values()

    def rules(self):
        w = self.w
        rule = lambda name, **fields: w.write(f"{ROOT}/Rules/{checked(name)}",
                                              {"$class": "TrackObject", "m_name": name, **fields})
        r = {
            "coin": rule("coin", m_Gold=1, m_IncreasePitch=True, m_EnemyEvent="pickup"),
            "gold_sack": rule("gold_sack", m_Gold=3, m_IncreasePitch=True,
                              m_CollectEvent="remove_sprite"),
            "obstacle": rule("obstacle", m_HurtsOnPickup=True, m_EnemyEvent="destroy_enemy"),
            # The wall hit comes from the definition's death type; hurting rules
            # would add an ordinary hit before it.
            "wall": rule("wall"),
            "enemy": rule("enemy", m_HurtsOnPickup=True),
        }
        for name, pickup in POWERUP_RULES.items():
            r[name] = rule(name, m_IsPowerUp=True, m_PowerupType=pickup)
        return r

    def object_defs(self):
        """Every definition; pool sizes come later, from the decks that use them."""
        r = self.rules()
        kinds = {  # name: (height mask, rules, extra fields)
            "coin": (7 | 16, r["coin"], {"m_CollisionRadius": 0.8}),
            "coin_x2": (7 | 16, r["coin"], {}),
            "gold_sack": (7, r["gold_sack"], {"m_FlipOnEdges": True}),
            "gold_sack_ice": (7, r["gold_sack"], {"m_FlipOnEdges": True, "m_replaceIcicle": True}),
            "barrier_low": (1, r["obstacle"], {}),
            "barrier": (3, r["obstacle"], {}),
            "barrier_high": (4, r["obstacle"], {"m_FlipOnEdges": True}),
            "blockade": (7, r["obstacle"], {}),
            "puddle": (1, None, {}),
            "train": (15, r["obstacle"], {"m_deathType": "train", "m_CollisionRadius": 1.5}),
            "wall": (15, r["wall"], {"m_deathType": "wall"}),
            "start_banner": (0, None, {}),
            "icicle": (7, r["obstacle"], {}),
            # Wide enough to reach the outer lanes from the middle rail, at every height.
            "tutorial": (15, None, {"m_CollisionRadius": 2.5}),
            "tutorial_helmet": (7, r["tutorial_helmet"], {}),
        }
        for enemy in ("elcroco", "doncroco", "scylla"):
            for name in (enemy, enemy + "_surf"):
                kinds[name] = (7, r["enemy"], {"m_CollisionRadius": 1.0})
        for name in POWERUP_RULES:
            if name != "tutorial_helmet":
                kinds[name] = (7, r[name], {})
        # What a contact sounds and looks like; coins and sacks play their own
        # cues, the rules set the coins' pitch ladder.
        cues = {"coin": "coin_collected", "coin_x2": "coin_collected",
                "gold_sack": "sack_collected", "gold_sack_ice": "sack_collected",
                "barrier_low": "collision_wood", "barrier": "collision_wood",
                "barrier_high": "collision_wood", "blockade": "collision_rock",
                "icicle": "collision_ice", "train": "train_incoming"}
        effects = {"coin": ("CoinSparkle", 1, "normal"), "coin_x2": ("CoinSparkle", 1, "normal"),
                   "barrier": ("HitDust", 1, "self"), "blockade": ("HitDust", 1, "self")}
        for name in ENEMIES:
            effects[name] = ("HitDust", 1, "normal")
        for name, cue in cues.items():
            kinds[name][2]["m_EndSound"] = f"Audio/Cues/{cue}"
        for name, (effect, scale, placement) in effects.items():
            kinds[name][2].update({"m_EndEffect": f"Effects/{effect}", "m_EndEffectScale": scale,
                                   "m_EndEffectPlacement": placement})
        for name, (mask, rules, extra) in kinds.items():
            doc = {"$class": "PelkObjectDef", "m_name": name, "m_HeightMask": mask}
            if rules:
                doc["m_ObjectRules"] = rules
            doc.update(extra)
            if name in BILLBOARDS:
                doc["m_BillboardSprites"] = BILLBOARDS[name]
            if name in ENEMIES:
                doc["m_BillboardSprites"] = ENEMY_RIDER
            self.defs[name] = doc
        return {name: f"{ROOT}/Objects/{name}" for name in kinds}

    def write_defs(self):
        counts = self.pool_sizes()
        paths = []
        for name, doc in self.defs.items():
            doc["p_PoolSize"] = counts.get(name, POOL_STEP // 4)
            doc["m_Model"] = f"Art/Objects/{name}"
            if name in ENEMIES:
                doc["m_Model"] = self.w.write(f"{ROOT}/Enemies/{checked(name)}", {"$objects": [
                    {"name": name, "components": art(f"Art/Models/{name}"),
                     "children": [{"name": "EffectAnchor", "position": [0, 1.5, 0]}]}]})
            paths.append(self.w.write(f"{ROOT}/Objects/{checked(name)}", doc))
        self.w.write(f"{ROOT}/Enemies/rider", {"$objects": [{"name": "rider"}]})
        self.w.write(f"{ROOT}/ObjectDefs", {"$class": "ObjectDefGroup", "p_PelkObjectDefs": paths})

    def pool_sizes(self):
        """The most instances of each definition one piece takes out, times the
        pieces that fit in the instancing range, rounded up to the growth step."""
        per_piece = {}
        for decks, track_defs in self.pieces_made:
            out = {}
            for deck in decks:
                takes = sorted((self.entry_takes(o, track_defs) for o in deck["m_deckObjects"]),
                               key=lambda t: -sum(t.values()))
                for t in takes[:max(deck["m_pickB"], 0)]:
                    for name, n in t.items():
                        out[name] = out.get(name, 0) + n
            for name, n in out.items():
                per_piece[name] = max(per_piece.get(name, 0), n)
        pieces = math.ceil(INSTANCE_RANGE / self.shortest) + 1
        sizes = {}
        for name, n in per_piece.items():
            if name in ONE_AT_A_TIME:
                continue
            sizes[name] = max(POOL_STEP, -(-n * pieces // POOL_STEP) * POOL_STEP)
        # The fork's marker walls, one per fork in range.
        sizes["wall"] = sizes.get("wall", 0) + POOL_STEP
        # A consumed gold sack may leave an icicle behind.
        sizes["icicle"] = max(POOL_STEP, sizes.get("gold_sack_ice", 0))
        for enemy in ("elcroco", "doncroco", "scylla"):
            for name in (enemy, enemy + "_surf"):
                sizes[name] = POOL_STEP // 2
        sizes["start_banner"] = 2
        return sizes

    def entry_takes(self, o, track_defs):
        kind = o["m_type"]
        n = LINE_LENGTH.get(kind, 1)
        if kind in ("GoldMedium", "GoldLong"):
            return {"coin": n, "coin_x2": n}
        if kind == "Wall":
            return {"wall": 1}
        if kind == "Tutorial":
            return {"tutorial": 1}
        if kind == "TutorialHelmet":
            return {"tutorial_helmet": 1}
        if kind in ("PowerUp", "Trolley"):
            return {}  # one power-up per 17 s; enemies have pools of their own size
        field = TRACK_FIELDS[kind]
        return {track_defs[field]: n}

    def track(self, world, name, shape, track_defs):
        w, lanes = self.w, self.desc["lanes"]
        base = f"{checked(world)}/{checked(name)}"
        rails, exits = piece_geometry(shape, lanes)
        paths = []
        for i, curves in enumerate(rails):
            paths.append(w.write(f"{ROOT}/Rails/{base}_{i}",
                                 {"$class": "TrackPath", "m_curves": curves}))
        doc = {"$class": "Track", "m_name": name, "m_modelString": name,
               "m_model": w.write(f"{ROOT}/Models/{base}", model(name, shape, world)),
               "m_enviromnet": f"{ROOT}/Env/{world}"}
        for field, def_name in track_defs.items():
            doc[field] = f"{ROOT}/Objects/{def_name}"
        doc.update({"m_exits": exits, "m_paths": paths})
        return w.write(f"{ROOT}/Tracks/{base}", doc), track_defs

    def deck(self, d):
        if isinstance(d, str):
            d = self.desc["decks"].get(d) or self.desc["markers"][d]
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

    def world_tracks(self, world, track_defs, extra=None):
        shapes = dict(self.desc["pieces"])
        shapes.update(extra or {})
        return {name: self.track(world, name, shape, track_defs) for name, shape in shapes.items()}

    def piece(self, track, weight=1, decks=("coins", "obstacles", "trains")):
        path, track_defs = track
        p = {"m_name": path, "m_weight": weight}
        if decks:
            made = [self.deck(d) for d in decks]
            p["m_tracks"] = made[0]
            p["m_decks"] = made[1:]
            self.pieces_made.append((made, track_defs))
        return p

    def sections(self, specs, tracks, challenges):
        out = []
        for s in specs:
            groups = []
            for g in s["groups"]:
                weights = g.get("weights", [p[1] for p in g["pieces"]])
                count = g.get("count", [0, 0])
                groups.append({"m_order": g["order"], "m_countMin": count[0],
                               "m_countMax": count[1],
                               "m_pieces": [self.piece(tracks[p[0]], wt, p[2])
                                            for p, wt in zip(g["pieces"], weights)]})
            section = {"m_name": s["name"], "m_piecesGroup": groups}
            if "min" in s:
                section["m_challengeMin"] = challenges[s["min"]]
            if "max" in s:
                section["m_challengeMax"] = challenges[s["max"]]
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

    def sign(self, scene, colour):
        return self.w.write(f"{ROOT}/Signs/{checked(scene)}",
                            {"$class": "Material", "m_Color": colour + [1], "m_Shader": "Unlit"})

    def track_defs(self, sack="gold_sack"):
        return {"m_trainType": "train", "m_barrierHigh": "barrier_high",
                "m_barrierLow": "barrier_low", "m_sack": sack, "m_barrier": "barrier",
                "m_blockade": "blockade", "m_puddle": "puddle"}

    def build(self):
        desc, w = self.desc, self.w
        self.object_defs()
        challenges = {name: w.write(f"{ROOT}/Challenges/{checked(name)}",
                                    {"$class": "Challenge", "m_name": name, "m_challenge": v})
                      for name, v in desc["challenges"].items()}
        scenes, by_world = [], {}
        for spec in desc["worlds"]:
            scene_name, world, scene_type = spec["scene"], spec["world"], spec["sky"]
            self.environment(scene_name, scene_type)
            defs = self.track_defs(spec.get("sack", "gold_sack"))
            tracks = by_world[scene_name] = self.world_tracks(scene_name, defs, spec.get("pieces"))
            sections = self.sections(spec["sections"], tracks, challenges)
            scenes.append({
                "m_name": scene_name, "m_startIndex": 1, "m_musicName": world,
                "m_num_sections": len(sections), "m_sections": sections,
                "m_inTransition": [self.piece(tracks["in"], decks=spec.get("in_decks", ("coins",)))],
                "m_outTransition": [self.piece(tracks["fork"], decks=spec.get("fork_decks", ()))],
                "m_signpostMaterial": self.sign(scene_name, spec["sign"]),
                "m_sceneType": scene_type, "m_WorldType": world})
        home = by_world["Trainyard"]
        self.environment("Transition", "sky")
        transition = {name: self.track("Transition", name, shape, self.track_defs())
                      for name, shape in desc["transitions"].items()}
        ordered = lambda pieces: {"m_order": "ordered", "m_pieces": pieces}
        # The tutorial's sections in the order its hooks' positions count them.
        tutorial = [{"m_name": s["name"], "m_piecesGroup": [ordered(
                        [self.piece(home["straight"], decks=s["decks"])])]}
                    for s in desc["tutorial"]]
        scenes.append({
            "m_name": "Tutorial", "m_startIndex": 0, "m_musicName": "trainyard",
            "m_num_sections": len(tutorial), "m_WorldType": "trainyard", "m_sections": tutorial,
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
            "m_sections": [{"m_name": "rest", "m_piecesGroup": [ordered(
                [self.piece(home["straight"], decks=("coins", "pitstop"))])]}],
            "m_inTransition": [self.piece(home["in"], decks=())],
            "m_outTransition": [self.piece(home["fork"], decks=())]})
        max_sections = max(len(s["m_sections"]) for s in scenes)
        w.write(f"{ROOT}/SceneGroup", {"$class": "SceneGroup", "m_scenes": scenes,
                                       "m_maxPieces": 64, "m_maxSections": max_sections})
        self.write_defs()


# The pickup definitions: name and the pickup its rules hand over.
POWERUP_RULES = {
    "rocket": "MiniRocket", "helmet": "Helmet", "magnet": "Magnet",
    "troll_juice": "TrollJuice", "jump_wheels": "JumpWheels", "mystery_box": "MysteryBox",
    "token_kib": "DailyToken1", "token_kub": "DailyToken2", "token_kab": "DailyToken3",
    "token_car1": "DailyToken1", "token_car2": "DailyToken2", "token_car3": "DailyToken3",
    "wheel_token": "WheelToken", "witch_token": "WitchToken",
    "tutorial_helmet": "TutorialHelmet",
}
# Power-ups are placed at most once every 17 s, so a few of each are ever out.
ONE_AT_A_TIME = set(POWERUP_RULES) - {"tutorial_helmet"}
# The track field that names the definition of each deck type.
TRACK_FIELDS = {"GoldSack": "m_sack", "Train": "m_trainType", "Barrier": "m_barrier",
                "BarrierLow": "m_barrierLow", "BarrierHigh": "m_barrierHigh",
                "Puddle": "m_puddle", "BlockadeMedium": "m_blockade"}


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
