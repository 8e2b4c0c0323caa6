/*
 * Turns TrueType bytes into scaled metrics and glyph bitmaps packed in textures, and finds faces
 * by name. FontLibrary::Find checks its cache, then the folders, and hands the bytes to
 * FontFace::Read, which must succeed before a face exists. Metric calls scale the face's own units
 * on demand. Rasterize fills one atlas per pixel size, and Atlas then gives the texture that the
 * returned rectangles refer to.
 */
#include "engine/ui/FontFace.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {
// The width is fixed and only the height grows, so a pixel's offset in the buffer stays the same
// when the atlas is enlarged.
constexpr int kAtlasWidth = 512;
constexpr int kFirstAtlasHeight = 128;
constexpr int kPadding = 1;  // empty pixels around each glyph
}  // namespace

struct FontFace::Info {
  stbtt_fontinfo font;
};

// The pen is the top-left corner of the next glyph, and rowHeight is the tallest glyph in the
// current row so far.
struct FontFace::SizeAtlas {
  std::unique_ptr<Texture> texture;
  std::unordered_map<int, AtlasGlyph> glyphs;
  int penX = kPadding, penY = kPadding, rowHeight = 0;
};

std::unique_ptr<FontFace> FontFace::Read(std::string name, std::vector<uint8_t> bytes) {
  std::unique_ptr<FontFace> face(new FontFace());
  face->name_ = std::move(name);
  // stbtt_InitFont keeps a pointer into this buffer rather than a copy, so bytes_ must stay
  // unchanged for as long as info_ is used.
  face->bytes_ = std::move(bytes);
  face->info_ = std::make_unique<Info>();
  const int offset =
      face->bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->bytes_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info_->font, face->bytes_.data(), offset)) {
    Log::Error("Font face " + face->name_ + " is not a TrueType face it can read");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info_->font, &face->ascent_, &face->descent_, &face->lineGap_);
  return face;
}

// Defined here because the unique_ptr members need Info and SizeAtlas to be complete types when
// they are destroyed.
FontFace::~FontFace() = default;

int FontFace::GlyphIndex(char32_t character) const {
  return stbtt_FindGlyphIndex(&info_->font, int(character));
}

float FontFace::Advance(int glyph, float size) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
  // The scale is the size divided by ascent minus descent. With an ascent of 1900, a descent of
  // -500 and size 24 it is 0.01, so an advance of 1200 units becomes 12 pixels.
  return float(advance) * stbtt_ScaleForPixelHeight(&info_->font, size);
}

float FontFace::Kerning(int left, int right, float size) const {
  return float(stbtt_GetGlyphKernAdvance(&info_->font, left, right)) *
         stbtt_ScaleForPixelHeight(&info_->font, size);
}

float FontFace::Ascent(float size) const {
  return float(ascent_) * stbtt_ScaleForPixelHeight(&info_->font, size);
}
float FontFace::Descent(float size) const {
  return float(descent_) * stbtt_ScaleForPixelHeight(&info_->font, size);
}
float FontFace::LineGap(float size) const {
  return float(lineGap_) * stbtt_ScaleForPixelHeight(&info_->font, size);
}

FontFace::SizeAtlas& FontFace::AtlasOf(int pixelSize) {
  auto& atlas = atlases_[pixelSize];
  if (!atlas) {
    atlas = std::make_unique<SizeAtlas>();
    atlas->texture = std::make_unique<Texture>(name_ + " " + std::to_string(pixelSize), kAtlasWidth,
                                               kFirstAtlasHeight);
  }
  return *atlas;
}

const AtlasGlyph& FontFace::Rasterize(int glyph, int pixelSize) {
  // Clamped before it is used as the atlas key, so sizes 512 and 600 share one atlas.
  pixelSize = std::clamp(pixelSize, 1, 512);
  SizeAtlas& atlas = AtlasOf(pixelSize);
  if (auto it = atlas.glyphs.find(glyph); it != atlas.glyphs.end()) return it->second;

  const float scale = stbtt_ScaleForPixelHeight(&info_->font, float(pixelSize));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info_->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
  // A glyph wider than 510 pixels is cut to fit a row. The height needs no limit here because the
  // texture grows to take it.
  const int w = std::min(x1 - x0, kAtlasWidth - 2 * kPadding), h = y1 - y0;
  // Starts a new row when the glyph and its right padding do not fit: at penX 492 a 20 pixel glyph
  // needs 513 and wraps, while at 491 it just fits.
  if (atlas.penX + w + kPadding > kAtlasWidth) {
    atlas.penX = kPadding;
    atlas.penY += atlas.rowHeight + kPadding;
    atlas.rowHeight = 0;
  }
  Texture& texture = *atlas.texture;
  int height = texture.Height();
  while (atlas.penY + h + kPadding > height) height *= 2;
  if (height != texture.Height()) {
    // Rows are kept top first, so growing downwards leaves every placed glyph where it was.
    std::vector<uint8_t> grown(texture.Pixels().begin(), texture.Pixels().end());
    // The added rows are zero, thus transparent. The old pixels were copied out before SetSize, so
    // they do not depend on what resizing does to them.
    grown.resize(size_t(kAtlasWidth) * size_t(height) * 4, 0);
    texture.SetSize(kAtlasWidth, height);
    texture.SetPixels(std::move(grown));
  }
  // A blank glyph such as a space has an empty box. Nothing is drawn, but it still gets an entry,
  // so it is not measured again.
  if (w > 0 && h > 0) {
    std::vector<uint8_t> coverage(size_t(w) * size_t(h));
    stbtt_MakeGlyphBitmap(&info_->font, coverage.data(), w, h, w, scale, scale, glyph);
    const std::span<uint8_t> pixels = texture.EditPixels();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Four bytes per pixel, rows top first: the first glyph's corner at (1, 1) is byte (1 *
        // 512 + 1) * 4 = 2052.
        uint8_t* p = &pixels[(size_t(atlas.penY + y) * kAtlasWidth + size_t(atlas.penX + x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = coverage[size_t(y) * size_t(w) + size_t(x)];
      }
  }
  AtlasGlyph placed{Rect(float(atlas.penX), float(atlas.penY), float(w), float(h)), float(x0),
                    float(y0)};
  atlas.penX += w + kPadding;
  atlas.rowHeight = std::max(atlas.rowHeight, h);
  // References to unordered_map elements survive later insertions, so the returned glyph stays
  // valid as the atlas fills.
  return atlas.glyphs.emplace(glyph, placed).first->second;
}

const Texture* FontFace::Atlas(int pixelSize) const {
  auto it = atlases_.find(pixelSize);
  return it == atlases_.end() ? nullptr : it->second->texture.get();
}

FontLibrary::FontLibrary(Engine& /*engine*/)
    : folders_{"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/tlwg",
               "/usr/share/fonts/truetype/droid", "/usr/share/fonts/truetype/nanum"} {}

FontLibrary::~FontLibrary() = default;

const Font& FontLibrary::DefaultFont() {
  if (!default_) default_ = std::make_unique<Font>("Default");
  return *default_;
}

// Failures are cached as null too, so a name is searched for once. SetFolders therefore affects
// only names not yet asked for.
FontFace* FontLibrary::Find(std::string_view name) {
  if (auto it = faces_.find(name); it != faces_.end()) return it->second.get();
  std::unique_ptr<FontFace> face;
  // A name with a slash or a dot never becomes part of a path. The empty check is needed because
  // all_of is true for an empty range.
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
  if (plain)
    for (const auto& folder : folders_) {
      const auto file = folder / (std::string(name) + ".ttf");
      if (!std::filesystem::is_regular_file(file)) continue;
      if (auto bytes = ReadBytes(file)) face = FontFace::Read(std::string(name), std::move(*bytes));
      // The first folder holding the file decides, even if the file turns out to be unreadable;
      // later folders are not tried.
      break;
    }
  if (!face) Log::Error("Font face \"" + std::string(name) + "\" is not in the font folders");
  return faces_.emplace(std::string(name), std::move(face)).first->second.get();
}

}  // namespace engine
