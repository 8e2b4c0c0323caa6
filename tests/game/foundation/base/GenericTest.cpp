/*
 * Runs the scene tree helpers of Generic on small trees in a test engine, next to the DVBase
 * versions where the two differ. Make builds the objects and gives each a Witness, which records
 * disabling and destruction in one shared list, so a test can check the order of a helper's
 * effects as well as the outcome. Tests that read the list clear it after building their tree,
 * leaving only what the helper did.
 */
#include "game/foundation/base/Generic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// Writes its object's name into a shared list when it is destroyed or disabled.
class Witness : public engine::Behaviour {
 public:
  void OnDisable() override { events->push_back("disable " + Name()); }
  void OnDestroy() override { events->push_back("destroy " + Name()); }
  // Shared: the engine outlives the fixture's own members.
  std::shared_ptr<std::vector<std::string>> events;
};

class GenericTest : public engine::testing::EngineTest {
 protected:
  SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    // Setting the list after AddComponent is early enough, because a Witness writes only when
    // disabled or destroyed.
    o.AddComponent<Witness>().events = log;
    return o;
  }
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  // Bound to *log, so it must stay declared after log: members are initialised in order of
  // declaration.
  std::vector<std::string>& events = *log;
};

TEST_F(GenericTest, ObjectAttachResetsTheLocalPlacement) {
  SceneObject& parent = Make("parent");
  // The parent is moved and scaled so that an attach which kept the item's world placement would
  // leave other local values than the ones expected.
  parent.GetTransform().SetPosition({5, 0, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  SceneObject& item = Make("item");
  item.GetTransform().SetPosition({1, 2, 3});
  item.GetTransform().SetLocalScale({3, 3, 3});
  item.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));

  Generic::ObjectAttach(&item.GetTransform(), &parent.GetTransform());

  const Transform& t = item.GetTransform();
  EXPECT_EQ(t.Parent(), &parent.GetTransform());
  EXPECT_EQ(t.LocalPosition(), Vector3::Zero());
  EXPECT_EQ(t.LocalScale(), Vector3::One());
  EXPECT_EQ(t.LocalRotation(), Quaternion::Identity());
}

TEST_F(GenericTest, DestroyChildrenEmptiesTheParentAtOnceFromTheLastChild) {
  SceneObject& list = Make("list");
  for (auto name : {"first", "second", "third"}) Make(name, &list);
  SceneObject& grandchild = Make("grandchild", engine.Find("first"));
  events.clear();

  Generic::DestroyChildren(engine::Ref<SceneObject>(list));

  // Checked before any frame is stepped: the children, and the grandchild with them, are gone when
  // the call returns.
  EXPECT_EQ(list.GetTransform().ChildCount(), 0);
  EXPECT_FALSE(engine::Ref<SceneObject>(grandchild));
  std::vector<std::string> destroyed;
  for (auto& e : events)
    if (e.starts_with("destroy")) destroyed.push_back(e);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"destroy third", "destroy second", "destroy first",
                                                 "destroy grandchild"}));
  engine.Step();
  EXPECT_TRUE(list.ActiveSelf());
}

TEST_F(GenericTest, BaseLibraryCopyDeactivatesEachChildBeforeDestroyingIt) {
  SceneObject& list = Make("list");
  SceneObject& child = Make("child", &list);
  // Starts as true, so the test also fails if the probe's OnDestroy is never called.
  bool activeWhenDestroyed = true;
  struct Probe : engine::Behaviour {
    bool* seen;
    void OnDestroy() override { *seen = Owner().ActiveSelf(); }
  };
  child.AddComponent<Probe>().seen = &activeWhenDestroyed;

  DVBase::Generic::DestroyChildren(&list.GetTransform());

  EXPECT_EQ(list.GetTransform().ChildCount(), 0);
  EXPECT_FALSE(activeWhenDestroyed);
}

TEST_F(GenericTest, HideChildrenTouchesDirectChildrenOnlyFromTheLast) {
  SceneObject& list = Make("list");
  Make("a", &list);
  SceneObject& b = Make("b", &list);
  SceneObject& inner = Make("inner", &b);
  // Inactive from the start, to show that hiding and showing the list's children leaves this
  // deeper object's own setting alone. The clear below drops the event this call writes.
  inner.SetActive(false);
  events.clear();

  Generic::HideChildren(&list.GetTransform(), false);
  EXPECT_EQ(events, (std::vector<std::string>{"disable b", "disable a"}));
  Generic::HideChildren(&list.GetTransform(), true);
  EXPECT_TRUE(b.ActiveSelf());
  EXPECT_FALSE(inner.ActiveSelf());
}

TEST_F(GenericTest, SceneObjectPathLeavesTheRootOutAndTheBaseCopyKeepsIt) {
  SceneObject& root = Make("UI Root");
  SceneObject& panel = Make("Panel", &root);
  SceneObject& grid = Make("Grid", &panel);
  SceneObject& item = Make("Item", &grid);
  struct Case {
    SceneObject* object;
    std::string game;
    std::string base;
  };
  // The game version drops the root's name from the path, except for the root itself, which would
  // otherwise have an empty path. A null object gives an empty path in both.
  const Case cases[] = {
      {&item, "Panel/Grid/Item", "UI Root/Panel/Grid/Item"},
      {&panel, "Panel", "UI Root/Panel"},
      {&root, "UI Root", "UI Root"},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Generic::SceneObjectPath(c.object), c.game);
    EXPECT_EQ(DVBase::Generic::SceneObjectPath(c.object), c.base);
  }
}

TEST_F(GenericTest, ReplaceSceneObjectHandsTheChildrenOverAndGoes) {
  SceneObject& parent = Make("parent");
  SceneObject& start = Make("start", &parent);
  start.GetTransform().SetLocalPosition({1, 0, 0});
  SceneObject& replacement = Make("replacement", &parent);
  replacement.GetTransform().SetLocalPosition({0, 4, 0});
  replacement.GetTransform().SetLocalScale({2, 2, 2});
  SceneObject& a = Make("a", &start);
  // The replacement has another position and scale than start, so an unchanged local position
  // shows that the child follows its new parent instead of holding its place in the world.
  a.GetTransform().SetLocalPosition({0, 0, 1});
  Make("b", &start);

  Generic::ReplaceSceneObject(start, replacement);

  EXPECT_FALSE(engine::Ref<SceneObject>(start));
  // The replaced object, already destroyed, now bears the replacement's name.
  EXPECT_EQ(start.Name(), "replacement");
  const Transform& r = replacement.GetTransform();
  ASSERT_EQ(r.ChildCount(), 2);
  EXPECT_EQ(r.Child(0).Name(), "b");  // moved last to first
  EXPECT_EQ(r.Child(1).Name(), "a");
  EXPECT_EQ(a.GetTransform().LocalPosition(), Vector3(0, 0, 1));
}

TEST_F(GenericTest, ForceLayerReachesEveryDescendant) {
  SceneObject& root = Make("root");
  SceneObject& child = Make("child", &root);
  SceneObject& grandchild = Make("grandchild", &child);
  Generic::ForceLayer(root, 5);
  for (SceneObject* o : {&root, &child, &grandchild}) EXPECT_EQ(o->Layer(), 5);
}

TEST_F(GenericTest, AbsentArgumentsDoNothing) {
  SceneObject& gone = Make("gone");
  engine::Ref<SceneObject> goneRef = gone;
  engine.DestroyNow(gone);
  SceneObject& kept = Make("kept");
  Generic::ObjectAttach(nullptr, &kept.GetTransform());
  Generic::ForceLayer(goneRef, 3);
  Generic::DestroyChildren(goneRef);
  Generic::DestroyChildren(engine::Ref<Transform>());
  Generic::HideChildren(nullptr, false);
  // With either side missing, the helper must stop before it moves children, copies the name or
  // destroys anything, so kept comes through both calls under its own name.
  Generic::ReplaceSceneObject(kept, goneRef);
  Generic::ReplaceSceneObject(goneRef, kept);
  EXPECT_EQ(Generic::SceneObjectPath(goneRef), "");
  EXPECT_EQ(kept.Name(), "kept");
  EXPECT_EQ(CountLines(engine::LogType::Error), 0);
}

}  // namespace
