#pragma once
// A TrueType face read from the system's font folders, with its glyph metrics
// and a glyph atlas per pixel size (white, coverage in alpha, packed in rows
// as glyphs are first asked for). FontLibrary finds faces by file name
// ("DejaVuSans" is /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf) and keeps
// them for the engine's life.
//
//   const FontFace* face = engine.Service<FontLibrary>().Find("DejaVuSans");
//   int glyph = face->GlyphIndex(U'Ж');          // 0: not in the face
//   float width = face->Advance(glyph, 20);      // pixels at a 20 pixel size

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// A glyph rasterised into an atlas: its rectangle there (pixels, from the
// atlas's top-left) and where that sits from the pen on the baseline (y down).
struct AtlasGlyph {
  Rect rect;
  float offsetX = 0;
  float offsetY = 0;
};

class FontFace {
 public:
  // Null, with an error, when the bytes are no face it can read.
  static std::unique_ptr<FontFace> Read(std::string name, std::vector<uint8_t> bytes);
  ~FontFace();

  const std::string& Name() const { return name_; }
  // 0 (the face's missing-glyph box) when the face has none for the character.
  int GlyphIndex(char32_t character) const;
  // Metrics in pixels at a pixel size (the height from the lowest descent to
  // the highest ascent).
  float Advance(int glyph, float size) const;
  float Kerning(int left, int right, float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;  // below the baseline, negative
  float LineGap(float size) const;

  // The glyph in the atlas of the (whole) pixel size, rasterised on first use.
  const AtlasGlyph& Rasterize(int glyph, int pixelSize);
  // The atlas of a pixel size; null until a glyph of that size was rasterised.
  const Texture* Atlas(int pixelSize) const;

 private:
  FontFace() = default;
  struct SizeAtlas;
  SizeAtlas& AtlasOf(int pixelSize);

  std::string name_;
  std::vector<uint8_t> bytes_;
  struct Info;
  std::unique_ptr<Info> info_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::map<int, std::unique_ptr<SizeAtlas>> atlases_;
};

class Font;

class FontLibrary : public EngineService {
 public:
  // The face named when none is, and the faces that stand in, in order, for
  // characters a face lacks (Latin, Greek, Cyrillic, then Thai, then Chinese,
  // Japanese, then Korean).
  static constexpr std::string_view kDefaultFace = "DejaVuSans";
  static constexpr std::string_view kFallbackFaces[] = {"DejaVuSans", "Garuda",
                                                        "DroidSansFallbackFull", "NanumGothic"};

  explicit FontLibrary(Engine& engine);
  ~FontLibrary() override;
  // What labels without a font draw with: the default face.
  const Font& DefaultFont();
  // The face by file name (letters, digits, '-' and '_'), or null with an
  // error (once per name) when no font folder has it.
  FontFace* Find(std::string_view name);
  // The folders searched, in order.
  void SetFolders(std::vector<std::filesystem::path> folders) { folders_ = std::move(folders); }

 private:
  std::vector<std::filesystem::path> folders_;
  std::unique_ptr<Font> default_;
  std::map<std::string, std::unique_ptr<FontFace>, std::less<>> faces_;  // null: not found
};

}  // namespace engine
