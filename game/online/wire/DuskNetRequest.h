#pragma once
// The bases of what travels to and from the back end: requests (only ever written, never made
// by the factory), responses, and server errors with their message.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/online/wire/DuskNetSerialisable.h"
#include "game/online/wire/SafeDeserialisation.h"

class DuskNetResponse : public DuskNetObject {};

class DuskNetError : public DuskNetResponse {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.DuskNetError";

  std::optional<std::string> message;

  void SerialiseMembers(JsonMap& json) const override {
    DuskNetResponse::SerialiseMembers(json);
    json.Set("$classname", WIRE_NAME);
    json.Set("message", message);
  }
  void Deserialise(const JsonMap& json) override {
    message = SafeDeserialisation::GetValueOrDefault<std::optional<std::string>>(json, "message");
    DuskNetResponse::Deserialise(json);
  }
};

// The request's own fields are not wire members.
class DuskNetRequest : public DuskNetObject {
 public:
  static constexpr bool IS_REQUEST = true;

  std::shared_ptr<DuskNetResponse> dusknetResponse;
  std::shared_ptr<DuskNetError> dusknetError;
  std::function<void(DuskNetRequest&)> dusknetRequestCompleteCallback;
};
