#include "game/online/adverts/StandInAdProvider.h"

#include <map>
#include <utility>

#include "engine/core/Engine.h"
#include "game/online/adverts/AdProviderRegistry.h"
#include "game/online/adverts/PelkAdverts.h"

namespace {
// Registered makers by exact name; a name not here gets a stand-in provider.
std::map<std::string, AdProviderRegistry::Maker, std::less<>>& Makers() {
  // Built on first use, so a maker can be registered during static initialisation, whatever the
  // order of the source files.
  static std::map<std::string, AdProviderRegistry::Maker, std::less<>> makers;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { makers.clear(); });
    return true;
  }();
  (void)registered;
  return makers;
}
}  // namespace

void AdProviderRegistry::Register(std::string lName, Maker lMaker) {
  // Registering a name again replaces its earlier maker.
  Makers()[std::move(lName)] = std::move(lMaker);
}

std::shared_ptr<IAdProvider> AdProviderRegistry::Make(const std::string& lName) {
  const auto& makers = Makers();
  const auto it = makers.find(lName);
  if (it == makers.end()) return std::make_shared<StandInAdProvider>(lName);
  return it->second ? it->second(lName) : nullptr;
}

StandInAdProvider::StandInAdProvider(std::string lName) : m_Name(std::move(lName)) {
  // The handler captures nothing, so it stays valid after this provider is gone.
  StandIn().OnPointsEarned = [](int64_t lPoints) { PelkAdverts::OnOfferwallPointsEarned(lPoints); };
}

engine::AdvertStandIn& StandInAdProvider::StandIn() const {
  return engine::Engine::Current().Service<engine::AdvertStandIns>().Get(m_Name);
}

engine::AdvertKind StandInAdProvider::ToKind(AdType type) {
  switch (type) {
    case AdType::RewardedVideo:
      return engine::AdvertKind::RewardedVideo;
    case AdType::OfferWall:
      return engine::AdvertKind::OfferWall;
    // Unknown lands here too, which is why isAvailable turns it away before converting.
    default:
      return engine::AdvertKind::Interstitial;
  }
}

AdvertDisplayResult StandInAdProvider::ToResult(engine::AdvertResult result) {
  switch (result) {
    case engine::AdvertResult::Complete:
      return AdvertDisplayResult::Complete;
    case engine::AdvertResult::Skipped:
      return AdvertDisplayResult::Skipped;
    case engine::AdvertResult::Failed:
      return AdvertDisplayResult::Failed;
    case engine::AdvertResult::NotReady:
      return AdvertDisplayResult::NotReady;
    case engine::AdvertResult::Unknown:
      return AdvertDisplayResult::Unknown;
  }
  return AdvertDisplayResult::Unknown;
}

void StandInAdProvider::init(const std::map<std::string, std::any>& /*lInitData*/,
                             const std::vector<std::string>& tags) {
  StandIn().Init(tags);
}

bool StandInAdProvider::isAvailable(AdType type, const std::optional<std::string>& tag) {
  // A sector of no known type has nothing any advert service could show.
  if (type == AdType::Unknown) return false;
  return StandIn().IsAvailable(ToKind(type), tag ? std::string_view(*tag) : std::string_view());
}

void StandInAdProvider::showAd(AdType type, const std::optional<std::string>& tag,
                               ResultCallback callback) {
  // The lambda owns the callback and does not capture the provider, so a late result does not
  // depend on the provider still existing.
  StandIn().Show(ToKind(type), tag ? std::string_view(*tag) : std::string_view(),
                 [callback = std::move(callback)](engine::AdvertResult lResult) {
                   if (callback) callback(ToResult(lResult));
                 });
}
