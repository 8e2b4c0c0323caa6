#!/usr/bin/env python3
"""Builds the shipped riding characters: one model template per character
under GameCharacters/ (char_<key>, the key being the character's enumeration
name) and the animation clips they share under GameCharacters/Clips/.

    tools/make_characters.py [--out content/Resources]

The characters and the animations are read from the game's enumerations
(game/GameEnums.h and game/gameplay/character/CharacterController.h), so a
new value gets its model or clip on the next run. Each model's root carries
the CharacterController and an Animation holding one clip per animation,
named by the animation, and its children are the rigid parts of the
character's figure, drawn with the models tools/make_art.py paints. The clips are stand-ins with the right names and
lengths and no curves, so the trolley states that end with their animation
end on time.
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "game")
ROOT = "GameCharacters"
CLIPS = ROOT + "/Clips"

# Seconds per animation; any animation not listed runs a second. The quick
# moves take about as long as the manoeuvre they show.
LENGTHS = {
    "duck": 0.45,
    "jump": 0.45,
    "sduck": 0.45,
    "sjump": 0.45,
}
DEFAULT_LENGTH = 1.0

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


# The rigid parts of each character's stand-in figure (painted by
# tools/make_art.py), which the clips move by their transforms.
FIGURE_PARTS = ("body", "head", "arm_left", "arm_right")


def figure(key):
    parts = []
    for i, part in enumerate(FIGURE_PARTS):
        parts.append({"name": part, "id": 10 + 3 * i, "components": [
            {"$class": "MeshFilter", "id": 11 + 3 * i,
             "m_Mesh": f"Art/Models/Characters/{key}/{part}"},
            {"$class": "MeshRenderer", "id": 12 + 3 * i,
             "m_Materials": ["Art/Materials/Vertex"]},
        ]})
    return parts


def character(key, clips):
    name = "char_" + key
    return {"$objects": [{
        "name": name,
        "id": 1,
        "components": [
            {"$class": "CharacterController", "id": 2},
            {"$class": "Animation", "id": 3, "m_PlayAutomatically": False,
             "m_Clips": [CLIPS + "/" + clip for clip in clips]},
        ],
        "children": figure(key),
    }]}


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
    print(f"make_characters: {len(characters)} characters, {len(animations)} clips")


if __name__ == "__main__":
    main()
