/*
 * Keeps a label's text layout and size in step with its text, font and overflow. Changes that
 * affect measurement end in ProcessText, which marks the cached glyphs stale and resizes the
 * widget if the overflow asks for it. Glyphs lays the text out again only when it is next asked
 * for.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/ui/FontFace.h"

namespace engine {

ENGINE_REGISTER(Label);

void Label::Awake() {
  Widget::Awake();
  // The style overrides the label's own font, size, colour and effect values, so it goes first and
  // the text is processed with the result.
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
  // Negative sizes become 0.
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

const Font& Label::LayoutFont() const {
  if (const Font* f = ActiveFont()) return *f;
  return Engine::Current().Service<FontLibrary>().DefaultFont();
}

Vector2 Label::MeasureText(float fontSize, float wrapWidth) const {
  TextSettings settings;
  settings.size = fontSize;
  settings.wrapWidth = wrapWidth;
  settings.spacingX = float(spacingX_);
  settings.spacingY = float(spacingY_);
  // Uses its own layout object, so measuring does not overwrite the cached glyphs.
  measure_.Layout(LayoutFont(), text_, settings, false);
  return measure_.Size();
}

const TextLayout& Label::Glyphs() const {
  if (glyphsDirty_) {
    TextSettings settings;
    settings.size = PrintedFontSize();
    // Only ResizeHeight wraps at the label's width; 0 leaves just the hard line breaks.
    settings.wrapWidth = overflow_ == TextOverflow::ResizeHeight ? float(Width()) : 0;
    settings.spacingX = float(spacingX_);
    settings.spacingY = float(spacingY_);
    settings.boxWidth = float(Width());
    settings.alignment = alignment_;
    glyphs_.Layout(LayoutFont(), text_, settings, true);
    glyphsDirty_ = false;
  }
  return glyphs_;
}

float Label::PrintedFontSize() const {
  const float size = float(FinalFontSize());
  if (overflow_ != TextOverflow::ShrinkContent) return size;
  const Vector2 full = MeasureText(size);
  float scale = 1;
  // The tighter side wins: text of 300x40 in a 200x30 box gives 0.667 and 0.75, so size 24 prints
  // at 16. Text that fits is never enlarged.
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
  // Set before the guard, so a nested call still makes the glyphs stale.
  glyphsDirty_ = true;
  if (processing_) return;
  // Resizing below can come back through OnResize; the flag stops that from recursing.
  processing_ = true;
  const float size = float(FinalFontSize());
  if (overflow_ == TextOverflow::ResizeFreely) {
    const Vector2 m = MeasureText(size);
    // Rounded up so the whole-pixel box is not smaller than the text: 100.2 becomes 101.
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
  // The width sets the wrapping and alignment, and both sides set the shrink scale, so a new size
  // needs a new layout.
  ProcessText();
}

// Assigns the fields directly rather than through SetFont and SetFontSize, so the text is
// processed once, after all values are in place.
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

// The cached layouts are not visited; ProcessText in Awake makes them stale.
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
