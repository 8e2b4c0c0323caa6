/*
 * Declares the records exchanged with the back end for leaderboards, as plain data with no logic
 * of their own. Each class names its wire fields in a member list, and requests and answers are
 * separate types. The ranked and friend requests build on the standard one, and ranked answers
 * reuse the standard entry, so a change to either reaches the other boards.
 */
#pragma once
// The back end's leaderboards: the score submission (answered with a VoidResponse), the
// standard, ranked and friend boards and their records.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/online/client/UserAccount.h"
#include "game/online/wire/DuskNetRequest.h"
#include "game/online/wire/StoreRecord.h"

namespace DuskNetClient::Leaderboards::Standard {

// Each namespace defines its own area for the wire macros and undefines it at the end, so the next
// one can define it again.
#define PELK_WIRE_AREA "Leaderboards.Standard"

class SubmitScore : public StoreRecord<SubmitScore, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(SubmitScore)
  int32_t Score = 0;
  // Starts absent, whereas an unset Score goes out as an ordinary 0.
  std::optional<std::string> LeaderboardKey;
  bool Ascending = false;
  PELK_MEMBERS(PELK_M(Score), PELK_M(LeaderboardKey), PELK_M(Ascending))
};

class GetLeaderboard : public StoreRecord<GetLeaderboard, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetLeaderboard)
  std::optional<std::string> LeaderboardKey;
  int32_t UserBuffer = 0;
  bool Ascending = false;
  PELK_MEMBERS(PELK_M(LeaderboardKey), PELK_M(UserBuffer), PELK_M(Ascending))
};

class LeaderboardEntry : public StoreRecord<LeaderboardEntry, DuskNetObject> {
 public:
  // User is null until filled in, so test it before reading.
  PELK_WIRE_CLASS(LeaderboardEntry)
  std::shared_ptr<UserAccount::Common::BasicSocialUserInformation> User;
  int32_t Score = 0;
  bool IsMe = false;
  // Picture is left out here because it is not on the wire; a new wire field has to be listed.
  PELK_MEMBERS(PELK_M(User), PELK_M(Score), PELK_M(IsMe))

  // The downloaded picture's bytes; not on the wire.
  std::vector<uint8_t> Picture;
};

class GetLeaderboardResponse : public StoreRecord<GetLeaderboardResponse, DuskNetResponse> {
 public:
  // The list may be absent, which differs from an empty one, and its elements are pointers that
  // can be null.
  PELK_WIRE_CLASS(GetLeaderboardResponse)
  std::optional<std::vector<std::shared_ptr<LeaderboardEntry>>> Entries;
  int32_t PersonalPositionEstimate = 0;
  PELK_MEMBERS(PELK_M(Entries), PELK_M(PersonalPositionEstimate))
};

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Leaderboards::Standard

namespace DuskNetClient::Leaderboards::Ranked {

#define PELK_WIRE_AREA "Leaderboards.Ranked"

// Adds no fields: the key, buffer and direction come from the standard request.
PELK_WIRE_KIND(GetRankedLeaderboard, Standard::GetLeaderboard)

class GetRanksList : public StoreRecord<GetRanksList, DuskNetRequest> {
 public:
  PELK_WIRE_CLASS(GetRanksList)
  std::optional<std::string> LeaderboardKey;
  PELK_MEMBERS(PELK_M(LeaderboardKey))
};

class LeaderboardRank : public StoreRecord<LeaderboardRank, DuskNetObject> {
 public:
  PELK_WIRE_CLASS(LeaderboardRank)
  std::optional<std::vector<std::shared_ptr<Standard::LeaderboardEntry>>> Entries;
  int32_t RankIndex = 0;
  int32_t RankBoundary = 0;
  PELK_MEMBERS(PELK_M(Entries), PELK_M(RankIndex), PELK_M(RankBoundary))
};

class GetRankedLeaderboardResponse
    : public StoreRecord<GetRankedLeaderboardResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetRankedLeaderboardResponse)
  std::optional<std::vector<std::shared_ptr<LeaderboardRank>>> Ranks;
  PELK_MEMBERS(PELK_M(Ranks))
};

// Ranks holds plain integers here, not the rank records of the answer above.
class GetRanksListResponse : public StoreRecord<GetRanksListResponse, DuskNetResponse> {
 public:
  PELK_WIRE_CLASS(GetRanksListResponse)
  // An element that is not an integer reads as 0.
  std::optional<std::vector<int32_t>> Ranks;
  int32_t OwnScore = 0;
  PELK_MEMBERS(PELK_M(Ranks), PELK_M(OwnScore))
};

// Being an error kind, it reaches the request's callback as dusknetError, with no dusknetResponse
// beside it.
PELK_WIRE_KIND(RankedLeaderboardNotReady, DuskNetError)

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Leaderboards::Ranked

namespace DuskNetClient::Leaderboards::Friend {

#define PELK_WIRE_AREA "Leaderboards.Friend"

PELK_WIRE_KIND(GetFriendLeaderboard, Standard::GetLeaderboard)

#undef PELK_WIRE_AREA

}  // namespace DuskNetClient::Leaderboards::Friend
