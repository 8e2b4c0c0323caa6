/*
 * Picks a language code, loads the matching text table and answers lookups from it. FindLanguage
 * drives the work: it settles m_TempLanguage, has LoadLocalisation fill m_TextList, falls back to
 * another table if that fails, and then applies font and scale. Lookups read m_TextList only while
 * m_Loaded is set, and otherwise return the missing-text message. A language passed to
 * ForceLanguage takes effect at the next FindLanguage call.
 */
#include "game/foundation/localisation/LocalisationManager.h"

#include <cmath>

#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/io/JsonMembers.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Label.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/utils/DVUtils.h"

namespace {

constexpr std::string_view kGameLanguageKey = "GameLanguage";

std::string NameOf(LanguageEnum lLanguage) {
  return std::string(engine::EnumName(lLanguage));
}

}  // namespace

void FontLanguageOverride::Fields(engine::FieldVisitor& v) {
  v.Field("m_Language", m_Language);
  v.Field("m_Font", m_Font);
}

void FontScaleOverride::Fields(engine::FieldVisitor& v) {
  v.Field("m_FontScale", m_FontScale);
  v.Field("m_Language", m_Language);
  v.Field("m_Notes", m_Notes);
}

std::string LocalisationManager::MissingText(std::string_view lId) {
  return "MISSING TEXT - " + std::string(lId);
}

void LocalisationManager::Awake() {
  SingletonBehaviour::Awake();
  FindLanguage();
}

void LocalisationManager::Init() {
  FindLanguage();
}

// The editor override wins over everything, including a forced language. Otherwise a code already
// in m_TempLanguage is kept, so the automatic choice is made only while it is empty, and calling
// Init after Awake does not choose again.
void LocalisationManager::FindLanguage() {
  if (m_EditorOverride)
    m_TempLanguage = NameOf(m_EditorLanguage);
  else if (m_TempLanguage.empty())
    m_TempLanguage = GetLocalisationAs2CharCode();

  LoadLocalisation(m_TempLanguage);
  // After a failed first load m_CurrentLanguage becomes the fallback's code while m_TempLanguage
  // keeps the chosen one. The load callback then runs once for each of the two attempts.
  if (!m_Loaded) LoadLocalisation(NameOf(m_FallbackLanguage));

  // Font and scale follow the chosen code, also when the fallback's table loaded.
  for (const FontLanguageOverride& o : LanguageOverrides) {
    if (NameOf(o.m_Language) != m_TempLanguage) continue;
    if (referenceFont) {
      referenceFont->SetReplacement(o.m_Font);
      engine::Label::RefreshAll();
    }
    break;
  }
  // Reset first, so that a language without an entry gets scale 1 and not the previous language's
  // scale. The first matching entry wins.
  m_FontScale = 1;
  for (const FontScaleOverride& o : m_FontScaleOverrides) {
    if (NameOf(o.m_Language) != m_TempLanguage) continue;
    m_FontScale = o.m_FontScale;
    break;
  }
}

std::string LocalisationManager::SystemLanguageCode() {
  static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
      {"Danish", "da"},    {"Finnish", "fi"},   {"French", "fr"},     {"German", "de"},
      {"Italian", "it"},   {"Norwegian", "no"}, {"Portuguese", "pt"}, {"Russian", "ru"},
      {"Spanish", "es"},   {"Swedish", "sv"},   {"Thai", "th"},       {"Turkish", "tr"},
      {"Vietnamese", "vi"}};
  const std::string_view system =
      engine::Engine::Current().Service<engine::Platform>().SystemLanguage();
  for (auto [language, code] : kCodes)
    if (language == system) return std::string(code);
  return "en";
}

std::string LocalisationManager::GetLocalisationAs2CharCode() {
  // Returns before the device store is touched, so a forced fallback neither reads nor overwrites
  // the saved language.
  if (m_ForceFallbackLanguage) return NameOf(m_FallbackLanguage);

  engine::Prefs& device = GetEngine().Service<engine::PrefsService>().Device();
  // Once a code is saved it wins over the device's setting, so a later change of the device
  // language has no effect here.
  if (device.HasKey(kGameLanguageKey)) {
    // Only a code of ours may come back from the store and name a resource.
    const std::string stored = device.GetString(kGameLanguageKey);
    return engine::ParseEnum<LanguageEnum>(stored) ? stored : NameOf(LanguageEnum::en);
  }

  const std::string locale = DVUtils::GetLanguageCode();
  Skywisp::ApplicationData(0, "Device Language = " + locale);
  // The locale is checked first because the system language name alone cannot tell the two
  // Portuguese tables apart: "pt" and "pt_BR" give pt_br, while another locale whose system
  // language is Portuguese gives pt.
  const std::string code = (locale == "pt" || locale == "pt_BR") ? "pt_br" : SystemLanguageCode();
  device.SetString(kGameLanguageKey, code);
  // Kept at once, as the language menu does.
  device.Save();
  return code;
}

void LocalisationManager::LoadLocalisation(const std::string& lLanguage) {
  // Asking again for the loaded language returns at once, without running the callback. A
  // different language drops the old table before the new one is tried, so a failed load leaves no
  // table at all. After a failure m_Loaded is false, so the same language can be tried again.
  if (m_Loaded) {
    if (lLanguage == m_CurrentLanguage) return;
    PurgeLocalisation();
  }
  m_CurrentLanguage = lLanguage;
  thaiStyling = lLanguage == "th";

  if (engine::Ref<engine::TextAsset> asset =
          engine::Resources::Load<engine::TextAsset>(lLanguage)) {
    std::string problem;
    auto members = engine::ParseJsonMembers(asset->Text(), &problem);
    // Released straight after parsing, so both the failing and the succeeding path give the asset
    // back.
    engine::Resources::Unload(*asset);
    if (!members) {
      engine::Log::Error("[Localisation] the text table \"" + lLanguage +
                             "\" is not a JSON object (" + problem + "); no table loaded",
                         engine::Ref<engine::Object>(this));
    } else {
      m_TextList.emplace();
      // Members without text are left out, and for a repeated key the last one wins.
      for (auto& m : *members)
        if (m.text) m_TextList->insert_or_assign(std::move(m.key), std::move(*m.text));
      m_Loaded = true;
    }
  }
  // Runs after a failed load too, even when the asset was not found, so a listener has to check
  // m_Loaded to know whether there is a table.
  if (m_LoadCallback) m_LoadCallback();
}

void LocalisationManager::PurgeLocalisation() {
  m_TextList.reset();
  m_Loaded = false;
}

std::string LocalisationManager::GetLocalisation(std::string_view lId) const {
  if (m_Loaded && m_TextList) {
    // The map's transparent comparison lets the string view be looked up without building a
    // string. In debug mode a found text is put in brackets, which sets it apart from text that
    // does not come from the table; the missing-text message gets none.
    if (auto it = m_TextList->find(lId); it != m_TextList->end())
      return m_Debug ? "[" + it->second + "]" : it->second;
  }
  return MissingText(lId);
}

std::string LocalisationManager::GetLocalisation(LocalisationEnum lId) const {
  const std::string_view name = engine::EnumName(lId);
  // A value without a name is looked up by its number, so the missing-text message still shows
  // which one was asked for.
  return GetLocalisation(name.empty() ? std::to_string(int(lId)) : std::string(name));
}

std::string LocalisationManager::GetLocalisationComponent(
    std::string_view pId, const engine::Ref<engine::Label>& /*pLabel*/) const {
  return GetLocalisation(pId);
}

std::string LocalisationManager::GetLocalisationPlural(std::string_view lId, int val) const {
  // Zero and negative counts take the plural too: "coin" with 0 looks up "coins".
  return val == 1 ? GetLocalisation(lId) : GetLocalisation(std::string(lId) + "s");
}

bool LocalisationManager::HasLocalisation(std::string_view lId) const {
  return m_Loaded && m_TextList && m_TextList->find(lId) != m_TextList->end();
}

int LocalisationManager::GetScaledFontSize(int lFontSize) const {
  const float scaled = float(lFontSize) * m_FontScale;
  // With scale 1.5, size 13 gives 19.5 and becomes 20, while size 15 gives 22.5 and becomes 22,
  // under the default rounding mode.
  return int(std::nearbyint(scaled));
}

void LocalisationManager::PrepareDynamicFont(const engine::Ref<engine::Font>& /*lTargetFont*/,
                                             int /*lUnscaledFontSize*/) {}

// Visits the base class first, then the scene values; run-time state such as m_TextList and
// m_TempLanguage is left out.
void LocalisationManager::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_Debug", m_Debug);
  v.Field("m_EditorOverride", m_EditorOverride);
  v.Field("m_EditorLanguage", m_EditorLanguage);
  v.Field("m_FallbackLanguage", m_FallbackLanguage);
  v.Field("m_ForceFallbackLanguage", m_ForceFallbackLanguage);
  v.Field("fallbackFont", fallbackFont);
  v.Field("referenceFont", referenceFont);
  v.Field("doNotOverride", doNotOverride);
  v.Field("LanguageOverrides", LanguageOverrides);
  v.Field("m_FontScaleOverrides", m_FontScaleOverrides);
}

ENGINE_REGISTER(LocalisationManager);
