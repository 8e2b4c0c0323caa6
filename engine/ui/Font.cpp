#include "engine/ui/Font.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(Font);

namespace {
constexpr int kMaxChain = 16;  // longer chains are taken as loops
}

bool Font::SetReplacement(Ref<Font> replacement) {
  int hops = 0;
  for (const Font* f = replacement.Get(); f; f = f->replacement_.Get()) {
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
  for (int hops = 0; f->replacement_ && hops < kMaxChain; ++hops) f = f->replacement_.Get();
  return *f;
}

void Font::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_FaceName", face_);
  v.Field("m_DefaultSize", defaultSize_);
  v.Field("m_SizeScale", sizeScale_);
  v.Field("m_Replacement", replacement_);
}

}  // namespace engine
