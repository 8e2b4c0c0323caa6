#pragma once
// A widget showing text exactly as given (no markup is read). It draws with
// its font's replacement when the font is a reference font, and with the
// default face without a font. Its text is measured and laid out with the
// face's glyph metrics (advances, kerning, line height; see TextLayout), the
// x spacing between characters and the y spacing between lines, so the size
// measured headless is the size drawn. The overflow decides what happens when
// the text does not fit.

#include <string>

#include "engine/math/Vector.h"
#include "engine/ui/Font.h"
#include "engine/ui/LabelStyle.h"
#include "engine/ui/LabelTypes.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label : public Widget {
 public:
  void Awake() override;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);

  Ref<Font> GetFont() const { return font_; }
  void SetFont(Ref<Font> font);
  // The font drawn with: the font's replacement when it has one; null without a font.
  const Font* ActiveFont() const { return font_ ? &font_->Resolve() : nullptr; }

  int FontSize() const { return fontSize_; }
  void SetFontSize(int size);
  // The size times the active font's size scale.
  int FinalFontSize() const;
  // The size the text is drawn at: smaller than the final size when shrinking to fit.
  float PrintedFontSize() const;

  FontStyle GetFontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { fontStyle_ = style; }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    glyphsDirty_ = true;
  }
  TextOverflow Overflow() const { return overflow_; }
  void SetOverflow(TextOverflow overflow);
  int SpacingX() const { return spacingX_; }
  int SpacingY() const { return spacingY_; }
  void SetSpacing(int x, int y);

  bool Gradient() const { return gradient_; }
  void SetGradient(bool on) { gradient_ = on; }
  const Color& GradientTop() const { return gradientTop_; }
  const Color& GradientBottom() const { return gradientBottom_; }
  void SetGradientColors(const Color& top, const Color& bottom) {
    gradientTop_ = top;
    gradientBottom_ = bottom;
  }
  LabelEffect Effect() const { return effect_; }
  void SetEffect(LabelEffect effect) { effect_ = effect; }
  const Color& EffectColor() const { return effectColor_; }
  void SetEffectColor(const Color& c) { effectColor_ = c; }
  Vector2 EffectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vector2 d) { effectDistance_ = d; }

  // Takes font, size, style, colour, gradient and effect from the style.
  void ApplyStyle(const LabelStyle& style);

  // The size of the text at a font size, on one line per hard line break, or
  // wrapped at a width when one is given.
  Vector2 MeasureText(float fontSize, float wrapWidth = 0) const;
  // The font measured and drawn with: the active font, or the default one.
  const Font& LayoutFont() const;
  // The text's glyphs as drawn, at the printed size, in pixels from the
  // label's top-left (y down), aligned in its width.
  const TextLayout& Glyphs() const;
  // The text's size as drawn.
  Vector2 PrintedSize() const;
  // Resizes the label to its text, as its overflow asks.
  void ProcessText();
  // Processes every active label again, after fonts were swapped or rescaled.
  static void RefreshAll();

  std::optional<WidgetKind> Kind() const override { return WidgetKind::Label; }

  void Fields(FieldVisitor& v) override;

 protected:
  void OnResize() override;

 private:
  std::string text_;
  Ref<Font> font_;
  Ref<LabelStyle> style_;
  int fontSize_ = 20;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAlignment alignment_ = TextAlignment::Left;
  TextOverflow overflow_ = TextOverflow::ShrinkContent;
  int spacingX_ = 0;
  int spacingY_ = 0;
  bool gradient_ = false;
  Color gradientTop_ = Color::White();
  Color gradientBottom_{0.7f, 0.7f, 0.7f, 1};
  LabelEffect effect_ = LabelEffect::None;
  Color effectColor_ = Color::Black();
  Vector2 effectDistance_{1, 1};
  bool processing_ = false;
  mutable TextLayout measure_;
  mutable TextLayout glyphs_;
  mutable bool glyphsDirty_ = true;
};

}  // namespace engine
