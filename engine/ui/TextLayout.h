#pragma once
// Lays text out with a font's glyph metrics: one line per hard line break,
// wrapped at spaces (or, in a word longer than the width, between characters)
// when a wrap width is given, each line aligned in the box. Positions are
// pixels from the text's top-left, y down. Characters a font and its stand-in
// faces lack draw as the face's missing-glyph box. The layout keeps its
// buffers, so laying out again allocates nothing once they have grown.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/ui/LabelTypes.h"

namespace engine {

class Font;
class FontFace;
class Texture;

// A glyph placed in the text, with its rectangle in its face's atlas.
struct PlacedGlyph {
  Rect rect;       // pixels from the text's top-left, y down
  Rect atlasRect;  // pixels from the atlas's top-left
  const Texture* atlas = nullptr;
  char32_t character = 0;
  bool missing = false;  // drawn as the missing-glyph box
};

struct TextSettings {
  float size = 20;      // pixel size
  float wrapWidth = 0;  // 0: no wrapping
  float spacingX = 0;   // between characters
  float spacingY = 0;   // between lines
  float boxWidth = 0;   // lines are aligned within the wider of this and the text
  TextAlignment alignment = TextAlignment::Left;
};

class TextLayout {
 public:
  // Measures the text; with place, also gives every visible glyph its place
  // and rasterises it into the atlas of its face at the rounded size.
  void Layout(const Font& font, std::string_view text, const TextSettings& settings, bool place);

  Vector2 Size() const { return size_; }
  int LineCount() const { return int(lines_.size()); }
  // Placed glyphs with pixels (spaces and marks without area are left out).
  std::span<const PlacedGlyph> Glyphs() const { return placed_; }
  // Characters drawn as the missing-glyph box.
  int MissingCount() const { return missing_; }

 private:
  struct Shaped {
    char32_t character;
    FontFace* face;
    int glyph;
    float advance;
  };
  struct Line {
    size_t begin, end;
    float width;
  };

  float Width(size_t begin, size_t end) const;
  float Step(size_t at, size_t lineBegin) const;
  void BreakLines(float wrapWidth);
  void Place(const Font& font, const TextSettings& settings);

  std::vector<Shaped> shaped_;
  std::vector<Line> lines_;
  std::vector<PlacedGlyph> placed_;
  float size_px_ = 0;
  float spacingX_ = 0;
  Vector2 size_;
  int missing_ = 0;
};

}  // namespace engine
