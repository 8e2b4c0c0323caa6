#pragma once
// The cross-promotion popup: a list of promotions read from the back end's documents, the
// rules for when one may show, and a bundle loaded ahead of its showing. The game holds no
// instance until the back end's documents exist, so the main menu offers its advert instead;
// tests derive from it to give a list, a configuration and a loaded state.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/base/SingletonBehaviour.h"

class CrossPromoPopup : public SingletonBehaviour<CrossPromoPopup> {
 public:
  struct Config {
    // Menu returns between promotions; 0 or less: the hour rules decide.
    int FixedVisitInterval = 0;
    double GracePeriodHours = 0;
    double MinFrequencyHours = 0;
  };

  virtual bool IsLoadingbundle() const { return false; }
  virtual bool ReadyToShow() const { return false; }
  virtual void RequestBundle(const std::string& /*lPromo*/) {}
  virtual void Show(std::function<void()> /*lCallback*/) {}

  // None until the documents are read.
  std::optional<std::vector<std::string>> Promos;
  Config PromoConfig;
};
