#pragma once
// A leaderboard row: a heading, or a score with the player's name and
// picture. A score row fetches its picture from the address it was given,
// once the address is known; a picture that cannot be had leaves the scene's
// picture in place and writes a line to the debug console.
//
// Only https addresses are fetched; replies and pictures above the caps of
// ImageDownload are refused before they are decoded. What a fetch holds (the
// transfer and its temporary texture) belongs to its routine, so a row that
// goes away mid-fetch leaves nothing behind.

#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/render/RuntimeTexture.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITexture.h"
#include "game/ui/lists/SelectableListItem.h"

class LeaderboardItem : public SelectableListItem {
 public:
  void Start() override;
  void OnDisable() override;

  void InitAsScore(const std::string& lName, const std::string& lScore, bool lIsPlayer,
                   const std::string& lPictureUrl);
  void InitAsHeading(const std::string& lName);

  engine::Routine LoadSocialNetworkProfilePictureAsync(std::string url,
                                                       engine::Ref<engine::UITexture> texture,
                                                       std::function<void()> OnProfilePictureReady);

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_PlayerHighlight;
  engine::Ref<engine::SceneObject> m_HeadingHighlight;
  engine::Ref<engine::UITexture> m_ProfilePicture;
  engine::Ref<engine::Label> m_NameLabel;
  engine::Ref<engine::Label> m_ScoreLabel;
  bool m_IsScore = false;
  std::string m_ProfileURL;
  engine::Ref<engine::RuntimeTexture> m_LoadedProfilePic;

 private:
  // Waits for the address of a score row, then fetches its picture.
  engine::Routine _LoadPicture();
};
