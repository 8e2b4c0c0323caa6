#!/usr/bin/env python3
"""Builds the shipped riding characters: one model template per character
under GameCharacters/ (char_<key>, the key being the character's enumeration
name), the animation clips they share under GameCharacters/Clips/, and the
figure alone (char_<key>) twice: under MenuAnims/, where the main menu stands it
behind its buttons, and under Minigame/, for the family stage behind the wheel of
fortune, with the two family clips under Minigame/Clips/.

    tools/make_characters.py [--out content/Resources]

The characters and the animations are read from the game's enumerations
(game/GameEnums.h and game/gameplay/character/CharacterController.h), so a
new value gets its model or clip on the next run. Each model's root carries
the CharacterController and, under it, one body per animation: a root with
its own Animation holding that animation's clip, placeholder sprite
renderers, a head anchor (on the bodies that show the shared head) and
helmet pieces in four groups. Only the idle body starts shown. The shared
head sits on the idle body's anchor, with sprites in their sorting orders
and helmet pieces of its own. Beside the bodies stand the rigid parts of the
character's figure, drawn with the models tools/make_art.py paints. The clips are stand-ins with the right names
and lengths and no curves, so the trolley states that end with their
animation end on time.
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "game")
ROOT = "GameCharacters"
MENU_ROOT = "MenuAnims"
CLIPS = ROOT + "/Clips"
MINIGAME = "Minigame"
MINIGAME_CLIPS = MINIGAME + "/Clips"
# The family stage's looping clips: the title character's family, and his
# partner's with the children.
FAMILY_CLIPS = {"pelk_and_kids": 2.0, "pelkline_and_kids": 2.0}

# Seconds per animation; any animation not listed runs a second. The quick
# moves take about as long as the manoeuvre they show.
LENGTHS = {
    "duck": 0.45,
    "jump": 0.45,
    "sduck": 0.45,
    "sjump": 0.45,
}
DEFAULT_LENGTH = 1.0

# Bodies whose pose draws the head itself (looking back over the shoulder):
# the shared head hides while they show.
HEADLESS = {"lookback"}

# The knock and the knocking voice line; the female characters speak theirs.
FEMALE = {"pelkline", "ninja", "aloha"}
KNOCK = "Audio/Cues/knock"
KNOCKING = "Audio/Cues/speak_death_knocking"
KNOCKING_FEMALE = "Audio/Cues/speak_death_knocking_pelkline"

# Helmet groups shown with at least 1, 2, 3 and 4 helmets left.
HELMET_GROUPS = ["pHelmetObjects", "pHealthObject1", "pHealthObject2", "pHealthObject3"]

# Values that name no model or no clip.
NOT_A_CHARACTER = {"all"}
NOT_AN_ANIMATION = {"none", "__SIZE__"}


def enum_names(header, name):
    """The value names of `enum class <name>` in a header, in order."""
    with open(header) as f:
        text = f.read()
    match = re.search(r"enum class " + name + r"\b[^{]*\{([^}]*)\}", text)
    if not match:
        sys.exit(f"make_characters: no enum {name} in {header}")
    names = re.findall(r"^\s*([A-Za-z_][A-Za-z0-9_]*)\s*=", match.group(1), re.MULTILINE)
    if not names:
        sys.exit(f"make_characters: enum {name} in {header} has no values")
    return names


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


class Ids:
    """Local ids of one template, handed out in order."""

    def __init__(self):
        self.next = 1

    def take(self):
        self.next += 1
        return self.next - 1


# The rigid parts of each character's stand-in figure (painted by
# tools/make_art.py).
FIGURE_PARTS = ("body", "head", "arm_left", "arm_right")


def figure(ids, key):
    parts = []
    for part in FIGURE_PARTS:
        parts.append({"name": part, "id": ids.take(), "components": [
            {"$class": "MeshFilter", "id": ids.take(),
             "m_Mesh": f"Art/Models/Characters/{key}/{part}"},
            {"$class": "MeshRenderer", "id": ids.take(),
             "m_Materials": ["Art/Materials/Vertex"]},
        ]})
    return parts


def ref(object_id):
    return {"$ref": object_id}


def sprite(ids, name, order, position=(0, 0, 0)):
    return {"name": name, "id": ids.take(), "position": list(position),
            "components": [{"$class": "SpriteRenderer", "id": ids.take(),
                            "m_SortingOrder": order}]}


def helmets(ids, prefix, base_order):
    """Four helmet pieces, one per group, and the record fields naming them."""
    objects, fields = [], {}
    for i, group in enumerate(HELMET_GROUPS):
        piece = sprite(ids, f"{prefix}helmet_{i + 1}", base_order + i, (0, 0.1 * i, 0))
        objects.append(piece)
        fields[group] = [ref(piece["id"])]
    return objects, fields


def head(ids):
    root_id = ids.take()
    pieces, fields = helmets(ids, "head_", 3)
    obj = {"name": "head", "id": root_id,
           "children": [sprite(ids, "face", 0), sprite(ids, "eyes", 1),
                        sprite(ids, "mouth", 2)] + pieces}
    return obj, dict(pRoot=ref(root_id), **fields)


def body(ids, anim, head_obj):
    root_id, anim_id = ids.take(), ids.take()
    clip = CLIPS + "/" + anim
    children = [sprite(ids, "torso", 0), sprite(ids, "arms", 1, (0, 0.3, 0))]
    record = {"pRoot": ref(root_id)}
    if anim not in HEADLESS:
        anchor = {"name": "HeadAnchor", "id": ids.take(), "position": [0, 0.8, 0],
                  "children": [head_obj] if head_obj else []}
        children.append(anchor)
        record["pHeadObject"] = ref(anchor["id"])
    pieces, fields = helmets(ids, "", 2)
    children += pieces
    record.update(fields)
    obj = {"name": "body_" + anim, "id": root_id, "active": anim == "idle",
           "components": [{"$class": "Animation", "id": anim_id, "m_Clip": clip,
                           "m_Clips": [clip], "m_PlayAutomatically": False}],
           "children": children}
    return obj, record


def character(key, animations):
    name = "char_" + key
    ids = Ids()
    root_id, controller_id = ids.take(), ids.take()
    head_obj, head_record = head(ids)
    bodies, records = [], []
    for anim in animations:
        # The head starts on the idle body, the one shown first.
        obj, record = body(ids, anim, head_obj if anim == "idle" else None)
        bodies.append(obj)
        records.append(record)
    return {"$objects": [{
        "name": name,
        "id": root_id,
        "components": [{
            "$class": "CharacterController", "id": controller_id,
            "p_soundKnock": KNOCK,
            "p_soundKnocking": KNOCKING_FEMALE if key in FEMALE else KNOCKING,
            "pHead": head_record,
            "pCharacterAnimations": records,
        }],
        "children": bodies + figure(ids, key),
    }]}


def standing_model(key):
    """The character's figure alone, as the main menu and the family stage show it:
    no controller and no bodies."""
    ids = Ids()
    return {"$objects": [{"name": "char_" + key, "id": ids.take(),
                          "children": figure(ids, key)}]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "content", "Resources"))
    args = parser.parse_args()

    characters = [c for c in enum_names(os.path.join(GAME, "GameEnums.h"), "CharacterEnum")
                  if c not in NOT_A_CHARACTER]
    animations = [a for a in enum_names(os.path.join(GAME, "gameplay", "character",
                                                     "CharacterController.h"), "CharAnim")
                  if a not in NOT_AN_ANIMATION]
    unknown = set(LENGTHS) - set(animations)
    if unknown:
        sys.exit(f"make_characters: lengths for unknown animations {sorted(unknown)}")

    for clip in animations:
        write_json(os.path.join(args.out, *CLIPS.split("/"), clip + ".json"),
                   {"$class": "AnimationClip", "m_Length": LENGTHS.get(clip, DEFAULT_LENGTH)})
    for key in characters:
        write_json(os.path.join(args.out, ROOT, "char_" + key + ".json"), character(key, animations))
        write_json(os.path.join(args.out, MENU_ROOT, "char_" + key + ".json"), standing_model(key))
    for clip, length in FAMILY_CLIPS.items():
        write_json(os.path.join(args.out, *MINIGAME_CLIPS.split("/"), clip + ".json"),
                   {"$class": "AnimationClip", "m_Length": length, "m_WrapMode": "Loop"})
    for key in characters:
        write_json(os.path.join(args.out, MINIGAME, "char_" + key + ".json"), standing_model(key))
    print(f"make_characters: {len(characters)} characters, {len(animations)} clips")


if __name__ == "__main__":
    main()
