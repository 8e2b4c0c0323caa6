/*
 * Keeps one ladder of prizes in static state and answers lookups by step index from it. LoadCached
 * fills it from the profile's text, or from the shipped resource, whose text it also writes into
 * the profile. GetWaterfallRewards empties it, then fills it from the reply and stores that as
 * text for a later LoadCached. Both go through Take, and the lookups read whatever is held at that
 * moment, so they answer None and 0 before a load, after a failed one and while a request is out.
 */
#include "game/profile/WaterfallManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/online/client/DuskNetter.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/User.h"

using DuskNetClient::PelkCartRally::Waterfall::GetWaterfall;

engine::Ref<engine::TextAsset> WaterfallManager::PreCachedData;
std::shared_ptr<WaterfallManager::GetWaterfallResponse> WaterfallManager::m_WaterfallData;
bool WaterfallManager::m_WaterfallReady = true;

// A friend of the manager, since the ladder and the ready flag are private. Puts the statics back
// to the values they start the program with.
struct WaterfallManagerReset {
  static void Run() {
    WaterfallManager::PreCachedData = {};
    WaterfallManager::m_WaterfallData.reset();
    WaterfallManager::m_WaterfallReady = true;
  }
};

namespace {

// The initialiser runs once, during static initialisation, and adds the hook as a side effect; the
// constant only gives that call a place to run.
const bool kResetRegistered = [] {
  engine::Engine::AddResetHook(&WaterfallManagerReset::Run);
  return true;
}();

// A text that is not a JSON object reads as nothing.
std::shared_ptr<WaterfallManager::GetWaterfallResponse> ReadLadder(std::string_view text) {
  // A DuskNetException is logged and becomes null, while a text that parses to something other
  // than an object gives null without a log line. The ladder is returned only after Deserialise
  // has finished, so a half-filled one never gets out.
  try {
    JsonValue root = WireJson::Parse(text);
    const JsonMap* map = root.Get<JsonMap>();
    if (!map) return nullptr;
    auto ladder = std::make_shared<WaterfallManager::GetWaterfallResponse>();
    ladder->Deserialise(*map);
    return ladder;
  } catch (const DuskNetException& e) {
    engine::Log::Error(std::string("[WaterfallManager] The ladder cannot be read: ") + e.what());
    return nullptr;
  }
}

}  // namespace

void WaterfallManager::Take(std::shared_ptr<GetWaterfallResponse> lData) {
  m_WaterfallData = std::move(lData);
}

void WaterfallManager::LoadCached() {
  (void)kResetRegistered;
  engine::Ref<User> user = User::Instance();
  std::string text;
  // True means that the key exists, whatever its text holds; a missing profile counts as not
  // stored.
  const bool stored = user && user->GetSetting(CACHED_WATERFALL_DATA_KEY, text);
  if (!stored) {
    auto shipped = engine::Resources::Load<engine::TextAsset>(PRECACHED_WATERFALL);
    if (!shipped) {
      // Nothing is stored, so the next start tries the shipped copy again.
      engine::Log::Error("[WaterfallManager] Shipped file missing: " +
                         std::string(PRECACHED_WATERFALL));
      Take(nullptr);
      m_WaterfallReady = true;
      return;
    }
    text = shipped->Text();
    // The shipped text is stored as it is, before it is parsed. Without a profile the ladder is
    // still used for this session.
    if (user) {
      user->SetSetting(CACHED_WATERFALL_DATA_KEY, text);
    } else {
      engine::Log::Error("[WaterfallManager] No profile to keep the shipped ladder in");
    }
  }
  Take(ReadLadder(text));
  m_WaterfallReady = true;
}

void WaterfallManager::GetWaterfallRewards() {
  // Checked before the ladder is emptied, so without a netter the one already held stays in use.
  std::shared_ptr<DuskNetter> netter = RunControllerNetter::Get();
  if (!netter) return;
  Take(nullptr);
  auto request = std::make_shared<GetWaterfall>();
  netter->Send(request, DuskNetter::ReportNetworkErrors());
  // Captures nothing: it works on the static state and looks the profile up again when the reply
  // arrives.
  request->dusknetRequestCompleteCallback = [](DuskNetRequest& done) {
    engine::Log::Info("Waterfall request response:");
    auto ladder = std::dynamic_pointer_cast<GetWaterfallResponse>(done.dusknetResponse);
    if (done.dusknetError || !ladder) {
      // A reply of another class counts as an error.
      engine::Log::Info("There was error: " +
                        (done.dusknetError ? done.dusknetError->message.value_or("") : ""));
      // The ladder stays empty, but the profile's text is untouched, so LoadCached can still bring
      // back the earlier one.
      return;
    }
    engine::Log::Info("No error, cast out the response.");
    // Taken before it is written as text, so a ladder that cannot be serialised is still used, and
    // the profile keeps its earlier text.
    Take(ladder);
    std::string text;
    try {
      text = ladder->Serialise();
    } catch (const DuskNetException& e) {
      engine::Log::Error(std::string("[WaterfallManager] The ladder cannot be stored: ") +
                         e.what());
      return;
    }
    if (engine::Ref<User> user = User::Instance())
      user->SetSetting(CACHED_WATERFALL_DATA_KEY, text);
  };
}

WaterfallManager::WaterfallPrize WaterfallManager::GetWaterfallPrizeType(int32_t lIndex) {
  if (!m_WaterfallData || !m_WaterfallData->ItemTypeId || lIndex < 0 ||
      static_cast<size_t>(lIndex) >= m_WaterfallData->ItemTypeId->size())
    return WaterfallPrize::None;
  return static_cast<WaterfallPrize>((*m_WaterfallData->ItemTypeId)[static_cast<size_t>(lIndex)]);
}

int32_t WaterfallManager::GetWaterfallPrizeAmount(int32_t lIndex) {
  // Checked against the amounts alone: with five kinds and three amounts, index 4 has a kind but
  // an amount of 0.
  if (!m_WaterfallData || !m_WaterfallData->ItemAmount || lIndex < 0 ||
      static_cast<size_t>(lIndex) >= m_WaterfallData->ItemAmount->size())
    return 0;
  return (*m_WaterfallData->ItemAmount)[static_cast<size_t>(lIndex)];
}

int32_t WaterfallManager::GetWaterfallCount() {
  // Counts the kinds; the number of amounts plays no part.
  if (!m_WaterfallData || !m_WaterfallData->ItemTypeId) return 0;
  return static_cast<int32_t>(m_WaterfallData->ItemTypeId->size());
}
