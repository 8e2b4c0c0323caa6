#pragma once
// Account records the back end shares between areas.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/online/wire/DuskNetRequest.h"
#include "game/online/wire/StoreRecord.h"

namespace DuskNetClient::UserAccount::Common {

#define PELK_WIRE_AREA "UserAccount.Common"

class BasicSocialUserInformation : public StoreRecord<BasicSocialUserInformation, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(BasicSocialUserInformation)
  std::optional<std::string> Identifier;
  std::optional<std::string> DisplayName;
  std::optional<std::string> ImageUrl;
  std::optional<std::string> NetworkUserId;
  std::optional<std::string> Network;
  PELK_MEMBERS(PELK_M(Identifier), PELK_M(DisplayName), PELK_M(ImageUrl), PELK_M(NetworkUserId),
               PELK_M(Network))

  // The downloaded picture's bytes; not on the wire.
  std::vector<uint8_t> Picture;
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::UserAccount::Common
