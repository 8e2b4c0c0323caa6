#include "engine/ui/Label.h"

#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

namespace engine {

ENGINE_REGISTER(Label);

namespace {

// Characters, not bytes: continuation bytes of UTF-8 do not count.
int CountChars(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

void Label::Awake() {
  Widget::Awake();
  if (const LabelStyle* s = style_.Get()) ApplyStyle(*s);
  ProcessText();
}

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ProcessText();
}

void Label::SetFont(Ref<Font> font) {
  font_ = font;
  ProcessText();
}

void Label::SetFontSize(int size) {
  fontSize_ = Mathf::Max(size, 0);
  ProcessText();
}

void Label::SetOverflow(TextOverflow overflow) {
  overflow_ = overflow;
  ProcessText();
}

void Label::SetSpacing(int x, int y) {
  spacingX_ = x;
  spacingY_ = y;
  ProcessText();
}

int Label::FinalFontSize() const {
  const Font* f = ActiveFont();
  return Mathf::RoundToInt(float(fontSize_) * (f ? f->SizeScale() : 1.0f));
}

Vector2 Label::MeasureText(float fontSize, float wrapWidth) const {
  if (text_.empty() || fontSize <= 0) return {0, 0};
  const float charWidth = fontSize * 0.5f + float(spacingX_);
  int lines = 0;
  int widest = 0;
  std::string_view rest = text_;
  while (true) {
    const size_t nl = rest.find('\n');
    const int n = CountChars(rest.substr(0, nl));
    if (wrapWidth > 0 && charWidth > 0) {
      const int perLine =
          Mathf::Max(1, int(std::floor((wrapWidth + float(spacingX_)) / charWidth)));
      lines += Mathf::Max(1, (n + perLine - 1) / perLine);
      widest = Mathf::Max(widest, Mathf::Min(n, perLine));
    } else {
      ++lines;
      widest = Mathf::Max(widest, n);
    }
    if (nl == std::string_view::npos) break;
    rest = rest.substr(nl + 1);
  }
  const float w = widest > 0 ? float(widest) * charWidth - float(spacingX_) : 0;
  const float h = float(lines) * fontSize + float(lines - 1) * float(spacingY_);
  return {Mathf::Max(w, 0.0f), h};
}

float Label::PrintedFontSize() const {
  const float size = float(FinalFontSize());
  if (overflow_ != TextOverflow::ShrinkContent) return size;
  const Vector2 full = MeasureText(size);
  float scale = 1;
  if (full.x > float(Width())) scale = Mathf::Min(scale, float(Width()) / full.x);
  if (full.y > float(Height())) scale = Mathf::Min(scale, float(Height()) / full.y);
  return size * scale;
}

Vector2 Label::PrintedSize() const {
  const float size = PrintedFontSize();
  switch (overflow_) {
    case TextOverflow::ResizeHeight:
      return MeasureText(size, float(Width()));
    case TextOverflow::ClampContent: {
      const Vector2 m = MeasureText(size);
      return {Mathf::Min(m.x, float(Width())), Mathf::Min(m.y, float(Height()))};
    }
    default:
      return MeasureText(size);
  }
}

void Label::ProcessText() {
  if (processing_) return;
  processing_ = true;
  const float size = float(FinalFontSize());
  if (overflow_ == TextOverflow::ResizeFreely) {
    const Vector2 m = MeasureText(size);
    SetSize(int(std::ceil(m.x)), int(std::ceil(m.y)));
  } else if (overflow_ == TextOverflow::ResizeHeight) {
    SetHeight(int(std::ceil(MeasureText(size, float(Width())).y)));
  }
  processing_ = false;
}

void Label::RefreshAll() {
  std::vector<Label*> labels;
  Engine::Current().FindComponents(labels);
  for (Label* l : labels) l->ProcessText();
}

void Label::OnResize() {
  ProcessText();
}

void Label::ApplyStyle(const LabelStyle& style) {
  font_ = style.font;
  fontSize_ = style.fontSize;
  fontStyle_ = style.fontStyle;
  SetColor(style.color);
  gradient_ = style.gradient;
  gradientTop_ = style.gradientTop;
  gradientBottom_ = style.gradientBottom;
  effect_ = style.effect;
  effectColor_ = style.effectColor;
  effectDistance_ = style.effectDistance;
  ProcessText();
}

void Label::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v.Field("m_Text", text_);
  v.Field("m_Font", font_);
  v.Field("m_Style", style_);
  v.Field("m_FontSize", fontSize_);
  v.Field("m_FontStyle", fontStyle_);
  v.Field("m_Alignment", alignment_);
  v.Field("m_Overflow", overflow_);
  v.Field("m_SpacingX", spacingX_);
  v.Field("m_SpacingY", spacingY_);
  v.Field("m_Gradient", gradient_);
  v.Field("m_GradientTop", gradientTop_);
  v.Field("m_GradientBottom", gradientBottom_);
  v.Field("m_Effect", effect_);
  v.Field("m_EffectColor", effectColor_);
  v.Field("m_EffectDistance", effectDistance_);
}

}  // namespace engine
