#pragma once
// The back end's leaderboards: the score submission, answered with a VoidResponse.

#include <cstdint>
#include <optional>
#include <string>

#include "game/online/wire/DuskNetRequest.h"
#include "game/profile/store/StoreRecord.h"

namespace DuskNetClient::Leaderboards::Standard {

#define PELK_WIRE_AREA "Leaderboards.Standard"

class SubmitScore : public StoreRecord<SubmitScore, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(SubmitScore)
  int32_t Score = 0;
  std::optional<std::string> LeaderboardKey;
  bool Ascending = false;
  PELK_MEMBERS(PELK_M(Score), PELK_M(LeaderboardKey), PELK_M(Ascending))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Leaderboards::Standard
