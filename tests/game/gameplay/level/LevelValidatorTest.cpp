// The level data loads through the engine's resource loader, and a broken
// level gives one clear error naming the asset and the field.

#include "game/gameplay/level/LevelValidator.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/JsonContent.h"
#include "engine/content/Resources.h"
#include "game/gameplay/level/LevelData.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::LogType;

// A small sound level; each {{NAME}} is replaced by a case or by its default.
constexpr const char* kLevel = R"({"$class": "SceneGroup", "m_maxPieces": {{MAXPIECES}},
 "m_maxSections": 4, "m_scenes": [
 {"m_name": "Trainyard", "m_startIndex": 1, "m_WorldType": "trainyard", "m_num_sections": 1,
  "m_inTransition": [{"m_name": "{{START}}"}], "m_outTransition": {{FORK}},
  "m_sections": [{"m_piecesGroup": [{{GROUP}}]}]},
 {"m_name": "Desert", "m_startIndex": 1, "m_WorldType": "desert", "m_num_sections": 1,
  "m_inTransition": [{"m_name": "Levels/Tracks/straight"}],
  "m_outTransition": [{"m_name": "Levels/Tracks/fork"}],
  "m_sections": [{"m_challengeMin": null, "m_piecesGroup": [{"m_pieces": [
    {"m_name": "{{PLAIN}}", "m_tracks": {{DECK}}}]}]}]},
 {"m_name": "Mine", "m_startIndex": {{MINESTART}}, "m_WorldType": "mine", "m_num_sections": 1,
  "m_inTransition": [{"m_name": "Levels/Tracks/straight"}],
  "m_outTransition": [{"m_name": "Levels/Tracks/fork"}],
  "m_sections": [{"m_piecesGroup": [{"m_pieces": [{"m_name": "Levels/Tracks/straight"}]}]}]},
 {"m_name": "Tutorial", "m_WorldType": "trainyard",
  "m_inTransition": [{"m_name": "Levels/Tracks/straight"}],
  "m_outTransition": [{"m_name": "Levels/Tracks/fork"}]},
 {"m_name": "Transition", "m_WorldType": "transition",
  "m_inTransition": [{"m_name": "Levels/Tracks/straight"}],
  "m_outTransition": [{"m_name": "Levels/Tracks/fork"}],
  "m_sections": [{"m_piecesGroup": [{"m_pieces": [{"m_name": "Levels/Tracks/straight"}]}]},
                 {"m_piecesGroup": [{"m_pieces": {{TRANSITIONS}}}]}]},
 {"m_name": "{{PITSTOP}}", "m_WorldType": "trainyard",
  "m_inTransition": [{"m_name": "Levels/Tracks/straight"}],
  "m_outTransition": [{"m_name": "Levels/Tracks/fork"}]}]})";

// Values that make kLevel a sound level, keyed by marker name without the braces. They go in as
// raw JSON text, so START, PLAIN and PITSTOP carry no quotes, which kLevel already has around
// their markers, while FORK, DECK and TRANSITIONS bring their own brackets.
const std::map<std::string, std::string> kDefaults = {
    {"MAXPIECES", "10"},
    {"START", "Levels/Tracks/straight"},
    {"FORK", R"([{"m_name": "Levels/Tracks/fork"}])"},
    {"GROUP",
     R"({"m_order": "shuffle", "m_countMin": 1, "m_countMax": 2,
         "m_pieces": [{"m_name": "Levels/Tracks/straight", "m_weight": 1}]})"},
    {"PLAIN", "Levels/Tracks/straight"},
    {"DECK",
     R"({"m_pickA": 1, "m_pickB": 1, "m_deckObjects": [{"m_type": "Train", "m_at1": 0.5}]})"},
    {"MINESTART", "1"},
    {"TRANSITIONS",
     R"([{"m_name": "Levels/Tracks/straight"}, {"m_name": "Levels/Tracks/straight"},
         {"m_name": "Levels/Tracks/straight"}])"},
    {"PITSTOP", "Pitstop"},
};

// Builds the level text from kLevel, taking a value from changes where its key is there and the
// default otherwise. For example, {{"MINESTART", "0"}} gives Mine "m_startIndex": 0 and leaves the
// rest sound. The loop runs over kDefaults, so a key in changes that has no default is ignored
// without a word.
std::string LevelText(const std::map<std::string, std::string>& changes) {
  std::string text = kLevel;
  // The pair is copied, not bound by reference, because value may be overwritten below while
  // kDefaults must stay as it is.
  for (auto [key, value] : kDefaults) {
    if (auto it = changes.find(key); it != changes.end()) value = it->second;
    const std::string marker = "{{" + key + "}}";
    // Searches from the start until the marker is gone, so a marker used more than once is filled
    // everywhere. A value must not contain its own marker, or this loop would never end.
    for (size_t at; (at = text.find(marker)) != std::string::npos;)
      text.replace(at, marker.size(), value);
  }
  return text;
}

// Fixture whose levels are built from text while the tracks, rails and objects they name come from
// the fixture content. The tests read the outcome from the captured log lines, from Valid() or
// from a direct call of the validator.
class LevelValidatorTest : public engine::testing::EngineTest {
 protected:
  // Has to run before the first Load, since names such as "Levels/Tracks/straight" are looked up
  // below this root.
  LevelValidatorTest() {
    engine.Service<engine::ResourceService>().SetContentRoot(std::string(PELK_TEST_FIXTURES) +
                                                             "/content");
  }

  // Reads a level as the loader does, under the path "Levels/test".
  std::unique_ptr<SceneGroup> Load(const std::map<std::string, std::string>& changes) {
    // The file name given to the parser ends in .json, while the resource path set below does not;
    // the expected errors on the level itself start with "Levels/test:".
    auto asset = engine::content::ParseDataAsset(LevelText(changes), "Levels/test.json");
    auto* group = dynamic_cast<SceneGroup*>(asset.get());
    // On a failed cast asset still owns the object and frees it; the callers assert on the null
    // result.
    if (!group) return nullptr;
    // Ownership moves from the Asset pointer to the SceneGroup pointer returned below. Releasing
    // only after the cast has succeeded keeps the object from leaking.
    asset.release();
    // The path must be in place before OnLoaded, because the errors logged from there name the
    // asset by it.
    group->SetResourcePath("Levels/test");
    group->OnLoaded();
    return std::unique_ptr<SceneGroup>(group);
  }

  // Joins the logged error texts, one to a line, to show in a failure message. It is empty when
  // nothing was logged as an error.
  std::string Errors() const {
    std::string all;
    for (const auto& l : lines)
      if (l.type == LogType::Error) all += l.text + "\n";
    return all;
  }
};

// Loads the level with no change, so each later case can put its errors down to the one thing it
// alters.
TEST_F(LevelValidatorTest, ASoundLevelLoadsWithDerivedRailsAndDefaults) {
  auto group = Load({});
  ASSERT_TRUE(group);
  EXPECT_EQ(CountLines(LogType::Error), 0) << Errors();
  EXPECT_TRUE(group->Valid());
  // Desert is the second scene of kLevel. Its section has a null m_challengeMin and holds the DECK
  // default, which the checks below read.
  const Scene& desert = group->m_scenes[1];
  // kLevel never sets this field, so the 1 is the default of the loaded type.
  EXPECT_EQ(desert.m_playerSpeedMultiplier, 1);
  EXPECT_EQ(desert.m_sections[0].ChallengeMin(), -1);  // a missing bound is no bound
  const DeckObject& train =
      desert.m_sections[0].m_piecesGroup[0].m_pieces[0].m_tracks.m_deckObjects[0];
  // The entry gives only m_type and m_at1, so a chance left out means 1, the top of the allowed
  // range 0..1.
  EXPECT_EQ(train.m_chance, 1);
  EXPECT_EQ(train.m_at2, 0.5f);  // one position given: both are it
  // Rails carry only their points; the rest is derived on load.
  const TrackPath& rail = *desert.m_inTransition[0].m_name->m_paths[2];
  EXPECT_EQ(rail.m_startPoint, (engine::Vector3{3, 0, 0}));
  EXPECT_EQ(rail.m_endPoint, (engine::Vector3{3, 0, -20}));
  // The points differ only in z, from 0 to -20, so the length is 20. It is computed, hence the
  // comparison with a tolerance.
  EXPECT_FLOAT_EQ(rail.m_length, 20);
  // The shuffle order lists the records where they are stored.
  Pieces& group0 = group->m_scenes[0].m_sections[0].m_piecesGroup[0];
  // Stops the test before the access to element 0 if the list is empty. The default group has one
  // piece of weight 1, which gives one entry.
  ASSERT_EQ(group0.Shuffled().size(), 1u);
  // Compares addresses, not contents: the entries point into m_pieces, so anything that
  // reallocates that vector after loading leaves them dangling.
  EXPECT_EQ(group0.Shuffled()[0], &group0.m_pieces[0]);
}

// Breaks the sound level in one place for each case, then checks both how many errors are logged
// and what they say. A new check in the validator that also fires on one of these levels shows up
// here as a wrong count.
TEST_F(LevelValidatorTest, BrokenLevelsGiveOneClearErrorEach) {
  struct Case {
    std::map<std::string, std::string> changes;
    // A fragment of the expected line, not the whole of it. Some cases leave out the start of the
    // path, and the last one leaves out the scene so that one text matches two lines.
    const char* error;
    // Expected number of error lines, used for the total and for the matches. It is 2 only in the
    // last case: with Mine's start index at 0 the forks of Trainyard and Desert have one candidate
    // each, while Mine's own fork still has both of them.
    int count = 1;
  };
  // The cases move from the level's own fields through forks, groups and decks to the tracks and
  // rails it refers to. A fault in a shared asset is expected under that asset's path, such as
  // "Levels/Rails/zero", and not under the level's.
  const Case cases[] = {
      {{{"MAXPIECES", "-1"}}, "Levels/test: m_maxPieces: -1 is below 0"},
      {{{"PITSTOP", "Pit stop"}}, "Levels/test: m_scenes: no scene \"Pitstop\""},
      {{{"FORK", "[]"}}, "Levels/test: m_scenes[0].m_outTransition: no piece"},
      {{{"FORK", R"([{"m_name": "Levels/Broken/fork_one_exit"}])"}},
       "m_scenes[0].m_outTransition[0].m_name: track \"Levels/Broken/fork_one_exit\" has 1 "
       "exits, a fork needs 2"},
      {{{"FORK", R"([{"m_name": "Levels/Broken/fork_nosign"}])"}},
       "the model of track \"Levels/Broken/fork_nosign\" has no \"signpost0\""},
      {{{"GROUP", R"({"m_order": "random", "m_countMin": 3, "m_countMax": 2, "m_pieces": [
                      {"m_name": "Levels/Tracks/straight"}]})"}},
       "m_scenes[0].m_sections[0].m_piecesGroup[0].m_countMin: 3 is above m_countMax 2"},
      {{{"GROUP", R"({"m_order": "shuffle", "m_countMin": -1, "m_countMax": 2, "m_pieces": [
                      {"m_name": "Levels/Tracks/straight"}]})"}},
       "m_piecesGroup[0].m_countMin: -1 is below 0"},
      {{{"GROUP", R"({"m_order": "shuffle", "m_countMin": 1, "m_countMax": 2})"}},
       "m_piecesGroup[0].m_pieces: no piece to draw from"},
      {{{"GROUP", R"({"m_order": "random", "m_countMin": 1, "m_countMax": 2, "m_pieces": [
                      {"m_name": "Levels/Tracks/straight", "m_weight": -1}]})"}},
       "m_pieces[0].m_weight: -1 is not a weight"},
      {{{"GROUP", R"({"m_pieces": [{"m_name": null}]})"}}, "m_pieces[0].m_name: no track"},
      {{{"DECK", R"({"m_pickA": 3, "m_pickB": 2})"}}, "m_tracks.m_pickA: 3 is above m_pickB 2"},
      {{{"DECK", R"({"m_pickA": 1, "m_pickB": 1, "m_deckObjects": [
                     {"m_type": "Train", "m_at1": 0.5, "m_at2": -0.5}]})"}},
       "m_deckObjects[0].m_at2: -0.5 is outside 0..1"},
      {{{"DECK", R"({"m_pickA": 1, "m_pickB": 1, "m_deckObjects": [
                     {"m_type": "Train", "m_at1": 0.5, "m_chance": 1.5}]})"}},
       "m_deckObjects[0].m_chance: 1.5 is outside 0..1"},
      {{{"DECK", R"({"m_pickA": 1, "m_pickB": 1, "m_deckObjects": [
                     {"m_type": "GoldLong", "m_trackIndex": 3}]})"}},
       "m_deckObjects[0].m_trackIndex: track \"Levels/Tracks/straight\" has no rail 3"},
      {{{"DECK", R"({"m_pickA": 1, "m_pickB": 1, "m_deckObjects": [{"m_type": "Puddle"}]})"}},
       "m_deckObjects[0].m_type: Puddle on track \"Levels/Tracks/straight\", which has no "
       "m_puddle"},
      {{{"PLAIN", "Levels/Broken/zero_curve"}}, "Levels/Rails/zero: m_curves[0]: length 0"},
      {{{"PLAIN", "Levels/Broken/no_curves"}},
       "Levels/Broken/no_curves: m_paths[1]: rail \"Levels/Rails/empty\" has no curves"},
      {{{"PLAIN", "Levels/Broken/foreign_next"}},
       "Levels/Rails/foreign: m_nextLocal: \"Levels/Rails/lane1\" is not a rail of track "
       "\"Levels/Broken/foreign_next\""},
      {{{"PLAIN", "Levels/Broken/next_index"}},
       "Levels/Rails/split_a: m_NextLocalIndex: 3 is not a curve of \"Levels/Rails/split_b\", "
       "which has 1"},
      {{{"PLAIN", "Levels/Broken/no_model"}}, "Levels/Broken/no_model: m_model: no model"},
      {{{"PLAIN", "Levels/Broken/no_env"}}, "Levels/Broken/no_env: m_enviromnet: no environment"},
      {{{"PLAIN", "Levels/Broken/no_exits"}}, "Levels/Broken/no_exits: m_exits: no exit"},
      // Derived values are never stored, so they cannot disagree with the points.
      {{{"PLAIN", "Levels/Broken/stored"}},
       "Levels/Rails/stored.json: TrackPath: unknown field \"m_length\""},
      {{{"START", "Levels/Tracks/one_rail"}},
       "\"Trainyard\".m_inTransition[0]: track \"Levels/Tracks/one_rail\" has no rail 1"},
      {{{"TRANSITIONS", R"([{"m_name": "Levels/Tracks/straight"}])"}},
       "\"Transition\".m_sections[1].m_piecesGroup[0].m_pieces: 1 pieces, needs left, right and "
       "straight"},
      {{{"TRANSITIONS", R"([{"m_name": "Levels/Tracks/fork"}, {"m_name": "Levels/Tracks/straight"},
                            {"m_name": "Levels/Tracks/straight"}])"}},
       "m_pieces[0]: track \"Levels/Tracks/fork\" has 2 exits, a transition piece has 1"},
      // Without Mine, Trainyard and Desert each offer only the other.
      {{{"MINESTART", "0"}}, "its fork has 1 candidate scenes, needs 2", 2},
  };
  for (const Case& c : cases) {
    // The captured lines pile up over loads, so without this a case would also count the errors of
    // those before it.
    lines.clear();
    auto group = Load(c.changes);
    // A broken level is still returned as an object; its faults are only logged. A null here means
    // that the text did not yield a SceneGroup at all.
    ASSERT_TRUE(group) << c.error;
    EXPECT_EQ(CountLines(LogType::Error), c.count) << c.error << "\n" << Errors();
    // Together with the total above this shows that the matching lines are the only errors: an
    // extra one would raise the total but not this count.
    EXPECT_EQ(CountLines(LogType::Error, c.error), c.count) << c.error << "\n" << Errors();
  }
}

// Every count and index has an upper bound, checked without overflow, so that one changed
// field can neither exhaust memory nor stall the game.
TEST_F(LevelValidatorTest, CountsAndIndexesAboveTheirBoundsAreRefused) {
  // One level with fields out of bounds. Unlike the cases of the test before, it may expect
  // several different errors, and it can alter text that has no marker.
  struct Case {
    const char* name;
    std::map<std::string, std::string> changes;
    // Serves fields that kLevel writes out as plain numbers, such as m_maxSections. Both strings
    // stay empty when the markers are enough.
    std::pair<std::string, std::string> edit;  // replaces the first match in the text
    // Must list every error the level gives, since its size is compared with the total number of
    // error lines.
    std::vector<std::string> errors;
  };
  // The object is left open after a comma on purpose: each case appends its counts and the closing
  // brace.
  const std::string shuffleOf = R"({"m_order": "shuffle", "m_pieces": [
      {"m_name": "Levels/Tracks/straight", "m_weight": 1}], )";
  // Most cases push one field past its own limit. The one with 100 sections and an m_countMax of
  // 1000 keeps both fields exactly at theirs, which is allowed, but 100 times 1000 is 100000
  // pieces, far above the 4096 one build may lay, so only the scene's error is expected.
  const Case cases[] = {
      {"pool at the int maximum",
       {{"MAXPIECES", "2147483647"}},
       {},
       {"Levels/test: m_maxPieces: 2147483647 is above 4096"}},
      {"pool of ten million", {{"MAXPIECES", "10000000"}}, {}, {"m_maxPieces: 10000000 is above"}},
      {"valid-section list",
       {},
       {"\"m_maxSections\": 4", "\"m_maxSections\": 1000000"},
       {"Levels/test: m_maxSections: 1000000 is above 100"}},
      {"smallest count at the int maximum",
       {{"GROUP", shuffleOf + R"("m_countMin": 2147483647, "m_countMax": 2147483647})"}},
       {},
       {"m_piecesGroup[0].m_countMin: 2147483647 is above 1000",
        "m_piecesGroup[0].m_countMax: 2147483647 is above 1000",
        "Levels/test: m_scenes[0]: one build can lay more than 4096 pieces"}},
      {"largest count at the int maximum",
       {{"GROUP", shuffleOf + R"("m_countMin": 1, "m_countMax": 2147483647})"}},
       {},
       {"m_scenes[0].m_sections[0].m_piecesGroup[0].m_countMax: 2147483647 is above 1000",
        "m_scenes[0]: one build can lay more than 4096 pieces"}},
      {"a million sections",
       {},
       {"\"m_num_sections\": 1,", "\"m_num_sections\": 1000000,"},
       {"Levels/test: m_scenes[0].m_num_sections: 1000000 is above 100"}},
      {"sections and counts within bounds that multiply past the scene's",
       {{"GROUP", shuffleOf + R"("m_countMin": 1, "m_countMax": 1000})"}},
       {"\"m_num_sections\": 1,", "\"m_num_sections\": 100,"},
       {"m_scenes[0]: one build can lay more than 4096 pieces"}},
      // The fork counter past it is formed in 64 bits. Mine is offered by no other fork.
      {"start index at the int maximum",
       {{"MINESTART", "2147483647"}},
       {},
       {"m_scenes[2].m_startIndex: 2147483647 is above 1000",
        "m_scenes[0]: its fork has 1 candidate scenes", "m_scenes[1]: its fork has 1 candidate"}},
      {"deck picks",
       {{"DECK", R"({"m_pickA": 1, "m_pickB": 2147483647})"}},
       {},
       {"m_tracks.m_pickB: 2147483647 is above 1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    std::string text = LevelText(c.changes);
    if (!c.edit.first.empty()) {
      // The first match lies in Trainyard for "m_num_sections", the first scene in kLevel, which
      // is why the expected errors name m_scenes[0].
      const size_t at = text.find(c.edit.first);
      // An edit whose text no longer occurs in kLevel fails here; replace would throw
      // std::out_of_range for npos.
      ASSERT_NE(at, std::string::npos);
      text.replace(at, c.edit.first.size(), c.edit.second);
    }
    // Repeats the steps of Load, which takes only marker changes and so cannot accept the edited
    // text. Here asset keeps ownership, and group is valid until the end of this pass of the loop.
    std::unique_ptr<engine::Asset> asset =
        engine::content::ParseDataAsset(text, "Levels/test.json");
    auto* group = dynamic_cast<SceneGroup*>(asset.get());
    ASSERT_TRUE(group);
    group->SetResourcePath("Levels/test");
    group->OnLoaded();
    // The errors must also mark the level as not valid, not just appear in the log.
    EXPECT_FALSE(group->Valid());
    EXPECT_EQ(CountLines(LogType::Error), int(c.errors.size())) << Errors();
    // Each fragment has to match exactly one line, so an error that is reported twice fails as
    // well.
    for (const std::string& error : c.errors)
      EXPECT_EQ(CountLines(LogType::Error, error), 1) << error << "\n" << Errors();
  }
}

// Ties two rails into a ring and calls the validator directly, which returns its faults as a list
// instead of logging them.
TEST_F(LevelValidatorTest, ALoopingRailChainIsRejected) {
  // The loader refuses a document that refers to itself, so a loop is made in code.
  auto group = Load({});
  // The level must be sound before the change, so that the faults found below come from the loop
  // alone.
  ASSERT_TRUE(group && group->Valid());
  Track& track = *group->m_scenes[0].m_inTransition[0].m_name;
  // Rail 0 leads to rail 1 and rail 1 back to rail 0. Following m_nextLocal without noting the
  // rails already visited would never stop.
  track.m_paths[0]->m_nextLocal = track.m_paths[1];
  track.m_paths[1]->m_nextLocal = track.m_paths[0];
  const auto faults = LevelValidator::Validate(*group);
  ASSERT_EQ(faults.size(), 2u);  // each rail once, though two tracks share them
  EXPECT_EQ(faults[0], "Levels/Rails/lane0: m_nextLocal: the chain of rails never ends");
  // The rails were changed in place and other tracks use them too, so the ring is taken apart
  // again before the test ends.
  track.m_paths[0]->m_nextLocal = {};
  track.m_paths[1]->m_nextLocal = {};
}

// Pool sizes and the group of definitions; made in code, as a spawner's own are.
TEST_F(LevelValidatorTest, ObjectDefinitionsAreChecked) {
  auto group = Load({});
  ASSERT_TRUE(group && group->Valid());
  // A reference into the loaded definition, not a copy: the edits below are seen by everything
  // that uses this track.
  PelkObjectDef& train = *group->m_scenes[1].m_inTransition[0].m_name->m_trainType;
  train.p_PoolSize = -2;
  const auto faults = LevelValidator::Validate(*group);
  // Every scene of the level uses the straight track and so reaches this definition, yet it is
  // reported once, under its own path.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "Levels/Objects/train: p_PoolSize: -2 is below 0");

  ObjectDefGroup defs;
  // A group made in code has no path from the loader. The null entry has none either, so its fault
  // is reported under the path given here.
  defs.SetResourcePath("Levels/defs");
  // Left as constructed, so it has no animation template, which is the second fault expected
  // below.
  BillboardSprite sprite;
  train.m_BillboardSprites = {sprite};
  defs.p_PelkObjectDefs = {&train, nullptr};
  // Compares the whole list, so order counts: the faults of entry 0 come first, the pool size
  // before the sprite, and then the null entry 1.
  EXPECT_EQ(LevelValidator::ValidateObjectDefs(defs),
            (std::vector<std::string>{"Levels/Objects/train: p_PoolSize: -2 is below 0",
                                      "Levels/Objects/train: m_BillboardSprites[0].m_AnimTemplate: "
                                      "no template",
                                      "Levels/defs: p_PelkObjectDefs[1]: no definition"}));
  // Leaves the shared definition with a pool size that passes and no sprites.
  train.p_PoolSize = 16;
  train.m_BillboardSprites.clear();
}

// Filters the same group twice, first to one world and then to none, and checks that the scenes
// kept are not copied.
TEST_F(LevelValidatorTest, EnabledWorldsFilterTheScenes) {
  auto group = Load({});
  ASSERT_TRUE(group);
  // Address of Mine's first piece, taken before filtering to compare with afterwards.
  const Piece* first = &group->m_scenes[2].m_sections[0].m_piecesGroup[0].m_pieces[0];
  group->SetEnabledWorlds({WorldsEnum::mine});
  // Only Mine has this world type. Scenes are kept by type, not by name, so Tutorial, Transition
  // and Pitstop go as well.
  ASSERT_EQ(group->m_scenes.size(), 1u);
  EXPECT_EQ(group->m_scenes[0].m_name, "Mine");
  // The piece must stay at its address, as the shuffle order points into m_pieces. Moving a scene
  // keeps the storage of its vectors; copying it would not.
  EXPECT_EQ(&group->m_scenes[0].m_sections[0].m_piecesGroup[0].m_pieces[0], first);
  group->SetEnabledWorlds({});
  EXPECT_TRUE(group->m_scenes.empty());
  // No world enabled: no fork has a candidate.
  EXPECT_TRUE(WorldsConfig{}.IsWorldEnabled(WorldsEnum::paris));
  // One pair of braces makes the difference: the inner pair sets the list of worlds to empty,
  // which enables none, while the plain form above keeps the default, which includes paris.
  EXPECT_FALSE(WorldsConfig{{}}.IsWorldEnabled(WorldsEnum::paris));
}

}  // namespace
