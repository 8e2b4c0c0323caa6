/*
 * Registers the readable message classes with the object factory and holds the lookups that
 * callers run on an advert priority list once it has arrived. A caller goes from
 * GetAdPriorityResponse to a sector by name, then from that AdSector to provider names by position
 * or back from a name to its position. The sector's metadata can also be asked for plugin tags,
 * which are parsed out of a text member on demand. None of these lookups changes the message, and
 * absent arrays or null elements count as not found.
 */
#include "game/online/client/ServiceMessages.h"

#include "engine/core/Ascii.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/WireJson.h"

using namespace DuskNetClient;
using AdPriority::AdPriority::AdSector;
using AdPriority::AdPriority::AdSectorMetaData;
using AdPriority::AdPriority::GetAdPriorityResponse;
using AdPriority::AdPriority::ProviderTier;
using Bulletin::Core::GetActiveBulletinsResponse;
using Bulletin::Core::GlobalBulletin;
using Bulletin::Core::ReceiptBulletin;
using Bulletin::Core::UserBulletin;
using Facebook::Friends::GetFacebookFriendsResponse;
using Facebook::SignIn::ConnectFacebookResponse;
using Facebook::SignIn::FacebookRequiresLogin;
using GeoIP::GeoLocation::GetRegionInformationResponse;
using Gorble::LoadBalancing::GetServerListResponse;
using Leaderboards::Ranked::GetRankedLeaderboardResponse;
using Leaderboards::Ranked::GetRanksListResponse;
using Leaderboards::Ranked::LeaderboardRank;
using Leaderboards::Ranked::RankedLeaderboardNotReady;
using Leaderboards::Standard::GetLeaderboardResponse;
using Leaderboards::Standard::LeaderboardEntry;
using Localisation::Core::GetLocalisedStringsResponse;
using NonSocialNetwork::SignIn::ConnectNonSocialResponse;
using NonSocialNetwork::SignIn::UserNameAlreadyExists;
using PushNotifications::Scheduled::ScheduledNotification;
using Session::Simple::SimpleSignInResponse;
using StaticDataAPI::Core::GetStaticDataResponse;
using StaticDataAPI::Core::GetStaticDataTimeStampResponse;
using StaticDataAPI::Core::GetStaticDocumentResponse;
using UserAccount::Common::BasicSocialUserInformation;
using BulletinRecord = Bulletin::Core::Bulletin;

// The names are short because of the using declarations above. BulletinRecord stands for the class
// Bulletin, since plain Bulletin names the namespace at this point.
DUSKNET_REGISTER(BasicSocialUserInformation)
DUSKNET_REGISTER(SimpleSignInResponse)
DUSKNET_REGISTER(GetServerListResponse)
DUSKNET_REGISTER(GetStaticDocumentResponse)
DUSKNET_REGISTER(GetStaticDataResponse)
DUSKNET_REGISTER(GetStaticDataTimeStampResponse)
DUSKNET_REGISTER(ScheduledNotification)
DUSKNET_REGISTER(ConnectNonSocialResponse)
DUSKNET_REGISTER(UserNameAlreadyExists)
DUSKNET_REGISTER(GetLocalisedStringsResponse)
DUSKNET_REGISTER(LeaderboardEntry)
DUSKNET_REGISTER(GetLeaderboardResponse)
DUSKNET_REGISTER(LeaderboardRank)
DUSKNET_REGISTER(GetRankedLeaderboardResponse)
DUSKNET_REGISTER(GetRanksListResponse)
DUSKNET_REGISTER(RankedLeaderboardNotReady)
DUSKNET_REGISTER(GetRegionInformationResponse)
DUSKNET_REGISTER(ConnectFacebookResponse)
DUSKNET_REGISTER(FacebookRequiresLogin)
DUSKNET_REGISTER(GetFacebookFriendsResponse)
DUSKNET_REGISTER(BulletinRecord)
DUSKNET_REGISTER(UserBulletin)
DUSKNET_REGISTER(ReceiptBulletin)
DUSKNET_REGISTER(GlobalBulletin)
DUSKNET_REGISTER(GetActiveBulletinsResponse)
DUSKNET_REGISTER(AdSectorMetaData)
DUSKNET_REGISTER(AdSector)
DUSKNET_REGISTER(ProviderTier)
DUSKNET_REGISTER(GetAdPriorityResponse)

namespace DuskNetClient::PushNotifications::PushNotifier {

// The view refers to a string literal, so it stays valid for the whole run and the caller need not
// copy it.
std::string_view PlatformName(PushNotificationPlatform platform) {
  switch (platform) {
    case PushNotificationPlatform::Apple:
      return "Apple";
    case PushNotificationPlatform::GoogleCloud:
      return "GoogleCloud";
    case PushNotificationPlatform::Amazon:
      return "Amazon";
  }
  // Reached by a number outside the enumerators, such as one cast from an int: 3 ends up here and
  // is named in the message.
  throw DuskNetException("[DuskNet] Unknown push notification platform " +
                         std::to_string(int(platform)));
}

}  // namespace DuskNetClient::PushNotifications::PushNotifier

// Parses the text again on each call and keeps nothing, so a caller wanting several tags does
// better to hold on to the returned map.
AdSectorMetaData::PluginTags AdSectorMetaData::ParsePluginTags() const {
  PluginTags tags;
  if (!additionalMisc || additionalMisc->empty()) return tags;
  JsonValue root;
  try {
    // Malformed text counts as having no tags, so bad metadata does not disturb the caller.
    root = WireJson::Parse(*additionalMisc);
  } catch (const DuskNetException&) {
    return tags;
  }
  // Each step passes null on to the next, so a root that is no object, a missing member and a
  // member of another type all end at the one check below.
  const JsonMap* map = root.Get<JsonMap>();
  const JsonValue* member = map ? map->Find("PluginTags") : nullptr;
  const JsonMap* object = member ? member->Get<JsonMap>() : nullptr;
  if (!object) return tags;
  for (size_t i = 0; i < object->size(); ++i) {
    const std::string* text = object->ValueAt(i).Get<std::string>();
    // A tag that is not a string keeps its key: {"PluginTags":{"a":"x","b":5}} gives a the value
    // "x" and b an empty optional.
    tags[object->KeyAt(i)] = text ? std::optional<std::string>(*text) : std::nullopt;
  }
  return tags;
}

// An unlisted plugin and one whose tag is not a string give the same empty result; ParsePluginTags
// tells them apart.
std::optional<std::string> AdSectorMetaData::ParsePluginTag(std::string_view pluginName) const {
  const PluginTags tags = ParsePluginTags();
  const auto it = tags.find(std::string(pluginName));
  return it == tags.end() ? std::nullopt : it->second;
}

// With two providers, 0 and 1 give their entries and 2 gives nothing. An entry inside the list can
// itself be null, so an empty result does not prove that the end was reached.
std::optional<std::string> AdSector::GetProvider(int32_t priorityIndex) const {
  if (!_providers || priorityIndex < 0 || size_t(priorityIndex) >= _providers->size())
    return std::nullopt;
  return (*_providers)[size_t(priorityIndex)];
}

// Null entries are skipped but still take up a position: in [null, "Abc"] the name "abc" is found
// at 1, which GetProvider(1) turns back into "Abc".
int32_t AdSector::GetPriority(std::string_view providerName) const {
  if (!_providers) return -1;
  for (size_t i = 0; i < _providers->size(); ++i) {
    const auto& name = (*_providers)[i];
    if (name && engine::EqualsIgnoringAsciiCase(*name, providerName)) return int32_t(i);
  }
  return -1;
}

// The result shares ownership with the list, so it outlives the response if the caller keeps it.
std::shared_ptr<AdSector> GetAdPriorityResponse::GetSector(std::string_view sectorName) const {
  if (!Sectors) return nullptr;
  for (const auto& sector : *Sectors)
    if (sector && sector->Name && engine::EqualsIgnoringAsciiCase(*sector->Name, sectorName))
      return sector;
  return nullptr;
}

// The default of 1 is for providers without an entry; an entry whose tier is 0 gives 0.
int32_t GetAdPriorityResponse::GetProviderTier(std::string_view lProvider) const {
  if (!ProviderTiers) return 1;
  for (const auto& tier : *ProviderTiers)
    if (tier && tier->provider && engine::EqualsIgnoringAsciiCase(*tier->provider, lProvider))
      return tier->tier;
  return 1;
}
