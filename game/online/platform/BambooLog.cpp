/*
 * Reads the build number from a JSON text resource at start and logs it with the build
 * configuration. A missing resource, unreadable text or absent entry is logged as an error and
 * leaves the version as it was; the build line is logged in every case.
 */
#include "game/online/platform/BambooLog.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "game/online/wire/WireJson.h"

ENGINE_REGISTER(BambooLog);

void BambooLog::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_BuildConfig", m_BuildConfig);
}

void BambooLog::Start() {
  engine::Ref<engine::TextAsset> asset =
      engine::Resources::Load<engine::TextAsset>(BUILD_INFORMATION);
  if (!asset) {
    engine::Log::Error(
        "[Application] buildInformation text asset missing. No build numbers available");
  } else {
    ReadVersion(asset->Text());
  }
  engine::Log::Info("[Application] Build Number: " + m_Version + " Config:" + GetBuildConfig());
}

// A text that is not a JSON object counts as one without the entry.
void BambooLog::ReadVersion(const std::string& lText) {
  JsonValue parsed;
  try {
    parsed = WireJson::Parse(lText);
  } catch (const DuskNetException&) {
  }
  const JsonMap* map = parsed.Get<JsonMap>();
  const JsonValue* number = map ? map->Find("buildNumber") : nullptr;
  if (!number) {
    engine::Log::Error("[Application] buildInformation does not contain 'buildNumber' entry");
    return;
  }
  if (const std::string* text = number->Get<std::string>()) {
    // A string is taken as it stands, since writing it back as JSON would add quotation marks.
    // Other values use their JSON text, so the number 412 becomes "412".
    m_Version = *text;
  } else {
    m_Version = WireJson::Write(*number);
  }
}
