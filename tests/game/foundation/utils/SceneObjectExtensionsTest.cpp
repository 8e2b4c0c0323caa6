/*
 * Checks component lookup, duplication and interface search on small hierarchies built in the
 * engine that the EngineTest fixture provides. The probe classes are registered when the program
 * starts, and the interface search finds its candidate types through that registry before it looks
 * for instances, type by type. Results are compared by address where identity matters, so an equal
 * but different object or component fails the test.
 */
#include "game/foundation/utils/SceneObjectExtensions.h"

#include <gtest/gtest.h>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "tests/engine/EngineTest.h"

// A test interface and three components that implement it; the registry lists
// them by name (Alpha, Beta, Gamma), not in declaration order.
class IProbeInterface {
 public:
  // The virtual destructor makes the interface polymorphic, which the dynamic_cast from
  // IProbeInterface to GammaProbe further down needs.
  virtual ~IProbeInterface() = default;
};
class GammaProbe : public engine::Behaviour, public IProbeInterface {};
class AlphaProbe : public engine::Behaviour, public IProbeInterface {};
class BetaProbe : public engine::Behaviour, public IProbeInterface {};
// Registered like the others but without the interface, so it must stay out of the type list and
// of the search results.
class PlainProbe : public engine::Behaviour {};
ENGINE_REGISTER(GammaProbe);
ENGINE_REGISTER(AlphaProbe);
ENGINE_REGISTER(BetaProbe);
ENGINE_REGISTER(PlainProbe);

namespace {

using engine::Ref;
using engine::SceneObject;

class SceneObjectExtensionsTest : public engine::testing::EngineTest {
 protected:
  SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
    // A null parent is passed on as null and gives a root object.
    return engine.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  }
};

TEST_F(SceneObjectExtensionsTest, GetOrAddAndTryGetComponent) {
  SceneObject& o = Make("o");
  PlainProbe* found = nullptr;
  EXPECT_FALSE(SceneObjectExt::TryGetComponent(o, found));
  PlainProbe& added = SceneObjectExt::GetOrAddComponent<PlainProbe>(o);
  // A second call must return the component added by the first; a new instance would have another
  // address.
  EXPECT_EQ(&SceneObjectExt::GetOrAddComponent<PlainProbe>(o), &added);
  EXPECT_TRUE(SceneObjectExt::TryGetComponent(o, found));
  EXPECT_EQ(found, &added);
}

TEST_F(SceneObjectExtensionsTest, DuplicateCopiesEachGroupRootOnce) {
  SceneObject& parent = Make("parent");
  SceneObject& a = Make("a", &parent);
  SceneObject& aChild = Make("aChild", &a);
  SceneObject& b = Make("b", &parent);
  SceneObject& gone = Make("gone", &parent);
  // The reference is taken while the object still lives, so the list below gets an entry whose
  // object has since been destroyed.
  Ref<SceneObject> goneRef = gone;
  engine.DestroyNow(gone);

  // A child listed with its parent, a repeated listing and an absent entry.
  auto copies = SceneObjectExt::Duplicate({aChild, goneRef, a, b, a});

  // Five entries give two copies: aChild travels inside the copy of a, goneRef has no object, and
  // the second a is a repeat.
  ASSERT_EQ(copies.size(), 2u);
  // The copies follow the order in which the group roots are listed, a before b, even though
  // aChild stands first.
  EXPECT_EQ(copies[0]->Name(), "a");
  EXPECT_EQ(copies[1]->Name(), "b");
  EXPECT_FALSE(copies[0].Is(&a));
  EXPECT_EQ(copies[0]->GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(copies[0]->GetTransform().Find("aChild")->Owner().Name(), "aChild");
  EXPECT_EQ(a.GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(aChild.GetTransform().Parent(), &a.GetTransform());
  // parent: a, b and the two copies; no container is left behind.
  EXPECT_EQ(parent.GetTransform().ChildCount(), 4);
  // Only parent is at the top level; a copy or helper object left there would raise the count.
  EXPECT_EQ(engine.RootObjects().size(), 1u);
}

TEST_F(SceneObjectExtensionsTest, DuplicateLeavesCopiesAtTheRootWithoutACommonParent) {
  SceneObject& p1 = Make("p1");
  SceneObject& p2 = Make("p2");
  SceneObject& a = Make("a", &p1);
  SceneObject& b = Make("b", &p2);
  auto copies = SceneObjectExt::Duplicate({a, b});
  ASSERT_EQ(copies.size(), 2u);
  // The originals have different parents, so neither p1 nor p2 may receive the copies.
  for (auto& c : copies) EXPECT_EQ(c->GetTransform().Parent(), nullptr);
  EXPECT_EQ(a.GetTransform().Parent(), &p1.GetTransform());
  EXPECT_EQ(b.GetTransform().Parent(), &p2.GetTransform());
  EXPECT_TRUE(SceneObjectExt::Duplicate({nullptr}).empty());
}

TEST_F(SceneObjectExtensionsTest, InterfacesAreGroupedInRegistryOrder) {
  SceneObject& root = Make("root");
  root.AddComponent<GammaProbe>();
  SceneObject& child = Make("child", &root);
  auto& childAlpha = child.AddComponent<AlphaProbe>();
  child.AddComponent<PlainProbe>();
  SceneObject& hidden = Make("hidden", &root);
  hidden.AddComponent<BetaProbe>();
  hidden.SetActive(false);
  // Added last of all, yet expected first, because results are ordered by type before hierarchy.
  auto& rootAlpha = root.AddComponent<AlphaProbe>();

  const auto& types = SceneObject_GetInterfacesInChildren::GetOrBuildTypes<IProbeInterface>();
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(types[0]->name, "AlphaProbe");
  EXPECT_EQ(types[1]->name, "BetaProbe");
  EXPECT_EQ(types[2]->name, "GammaProbe");

  auto active =
      SceneObject_GetInterfacesInChildren::GetInterfacesInChildren<IProbeInterface>(root, false);
  // Four components implement the interface, but the BetaProbe on the inactive object is skipped
  // unless the last argument is true.
  ASSERT_EQ(active.size(), 3u);
  EXPECT_EQ(active[0], &rootAlpha);
  EXPECT_EQ(active[1], &childAlpha);
  EXPECT_NE(dynamic_cast<GammaProbe*>(active[2]), nullptr);
  EXPECT_EQ(
      SceneObject_GetInterfacesInChildren::GetInterfacesInChildren<IProbeInterface>(root, true)
          .size(),
      4u);

  // The search begins at the given transform itself, so the child's own component wins over those
  // on root.
  EXPECT_EQ(SceneObject_GetInterfacesInChildren::GetInterfaceInParent<IProbeInterface>(
                &child.GetTransform()),
            &childAlpha);
  // This object has no component, so the search climbs one level and stops at child, before it
  // reaches root.
  SceneObject& bare = Make("bare", &child);
  EXPECT_EQ(SceneObject_GetInterfacesInChildren::GetInterfaceInParent<IProbeInterface>(
                &bare.GetTransform()),
            &childAlpha);
}

}  // namespace
