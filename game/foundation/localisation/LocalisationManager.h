#pragma once
// Chooses the game language when it wakes, loads that language's text table
// from the resources, points the shared UI font at the language's font, picks
// the language's font scale, and answers every text lookup by key.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/foundation/localisation/LanguageEnum.h"
#include "game/foundation/localisation/LocalisationEnum.h"

// The font of one language.
struct FontLanguageOverride {
  LanguageEnum m_Language = LanguageEnum::en;
  engine::Ref<engine::Font> m_Font;
  void Fields(engine::FieldVisitor& v);
};

// The font scale of one language.
struct FontScaleOverride {
  float m_FontScale = 1;
  LanguageEnum m_Language = LanguageEnum::en;
  std::string m_Notes;
  void Fields(engine::FieldVisitor& v);
};

using LocalisationManagerCallback = std::function<void()>;

class LocalisationManager : public SingletonBehaviour<LocalisationManager> {
 public:
  // "MISSING TEXT - " and the key.
  static std::string MissingText(std::string_view lId);

  void Awake() override;
  void Init();
  // Chooses the language, loads its table (or the fallback's), and sets the
  // reference font's replacement and the font scale.
  void FindLanguage();
  // The automatic choice: stored, or from the device (and then stored).
  std::string GetLocalisationAs2CharCode();
  void LoadLocalisation(const std::string& lLanguage);
  void PurgeLocalisation();

  std::string GetLocalisation(std::string_view lId) const;
  std::string GetLocalisation(LocalisationEnum lId) const;
  std::string GetLocalisationComponent(std::string_view pId,
                                       const engine::Ref<engine::Label>& pLabel) const;
  // The key itself for a count of exactly 1, else the key followed by "s".
  std::string GetLocalisationPlural(std::string_view lId, int val) const;
  bool HasLocalisation(std::string_view lId) const;
  // Times the font scale in single precision, a half going to the even neighbour.
  int GetScaledFontSize(int lFontSize) const;
  // Our fonts draw every glyph on demand, so there is nothing to prepare.
  void PrepareDynamicFont(const engine::Ref<engine::Font>& lTargetFont, int lUnscaledFontSize);

  const std::string& CurrentLanguage() const { return m_CurrentLanguage; }
  void ForceLanguage(std::string lLanguage) { m_TempLanguage = std::move(lLanguage); }
  float FontScale() const { return m_FontScale; }
  virtual const std::string& LetterListExtention() const { return m_LetterListExtention; }
  virtual void LetterListExtention(std::string lValue) {
    m_LetterListExtention = std::move(lValue);
  }
  const LocalisationManagerCallback& LoadLanguageCallback() const { return m_LoadCallback; }
  void LoadLanguageCallback(LocalisationManagerCallback lCallback) {
    m_LoadCallback = std::move(lCallback);
  }

  void Fields(engine::FieldVisitor& v) override;

  // Scene values.
  bool m_Debug = false;
  bool m_EditorOverride = false;
  LanguageEnum m_EditorLanguage = LanguageEnum::en;
  LanguageEnum m_FallbackLanguage = LanguageEnum::en;
  bool m_ForceFallbackLanguage = false;
  engine::Ref<engine::Font> fallbackFont;
  engine::Ref<engine::Font> referenceFont;
  std::vector<engine::Ref<engine::Font>> doNotOverride;
  std::vector<FontLanguageOverride> LanguageOverrides;
  std::vector<FontScaleOverride> m_FontScaleOverrides;

  // Run-time state.
  std::optional<std::map<std::string, std::string, std::less<>>> m_TextList;
  bool m_Loaded = false;
  std::string m_TempLanguage;
  std::string m_CurrentLanguage;
  float m_FontScale = 1;
  std::string m_LetterListExtention;
  LocalisationManagerCallback m_LoadCallback;
  // The last load was Thai: labels drop their style and spacing.
  bool thaiStyling = false;

 private:
  // The device's language as a code ("no" for Norwegian, "en" for any language
  // without a table).
  static std::string SystemLanguageCode();
};
