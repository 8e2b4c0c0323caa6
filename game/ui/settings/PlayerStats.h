#pragma once
// The statistics page: rebuilt from the profile on every display, one label
// pair per statistic in a grid inside a scroll view.

#include <cstdint>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"
#include "game/ui/FadeableMenu.h"

class PlayerStats : public FadeableMenu<PlayerStats> {
 public:
  // "{0:00}:{1:00}:{2:00}" of hours, minutes and seconds; the hours never wrap.
  static std::string PlayTimeText(int32_t lSeconds);

  void OnEnable() override;
  void OnDisable() override;

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_StatsLabelTemplate;
  engine::Ref<engine::Grid> m_LabelGrid;
  engine::Ref<engine::ScrollView> m_ScrollView;

 private:
  void CreateStatLabelFor(const std::string& lObjName, const std::string& lLabel,
                          const std::string& lValue);
  void ResetScrollView();
};
