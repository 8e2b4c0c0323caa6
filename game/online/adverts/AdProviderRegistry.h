#pragma once
// Which provider plug-in the advert manager makes for a provider name of the priority list. By
// default every name gets a provider over the engine's advert stand-in of that name; tests
// register their own maker for a name, or none, so that nothing is made for it. Every engine
// starts from the default again.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/online/adverts/IAdProvider.h"

class AdProviderRegistry {
 public:
  using Maker = std::function<std::shared_ptr<IAdProvider>(const std::string& lName)>;

  // A null maker leaves the name without a plug-in.
  static void Register(std::string lName, Maker lMaker);
  static void Unregister(std::string lName) { Register(std::move(lName), nullptr); }
  // The provider for that name, or nothing.
  static std::shared_ptr<IAdProvider> Make(const std::string& lName);
};
