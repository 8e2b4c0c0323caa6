#!/usr/bin/env python3
"""Builds the shipped audio: the effect-cue clips under Sounds/ and
Sounds/Speaks/, the music tracks under Music/, and the cue configuration as
data assets under Audio/ (the channel groups, one asset per cue and the cue
table the audio manager starts from).

    tools/make_audio.py [--out content/Resources]

The clips are stand-ins with the right names and lengths: short tones,
sweeps and noise bursts, 8 kHz mono 8-bit PCM, so headless playback keeps
true time and a window can play them. Everything is generated from the
tables below with a fixed seed, so a run gives the same bytes every time.
"""

import argparse
import json
import math
import os
import random
import struct
import wave

RATE = 8000

# Channel groups: name -> (channels, interruptible).
GROUPS = {
    "Effects": (8, True),
    "Coins": (4, True),
    "Loops": (4, False),
    "Voice": (2, True),
    "Interface": (2, True),
}

# Languages that ship voice lines, in list order ("pt" before "pt_br").
VOICE_LANGUAGES = ["en", "de", "es", "fr", "pt", "pt_br"]

# The 58 cues in AudioCueName order: (name, group, sound, seconds, variants, pitch range).
# A sound is "tone:<hz>", "sweep:<from>:<to>", "noise" or "voice"; voice cues have
# one clip per language under Sounds/Speaks/, named <language>_<cue>.
CUES = [
    ("twocv_incoming", "Effects", "sweep:200:500", 1.2, 1, (1, 1)),
    ("boat_incoming", "Effects", "sweep:150:300", 1.5, 1, (1, 1)),
    ("charge", "Effects", "sweep:300:900", 0.6, 1, (1, 1)),
    ("coin_collected", "Coins", "tone:1320", 0.15, 1, (1, 1)),
    ("collision_ice", "Effects", "noise", 0.4, 2, (0.9, 1.1)),
    ("collision_rock", "Effects", "noise", 0.4, 3, (0.9, 1.1)),
    ("collision_train", "Effects", "noise", 0.8, 1, (1, 1)),
    ("collision_wood", "Effects", "noise", 0.35, 2, (0.9, 1.1)),
    ("duck", "Effects", "sweep:600:200", 0.3, 1, (1, 1)),
    ("duck_from_standing", "Effects", "sweep:500:150", 0.3, 1, (1, 1)),
    ("eksplosion", "Effects", "noise", 1.0, 1, (1, 1)),
    ("empty_flask", "Effects", "tone:440", 0.5, 1, (1, 1)),
    ("energy_low", "Interface", "tone:880", 0.2, 1, (1, 1)),
    ("energy_out", "Effects", "sweep:600:100", 0.8, 1, (1, 1)),
    ("energy_pickup", "Effects", "sweep:400:1200", 0.4, 1, (1, 1)),
    ("explosion", "Effects", "noise", 1.2, 1, (1, 1)),
    ("Pelk_out_of_breath", "Voice", "speak:noise", 1.0, 1, (1, 1)),
    ("jump", "Effects", "sweep:300:700", 0.3, 2, (0.95, 1.05)),
    ("kiss", "Effects", "tone:1000", 0.25, 1, (1, 1)),
    ("knock", "Effects", "noise", 0.2, 1, (1, 1)),
    ("land", "Effects", "noise", 0.25, 1, (0.9, 1.1)),
    ("lose_helmet", "Effects", "sweep:800:300", 0.5, 1, (1, 1)),
    ("magnet", "Loops", "tone:220", 1.0, 1, (1, 1)),
    ("mammoth_incoming", "Effects", "sweep:100:60", 1.5, 1, (1, 1)),
    ("mctrollt1", "Loops", "tone:110", 1.0, 1, (1, 1)),
    ("mctrollt1_corner", "Effects", "sweep:900:600", 0.5, 1, (1, 1)),
    ("mctrollt1_horn", "Effects", "tone:350", 0.6, 1, (1, 1)),
    ("mctrollt1_startup", "Effects", "sweep:60:220", 1.0, 1, (1, 1)),
    ("menu_select", "Interface", "tone:660", 0.1, 1, (1, 1)),
    ("moth", "Effects", "noise", 0.6, 1, (1, 1)),
    ("pickup_collected", "Effects", "sweep:700:1400", 0.3, 1, (1, 1)),
    ("resume_game_countdown_get_ready", "Interface", "tone:520", 0.3, 1, (1, 1)),
    ("resume_game_countdown_go", "Interface", "tone:1040", 0.5, 1, (1, 1)),
    ("rocket", "Loops", "noise", 1.0, 1, (1, 1)),
    ("rolling_stone", "Effects", "noise", 2.0, 1, (1, 1)),
    ("sack_collected", "Effects", "sweep:500:1000", 0.4, 1, (1, 1)),
    ("scylla_destroyed", "Effects", "noise", 0.7, 1, (1, 1)),
    ("seeing_stars", "Loops", "sweep:1200:1600", 1.0, 1, (1, 1)),
    ("shark", "Effects", "sweep:200:120", 1.0, 1, (1, 1)),
    ("snow_splash", "Effects", "noise", 0.5, 1, (1, 1)),
    ("speak_death_flying", "Voice", "voice", 1.2, 1, (1, 1)),
    ("speak_death_flying_pelkline", "Voice", "voice", 1.2, 1, (1, 1)),
    ("speak_death_knocking", "Voice", "voice", 1.0, 1, (1, 1)),
    ("speak_death_knocking_pelkline", "Voice", "voice", 1.0, 1, (1, 1)),
    ("speak_dizzy", "Voice", "voice", 0.8, 1, (1, 1)),
    ("speak_minigame", "Voice", "voice", 1.0, 1, (1, 1)),
    ("speak_start_knocking", "Voice", "voice", 1.0, 1, (1, 1)),
    ("speak_start_knocking_pelkline", "Voice", "voice", 1.0, 1, (1, 1)),
    ("spingame_dud", "Interface", "sweep:400:200", 0.6, 1, (1, 1)),
    ("spingame_fanfare", "Interface", "sweep:500:1500", 1.2, 1, (1, 1)),
    ("spingame_tick", "Interface", "tone:1800", 0.05, 1, (1, 1)),
    ("train_incoming", "Effects", "sweep:300:260", 2.0, 1, (1, 1)),
    ("trollcopter", "Loops", "noise", 1.0, 1, (1, 1)),
    ("trolley_destroyed", "Effects", "noise", 0.8, 1, (1, 1)),
    ("trolley_ram", "Effects", "noise", 0.4, 1, (1, 1)),
    ("water_splash", "Effects", "noise", 0.6, 1, (1, 1)),
    ("wheelie", "Effects", "sweep:250:350", 0.7, 1, (1, 1)),
    ("witch_laugh", "Effects", "speak:sweep:500:900", 1.5, 1, (1, 1)),
]

# Every music name of the level data, and the menu's track: (name, root hz).
MUSIC = [("Menu", 262), ("trainyard", 220), ("great_bridge", 247), ("desert", 233),
         ("mine", 196), ("summer", 294), ("paris", 277), ("eldorado", 311),
         ("jungle", 208), ("ice_age", 330), ("pitstop", 185)]
MUSIC_SECONDS = 4.0


def samples(sound, seconds, rng):
    n = int(RATE * seconds)
    kind, _, rest = sound.partition(":")
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        envelope = min(1.0, i / 80) * (1 - t) ** 0.5
        if kind == "tone":
            v = math.sin(2 * math.pi * float(rest) * i / RATE)
        elif kind == "sweep":
            lo, hi = (float(x) for x in rest.split(":"))
            phase += 2 * math.pi * (lo + (hi - lo) * t) / RATE
            v = math.sin(phase)
        elif kind == "voice":
            # A wobbling buzz, loosely like a voice.
            phase += 2 * math.pi * (140 + 40 * math.sin(2 * math.pi * 3 * t)) / RATE
            v = 0.6 * math.sin(phase) + 0.4 * math.sin(3 * phase)
        else:
            v = rng.uniform(-1, 1)
        out.append(v * envelope * 0.7)
    return out


def music(root, rng):
    # Four bars of a major arpeggio, so a loop is heard as one.
    out = []
    notes = [root, root * 5 / 4, root * 3 / 2, root * 2]
    step = int(RATE * MUSIC_SECONDS / 16)
    for k in range(16):
        f = notes[k % 4]
        for i in range(step):
            env = 1 - i / step
            out.append(0.5 * env * math.sin(2 * math.pi * f * i / RATE))
    return out


def write_wav(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(bytes(max(0, min(255, int(128 + 127 * v))) for v in data))


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "content",
                                                      "Resources"))
    args = parser.parse_args()
    out = args.out
    rng = random.Random(7)
    assert len(CUES) == 58

    for name, (channels, interruptible) in GROUPS.items():
        write_json(os.path.join(out, "Audio", "Groups", name + ".json"),
                   {"$class": "AudioSourceGroup", "m_MaxSimultaneousSounds": channels,
                    "m_SoundsAreInterruptible": interruptible})
    write_json(os.path.join(out, "Audio", "AudioSourceGroups.json"),
               {"$class": "AudioSourceGroups",
                "m_AudioSourceGroups": ["Audio/Groups/" + g for g in GROUPS]})

    for name, group, sound, seconds, variants, (lo, hi) in CUES:
        sample_list = []
        if sound == "voice":
            names = []
            for lang in VOICE_LANGUAGES:
                file = f"{lang}_{name}"
                write_wav(os.path.join(out, "Sounds", "Speaks", file + ".wav"),
                          samples("voice", seconds, rng))
                names.append(file)
            sample_list.append({"m_FileLangNames": names})
        else:
            speaks = sound.startswith("speak:")
            folder = os.path.join(out, "Sounds", "Speaks") if speaks else os.path.join(out, "Sounds")
            for v in range(variants):
                file = name if variants == 1 else f"{name}_{v + 1}"
                write_wav(os.path.join(folder, file + ".wav"),
                          samples(sound.removeprefix("speak:"), seconds * (1 + 0.1 * v), rng))
                sample_list.append({"m_FileName": file, "m_MinPitch": lo, "m_MaxPitch": hi})
        write_json(os.path.join(out, "Audio", "Cues", name + ".json"),
                   {"$class": "AudioCue", "m_AudioSourceGroup": "Audio/Groups/" + group,
                    "m_Samples": sample_list})

    write_json(os.path.join(out, "Audio", "AudioCueTable.json"),
               {"$class": "AudioCueTable", "allGroups": "Audio/AudioSourceGroups",
                "allCues": ["Audio/Cues/" + c[0] for c in CUES]})

    for name, root in MUSIC:
        write_wav(os.path.join(out, "Music", name + ".wav"), music(root, rng))


if __name__ == "__main__":
    main()
