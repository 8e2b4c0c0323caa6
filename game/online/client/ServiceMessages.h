/*
 * Declares each message as a StoreRecord over its base kind (request, response, session, error or
 * plain object), with its wire name and its field list given by macros inside the class. A derived
 * record lists just its own fields and gets the rest through its base, so a chain such as
 * ReceiptBulletin, UserBulletin, Bulletin builds up one message. Optional members and null
 * pointers stand for values that are absent, which readers have to check before use. Most classes
 * are plain data; the advert classes add lookups, and the device registrations turn a platform
 * value into its name.
 */
#pragma once
// The back end's service messages, one namespace per area: sessions, load balancing, static
// data, push notifications, sign-in without a social network, localisation, region lookup, the
// social-network sign-in and friends, bulletins and the advert priority list. The leaderboards
// and the generic configuration have headers of their own, included here.
//
// Requests are only written; the object factory knows every response, error and record.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/client/GenericConfiguration.h"
#include "game/online/client/Leaderboards.h"
#include "game/online/client/UserAccount.h"
#include "game/online/dusknet/DuskNetClientCore.h"
#include "game/online/wire/DuskNetRequest.h"
#include "game/online/wire/StoreRecord.h"

using StringArray = std::optional<std::vector<std::optional<std::string>>>;

namespace DuskNetClient::Session::Simple {

// Repeats the enclosing namespace below DuskNetClient, with dots. Each area defines it before its
// classes and undefines it after them, because defining it again with other text while it is still
// set is an error.
#define PELK_WIRE_AREA "Session.Simple"

// The flag for a first use is not covered by the constructor; a caller who needs it sets it after
// construction.
class SimpleSignIn : public StoreRecord<SimpleSignIn, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(SimpleSignIn)
  SimpleSignIn() = default;
  explicit SimpleSignIn(std::optional<std::string> identifier)
      : Identifier(std::move(identifier)) {}
  std::optional<std::string> Identifier;
  bool IsFirstUseOfIdentifier = false;
  // The fields are listed apart from their declarations, so a new field has to be added in both
  // places.
  PELK_MEMBERS(PELK_M(Identifier), PELK_M(IsFirstUseOfIdentifier))
};

// A message with no fields of its own; its kind is all it says beyond what the base carries.
PELK_WIRE_KIND(SimpleSignOut, DuskNetRequest)

// Written "$classname", "SessionId", "SessionHandler", "NewIdentifier".
class SimpleSignInResponse : public StoreRecord<SimpleSignInResponse, DuskNetSession> {
 public:
  PELK_WIRE_CLASS(SimpleSignInResponse)
  std::optional<std::string> NewIdentifier;
  // Just the class's own field stands here, though four members are written: the others come from
  // the base, ahead of this one.
  PELK_MEMBERS(PELK_M(NewIdentifier))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Session::Simple

namespace DuskNetClient::Gorble::LoadBalancing {

#define PELK_WIRE_AREA "Gorble.LoadBalancing"

PELK_WIRE_KIND(GetServerList, DuskNetRequest)

class GetServerListResponse : public StoreRecord<GetServerListResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetServerListResponse)
  StringArray serverList;
  // The server's clock, in epoch milliseconds.
  int64_t dateTime = 0;
  // A StringArray can be absent, present but empty, or hold null entries, so a reader of
  // serverList checks the array first and then each element.
  PELK_MEMBERS(PELK_M(serverList), PELK_M(dateTime))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Gorble::LoadBalancing

namespace DuskNetClient::StaticDataAPI::Core {

#define PELK_WIRE_AREA "StaticDataAPI.Core"

// Asks for a document by name; the matching response carries it as text and leaves any parsing to
// the reader.
class GetStaticDocumentRequest : public StoreRecord<GetStaticDocumentRequest, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetStaticDocumentRequest)
  std::optional<std::string> DocumentName;
  PELK_MEMBERS(PELK_M(DocumentName))
};

class GetStaticDocumentResponse : public StoreRecord<GetStaticDocumentResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetStaticDocumentResponse)
  std::optional<std::string> DocumentText;
  // Names the variation the document came from; it can be absent, which is not the same as an
  // empty name.
  std::optional<std::string> VariationName;
  PELK_MEMBERS(PELK_M(DocumentText), PELK_M(VariationName))
};

// DuskNetStaticDataCache sends this when the server's time stamp is newer than that of its local
// copy.
class GetStaticDataRequest : public StoreRecord<GetStaticDataRequest, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetStaticDataRequest)
  std::optional<std::string> DocumentName;
  PELK_MEMBERS(PELK_M(DocumentName))
};

// Carries the name and a time stamp in one message, where DuskNetStaticDataCache asks for the
// stamp first and for the data in a second request.
class GetStaticDataRequestIfNewer
    : public StoreRecord<GetStaticDataRequestIfNewer, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetStaticDataRequestIfNewer)
  std::optional<std::string> DocumentName;
  int64_t TimeStamp = 0;
  PELK_MEMBERS(PELK_M(DocumentName), PELK_M(TimeStamp))
};

// Fetches the stamp without the data, so that a client can compare it with its own copy before it
// transfers the whole document.
class GetStaticDataTimeStampRequest
    : public StoreRecord<GetStaticDataTimeStampRequest, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetStaticDataTimeStampRequest)
  std::optional<std::string> DocumentName;
  PELK_MEMBERS(PELK_M(DocumentName))
};

// Serves as the stored form too: DuskNetStaticDataCache serialises it into the device preferences
// and reads it back from there. A change to its members therefore affects copies already saved on
// devices.
class GetStaticDataResponse : public StoreRecord<GetStaticDataResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetStaticDataResponse)
  // Nested objects are converted in place.
  std::optional<JsonMap> StaticData;
  // Compared with the server's stamp to decide whether a local copy is current. The default 0
  // makes an empty copy older than any positive stamp.
  int64_t TimeStamp = 0;
  std::optional<std::string> VariationName;
  PELK_MEMBERS(PELK_M(StaticData), PELK_M(TimeStamp), PELK_M(VariationName))
};

// Its stamp is compared with the TimeStamp inside GetStaticDataResponse, so both have to count on
// the same scale.
class GetStaticDataTimeStampResponse
    : public StoreRecord<GetStaticDataTimeStampResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetStaticDataTimeStampResponse)
  int64_t TimeStamp = 0;
  // The cache compares this with the variation it was built for and logs a warning when they
  // differ; an absent name is compared as an empty one.
  std::optional<std::string> VariationName;
  PELK_MEMBERS(PELK_M(TimeStamp), PELK_M(VariationName))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::StaticDataAPI::Core

namespace DuskNetClient::PushNotifications::Scheduled {

#define PELK_WIRE_AREA "PushNotifications.Scheduled"

// An element of ScheduleNotifications, not a request in itself, hence the plain object base.
class ScheduledNotification : public StoreRecord<ScheduledNotification, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(ScheduledNotification)
  std::optional<std::string> MessageToSend;
  int64_t TimeInMilliseconds = 0;
  PELK_MEMBERS(PELK_M(MessageToSend), PELK_M(TimeInMilliseconds))
};

// Sends a whole list in one request. A default-made request has no list at all, which differs from
// one holding an empty list.
class ScheduleNotifications : public StoreRecord<ScheduleNotifications, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(ScheduleNotifications)
  std::optional<std::vector<std::shared_ptr<ScheduledNotification>>> ScheduledNotifications;
  PELK_MEMBERS(PELK_M(ScheduledNotifications))
};

PELK_WIRE_KIND(ClearScheduledNotifications, DuskNetRequest)

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::PushNotifications::Scheduled

namespace DuskNetClient::PushNotifications::PushNotifier {

#define PELK_WIRE_AREA "PushNotifications.PushNotifier"

// The numbers stay inside the client: messages carry the text from PlatformName, so a new
// enumerator needs a case there as well, or building a registration with it throws.
enum class PushNotificationPlatform { Apple = 0, GoogleCloud = 1, Amazon = 2 };
// Declared ahead of the registration classes because their inline constructors call it.
std::string_view PlatformName(PushNotificationPlatform platform);

// The platform is held as text, so the default constructor leaves it absent and the caller then
// has to fill it in.
class RegisterDevice : public StoreRecord<RegisterDevice, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(RegisterDevice)
  RegisterDevice() = default;
  // Throws DuskNetException for a platform outside the enumerators, in which case no request comes
  // into being. The explicit std::string is needed because a string_view does not convert to one
  // implicitly.
  RegisterDevice(std::optional<std::string> deviceId, PushNotificationPlatform platform)
      : DeviceId(std::move(deviceId)), Platform(std::string(PlatformName(platform))) {}
  std::optional<std::string> DeviceId;
  std::optional<std::string> Platform;
  PELK_MEMBERS(PELK_M(DeviceId), PELK_M(Platform))
};

// Takes a language code besides what RegisterDevice has. The two classes are separate records, so
// a change to the shared fields has to be made in both.
class RegisterDeviceAnonymous : public StoreRecord<RegisterDeviceAnonymous, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(RegisterDeviceAnonymous)
  RegisterDeviceAnonymous() = default;
  // The device and the language have the same type and stand side by side, so swapped arguments
  // would compile; the order is device, language, platform. An unknown platform throws, as in
  // RegisterDevice.
  RegisterDeviceAnonymous(std::optional<std::string> deviceId,
                          std::optional<std::string> languageCode,
                          PushNotificationPlatform platform)
      : DeviceId(std::move(deviceId)),
        LanguageCode(std::move(languageCode)),
        Platform(std::string(PlatformName(platform))) {}
  std::optional<std::string> DeviceId;
  std::optional<std::string> LanguageCode;
  std::optional<std::string> Platform;
  PELK_MEMBERS(PELK_M(DeviceId), PELK_M(LanguageCode), PELK_M(Platform))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::PushNotifications::PushNotifier

namespace DuskNetClient::NonSocialNetwork::SignIn {

#define PELK_WIRE_AREA "NonSocialNetwork.SignIn"

class ConnectNonSocial : public StoreRecord<ConnectNonSocial, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(ConnectNonSocial)
  ConnectNonSocial() = default;
  // Both arguments are optional strings, so their order matters and the compiler cannot check it:
  // user id first, then name.
  ConnectNonSocial(std::optional<std::string> userId, std::optional<std::string> username)
      : UserId(std::move(userId)), Username(std::move(username)) {}
  std::optional<std::string> UserId;
  std::optional<std::string> Username;
  PELK_MEMBERS(PELK_M(UserId), PELK_M(Username))
};

// Neither the answer nor the error has fields of its own. A caller recognises the taken name by
// the class of the error, not by a member.
PELK_WIRE_KIND(ConnectNonSocialResponse, DuskNetResponse)
PELK_WIRE_KIND(UserNameAlreadyExists, DuskNetError)

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::NonSocialNetwork::SignIn

namespace DuskNetClient::Localisation::Core {

#define PELK_WIRE_AREA "Localisation.Core"

// Asks for many strings in one language at once, so a screen's texts need not be requested one by
// one.
class GetLocalisedStrings : public StoreRecord<GetLocalisedStrings, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetLocalisedStrings)
  StringArray StringNames;
  std::optional<std::string> LanguageCode;
  PELK_MEMBERS(PELK_M(StringNames), PELK_M(LanguageCode))
};

// The names and values are matched by position.
class GetLocalisedStringsResponse
    : public StoreRecord<GetLocalisedStringsResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetLocalisedStringsResponse)
  StringArray StringNames;
  StringArray Values;
  // Names ["a", "b"] with values ["x", "y"] give b the text "y". The two arrays are independent
  // optionals and nothing in the class ties their lengths together, so a reader checks both before
  // indexing.
  PELK_MEMBERS(PELK_M(StringNames), PELK_M(Values))
};

// Has no constructor for its fields: unless the caller sets them, the offset is 0 and the language
// is absent.
class RegisterUserLocale : public StoreRecord<RegisterUserLocale, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(RegisterUserLocale)
  int64_t TimeZoneOffset = 0;
  std::optional<std::string> LanguageCode;
  PELK_MEMBERS(PELK_M(TimeZoneOffset), PELK_M(LanguageCode))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Localisation::Core

namespace DuskNetClient::GeoIP::GeoLocation {

#define PELK_WIRE_AREA "GeoIP.GeoLocation"

class GetRegionInformation : public StoreRecord<GetRegionInformation, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetRegionInformation)
  std::optional<std::string> LanguageCode;
  PELK_MEMBERS(PELK_M(LanguageCode))
};

// Country and continent each come as a code and as a display name. The names vary with the
// language, so comparisons belong on the codes.
class GetRegionInformationResponse
    : public StoreRecord<GetRegionInformationResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetRegionInformationResponse)
  std::optional<std::string> CountryIsoCode;
  std::optional<std::string> CountryLocalisedName;
  std::optional<std::string> ContinentIsoCode;
  std::optional<std::string> ContinentLocalisedName;
  PELK_MEMBERS(PELK_M(CountryIsoCode), PELK_M(CountryLocalisedName), PELK_M(ContinentIsoCode),
               PELK_M(ContinentLocalisedName))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::GeoIP::GeoLocation

namespace DuskNetClient::Facebook::SignIn {

#define PELK_WIRE_AREA "Facebook.SignIn"

// Can be made with or without a token; the fields not given to the constructor stay absent.
class ConnectFacebook : public StoreRecord<ConnectFacebook, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(ConnectFacebook)
  ConnectFacebook() = default;
  // Leaves AccessToken absent, which is not the same as passing an empty string to the constructor
  // below.
  explicit ConnectFacebook(std::optional<std::string> userId) : UserId(std::move(userId)) {}
  ConnectFacebook(std::optional<std::string> userId, std::optional<std::string> accessToken)
      : UserId(std::move(userId)), AccessToken(std::move(accessToken)) {}
  std::optional<std::string> UserId;
  std::optional<std::string> AccessToken;
  PELK_MEMBERS(PELK_M(UserId), PELK_M(AccessToken))
};

// Each member can be absent on its own, so the presence of one says nothing about the others.
class ConnectFacebookResponse : public StoreRecord<ConnectFacebookResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(ConnectFacebookResponse)
  std::optional<std::string> NewAccessToken;
  std::optional<std::string> DisplayName;
  std::optional<std::string> ExistingIdentifier;
  PELK_MEMBERS(PELK_M(NewAccessToken), PELK_M(DisplayName), PELK_M(ExistingIdentifier))
};

// Derives from DuskNetError, so it can be told from other failures by a dynamic cast on the error
// pointer, the way the static data cache recognises network errors.
PELK_WIRE_KIND(FacebookRequiresLogin, DuskNetError)

class DisconnectFacebook : public StoreRecord<DisconnectFacebook, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(DisconnectFacebook)
  std::optional<std::string> UserId;
  PELK_MEMBERS(PELK_M(UserId))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Facebook::SignIn

namespace DuskNetClient::Facebook::Friends {

#define PELK_WIRE_AREA "Facebook.Friends"

class GetFacebookFriends : public StoreRecord<GetFacebookFriends, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetFacebookFriends)
  GetFacebookFriends() = default;
  // Explicit, so that a bare string is not silently turned into a request.
  explicit GetFacebookFriends(std::optional<std::string> userId) : UserId(std::move(userId)) {}
  std::optional<std::string> UserId;
  PELK_MEMBERS(PELK_M(UserId))
};

// The friends are nested records of a registered class. The list may be absent, and its pointers
// need a null check before use.
class GetFacebookFriendsResponse : public StoreRecord<GetFacebookFriendsResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetFacebookFriendsResponse)
  std::optional<std::vector<std::shared_ptr<UserAccount::Common::BasicSocialUserInformation>>>
      Friends;
  PELK_MEMBERS(PELK_M(Friends))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Facebook::Friends

namespace DuskNetClient::Bulletin::Core {

#define PELK_WIRE_AREA "Bulletin.Core"

// The common part of all bulletins, and the static type through which lists hold them. Inside this
// namespace the plain name means the class; from outside it can mean the namespace, so other code
// spells it out in full or uses an alias.
class Bulletin : public StoreRecord<Bulletin, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(Bulletin)
  int64_t UniqueIdentifier = 0;
  std::optional<std::string> Identifier;
  int32_t Priority = 0;
  PELK_MEMBERS(PELK_M(UniqueIdentifier), PELK_M(Identifier), PELK_M(Priority))
};

// Adds sender and addressee to the three base fields, which it gets by inheritance and does not
// list again.
class UserBulletin : public StoreRecord<UserBulletin, Bulletin> {
 public:
  PELK_WIRE_CLASS(UserBulletin)
  std::optional<std::string> TargetUserIdentifier;
  std::optional<std::string> SourceUserIdentifier;
  bool RequestedReceipt = false;
  int64_t SentTimestamp = 0;
  PELK_MEMBERS(PELK_M(TargetUserIdentifier), PELK_M(SourceUserIdentifier), PELK_M(RequestedReceipt),
               PELK_M(SentTimestamp))
};

// Being a UserBulletin itself, a receipt has its own target, source and sent time, separate from
// those inside the original it holds.
class ReceiptBulletin : public StoreRecord<ReceiptBulletin, UserBulletin> {
 public:
  PELK_WIRE_CLASS(ReceiptBulletin)
  int64_t ReceivedTimestamp = 0;
  // A bulletin of any bulletin class.
  std::shared_ptr<Bulletin> OriginalBulletin;
  // The original is held through the base class and may be null; a reader needs a dynamic cast to
  // reach the fields of a derived bulletin.
  PELK_MEMBERS(PELK_M(ReceivedTimestamp), PELK_M(OriginalBulletin))
};

// Derives from Bulletin directly, so it has no target or source user. The class does not check
// that the start comes before the end.
class GlobalBulletin : public StoreRecord<GlobalBulletin, Bulletin> {
 public:
  PELK_WIRE_CLASS(GlobalBulletin)
  int64_t StartTimestamp = 0;
  int64_t EndTimestamp = 0;
  PELK_MEMBERS(PELK_M(StartTimestamp), PELK_M(EndTimestamp))
};

// Both offsets start at 0, so a default-made request asks without any shift.
class GetActiveBulletins : public StoreRecord<GetActiveBulletins, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetActiveBulletins)
  int64_t DebugTimeOffset = 0;
  int64_t LocalTimeOffset = 0;
  PELK_MEMBERS(PELK_M(DebugTimeOffset), PELK_M(LocalTimeOffset))
};

class GetDebugBulletins : public StoreRecord<GetDebugBulletins, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetDebugBulletins)
  std::optional<std::string> DebugDocumentName;
  PELK_MEMBERS(PELK_M(DebugDocumentName))
};

// Bulletins can be named by number or by text, matching UniqueIdentifier and Identifier in
// Bulletin. The lists are separate and need not have the same length.
class MarkBulletinsAsRead : public StoreRecord<MarkBulletinsAsRead, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(MarkBulletinsAsRead)
  std::optional<std::vector<int64_t>> UniqueIdentifiers;
  StringArray Identifiers;
  PELK_MEMBERS(PELK_M(UniqueIdentifiers), PELK_M(Identifiers))
};

// Holds user, receipt and global bulletins side by side, which works because those classes are
// registered with the object factory. A reader finds out which one it has by a dynamic cast.
class GetActiveBulletinsResponse : public StoreRecord<GetActiveBulletinsResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetActiveBulletinsResponse)
  // Each element of the class its "$classname" names.
  std::optional<std::vector<std::shared_ptr<Bulletin>>> Bulletins;
  PELK_MEMBERS(PELK_M(Bulletins))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Bulletin::Core

namespace DuskNetClient::AdPriority::AdPriority {

#define PELK_WIRE_AREA "AdPriority.AdPriority"

// Values are kept as they arrive: the limits are plain numbers and the lists of devices and
// versions are unparsed text. Just the plugin tags have a parser.
class AdSectorMetaData : public StoreRecord<AdSectorMetaData, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(AdSectorMetaData)
  std::optional<std::string> sectorType;
  int32_t impressionsCap = 0;
  int32_t impressionsCooldown = 0;
  int32_t gracePeriod = 0;
  std::optional<std::string> deviceBlacklist;
  std::optional<std::string> minVersion;
  std::optional<std::string> versionBlacklist;
  // JSON text carried inside a string member, so reading the message does not parse it;
  // ParsePluginTags does that when asked.
  std::optional<std::string> additionalMisc;
  PELK_MEMBERS(PELK_M(sectorType), PELK_M(impressionsCap), PELK_M(impressionsCooldown),
               PELK_M(gracePeriod), PELK_M(deviceBlacklist), PELK_M(minVersion),
               PELK_M(versionBlacklist), PELK_M(additionalMisc))

  using PluginTags = std::map<std::string, std::optional<std::string>>;
  // The members of additionalMisc's "PluginTags" object: each provider's tag, or nothing when
  // the tag is not a string. Empty when additionalMisc is empty, or is not a JSON object with
  // a "PluginTags" object.
  PluginTags ParsePluginTags() const;
  // That provider's tag (exact name), or nothing.
  std::optional<std::string> ParsePluginTag(std::string_view pluginName) const;
};

class AdSector : public StoreRecord<AdSector, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(AdSector)
  std::optional<std::string> Name;
  // Provider names in priority order.
  StringArray _providers;
  // Null when the sector came without metadata, so check it before asking for plugin tags.
  std::shared_ptr<AdSectorMetaData> metaData;
  PELK_MEMBERS(PELK_M(Name), PELK_M(_providers), PELK_M(metaData))

  // The provider at that position, or nothing outside the list.
  std::optional<std::string> GetProvider(int32_t priorityIndex) const;
  // The first position of that provider, ignoring case, or -1.
  int32_t GetPriority(std::string_view providerName) const;
};

class ProviderTier : public StoreRecord<ProviderTier, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(ProviderTier)
  std::optional<std::string> provider;
  // An entry that never had its tier set has 0, whereas a provider with no entry is given 1 by
  // GetProviderTier.
  int32_t tier = 0;
  PELK_MEMBERS(PELK_M(provider), PELK_M(tier))
};

class GetAdPriority : public StoreRecord<GetAdPriority, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetAdPriority)
  GetAdPriority() = default;
  explicit GetAdPriority(std::optional<std::string> platform) : Platform(std::move(platform)) {}
  std::optional<std::string> Platform;
  // The same starting value as in a freshly made GetAdPriorityResponse, so a client without data
  // sends -1 unless it sets the version of the list it holds.
  int32_t DataVersion = -1;
  int32_t UseVoidResponses = 1;
  PELK_MEMBERS(PELK_M(Platform), PELK_M(DataVersion), PELK_M(UseVoidResponses))
};

// Made: DataVersion -1 and empty arrays. Read: what the text holds, so a text without them
// gives 0 and absent arrays.
class GetAdPriorityResponse : public StoreRecord<GetAdPriorityResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetAdPriorityResponse)
  int32_t DataVersion = -1;
  // Present but empty in a made response, so it can be walked without a check; one that was read
  // may lack it and does need the check.
  StringArray AllProviders = std::vector<std::optional<std::string>>{};
  std::optional<std::vector<std::shared_ptr<AdSector>>> Sectors =
      std::vector<std::shared_ptr<AdSector>>{};
  int32_t VideoReward = 0;
  std::optional<std::string> AdFlags;
  // Without an initialiser, so even a made response has no tier list and GetProviderTier gives 1
  // for every provider.
  std::optional<std::vector<std::shared_ptr<ProviderTier>>> ProviderTiers;
  PELK_MEMBERS(PELK_M(DataVersion), PELK_M(AllProviders), PELK_M(Sectors), PELK_M(VideoReward),
               PELK_M(AdFlags), PELK_M(ProviderTiers))

  // The first sector of that name, ignoring case, or nothing.
  std::shared_ptr<AdSector> GetSector(std::string_view sectorName) const;
  // The tier of the first entry for that provider, ignoring case; 1 when none is listed.
  int32_t GetProviderTier(std::string_view lProvider) const;
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::AdPriority::AdPriority
