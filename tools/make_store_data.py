#!/usr/bin/env python3
"""Builds the shipped server data: the store catalogue with its two version
files under content/Resources/PreCache/<build type>/, and the video-reward
ladder at the resources root.

    tools/make_store_data.py [--out content/Resources]

Members are written in the order the game's own writer uses, and real numbers
(Value, DiscountValue) with a fraction as it writes them, so the shipped
catalogue is the cached form the game stores; integers carry no ".". Raise REVISION with every change
to the catalogue, or installed copies stay old.
"""

import argparse
import json
import os

BUILD_TYPE = "Default"
REVISION = 1
CRITICAL_VERSION = 1

ITEMS = "DuskNetClient.PelkCartRally.StoreItems."
CORE = "DuskNetClient.Store.Core."

# The discount window of the "Gold 130k Discount" pack, epoch milliseconds UTC,
# both ends inclusive: 2027-01-01 00:00:00.000 to 2027-01-14 23:59:59.999.
DISCOUNT_START_MS = 1798761600000
DISCOUNT_END_MS = DISCOUNT_START_MS + 14 * 86400000 - 1
DISCOUNT_PERCENT = 30


def coins(amount):
    return {"$classname": ITEMS + "CoinPackage", "Coins": amount}


def real_money(product, non_consumable=False):
    return {"$classname": CORE + "InAppPurchaseCost",
            "iOS": "com.duskyvole.pelk." + product,
            "GooglePlay": product,
            "Amazon": product + "_amz",
            "IsNonConsumable": non_consumable}


def achievement(name):
    return {"$classname": ITEMS + "AchievementCostPackage", "Achievement": name}


def reward(kind, sprite, name_key, description_key, **own):
    out = {"$classname": ITEMS + kind, "SpriteID": sprite, "NameKey": name_key,
           "DescriptionKey": description_key}
    # Value is a real number in the model, and the game writes it with a fraction.
    if "Value" in own:
        own["Value"] = float(own["Value"])
    out.update(own)
    return out


def item(item_id, name, costs, rewards, enabled=True, consumable=False, meta_tag=None):
    return {"ItemId": item_id, "Name": name, "ItemEnabled": enabled,
            "Consumable": consumable, "Costs": costs, "CostsAlt": None,
            "Rewards": rewards, "MetaTag": meta_tag, "IsDiscounted": False,
            "DiscountValue": 0.0}


def front(front_id, name, items):
    return {"$classname": CORE + "StoreFront", "StoreFrontId": front_id,
            "Name": name, "Items": items, "MetaTag": None}


def characters():
    gold = [("pelkline", 10000), ("pirate", 15000), ("viking", 20000),
            ("ninja", 25000), ("nalu", 30000), ("aloha", 35000),
            ("snoop_troll", 40000), ("indiana_troll", 45000),
            ("trollmacher", 50000), ("agent_pelk", 60000)]

    def package(key):
        return reward("CharacterRewardPackage", None, key, key, Character=key)

    items = [item(100, "Character_pelk", [], [package("pelk")])]
    for i, (key, price) in enumerate(gold):
        items.append(item(101 + i, "Character_" + key, [coins(price)], [package(key)]))
    items.append(item(150, "Character_all", [real_money("characters_all", True)],
                      [package("all")]))
    return front(1, "Characters", items)


def worlds():
    keys = ["eldorado", "ice_age", "jungle", "paris", "summer", "all"]
    items = []
    for i, key in enumerate(keys):
        items.append(item(200 + i, "World_" + key, [real_money("world_" + key, True)],
                          [reward("WorldRewardPackage", "World_" + key, key, key)]))
    return front(2, "Worlds", items)


def gold():
    packs = [(300, "Gold 10k", 10000), (301, "Gold 50k", 50000),
             (302, "Gold 130k", 130000), (303, "Gold 300k", 300000)]
    items = []
    for item_id, name, amount in packs:
        product = "gold_" + str(amount // 1000) + "k"
        items.append(item(item_id, name, [real_money(product)],
                          [reward("GoldRewardPackage", "Gold", "gold", "gold",
                                  GoldAmount=amount)], consumable=True))
    tag = "ReplacesItemID,302|Start,%d|End,%d|%d" % (DISCOUNT_START_MS, DISCOUNT_END_MS,
                                                     DISCOUNT_PERCENT)
    items.append(item(310, "Gold 130k Discount", [real_money("gold_130k_discount")],
                      [reward("GoldRewardPackage", "Gold", "gold", "gold", GoldAmount=130000)],
                      enabled=False, consumable=True, meta_tag=tag))
    return front(3, "Gold", items)


def utilities():
    kinds = [("StartRocket", "start_rocket", "Rocket", 3, 1500),
             ("SuperStartRocket", "start_super_rocket", "SuperRocket", 3, 3000),
             ("McTrollT1", "mctrollt1", "McTrollT1", 3, 2000),
             ("TrollCopter", "trollcopter", "Trollcopter", 3, 2000),
             ("Helmet", "helmet", "Helmet", 5, 1000),
             ("Battery", "battery", "Battery", 5, 750)]
    items = []
    for i, (kind, key, sprite, count, price) in enumerate(kinds):
        items.append(item(400 + i, kind + "_x" + str(count), [coins(price)],
                          [reward(kind, sprite, key, key, Value=count)], consumable=True))
    return front(4, "Utilities", items)


def powerups():
    # Kind, key, sprite, the strength of each level (its count is the top level).
    kinds = [("SurfboardUpgrade", "improved_surfboard", "Surfboard", [1, 2, 3]),
             ("JumpWheelsUpgrade", "improved_jumpwheels", "JumpWheels", [6, 8, 10, 12, 15]),
             ("McTrollT1Upgrade", "improved_mctrollt1", "McTrollT1", [6, 8, 10, 12, 15]),
             ("TrollCopterUpgrade", "improved_trollcopter", "Trollcopter", [6, 8, 10, 12, 15]),
             ("GoldMagnetUpgrade", "magnet", "Magnet", [6, 8, 10, 12, 15]),
             ("TrollJuiceUpgrade", "troll_juice", "TrollJuice", [10, 20, 30, 40, 50]),
             ("GoldSacksUpgrade", "improved_sack", "Sack", [2, 3, 4, 5, 6]),
             ("IronRammerUpgrade", "rammer", "Rammer", [1, 2, 3, 4, 5]),
             ("HelmetUpgrade", "improved_helmet", "Helmet", [1, 2, 3, 4, 5])]
    prices = [500, 1500, 4000, 10000, 25000]
    items = [item(500, "AllUpgrades", [real_money("upgrades_all", True)],
                  [reward("AllUpgrades", "AllUpgrades", "enable_upgrade_all",
                          "enable_upgrade_all", Value=1)]),
             item(501, "MysteryBox", [coins(25000)],
                  [reward("MysteryBox", "MysteryBox", "mystery_box", "mystery_box", Value=1)])]
    for k, (kind, key, sprite, strengths) in enumerate(kinds):
        for level, strength in enumerate(strengths, start=1):
            # The surfboard's texts are numbered, so its maxed text is the next number.
            description = key + str(level) if kind == "SurfboardUpgrade" else key
            items.append(item(510 + 10 * k + level, kind + "_" + str(level),
                              [coins(prices[level - 1])],
                              [reward(kind, sprite, key, description, Value=strength,
                                      Level=level)]))
    return front(5, "Powerups", items)


def specials():
    return front(6, "Specials", [
        item(600, "PhilosophersStone", [real_money("double_coin", True)],
             [reward("PhilosophersStoneRewardPackage", "DoubleCoin", "double_coin",
                     "double_coin", Value=1)]),
        item(601, "HolyGrail", [real_money("double_energy", True)],
             [reward("HolyGrailRewardPackage", "DoubleEnergy", "double_energy",
                     "double_energy", Value=1)])])


def parts(front_id, front_name, kind, prefix, entries, first_id):
    items = []
    for i, entry in enumerate(entries):
        part_id, price = entry[0], entry[1]
        key = entry[2] if len(entry) > 2 else prefix + part_id
        description = entry[3] if len(entry) > 3 else key
        meta_tag = entry[4] if len(entry) > 4 else None
        costs = [achievement(price)] if isinstance(price, str) else [coins(price)]
        items.append(item(first_id + i, kind + "_" + part_id, costs,
                          [reward(kind, kind + "_" + part_id, key, description, ID=part_id)],
                          meta_tag=meta_tag))
    return front(front_id, front_name, items)


def trolley_fronts():
    bodies = [("default1", 0, "body_default"), ("golden", 20000), ("surfboard", 8000),
              ("metal", 5000), ("flames", 6000), ("grass", 4000), ("carpet", 7000),
              ("trollrari", 30000), ("rock", 9000), ("ingot", 25000), ("ufo", 15000),
              ("scylla", "witch_hunt", "scylla_default", "scylla_unlocked")]
    wheels = [("default", 0), ("gocart", 3000), ("spiked", 5000), ("flintstone", 7000),
              ("golden", 15000)]
    rears = [("default", 0), ("calplates", 2000), ("propeller", 4000), ("skull", 6000),
             ("fish", 5000),
             ("goldenchain", "reached_eldorado", "rear_goldenchain", "rear_goldenchain",
              "RequiredWorld_eldorado")]
    accessories = [("default", 0), ("ram", 5000), ("pirateflag", 8000)]
    return [parts(7, "Trolley Bodies", "TrolleyBody", "body_", bodies, 700),
            parts(8, "Trolley Wheels", "TrolleyWheels", "wheel_", wheels, 800),
            parts(9, "Trolley Rears", "TrolleyRear", "rear_", rears, 900),
            parts(10, "Trolley Accessories", "TrolleyAccessory", "accessory_", accessories,
                  1000)]


def ladder():
    steps = [("Coin", 500), ("McTrollT1", 1), ("Coin", 1000), ("Trollcopter", 1),
             ("Rocket", 1), ("Coin", 2500), ("SuperRocket", 1), ("Helmet", 1),
             ("Battery", 1), ("Coin", 5000)]
    ids = {"Coin": 32768, "McTrollT1": 32769, "Trollcopter": 32770, "Rocket": 327710,
           "SuperRocket": 32772, "Helmet": 32773, "Battery": 32774}
    return {"$classname": "DuskNetClient.PelkCartRally.Waterfall.GetWaterfallResponse",
            "EnableWaterfall": True,
            "ItemTypeId": [ids[kind] for kind, _ in steps],
            "ItemAmount": [amount for _, amount in steps]}


def version(revision, critical):
    return {"$classname": "DuskNetClient.Store.Cache.GetStoreDataVersionResponse",
            "RevisionNumber": revision, "CriticalVersion": critical}


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..",
                                                      "content", "Resources"))
    args = parser.parse_args()
    folder = os.path.join(args.out, "PreCache", BUILD_TYPE)
    catalogue = {"$classname": CORE + "GetStoreFrontsResponse",
                 "StoreFronts": [characters(), worlds(), gold(), utilities(), powerups(),
                                 specials()] + trolley_fronts()}
    write(os.path.join(folder, "Premium_PreCached_StoreFronts.json"), catalogue)
    write(os.path.join(folder, "Premium_PreCached_StoreVersion.json"),
          version(REVISION, CRITICAL_VERSION))
    write(os.path.join(folder, "PreCached_StoreVersion.json"),
          version(REVISION, CRITICAL_VERSION))
    write(os.path.join(args.out, "PreCached_Waterfall.json"), ladder())


if __name__ == "__main__":
    main()
