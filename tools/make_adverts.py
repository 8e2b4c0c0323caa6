#!/usr/bin/env python3
"""Writes the shipped advert priority list, content/Resources/PreCache/Default/PreCachedAdverts.json.

The file is {"GooglePlay": "<the list as JSON text>"}. It names the two local advert stand-ins
and every placement of the game, with no caps, grace period or cool-down, so that every
placement can show an advert from the first frame.
"""

import argparse
import json
import pathlib

AREA = "DuskNetClient.AdPriority.AdPriority."
PROVIDERS = ["StandInA", "StandInB"]

# (sector name, advert type)
SECTORS = [
    ("GeneralInterstitial", "Interstitial"),
    ("SaveMe", "RewardedVideo"),
    ("StartBoost", "RewardedVideo"),
    ("CoinOffer", "RewardedVideo"),
    ("Waterfall", "RewardedVideo"),
    ("BootUpInterstitial", "Interstitial"),
    ("DoubleVideo", "RewardedVideo"),
]


def sector(name, kind):
    return {
        "$classname": AREA + "AdSector",
        "Name": name,
        "_providers": PROVIDERS,
        "metaData": {
            "$classname": AREA + "AdSectorMetaData",
            "sectorType": kind,
            "impressionsCap": 0,
            "impressionsCooldown": 0,
            "gracePeriod": 0,
            "deviceBlacklist": "",
            "minVersion": "1.0",
            "versionBlacklist": "",
            "additionalMisc": "",
        },
    }


def main():
    listing = {
        "$classname": AREA + "GetAdPriorityResponse",
        "DataVersion": 0,
        "AllProviders": PROVIDERS,
        "Sectors": [sector(name, kind) for name, kind in SECTORS],
        "VideoReward": 0,
        "AdFlags": "",
        "ProviderTiers": [
            {"$classname": AREA + "ProviderTier", "provider": name, "tier": 1} for name in PROVIDERS
        ],
    }
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", type=pathlib.Path, default=root / "content/Resources",
                        help="the resource folder to write into")
    args = parser.parse_args()
    out = args.out / "PreCache/Default/PreCachedAdverts.json"
    text = json.dumps({"GooglePlay": json.dumps(listing, separators=(",", ":"))}, indent=1)
    out.write_text(text + "\n")


if __name__ == "__main__":
    main()
