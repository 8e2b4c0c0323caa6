/*
 * Checks searching a transform's subtree by name or path, creating missing levels of a path, and
 * testing whether one transform lies below another. The searches and the creation work on
 * hierarchies that Make builds in the fixture's engine. Results are compared by identity, because
 * several transforms deliberately share a name.
 */
#include "game/foundation/utils/TransformExtensions.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::Ref;
using engine::Transform;

class TransformExtensionsTest : public engine::testing::EngineTest {
 protected:
  Transform& Make(const std::string& name, Transform* parent = nullptr) {
    return engine.CreateObject(name, parent).GetTransform();
  }
};

TEST_F(TransformExtensionsTest, FindInChildrenTriesTheDirectLookupThenEachSubtreeInOrder) {
  Transform& root = Make("root");
  Transform& a = Make("a", &root);
  Transform& b = Make("b", &root);
  Transform& deepInA = Make("target", &Make("a1", &a));
  Make("target", &b);
  Transform& inB = Make("only-b", &b);
  Transform& wheel = Make("wheel", &Make("axle", &a));

  // The whole subtree of a is searched before b, so the match two levels below a wins over the one
  // directly below b.
  EXPECT_TRUE(Transform_FindInChildren::FindInChildren(&root, "target").Is(&deepInA));
  EXPECT_TRUE(Transform_FindInChildren::FindInChildren(&root, "only-b").Is(&inB));
  // The path does not start at root; it matches when the lookup is repeated from a.
  EXPECT_TRUE(Transform_FindInChildren::FindInChildren(&root, "axle/wheel").Is(&wheel));
  // Created last, but a direct child is tried before any subtree, so it replaces the earlier
  // result.
  Transform& direct = Make("target", &root);
  EXPECT_TRUE(Transform_FindInChildren::FindInChildren(&root, "target").Is(&direct));
  EXPECT_FALSE(Transform_FindInChildren::FindInChildren(&root, "none"));
  EXPECT_FALSE(Transform_FindInChildren::FindInChildren(nullptr, "target"));
}

TEST_F(TransformExtensionsTest, FindOrCreateChildTransformMakesMissingLevelsOnce) {
  Transform& root = Make("root");
  Ref<Transform> b =
      Transform_FindOrCreateChildTransform::FindOrCreateChildTransform(&root, "/a/b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Name(), "b");
  EXPECT_EQ(b->Parent()->Name(), "a");
  EXPECT_EQ(b->Parent()->Parent(), &root);
  EXPECT_EQ(b->LocalPosition(), engine::Vector3::Zero());
  EXPECT_TRUE(Transform_FindOrCreateChildTransform::FindOrCreateChildTransform(&root, "/a/b") == b);
  // The counts show that the second call reused both levels instead of adding siblings.
  EXPECT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(root.Child(0).ChildCount(), 1);
}

TEST_F(TransformExtensionsTest, FindOrCreateChildTransformTrimsOnlyAfterALeadingSlash) {
  struct Case {
    const char* path;
    std::vector<std::string> names;  // from the top level down
  };
  // In " a" no slash comes before the space, so it stays, while "/ a " loses the spaces on both
  // sides. In "a /b" the first part keeps its trailing space, in "a/ b" the second part is
  // trimmed, and "a//b" gives a middle level with an empty name.
  const Case cases[] = {
      {" a", {" a"}},       {"/ a ", {"a"}},          {"a /b", {"a ", "b"}},
      {"a/ b", {"a", "b"}}, {"a//b", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Transform& root = Make("root");
    Ref<Transform> last =
        Transform_FindOrCreateChildTransform::FindOrCreateChildTransform(&root, c.path);
    std::vector<std::string> names;
    // Climbs from the last level to root and inserts at the front, so the names read from the top
    // down.
    for (Transform* t = last.Get(); t && t != &root; t = t->Parent())
      names.insert(names.begin(), t->Name());
    EXPECT_EQ(names, c.names);
    // The same path must lead back to the same transform, so lookup and creation have to trim
    // names alike.
    EXPECT_TRUE(Transform_FindOrCreateChildTransform::FindOrCreateChildTransform(&root, c.path) ==
                last);
    engine.DestroyNow(root.Owner());
  }
}

TEST_F(TransformExtensionsTest, IsDescendantOf) {
  Transform& root = Make("root");
  Transform& child = Make("child", &root);
  Transform& grandchild = Make("grandchild", &child);
  Transform& other = Make("other");
  struct Case {
    Transform* self;
    Transform* target;
    bool expected;
  };
  // A transform is not its own descendant, and a null target counts as being above everything.
  const Case cases[] = {
      {&grandchild, &root, true}, {&grandchild, &child, true}, {&child, &grandchild, false},
      {&child, &child, false},    {&child, nullptr, true},     {&child, &other, false},
      {&root, &root, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DVTransformExtensions::IsDescendantOf(c.self, c.target), c.expected)
        << c.self->Name() << " below " << (c.target ? c.target->Name() : "nothing");
}

}  // namespace
