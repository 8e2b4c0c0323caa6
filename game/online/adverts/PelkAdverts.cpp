#include "game/online/adverts/PelkAdverts.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(PelkAdverts);

namespace {
struct SectorNames {
  std::string_view value;
  std::string_view sector;
};
constexpr SectorNames kSectors[] = {
    {"INTERSTITIAL", "GeneralInterstitial"},
    {"SAVE_ME", "SaveMe"},
    {"START_BOOST", "StartBoost"},
    {"COIN_OFFER", "CoinOffer"},
    {"WATERFALL", "Waterfall"},
    {"BOOT_INTERSTITIAL", "BootUpInterstitial"},
    {"DOUBLE_VIDEO", "DoubleVideo"},
};

const SectorNames* Lookup(PelkAdverts::AdSector lSector) {
  const int index = static_cast<int>(lSector);
  if (index < 0 || index >= static_cast<int>(std::size(kSectors))) return nullptr;
  return &kSectors[index];
}
}  // namespace

std::string_view PelkAdverts::SectorValueName(AdSector lSector) {
  const SectorNames* names = Lookup(lSector);
  return names ? names->value : "INTERSTITIAL";
}

std::string_view PelkAdverts::GetSectorName(AdSector lSector) {
  const SectorNames* names = Lookup(lSector);
  return names ? names->sector : "GeneralInterstitial";
}
