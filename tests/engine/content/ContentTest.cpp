// Scene files, templates, data assets and instancing, through the real loader
// and the fixture content under tests/fixtures/content.

#include <unistd.h>

#include <fstream>

#include "engine/content/Fields.h"
#include "engine/content/JsonContent.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {

// Stands outside the unnamed namespace because the names are registered at global scope, where the
// enum is written with its full path.
enum class Mood { Calm, Angry };

}  // namespace engine::testing

// These are the spellings a document may use: "Angry" reads as Mood::Angry, while "Sad" is
// reported as an unknown name.
ENGINE_ENUM_NAMES(engine::testing::Mood, {engine::testing::Mood::Calm, "Calm"},
                  {engine::testing::Mood::Angry, "Angry"});

namespace engine::testing {
namespace {

// A plain record, neither component nor asset. It needs only a Fields method to be read as an
// element of a list, and a key left out keeps the default, such as a count of 0.
struct Entry {
  std::string label;
  int count = 0;
  void Fields(FieldVisitor& v) {
    v.Field("label", label);
    v.Field("count", count);
  }
};

// Holds one member of each kind that a document can fill: numbers, text, an enum, vectors, a
// colour, a curve, lists, and references to objects, components and assets. The defaults matter,
// since tests check that absent keys leave them alone.
struct Probe : Behaviour {
  bool flag = false;
  int number = 0;
  float speed = 1;
  double precise = 0;
  std::string text = "default";
  Mood mood = Mood::Calm;
  Vector3 offset;
  Quaternion turn;
  Color tint = Color::White();
  AnimationCurve curve;
  std::vector<Entry> entries;
  std::vector<float> weights;
  Ref<SceneObject> target;
  Ref<Probe> peer;
  Ref<Transform> anchor;
  Ref<TextAsset> table;
  Ref<Template> prefab;
  // Not visited by Fields, so no document can set it; only Awake writes it. It tells later whether
  // the references were in place at that moment.
  bool awokeWithPeerSet = false;

  void Awake() override { awokeWithPeerSet = bool(peer); }
  // The strings are the keys used in documents and also appear in error messages, as in "A
  // Probe.speed". Renaming one breaks the fixture files and the expected errors.
  void Fields(FieldVisitor& v) override {
    v.Field("flag", flag);
    v.Field("number", number);
    v.Field("speed", speed);
    v.Field("precise", precise);
    v.Field("text", text);
    v.Field("mood", mood);
    v.Field("offset", offset);
    v.Field("turn", turn);
    v.Field("tint", tint);
    v.Field("curve", curve);
    v.Field("entries", entries);
    v.Field("weights", weights);
    v.Field("target", target);
    v.Field("peer", peer);
    v.Field("anchor", anchor);
    v.Field("table", table);
    v.Field("prefab", prefab);
  }
};
// Makes "$class": "Probe" known to the loader. A name without registration, such as "Nope", is
// reported as an unknown component class.
ENGINE_REGISTER(Probe);

struct ProbeData : Asset {
  std::string title;
  std::vector<int> speeds;
  Ref<Template> prefab;
  // This and the flag below are left out of Fields: they record how OnLoaded was called and are
  // not content.
  int loadedCalls = 0;
  bool loadedWithPrefab = false;
  void OnLoaded() override {
    ++loadedCalls;
    loadedWithPrefab = bool(prefab);
  }
  void Fields(FieldVisitor& v) override {
    v.Field("title", title);
    v.Field("speeds", speeds);
    v.Field("prefab", prefab);
  }
};
ENGINE_REGISTER(ProbeData);

class ContentTest : public EngineTest {
 protected:
  ContentTest() {
    // Set for each test, because a test may point the service at another root, as the symlink test
    // does.
    engine.Service<ResourceService>().SetContentRoot(std::string(PELK_TEST_FIXTURES) + "/content");
  }
  int Errors() const { return CountLines(LogType::Error); }
};

TEST_F(ContentTest, SceneFileLoadsEveryFieldKind) {
  ASSERT_TRUE(engine.LoadScene("probe"));
  // On failure the first logged line is shown, since it usually names the cause; the guard keeps
  // an empty log from being indexed.
  EXPECT_EQ(Errors(), 0) << (lines.empty() ? "" : lines[0].text);
  EXPECT_EQ(engine.SceneName(), "probe");
  // "Level" and "Second root". "Child" hangs below "Level" and is not counted.
  ASSERT_EQ(engine.RootObjects().size(), 2u);
  SceneObject* level = engine.Find("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Tag(), "Respawn");
  EXPECT_EQ(level->Layer(), 3);
  EXPECT_EQ(level->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(level->GetTransform().LocalScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(level->GetTransform().LocalRotation(), Quaternion::Euler(0, 90, 0));

  Probe& p = *level->GetComponent<Probe>();
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.number, -7);
  EXPECT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.precise, 0.125);
  EXPECT_EQ(p.text, "hello");
  EXPECT_EQ(p.mood, Mood::Angry);
  EXPECT_EQ(p.offset, (Vector3{1, 0, -1}));
  EXPECT_EQ(p.turn, Quaternion::Euler(0, 0, 90));
  // The alpha comes from a byte: 128 / 255 is about 0.502, not exactly one half.
  EXPECT_EQ(p.tint, (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(p.curve.Evaluate(0.5f), 0.0f);  // the step holds the first key
  EXPECT_EQ(p.curve.postWrapMode, WrapMode::Loop);
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[0].label, "a");
  EXPECT_EQ(p.entries[0].count, 1);
  EXPECT_EQ(p.entries[1].count, 0);
  ASSERT_EQ(p.weights.size(), 2u);
  // JSON has no literal for infinity, yet the list can hold an infinite float.
  EXPECT_TRUE(std::isinf(p.weights[1]));

  // Find also reaches inactive children; this one is inactive, as the next check shows.
  Transform* child = level->GetTransform().Find("Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->Owner().ActiveSelf());
  // Three references of different types, to the object, its transform and its Probe, lead to the
  // same child. The child's own target points back at "Level", so the two refer to each other and
  // neither could be resolved by reading order alone.
  EXPECT_EQ(p.target.Get(), &child->Owner());
  EXPECT_EQ(p.anchor.Get(), child);
  EXPECT_EQ(p.peer.Get(), child->Owner().GetComponent<Probe>());
  EXPECT_EQ(child->Owner().GetComponent<Probe>()->target.Get(), level);
  ASSERT_TRUE(p.table);
  EXPECT_EQ(p.table->Text().find("Goodbye") != std::string::npos, true);
  ASSERT_TRUE(p.prefab);
  EXPECT_TRUE(p.awokeWithPeerSet);  // fields are set before the wake
  // Absent fields keep their defaults; "$enabled" sets a behaviour's flag.
  EXPECT_FALSE(engine.Find("Second root")->GetComponent<Probe>()->Enabled());
  EXPECT_EQ(engine.Find("Second root")->GetComponent<Probe>()->text, "default");
}

TEST_F(ContentTest, DataAssetsAndIdentityPerPath) {
  Ref<ProbeData> data = Resources::Load<ProbeData>("Data/settings");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->title, "Level one");
  EXPECT_EQ(data->speeds, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(data->prefab);
  EXPECT_EQ(data->Name(), "settings");
  // One path gives one asset: a second load returns the same pointer and does not run OnLoaded
  // again.
  EXPECT_EQ(Resources::Load<ProbeData>("Data/settings").Get(), data.Get());
  EXPECT_EQ(data->loadedCalls, 1);  // once, with its references already set
  EXPECT_TRUE(data->loadedWithPrefab);
  // The reference inside the data asset and a direct load share one template, so a nested asset
  // follows the same rule.
  EXPECT_EQ(Resources::Load<Template>("Prefabs/pair").Get(), data->prefab.Get());

  Ref<TextAsset> note = Resources::Load<TextAsset>("Data/note");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->Text(), "plain text\n");
  // The same file asked for as text gives its text.
  EXPECT_TRUE(Resources::Load<TextAsset>("Data/words"));
  EXPECT_FALSE(Resources::Load<TextAsset>("Data/missing"));
  EXPECT_EQ(Errors(), 0);  // a plain miss is quiet
  // Unloading ends the asset itself, so the reference held here reads as absent although nobody
  // cleared it.
  Resources::Unload(*note);
  EXPECT_FALSE(note);
}

TEST_F(ContentTest, InstancingTwiceGivesIndependentTrees) {
  Ref<Template> pair = Resources::Load<Template>("Prefabs/pair");
  ASSERT_TRUE(pair);
  SceneObject* a = Instantiate(*pair, Vector3{5, 0, 0}, Quaternion::Identity());
  SceneObject* b = Instantiate(*pair);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetTransform().Position(), (Vector3{5, 0, 0}));
  // Each copy's references must lead to its own parts. A reference left on the template or
  // crossing into the other copy would give a different pointer here.
  for (SceneObject* root : {a, b}) {
    Probe* top = root->GetComponent<Probe>();
    Probe* other = root->GetTransform().Find("Other")->Owner().GetComponent<Probe>();
    EXPECT_EQ(top->peer.Get(), other);
    EXPECT_EQ(other->peer.Get(), top);
    EXPECT_EQ(top->target.Get(), &other->Owner());
    // No frame has run yet, so waking happens within Instantiate, after the references are set.
    EXPECT_TRUE(top->HasWoken() && top->awokeWithPeerSet);
  }
}

TEST_F(ContentTest, CopyOfALiveTreeKeepsOutsideReferences) {
  auto& outside = engine.CreateObject("outside");
  auto& root = engine.CreateObject("root");
  auto& child = engine.CreateObject("child", &root.GetTransform());
  auto& p = root.AddComponent<Probe>();
  // This target lies outside the copied tree and the anchor below lies inside it. The copy must
  // keep the first as it is and move the second to its own "child".
  p.target = Ref<SceneObject>(outside);
  p.anchor = Ref<Transform>(child.GetTransform());
  p.entries = {{"x", 3}};
  p.SetEnabled(false);
  SceneObject* copy = Instantiate(root);
  Probe& q = *copy->GetComponent<Probe>();
  EXPECT_FALSE(q.Enabled());
  // The flag is copied as off, yet the component has woken: waking does not depend on being
  // enabled.
  EXPECT_TRUE(q.HasWoken());
  EXPECT_EQ(q.target.Get(), &outside);
  EXPECT_EQ(q.anchor.Get(), copy->GetTransform().Find("child"));
  EXPECT_NE(q.anchor.Get(), &child.GetTransform());
  ASSERT_EQ(q.entries.size(), 1u);
  EXPECT_EQ(q.entries[0].count, 3);
}

TEST_F(ContentTest, SceneLoadKeepsKeptObjectsAndTheirRefsToTheOldSceneReadAbsent) {
  ASSERT_TRUE(engine.LoadScene("probe"));
  auto& manager = engine.CreateObject("Managers");
  engine.KeepAcrossLoads(manager);
  auto& keeper = manager.AddComponent<Probe>();
  // "Level" goes away when the scene is loaded again. The new scene has an object of the same
  // name, but a reference follows the object and not its name, so it reads as absent afterwards.
  keeper.target = Ref<SceneObject>(engine.Find("Level"));
  ASSERT_TRUE(keeper.target);
  ASSERT_TRUE(engine.LoadScene("probe"));
  EXPECT_TRUE(Ref<Probe>(keeper));
  EXPECT_FALSE(keeper.target);
  EXPECT_EQ(engine.RootObjects().size(), 3u);  // the kept one and the new scene's two
}

TEST_F(ContentTest, ResourcePathsThatEscapeAreRefused) {
  struct Case {
    const char* path;
    const char* why;
  };
  // Each path is paired with a part of the message it must cause. The drive path counts as
  // absolute on every platform, and "Data/../../Scenes/probe" shows that ".." is refused in the
  // middle of a path as well as at its start.
  const Case cases[] = {
      {"/etc/passwd", "absolute"},
      {"../Scenes/probe", ".."},
      {"Data/../../Scenes/probe", ".."},
      {"Data\\words", "backslash"},
      {"C:/Windows", "absolute"},
      {"", "empty"},
      {"Data//words", "empty path segment"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of 1 belongs to this path alone.
    lines.clear();
    EXPECT_FALSE(Resources::Load<TextAsset>(c.path)) << c.path;
    EXPECT_EQ(CountLines(LogType::Error, c.why), 1) << c.path;
  }
}

TEST_F(ContentTest, SymlinkOutOfTheRootIsRefused) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("pelk-content-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Resources");
  std::filesystem::create_directories(dir / "secret");
  { std::ofstream(dir / "secret" / "key.txt") << "hidden"; }
  // The path "link/key" contains nothing suspicious as text; only following the link shows that it
  // leaves the folder. "secret" lies inside the content root but beside "Resources", so it is the
  // latter that bounds what may be loaded.
  std::filesystem::create_symlink(dir / "secret", dir / "Resources" / "link");
  engine.Service<ResourceService>().SetContentRoot(dir);
  EXPECT_FALSE(Resources::Load<TextAsset>("link/key"));
  EXPECT_EQ(CountLines(LogType::Error, "outside"), 1);
  std::filesystem::remove_all(dir);
}

TEST_F(ContentTest, ATemplateThatContainsItselfIsRefused) {
  // The outer template still loads; the circular reference within it costs one error and does not
  // end in endless recursion.
  EXPECT_TRUE(Resources::Load<Template>("Prefabs/loop"));
  EXPECT_EQ(CountLines(LogType::Error, "refers to itself"), 1);
}

// References are resolved after the whole document is read, while the
// object and component lists grow.
TEST_F(ContentTest, ReferencesSurviveALargeDocument) {
  std::string doc = R"({"$objects": [{"name": "Root", "id": 1, "children": [)";
  for (int i = 0; i < 64; ++i) {
    if (i) doc += ",";
    // With 64 children of two Probes each, the document holds 65 objects and 128 components. Only
    // the first Probe of each child has a target, the root's id 1, so the check below depends on
    // GetComponent giving the first one.
    doc +=
        R"({"name": "N", "components": [{"$class": "Probe", "target": {"$ref": 1}}, {"$class": "Probe"}]})";
  }
  doc += "]}]}";
  auto t = content::ParseTemplate(doc, "large.json");
  SceneObject* root = Instantiate(*t);
  ASSERT_EQ(root->GetTransform().ChildCount(), 64);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(root->GetTransform().Child(i).Owner().GetComponent<Probe>()->target.Get(), root);
  EXPECT_EQ(Errors(), 0);
}

// Each broken document gives exactly one error naming where, and no crash.
TEST_F(ContentTest, BrokenDocumentsGiveOneClearErrorEach) {
  struct Case {
    const char* doc;
    const char* error;
  };
  // The expected texts show how a place is named: the object's path, then the class, field and
  // list index, as in "A Probe.entries[0].label", or "A/C" for a child. Ids are shared by the
  // whole document, so "B" and "C" clash. An object's id does not serve for a component field,
  // even if the object carries such a component.
  const Case cases[] = {
      {R"({"$objects": [)", "not valid JSON"},
      {R"({"objects": []})", "needs \"$objects\""},
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Nope"}]}]})",
       "unknown component class \"Nope\""},
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Probe", "speed": "fast"}]}]})",
       "A Probe.speed: expected a number, got text \"fast\""},
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Probe", "sped": 1}]}]})",
       "A Probe: unknown field \"sped\""},
      // The keys every component may carry are no fields; an unknown one inside a record is.
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Probe", "id": 2, "$enabled": true, "entries": [{"label": "x", "labl": "y"}]}]}]})",
       "A Probe.entries[0]: unknown field \"labl\""},
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Probe", "mood": "Sad"}]}]})",
       "A Probe.mood: unknown name text \"Sad\""},
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Probe", "target": {"$ref": 9}}]}]})",
       "A Probe.target: no object or component with id 9"},
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Probe", "entries": [{"label": 3}]}]}]})",
       "A Probe.entries[0].label: expected text"},
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Probe", "offset": [1, 2]}]}]})",
       "A Probe.offset: expected [x, y, z]"},
      {R"({"$objects": [{"name": "A", "id": 1, "components": [{"$class": "Probe", "peer": {"$ref": 1}}]}]})",
       "a component field needs the component's own id"},
      {R"({"$objects": [{"name": "A", "components": [{"$class": "Probe", "table": "Data/none"}]}]})",
       "A Probe.table: no TextAsset at \"Data/none\""},
      {R"({"$objects": [{"name": "A", "colour": 1}]})", "A: unknown entry \"colour\""},
      {R"({"$objects": [{"name": "A", "layer": "Nowhere"}]})",
       "A: \"layer\" must be a layer number 0 to 31 or a layer name"},
      {R"({"$objects": [{"name": "A", "layer": 40}]})", "A: \"layer\" must be a layer"},
      {R"({"$objects": [{"name": "A", "children": [{"name": "B", "id": 1}, {"name": "C", "id": 1}]}]})",
       "A/C: duplicate or bad id"},
  };
  for (const Case& c : cases) {
    lines.clear();
    // The second argument only labels the messages; the text comes from the table and no such file
    // is read.
    auto t = content::ParseTemplate(c.doc, "Scenes/broken.json");
    // A template is returned even for text that is not JSON at all, so callers learn of the fault
    // from the log and not from a null.
    ASSERT_TRUE(t);
    ASSERT_EQ(Errors(), 1) << c.doc << "\n" << (lines.empty() ? "" : lines.back().text);
    EXPECT_NE(lines[0].text.find("Scenes/broken.json"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.error), std::string::npos) << lines[0].text;
    Instantiate(*t);  // what loaded still makes objects
  }
}

}  // namespace
}  // namespace engine::testing
