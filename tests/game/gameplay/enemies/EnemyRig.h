#pragma once
// Enemy trolley definitions made in code, with pools, for tests that spawn
// enemies through the real registry: each has a model with an "EffectAnchor",
// a sprite as its mirrored part and an end effect (with its timed end, as the
// shipped effects carry it). Install() sets them on a
// generator and builds its kind field again.

#include <map>
#include <memory>
#include <string>

#include "engine/content/JsonContent.h"
#include "engine/content/Template.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectDef.h"
#include "game/gameplay/objects/PelkObjectPool.h"

namespace enemy_test {

class EnemyRig {
 public:
  EnemyRig() {
    model = engine::content::ParseTemplate(
        R"({"$objects": [{"name": "body", "children": [{"name": "EffectAnchor"}]}]})", "body.json");
    face = engine::content::ParseTemplate(R"({"$objects": [{"name": "face"}]})", "face.json");
    effect = engine::content::ParseTemplate(
        R"({"$objects": [{"name": "EnemyBoom",
                          "components": [{"$class": "TimedDestroy", "m_Lifetime": 1}]}]})",
        "boom.json");
    rules.m_HurtsOnPickup = true;
  }

  PelkObjectDef* Def(const std::string& name) {
    auto& def = defs[name];
    if (!def) {
      def = std::make_unique<PelkObjectDef>();
      def->SetName(name);
      def->m_HeightMask = 7;
      def->m_CollisionRadius = 1;
      def->m_ObjectRules = &rules;
      def->m_Model = model.get();
      BillboardSprite sprite;
      sprite.m_name = "face";
      sprite.m_AnimTemplate = face.get();
      sprite.m_Scale = 1;
      def->m_BillboardSprites.push_back(sprite);
      def->m_EndEffect = effect.get();
      def->m_EndEffectScale = 1;
      def->p_PoolSize = 4;
      def->InitPool();
    }
    return def.get();
  }

  // The six kinds on the generator; only the listed drawn kinds enter its field.
  void Install(Generator& g, bool elcroco = true, bool doncroco = true, bool scylla = true) {
    g.m_Elcroco = elcroco ? Def("elcroco") : nullptr;
    g.m_Doncroco = doncroco ? Def("doncroco") : nullptr;
    g.m_Scylla = scylla ? Def("scylla") : nullptr;
    g.m_ElcrocoSurf = Def("elcroco_surf");
    g.m_DoncrocoSurf = Def("doncroco_surf");
    g.m_ScyllaSurf = Def("scylla_surf");
    Generator::Hooks().MakeTrolleyRandomizer();
  }

  std::unique_ptr<engine::Template> model, face, effect;
  TrackObject rules;
  std::map<std::string, std::unique_ptr<PelkObjectDef>> defs;
};

}  // namespace enemy_test
