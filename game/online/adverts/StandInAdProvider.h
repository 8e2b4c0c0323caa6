#pragma once
// The advert provider over one of the engine's advert stand-ins: it maps the advert types and
// results between the two, and hands an offer wall's points to PelkAdverts. Results reach the
// manager on the main thread, counted in frames by the stand-in.

#include <memory>
#include <string>

#include "engine/platform/AdvertStandIn.h"
#include "game/online/adverts/IAdProvider.h"

class StandInAdProvider : public IAdProvider {
 public:
  explicit StandInAdProvider(std::string lName);

  void init(const std::map<std::string, std::any>& lInitData,
            const std::vector<std::string>& tags) override;
  std::string getName() const override { return m_Name; }
  bool isAvailable(AdType type, const std::optional<std::string>& tag) override;
  void showAd(AdType type, const std::optional<std::string>& tag, ResultCallback callback) override;
  bool isEnabled() const override { return m_Enabled; }
  void setEnabled(bool lEnabled) override { m_Enabled = lEnabled; }

  // The stand-in of the running engine, made on first use.
  engine::AdvertStandIn& StandIn() const;

  static engine::AdvertKind ToKind(AdType type);
  static AdvertDisplayResult ToResult(engine::AdvertResult result);

 private:
  std::string m_Name;
  bool m_Enabled = true;
};
