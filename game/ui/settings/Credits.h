#pragma once
// The scrolling credits: built once, on the first display, from the credits
// document (title, subtitle, groups of names or a picture, footer) into the
// main table, then scrolled up at the normal speed, or the pressed speed while
// the player holds the scrolling area. Once the distance is covered the menu
// leaves by itself, as Back would.

#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelTypes.h"
#include "engine/ui/Table.h"
#include "game/ui/FadeableMenu.h"

class JsonMap;
class JsonValue;

class Credits : public FadeableMenu<Credits> {
 public:
  static constexpr int HEADER_SIZE = 72;
  static constexpr int HEADER2_SIZE = 64;
  static constexpr int BODY_SIZE = 28;
  static constexpr int SMALL_SPACER = 16;
  static constexpr int DEPTH = 32;
  static constexpr int DEFAULT_WIDTH = 800;
  // Every label is drawn at this font size and scaled to its own size.
  static constexpr int BASE_FONT_SIZE = 65;

  void OnEnable() override;
  void OnDisable() override;

  void PressCallback(engine::EventListener& lSender, bool lPressed);

  void Fields(engine::FieldVisitor& v) override;

  // Scene values.
  engine::Ref<engine::TextAsset> m_CreditsFile;
  engine::Ref<engine::Table> m_MainTable;
  engine::Ref<engine::EventListener> m_PressButton;
  float m_NormalSpeed = 60;
  float m_PressedSpeed = 240;
  std::vector<engine::Ref<engine::Texture>> m_Textures;

  // State.
  bool m_Initialized = false;
  engine::Ref<engine::Transform> m_ScrollingTransform;
  engine::Vector3 m_InitPos;
  float m_DeltaToMove = 0;
  float m_MovedDistance = 0;
  bool m_Pressed = false;
  // Document entries left out because they were malformed, in the last build.
  int m_SkippedEntries = 0;

 private:
  void Build();
  engine::Label* _CreateLabel(engine::Transform& lParent, int lSize, int lWidth,
                              engine::TextAlignment lAlignment, int lStyle);
  void _CreateSpacer(engine::Transform& lParent, int lHeight);
  void _CreateTexture(const std::string& lName, int lWidth, int lHeight);
  engine::Table* _CreateTable(int lColumns);
  void _ProcessGroup(const JsonMap& lGroup);
  engine::Routine _Tick();
  float TableHeight() const;
  void Skip(const std::string& lWhy);
};
