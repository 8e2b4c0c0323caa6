#!/usr/bin/env python3
"""Writes the Gibberish text table from the English one: every letter of a
text is swapped for another of its kind (vowel for vowel, consonant for
consonant, case kept), so texts keep their shape and length but read as
nonsense, which shows at a glance a label that is not localised.
Placeholders ({0}, %s), digits and punctuation stay as they are, so texts
the game parses or fills in work as in English.

    tools/make_gibberish.py [--resources content/Resources]
"""

import argparse
import json
import os
import re

VOWELS = "aeiou"
CONSONANTS = "bcdfghjklmnpqrstvwxyz"
PLACEHOLDER = re.compile(r"(\{\d+\}|%s)")


def swap(ch):
    lower = ch.lower()
    for group in (VOWELS, CONSONANTS):
        i = group.find(lower)
        if i >= 0:
            out = group[(i + 1) % len(group)]
            return out.upper() if ch.isupper() else out
    return ch


def scramble(text):
    parts = PLACEHOLDER.split(text)
    return "".join(p if PLACEHOLDER.fullmatch(p) else "".join(swap(c) for c in p) for p in parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", default=os.path.join(os.path.dirname(__file__), "..",
                                                            "content", "Resources"))
    args = parser.parse_args()
    with open(os.path.join(args.resources, "en.json"), encoding="utf-8") as f:
        english = json.load(f)
    gibberish = {key: scramble(text) for key, text in english.items()}
    with open(os.path.join(args.resources, "Gibberish.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(gibberish, ensure_ascii=False, indent=1) + "\n")


if __name__ == "__main__":
    main()
