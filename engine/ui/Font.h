#pragma once
// A font as data: a face name, the size it was made for, and optionally a
// replacement. A font with a replacement is a reference font: every label that
// uses it draws with the replacement instead (followed through chains), which
// is how a language swaps the face of every label at once. The size scale of
// the font a label ends up with multiplies the label's size.
//
// The face name is a TrueType file of the system's font folders (see
// FontLibrary), "DejaVuSans" when empty; characters it lacks come from the
// library's stand-in faces, and characters none has from the face's
// missing-glyph box.
//
// Data asset form: {"$class": "Font", "m_FaceName": "DejaVuSans", "m_Replacement": "Fonts/Thai"}

#include <string>

#include "engine/content/Asset.h"
#include "engine/core/Ref.h"

namespace engine {

class FontFace;

// Which face draws a character, and with which glyph.
struct FontGlyph {
  FontFace* face = nullptr;  // null only when no face could be read at all
  int index = 0;
  bool missing = false;  // no face has the character: the missing-glyph box
};

class Font : public Asset {
 public:
  Font() = default;
  explicit Font(std::string name) : Asset(std::move(name)) {}

  const std::string& FaceName() const { return face_; }
  void SetFaceName(std::string face) {
    face_ = std::move(face);
    faceRead_ = nullptr;
  }
  // The face of the name (the default face when it cannot be read).
  FontFace* Face() const;
  FontGlyph FindGlyph(char32_t character) const;
  // Line metrics of the face at a pixel size: baseline from the top, and the
  // distance between the tops of two lines.
  float Ascent(float size) const;
  float LineHeight(float size) const;
  int DefaultSize() const { return defaultSize_; }
  void SetDefaultSize(int size) { defaultSize_ = size; }
  float SizeScale() const { return sizeScale_; }
  void SetSizeScale(float scale) { sizeScale_ = scale > 0 ? scale : 1; }

  Ref<Font> Replacement() const { return replacement_; }
  // Refuses, with an error, a replacement that would lead back to this font.
  bool SetReplacement(Ref<Font> replacement);
  bool IsReference() const { return bool(replacement_); }

  // The font drawn with: the end of the replacement chain.
  const Font& Resolve() const;

  void Fields(FieldVisitor& v) override;

 private:
  std::string face_;
  int defaultSize_ = 20;
  float sizeScale_ = 1;
  Ref<Font> replacement_;
  mutable FontFace* faceRead_ = nullptr;
};

}  // namespace engine
