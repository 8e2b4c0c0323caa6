#pragma once
// The back end's generic key-value configuration: its request and its answer, which the
// profile also keeps as text.

#include <optional>

#include "game/online/wire/DuskNetRequest.h"
#include "game/online/wire/StoreRecord.h"

namespace DuskNetClient::GenericConfiguration::Core {

#define PELK_WIRE_AREA "GenericConfiguration.Core"

PELK_WIRE_KIND(GetGenericConfiguration, DuskNetRequest)

class GetGenericConfigurationResponse
    : public StoreRecord<GetGenericConfigurationResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetGenericConfigurationResponse)
  // Nested objects are converted in place.
  std::optional<JsonMap> Elements;
  PELK_MEMBERS(PELK_M(Elements))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::GenericConfiguration::Core
