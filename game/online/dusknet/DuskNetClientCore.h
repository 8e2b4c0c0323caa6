/*
 * Gives the core's replies their JSON form. Each class handles its own members and calls its base
 * for the rest: writing starts with the base, reading ends with it. WIRE_NAME is the name written
 * as $classname.
 */
#pragma once
// The client core's own wire classes: the session error, the session, and the empty answer.
// DusknetNetworkAccessError (game/online/client/DuskNetter.h) is made only by the client.

#include <optional>
#include <string>
#include <string_view>

#include "game/online/wire/DuskNetRequest.h"

class SessionAuthenticationError : public DuskNetError {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.SessionAuthenticationError";

  bool sessionWasProvided = false;

  void SerialiseMembers(JsonMap& json) const override {
    DuskNetError::SerialiseMembers(json);
    // Set after the base has written its members, so this class's name is the last one given.
    json.Set("$classname", WIRE_NAME);
    json.Set("sessionWasProvided", sessionWasProvided);
    json.Set("message", message);
  }
  void Deserialise(const JsonMap& json) override {
    sessionWasProvided = SafeDeserialisation::GetValueOrDefault<bool>(json, "sessionWasProvided");
    message = SafeDeserialisation::GetValueOrDefault<std::optional<std::string>>(json, "message");
    DuskNetError::Deserialise(json);
  }
};

class DuskNetSession : public DuskNetResponse {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.DuskNetSession";

  // Either part may be missing; the authenticated netter then sends that header with an empty
  // value.
  std::optional<std::string> SessionId;
  std::optional<std::string> SessionHandler;

  void SerialiseMembers(JsonMap& json) const override {
    DuskNetResponse::SerialiseMembers(json);
    json.Set("$classname", WIRE_NAME);
    json.Set("SessionId", SessionId);
    json.Set("SessionHandler", SessionHandler);
  }
  void Deserialise(const JsonMap& json) override {
    SessionId =
        SafeDeserialisation::GetValueOrDefault<std::optional<std::string>>(json, "SessionId");
    SessionHandler =
        SafeDeserialisation::GetValueOrDefault<std::optional<std::string>>(json, "SessionHandler");
    DuskNetResponse::Deserialise(json);
  }
};

// Has no members to read, so it keeps the inherited Deserialise. The netter still attaches it as
// dusknetResponse, which lets the request's callback run.
class VoidResponse : public DuskNetResponse {
 public:
  static constexpr std::string_view WIRE_NAME = "DuskNetClient.VoidResponse";

  void SerialiseMembers(JsonMap& json) const override {
    DuskNetResponse::SerialiseMembers(json);
    json.Set("$classname", WIRE_NAME);
  }
};
