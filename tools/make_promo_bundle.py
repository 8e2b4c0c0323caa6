#!/usr/bin/env python3
"""Writes the promotion bundle "promo_pelk" and the bundle manifest into content/Bundles.

The bundle holds the template "PromoPopup" (a PopupInstance whose outro tween ends by calling
OutroComplete, a "Download" and a "Close" button, labels with LabelMeta keys, one of them
hidden) and the English texts "en". The manifest gives each bundle's byte size and SHA-256.
"""
import argparse
import hashlib
import json
import os


def label(name, oid, cid, key, y, active=True, font=""):
    return {
        "name": name, "id": oid, "active": active, "position": [0, y, 0],
        "components": [
            {"$class": "Label", "id": cid, "m_Text": "", "m_FontSize": 28, "m_Width": 400,
             "m_Height": 40, "m_Depth": 61},
            {"$class": "LabelMeta", "m_LocalisationID": key, "m_FontName": font},
        ],
    }


def button(name, oid, cid, y, key):
    return {
        "name": name, "id": oid, "position": [0, y, 0],
        "components": [
            {"$class": "Widget", "m_Width": 240, "m_Height": 70, "m_Depth": 62},
            {"$class": "BoxCollider", "m_Size": [240, 70, 1]},
            {"$class": "Button"},
        ],
        "children": [label("Label", oid + 1, cid, key, 0, font="PromoFont")],
    }


def promo_template():
    return {"$objects": [{
        "name": "PromoPopup", "id": 1,
        "components": [
            {"$class": "Widget", "m_Width": 480, "m_Height": 360, "m_Depth": 60},
            {"$class": "PopupInstance", "id": 2, "m_OutroTweens": [{"$ref": 3}]},
            {"$class": "TweenScale", "id": 3, "m_Enabled": False, "m_From": [1, 1, 1],
             "m_To": [0, 0, 1], "m_Duration": 0.25,
             "m_OnFinished": [{"m_Target": {"$ref": 2}, "m_Method": "OutroComplete"}]},
        ],
        "children": [
            label("Title", 10, 11, "title", 120, font="PromoFont"),
            label("Body", 12, 13, "body", 40, active=False),
            button("Download", 20, 22, -60, "download"),
            button("Close", 30, 32, -140, "close"),
        ],
    }]}


def texts():
    return {
        "title": "Pelk Rally",
        "body": "Race the rails in the new Pelk game.",
        "download": "Download",
        "close": "Not now",
    }


def dump(value):
    return json.dumps(value, indent=1, sort_keys=False) + "\n"


def dump_line(value):
    return json.dumps(value, separators=(", ", ": ")) + "\n"


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "Bundles"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    bundles = {"promo_pelk": {"templates": {"PromoPopup": promo_template()},
                              "texts": {"en": texts()}}}
    manifest = {"bundles": {}}
    for name, bundle in bundles.items():
        data = dump_line(bundle).encode("utf-8")
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        manifest["bundles"][name] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
        f.write(dump(manifest))
    print("wrote", ", ".join(sorted(bundles)), "and manifest.json to", out)


if __name__ == "__main__":
    main()
