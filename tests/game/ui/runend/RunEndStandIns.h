/*
 * Test doubles that override the virtual calls of four online services, so a test sets the public
 * flags beforehand and reads the recorded lists and counters afterwards. Nothing here finishes by
 * itself: an advert keeps its callback until Answer runs it, and a promo popup counts its shows
 * without ever calling back.
 */
#pragma once
// Stand-ins for the online collaborators of the run-end panels and the main menu: they record
// what they are asked and answer as scripted.

#include <memory>
#include <string>
#include <vector>

#include "game/online/adverts/PelkAdverts.h"
#include "game/online/notifications/NotificationManager.h"
#include "game/online/platform/WebViewCrashDetector.h"
#include "game/online/promo/CrossPromoPopup.h"

class RecordingNotifications : public NotificationManager {
 public:
  bool IsRegistered() const override { return registered; }
  void RegisterForNotifications(std::shared_ptr<DuskNetter>,
                                const std::string& lLanguage) override {
    calls.push_back("register " + lLanguage);
    // Later IsRegistered calls answer true, so a caller that checks first does not register twice.
    registered = true;
  }
  void EnableLocalNotifications() override { calls.push_back("enable"); }
  void TriggerCreateNotifications() override { calls.push_back("create"); }

  bool registered = false;
  std::vector<std::string> calls;
};

class ScriptedAdverts : public PelkAdverts {
 public:
  bool IsAdSectorAvailable(AdSector lSector) override {
    asked.push_back(lSector);
    return available;
  }
  // The callback waits until the test answers it.
  void DisplayAdvert(AdSector lSector, DisplayCallback lCallback) override {
    shown.push_back(lSector);
    pending = std::move(lCallback);
  }
  // Does nothing before an advert was displayed. The callback stays in pending after it ran.
  void Answer(AdvertDisplayResult lResult) {
    if (pending) pending(lResult);
  }

  bool available = true;
  std::vector<AdSector> asked;
  std::vector<AdSector> shown;
  DisplayCallback pending;
};

class ScriptedCrossPromo : public CrossPromoPopup {
 public:
  bool IsLoadingbundle() const override { return false; }
  bool ReadyToShow() const override { return loaded; }
  void RequestBundle(const PromoData& lPromo) override {
    // A promo without a name is recorded as an empty string, so the size of the list still counts
    // the requests.
    requested.push_back(lPromo.Name.value_or(""));
  }
  void Show(std::function<void()>) override { ++shows; }

  bool loaded = false;
  int shows = 0;
  std::vector<std::string> requested;
};

class RecordingCrashDetector : public WebViewCrashDetector {
 public:
  void setCheckFlag() override { calls->push_back("setCheckFlag"); }
  void beginCheck() override { calls->push_back("beginCheck"); }
  // Must be set before either call above, as both write through it.
  std::vector<std::string>* calls = nullptr;
};
