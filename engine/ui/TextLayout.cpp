/*
 * Turns UTF-8 text into measured lines and, on request, placed glyphs. Layout decodes the text
 * into shaped_, BreakLines cuts that into half-open ranges in lines_, and Place walks the ranges
 * to fill placed_. Measuring and placing both advance by Step, so line widths match where the
 * glyphs land. Step reads size_px_ and spacingX_, which Layout must set before the lines are
 * broken.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>

#include "engine/io/Utf.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFace.h"

namespace engine {

namespace {
// Widths within this much of the wrap width still fit (rounding of sizes).
constexpr float kFitSlack = 0.01f;
}  // namespace

// How far the pen moves for the character at `at`: its advance, and the
// kerning and spacing after the character before it on the line.
float TextLayout::Step(size_t at, size_t lineBegin) const {
  const Shaped& s = shaped_[at];
  // The first character of a line has nothing before it, so its step depends on where the line
  // begins. Widths are therefore measured again after a wrap.
  if (at == lineBegin) return s.advance;
  const Shaped& before = shaped_[at - 1];
  // Kerning applies only between glyphs of one face; glyph indices of different faces are
  // unrelated.
  const float kern =
      before.face && before.face == s.face ? s.face->Kerning(before.glyph, s.glyph, size_px_) : 0;
  return s.advance + kern + spacingX_;
}

float TextLayout::Width(size_t begin, size_t end) const {
  float width = 0;
  for (size_t i = begin; i < end; ++i) width += Step(i, begin);
  return width;
}

void TextLayout::BreakLines(float wrapWidth) {
  size_t begin = 0;
  float width = 0;
  size_t lastSpace = SIZE_MAX;
  // Runs one past the end to close the last line, so text ending in a line break gets an empty
  // line after it.
  for (size_t i = 0; i <= shaped_.size(); ++i) {
    if (i == shaped_.size() || shaped_[i].character == U'\n') {
      lines_.push_back({begin, i, width});
      begin = i + 1;
      width = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    const float step = Step(i, begin);
    // A line keeps at least one character however narrow the wrap width. A space never wraps: it
    // may overhang, and the next character then breaks at it.
    if (wrapWidth > 0 && i > begin && width + step > wrapWidth + kFitSlack &&
        shaped_[i].character != U' ') {
      if (lastSpace != SIZE_MAX) {
        // The space itself belongs to neither line. With advances of 10 and a wrap width of 35,
        // "ab cd" breaks at the d's predecessor c (40), giving "ab" of width 20 and a new line
        // starting at c.
        lines_.push_back({begin, lastSpace, Width(begin, lastSpace)});
        begin = lastSpace + 1;
      } else {
        lines_.push_back({begin, i, width});
        begin = i;
      }
      lastSpace = SIZE_MAX;
      width = Width(begin, i + 1);
      continue;
    }
    if (shaped_[i].character == U' ') lastSpace = i;
    width += step;
  }
}

void TextLayout::Place(const Font& font, const TextSettings& settings) {
  const float lineHeight = font.LineHeight(settings.size);
  const float ascent = font.Ascent(settings.size);
  const int pixelSize = Mathf::Max(1, Mathf::RoundToInt(settings.size));
  // Glyphs are rasterised at a whole pixel size and scaled to the exact one: size 20.4 uses 20 and
  // a scale of 1.02.
  const float scale = settings.size / float(pixelSize);
  // At least as wide as the widest line, so no line starts left of 0.
  const float box = Mathf::Max(settings.boxWidth, size_.x);
  float top = 0;
  for (const Line& line : lines_) {
    float pen = 0;
    if (settings.alignment == TextAlignment::Center) pen = (box - line.width) * 0.5f;
    if (settings.alignment == TextAlignment::Right) pen = box - line.width;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Shaped& s = shaped_[i];
      const float step = Step(i, line.begin);
      pen += step - s.advance;  // kerning and spacing come before the glyph
      if (s.face) {
        const AtlasGlyph& g = s.face->Rasterize(s.glyph, pixelSize);
        if (g.rect.width > 0 && g.rect.height > 0)
          placed_.push_back({Rect(pen + g.offsetX * scale, top + ascent + g.offsetY * scale,
                                  g.rect.width * scale, g.rect.height * scale),
                             g.rect, s.face->Atlas(pixelSize), s.character, s.glyph == 0});
      }
      pen += s.advance;
    }
    top += lineHeight + settings.spacingY;
  }
}

void TextLayout::Layout(const Font& font, std::string_view text, const TextSettings& settings,
                        bool place) {
  shaped_.clear();
  lines_.clear();
  placed_.clear();
  missing_ = 0;
  size_ = {0, 0};
  size_px_ = settings.size;
  spacingX_ = settings.spacingX;
  if (text.empty() || settings.size <= 0) return;

  for (size_t offset = 0; offset < text.size();) {
    const char32_t c = NextCodePoint(text, offset);
    // Dropped so that a CR LF pair counts as one line break.
    if (c == U'\r') continue;
    if (c == U'\n') {
      shaped_.push_back({c, nullptr, 0, 0});
      continue;
    }
    const FontGlyph g = font.FindGlyph(c);
    if (g.missing) ++missing_;
    shaped_.push_back({c, g.face, g.index, g.face ? g.face->Advance(g.index, settings.size) : 0});
  }
  BreakLines(settings.wrapWidth);
  for (const Line& line : lines_) size_.x = Mathf::Max(size_.x, line.width);
  const float lines = float(lines_.size());
  // Line spacing goes only between lines: 3 lines of height 20 with spacing 4 make 68.
  size_.y = lines * font.LineHeight(settings.size) + (lines - 1) * settings.spacingY;
  if (place) Place(font, settings);
}

}  // namespace engine
