#pragma once
// Binds a label to a text key: fills in the text of the current language,
// scales the font size by the language's scale once, and applies one of the
// style manager's label styles. Thai drops the label's own style and spacing.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelTypes.h"

// Marks a text field as holding a text key, for the editor's key picker.
struct UILocalisationAttribute {
  explicit UILocalisationAttribute(std::string pFilterStartsWith = {})
      : filterStartsWith(std::move(pFilterStartsWith)) {}
  std::string filterStartsWith;
};

class UILocalisation : public engine::Behaviour {
 public:
  void Awake() override;
  void OnEnable() override { Refresh(); }

  void Refresh();
  void SetID(std::string id);
  void GetLabel();
  void ResizeCheck();
  void ApplyStyle();

  void Fields(engine::FieldVisitor& v) override;

  std::string m_Id;
  bool m_notLocalised = false;
  int m_StyleIndex = -1;
  engine::Ref<engine::Label> m_Label;
  int m_OriginalSize = 0;
  // The label's own style and spacing, from when it woke.
  engine::FontStyle lStyle = engine::FontStyle::Normal;
  int lSpacingX = 0;
  int lSpacingY = 0;

 private:
  void RememberLabelStyle();
};
