/*
 * Finds the face and glyph that draw a character, and follows fonts to their replacements. The
 * face is looked up on first use and remembered until the name is set again. Glyph and metric
 * methods ignore the replacement, so a caller resolves the font first and asks the result.
 */
#include "engine/ui/Font.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/FontFace.h"

namespace engine {

ENGINE_REGISTER(Font);

namespace {
constexpr int kMaxChain = 16;  // longer chains are taken as loops
}

bool Font::SetReplacement(Ref<Font> replacement) {
  int hops = 0;
  for (const Font* f = replacement.Get(); f; f = f->replacement_.Get()) {
    // If A is replaced by B, giving B the replacement A is refused: the walk goes from A to B,
    // which is this font. An absent replacement skips the loop and clears the old one.
    if (f == this || ++hops > kMaxChain) {
      Log::Error("Font " + Name() + ": " + replacement->Name() + " leads back to it",
                 Ref<Object>(this));
      return false;
    }
  }
  replacement_ = replacement;
  return true;
}

const Font& Font::Resolve() const {
  const Font* f = this;
  // Replacements loaded through Fields bypass the check in SetReplacement, so the hop limit is
  // what ends a loop here.
  for (int hops = 0; f->replacement_ && hops < kMaxChain; ++hops) f = f->replacement_.Get();
  return *f;
}

FontFace* Font::Face() const {
  if (!faceRead_) {
    FontLibrary& library = Engine::Current().Service<FontLibrary>();
    faceRead_ = face_.empty() ? nullptr : library.Find(face_);
    if (!faceRead_) faceRead_ = library.Find(FontLibrary::kDefaultFace);
  }
  return faceRead_;
}

FontGlyph Font::FindGlyph(char32_t character) const {
  FontFace* own = Face();
  if (own)
    if (const int index = own->GlyphIndex(character)) return {own, index, false};
  // Glyph index 0 means the face lacks the character. The fallbacks are then tried in order, and
  // the first that has it wins.
  FontLibrary& library = Engine::Current().Service<FontLibrary>();
  for (std::string_view name : FontLibrary::kFallbackFaces)
    if (FontFace* face = library.Find(name); face && face != own)
      if (const int index = face->GlyphIndex(character)) return {face, index, false};
  return {own, 0, true};
}

float Font::Ascent(float size) const {
  const FontFace* face = Face();
  return face ? face->Ascent(size) : size;
}

float Font::LineHeight(float size) const {
  const FontFace* face = Face();
  // Descent is subtracted, so it is negative below the baseline: 15 - (-4) + 1 gives 20.
  return face ? face->Ascent(size) - face->Descent(size) + face->LineGap(size) : size;
}

void Font::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_FaceName", face_);
  v.Field("m_DefaultSize", defaultSize_);
  v.Field("m_SizeScale", sizeScale_);
  v.Field("m_Replacement", replacement_);
}

}  // namespace engine
