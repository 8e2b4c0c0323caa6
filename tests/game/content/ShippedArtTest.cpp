// The shipped art: every model, material, texture and atlas sprite that the
// shipped content names exists and loads, and a headless run of the game
// scene draws the track, the trolley, its rider and the objects ahead.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonText.h"
#include "engine/io/Prefs.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Widget.h"
#include "game/gameplay/player/PlayerController.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs each test on an engine with a fixed seed and a data directory named after the process id,
// so that test processes running side by side do not share saved data. Errors and exceptions from
// the log gather in a list that the tests expect to be empty at their end.
class ShippedArtTest : public ::testing::Test {
 protected:
  ShippedArtTest()
      : dir(fs::temp_directory_path() / ("pelk-art-" + std::to_string(::getpid()))),
        engine(engine::EngineConfig{.seed = 3}) {
    // Clears what an earlier process with the same id may have left, before the engine is pointed
    // at the directory.
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.Logs().Subscribe([this](const engine::LogLine& l) {
      // Lines that the run fixture accepts as part of an offline start are dropped before their
      // type is looked at, so even an error among them does not fail a test.
      if (RunFixture::OfflineStartLine(l.text)) return;
      if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception)
        errors.push_back(l.text);
    });
  }
  ~ShippedArtTest() override { fs::remove_all(dir); }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<std::string> errors;
  engine::Engine engine;
};

// Every string under the key in every JSON file of the content folder.
struct Named {
  // Sprites are kept as atlas name, slash, sprite name; the other sets hold resource paths as the
  // content writes them. Being sets, they make each asset load once however many files name it.
  std::set<std::string> meshes, models, materials, textures, sprites;
};

// Walks the whole document and picks values by key alone, whatever object they sit in. Values of
// an unexpected type are passed over, and a scalar ends the recursion because it is neither object
// nor array.
void Collect(const nlohmann::json& j, Named& named) {
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (key == "m_Mesh" && value.is_string()) named.meshes.insert(value.get<std::string>());
      if (key == "m_Model" && value.is_string()) named.models.insert(value.get<std::string>());
      if ((key == "m_MainTexture" || key == "m_Texture") && value.is_string())
        named.textures.insert(value.get<std::string>());
      if (key == "m_Materials" && value.is_array())
        for (const auto& m : value)
          if (m.is_string()) named.materials.insert(m.get<std::string>());
      if (key == "m_SpriteName" && value.is_string() && !value.get<std::string>().empty())
        named.sprites.insert(j.value("m_AtlasName", std::string()) + "/" +
                             value.get<std::string>());
      // An id has no atlas beside it, so the atlas part stays empty: an id of "7" is stored as
      // "/Icon_7".
      if (key == "SpriteID" && value.is_string())
        named.sprites.insert("/Icon_" + value.get<std::string>());
      Collect(value, named);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) Collect(v, named);
  }
}

// Gathers the names from every JSON file first and loads them afterwards, so a failure reports the
// asset's name, not the file that uses it.
TEST_F(ShippedArtTest, EveryModelTextureAndAtlasSpriteTheContentNamesLoads) {
  Named named;
  const fs::path root = engine::DefaultContentRoot();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    nlohmann::json j;
    std::string problem;
    ASSERT_TRUE(engine::ParseJsonText(text, j, problem)) << entry.path() << ": " << problem;
    Collect(j, named);
  }
  // The minimum counts here and below keep the loops from passing with nothing to check, as they
  // would if a key were renamed or the folder came up empty.
  EXPECT_GT(named.meshes.size(), 60u);
  EXPECT_GE(named.models.size(), 35u);
  for (const std::string& path : named.meshes) {
    const engine::Ref<engine::Mesh> mesh = engine::Resources::Load<engine::Mesh>(path);
    ASSERT_TRUE(mesh) << path;
    EXPECT_GT(mesh->TriangleIndexCount(), 0) << path;
    // A mesh can have triangles and still have all its vertices at one point, which gives bounds
    // of no size.
    EXPECT_GT(mesh->LocalBounds().Size().Magnitude(), 0) << path;
  }
  for (const std::string& path : named.models)
    EXPECT_TRUE(engine::Resources::Load<engine::Template>(path)) << path;
  for (const std::string& path : named.materials)
    EXPECT_TRUE(engine::Resources::Load<engine::Material>(path)) << path;
  for (const std::string& path : named.textures) {
    const engine::Ref<engine::Texture> texture = engine::Resources::Load<engine::Texture>(path);
    ASSERT_TRUE(texture) << path;
    // Four values for each pixel: a texture of 64 by 32 must hold 8192.
    EXPECT_EQ(texture->Pixels().size(), size_t(texture->Width()) * size_t(texture->Height()) * 4);
  }
  EXPECT_GT(named.sprites.size(), 40u);
  for (const std::string& name : named.sprites) {
    // The first slash parts atlas from sprite, so "/Icon_7" gives an empty atlas name and the
    // sprite "Icon_7".
    const size_t slash = name.find('/');
    const auto atlas = engine::Resources::Load<engine::SpriteAtlas>(
        engine::SpriteAtlas::PathOf(name.substr(0, slash)));
    ASSERT_TRUE(atlas) << name;
    const engine::AtlasSprite* sprite = atlas->Find(name.substr(slash + 1));
    ASSERT_NE(sprite, nullptr) << name;
    const engine::Texture* pixels = atlas->GetTexture().Get();
    ASSERT_NE(pixels, nullptr) << name;
    // The rectangle is measured in texture pixels, so its far edges may touch the texture's width
    // and height but not pass them.
    EXPECT_LE(sprite->rect.XMax(), float(pixels->Width())) << name;
    EXPECT_LE(sprite->rect.YMax(), float(pixels->Height())) << name;
    EXPECT_GT(sprite->rect.width * sprite->rect.height, 0) << name;
  }
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// One NaN or infinite element is enough to reject the matrix.
bool Finite(const engine::Matrix4x4& m) {
  for (float f : m.m)
    if (!std::isfinite(f)) return false;
  return true;
}

// The nearest ancestor (or the object) with one of the names.
const engine::SceneObject* Under(const engine::SceneObject& o,
                                 std::initializer_list<std::string_view> names) {
  for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent())
    for (std::string_view n : names)
      if (t->Owner().Name() == n) return &t->Owner();
  return nullptr;
}

// Matches by prefix, so the test does not depend on which character the profile has selected.
bool UnderACharacter(const engine::SceneObject& o) {
  for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent())
    if (t->Owner().Name().starts_with("char_")) return true;
  return false;
}

// Plays the run without input, adds a camera of its own, then reads the recorded draw lists
// instead of rendered pixels. Parts are told apart by the names of their objects and ancestors.
TEST_F(ShippedArtTest, AHeadlessRunDrawsTheTrackTheTrolleyAndTheObjectsAhead) {
  // A run as the run fixture starts it, on a profile that has seen the tutorial.
  RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
  RunFixture::AddRunScene(engine);
  ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  // Nobody steers during the steps below, so a hit on an obstacle must not end the run before the
  // frame is examined.
  PlayerController::Instance()->SetCheatInvincibility(true);
  for (int i = 0; i < 600; ++i) engine.Step();  // 10 s
  engine::Ref<PlayerController> player = PlayerController::Instance();
  ASSERT_TRUE(player);
  engine::Transform* trolley = player->Owner().GetTransform().FindDescendant("TrolleyBase");
  ASSERT_NE(trolley, nullptr);

  // A camera behind and above the trolley, looking along the track.
  const engine::Vector3 at = trolley->Position();
  const engine::Vector3 forward = trolley->Forward();
  auto& cameraObject = engine.CreateObject("DrawCheckCamera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetFarClip(250);
  // Eight units back and four up, aimed at a point 30 ahead at the trolley's height: the view
  // drops 4 units over 38, which keeps both the trolley and the track ahead in sight.
  cameraObject.GetTransform().SetPosition(at - forward * 8 + engine::Vector3::Up() * 4);
  cameraObject.GetTransform().LookAt(at + forward * 30);
  // The camera was made after the last frame, so one more step is needed before the frame holds a
  // view for it.
  engine.Step();

  const engine::CameraView* view = engine.Service<engine::RenderService>().Frame().Find(camera);
  ASSERT_NE(view, nullptr);
  int railsAhead = 0, trolleyParts = 0, coins = 0, obstacles = 0;
  std::set<const engine::Renderer*> characterParts;  // one item per colour of a part
  for (const engine::MeshItem& item : view->meshes) {
    ASSERT_NE(item.mesh, nullptr);
    EXPECT_TRUE(Finite(item.world));
    const engine::SceneObject& o = item.renderer->Owner();
    EXPECT_TRUE(o.ActiveInHierarchy()) << o.Name();
    // The dot product is the distance along the direction of travel: a centre 5 units ahead gives
    // 5, one 5 units behind gives -5 and is not counted.
    if (o.Name() == "rails" &&
        engine::Vector3::Dot(item.renderer->WorldBounds().Center() - at, forward) > 0)
      ++railsAhead;
    // Tested before the trolley, so that a rider placed below TrolleyBase does not add to the
    // trolley's parts.
    if (UnderACharacter(o))
      characterParts.insert(item.renderer);
    else if (Under(o, {"TrolleyBase"}))
      ++trolleyParts;
    if (Under(o, {"coin", "coin_x2"})) ++coins;
    if (Under(o, {"barrier", "barrier_low", "barrier_high", "blockade", "puddle", "wall", "icicle",
                  "train", "gold_sack"}))
      ++obstacles;
  }
  EXPECT_GT(railsAhead, 0);
  EXPECT_GE(trolleyParts, 3);            // body, wheels, frame at least
  EXPECT_EQ(characterParts.size(), 4u);  // the rider's body, head and arms
  // The two are added because either kind is enough; the test does not require both to be in view
  // at this moment.
  EXPECT_GT(coins + obstacles, 0);

  // The HUD's labels, drawn by the UI camera in the same frame, carry their
  // glyph runs.
  int hudLabels = 0;
  for (const engine::CameraView& other : engine.Service<engine::RenderService>().Frame().Cameras())
    for (const engine::WidgetItem& item : other.widgets) {
      // Other widget kinds, and labels outside the HUD, are skipped before the text is touched,
      // since only labels are expected to carry it.
      if (item.kind != engine::WidgetDrawKind::Label || !item.widget ||
          !Under(item.widget->Owner(), {"GameHUD"}))
        continue;
      ASSERT_NE(item.text, nullptr);
      EXPECT_TRUE(Finite(item.textToWorld));
      // A label with nothing to show may have no glyphs. It still needs a layout and a finite
      // matrix, but does not count towards the total.
      if (!item.text->Glyphs().empty()) ++hudLabels;
    }
  EXPECT_GT(hudLabels, 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
