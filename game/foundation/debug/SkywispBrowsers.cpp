// The console's hierarchy page (a tree of the live scene objects with the
// selected one's placement and active state) and its object browser (the
// loaded objects of eleven kinds, counted, listed and sorted).

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RuntimeTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "game/foundation/debug/Skywisp.h"

using engine::Gui;
using engine::GuiOptions;
using engine::Vector3;

namespace {

// Each page is opened by an Init method that empties the update chain, makes its Draw method the
// current window, sizes that window and collects a snapshot. The hierarchy page snapshots the root
// transforms and reads their children live, unfolding the branch recorded in m_HierarchySelection
// with one entry per depth. The object browser sorts what it collects into m_ObjectStore, one list
// per kind, and shows a single list at a time. The snapshots hold references that turn null when
// their object dies, and objects created later appear only after a refresh. Both pages share
// m_ScrollPos, which goes back to the top when the content changes.
constexpr int kObjectKinds = int(Skywisp::eObjectTypes::_MAX);

// Three decimals with a point, whatever the device's language.
std::string VectorText(const Vector3& v) {
  return engine::Format("({0:f3}, {1:f3}, {2:f3})", {v.x, v.y, v.z});
}

// Brings an angle into the range from 0 up to but not including 360. fmod keeps the sign of its
// input, so -90 stays -90 and needs the added turn to become 270, while 725 gives 5 directly.
float Degrees360(float lAngle) {
  float lWrapped = std::fmod(lAngle, 360.0f);
  if (lWrapped < 0) lWrapped += 360.0f;
  // A tiny negative angle such as -0.000001 rounds to exactly 360 when the turn is added, because
  // a float has no finer step there; it has to read 0.
  return lWrapped >= 360.0f ? 0.0f : lWrapped;
}

Vector3 Euler360(const Vector3& e) {
  return {Degrees360(e.x), Degrees360(e.y), Degrees360(e.z)};
}

// The colour stays set for whatever is drawn next, so callers tint before each line and put white
// back after their loop.
void Tint(const engine::SceneObject& lObject) {
  Gui::SetColor(lObject.ActiveSelf() ? engine::Color::White() : engine::Color(1, 0, 0, 1));
}

// The kind an object is listed under; -1 for none. The engine has no shader
// or mesh collider objects, so those kinds stay empty.
int KindOf(engine::Object& lObject) {
  using K = Skywisp::eObjectTypes;
  if (dynamic_cast<engine::AnimationClip*>(&lObject)) return int(K::AnimationClip);
  if (dynamic_cast<engine::AudioClip*>(&lObject)) return int(K::AudioClip);
  if (dynamic_cast<engine::Camera*>(&lObject)) return int(K::Camera);
  if (dynamic_cast<engine::Font*>(&lObject)) return int(K::Font);
  if (dynamic_cast<engine::Material*>(&lObject)) return int(K::Material);
  if (dynamic_cast<engine::Mesh*>(&lObject)) return int(K::Mesh);
  if (dynamic_cast<engine::Sprite*>(&lObject)) return int(K::Sprite);
  // ObjectsRefresh drops objects answered with -1. It files textures itself before asking, so they
  // do not come through here.
  return -1;
}

// Names in a fixed, machine-independent order: case folded first, then lower
// case before upper case, then the bytes.
bool NameBefore(const std::string& a, const std::string& b) {
  // Two names are equal apart from case when neither sorts before the other. They then have the
  // same length, which keeps b[i] in range in the loop below. "DOOR", "door" and "Door" end up as
  // door, Door, DOOR.
  if (engine::LessIgnoringAsciiCase(a, b)) return true;
  if (engine::LessIgnoringAsciiCase(b, a)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool la = engine::IsAsciiLower(a[i]), lb = engine::IsAsciiLower(b[i]);
    if (la != lb) return la;
  }
  // Reached only by names with the same case pattern; equal names answer false, as a sort
  // comparison must.
  return a < b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hierarchy page

void Skywisp::Init_Hierarchy() {
  m_UpdateScreen.Clear();
  m_DrawScreen = &Skywisp::Draw_Hierarchy;
  m_WindowRect.width = 0.75f * float(m_ScreenWidth);
  m_WindowRect.height = 0.75f * float(m_ScreenHeight);
  TitleBarRule(m_WindowRect.width);
  // Starts with a single empty entry for the root level, which drops any deeper selection from an
  // earlier visit.
  m_HierarchySelection.assign(1, {});
  HierarchyRefresh();
}

void Skywisp::HierarchyRefresh() {
  m_ScrollPos = {0, 0};
  if (m_HierarchySelection.empty()) m_HierarchySelection.resize(1);
  // Only the root level is cleared. Deeper entries stay but are not looked at until a root is
  // ticked, so ticking the same root again unfolds the branch that was open before.
  m_HierarchySelection[0] = {};
  m_SelectedTransfrom = {};
  m_RootTransformList.clear();
  for (engine::SceneObject* lRoot : GetEngine().RootObjects(false))
    m_RootTransformList.emplace_back(&lRoot->GetTransform());
}

void Skywisp::Draw_Hierarchy(int /*lWindow*/) {
  if (TopBar(&Skywisp::Init_Menu)) return;
  Gui::BeginHorizontal();
  const bool lRefresh = Gui::Button("Refresh", GuiOptions::Height(40));
  m_HierarchyTransformLocal =
      Gui::Toggle(m_HierarchyTransformLocal, "Local Transform", GuiOptions::Height(32));
  Gui::EndHorizontal();
  // Acted on after the button row is closed and before the root list is walked, so the loop below
  // sees the new list from its start.
  if (lRefresh) HierarchyRefresh();
  // The reference tests false once its object is destroyed, so the details vanish by themselves.
  if (m_SelectedTransfrom) HierarchyDisplayTransform();
  Gui::Box("", "Line", GuiOptions::Height(2));

  m_ScrollPos = Gui::BeginScrollView(m_ScrollPos);
  for (size_t r = 0; r < m_RootTransformList.size(); ++r) {
    engine::Transform* lRoot = m_RootTransformList[r].Get();
    if (!lRoot) continue;  // destroyed since the last refresh
    Tint(lRoot->Owner());
    // Roots may share a name, so the index tells their check boxes apart.
    Gui::PushId(int(r));
    const bool lSelected = m_HierarchySelection[0].Is(lRoot);
    const bool lOn = Gui::Toggle(lSelected, lRoot->Owner().Name(), GuiOptions::Height(32));
    // Unticking folds the branch but leaves m_SelectedTransfrom alone, so the details above keep
    // showing the last object picked.
    if (lSelected && !lOn) {
      m_HierarchySelection[0] = {};
    } else if (lSelected) {
      // Children are drawn only for a root already selected when the pass began; a root ticked in
      // this pass unfolds in the next one.
      if (lRoot->ChildCount() > 0) Draw_Children(*lRoot, 1);
    } else if (lOn) {
      m_HierarchySelection[0] = lRoot;
      m_SelectedTransfrom = lRoot;
    }
    Gui::PopId();
  }
  Gui::SetColor(engine::Color::White());
  Gui::EndScrollView();
}

// Draws the children of one node and recurses into the selected one. lLevel is the depth of those
// children and their index in m_HierarchySelection: with root A, child B and grandchild C picked,
// the entries 0, 1 and 2 are A, B and C. An entry that belongs to another parent matches no child
// here, so nothing unfolds for it.
void Skywisp::Draw_Children(engine::Transform& lNode, size_t lLevel) {
  // Tracks whether the node still lives; the loop tests it before touching lNode again.
  engine::Ref<engine::Transform> lKeep = &lNode;
  Gui::BeginHorizontal();
  // The groups nest with the recursion, so every level is indented by another 20.
  Gui::Space(20);
  Gui::BeginVertical();
  for (int c = 0; lKeep && c < lNode.ChildCount(); ++c) {
    engine::Transform& lChild = lNode.Child(c);
    Tint(lChild.Owner());
    Gui::PushId(c);
    // The list may be shorter than this depth, so the size is tested before the entry is read.
    const bool lSelected =
        lLevel < m_HierarchySelection.size() && m_HierarchySelection[lLevel].Is(&lChild);
    const bool lOn = Gui::Toggle(lSelected, lChild.Owner().Name(), GuiOptions::Height(32));
    if (lSelected && !lOn) {
      m_HierarchySelection[lLevel] = {};
    } else if (lSelected) {
      if (lChild.ChildCount() > 0) Draw_Children(lChild, lLevel + 1);
    } else if (lOn) {
      // The list grows only when something is picked at a new depth: a pick at level 2 with two
      // entries makes it three.
      if (m_HierarchySelection.size() <= lLevel) m_HierarchySelection.resize(lLevel + 1);
      m_HierarchySelection[lLevel] = &lChild;
      m_SelectedTransfrom = &lChild;
    }
    Gui::PopId();
  }
  Gui::EndVertical();
  Gui::EndHorizontal();
  Gui::SetColor(engine::Color::White());
}

// Needs a live m_SelectedTransfrom, which Draw_Hierarchy tests just before the call.
void Skywisp::HierarchyDisplayTransform() {
  engine::Transform& lTransform = *m_SelectedTransfrom;
  engine::SceneObject& lObject = lTransform.Owner();
  const bool lActive = Gui::Toggle(lObject.ActiveSelf(), lObject.Name());
  // Written on every pass; without a click it is the value just read.
  lObject.SetActive(lActive);
  if (!m_SelectedTransfrom) return;  // its deactivation destroyed it
  if (m_HierarchyTransformLocal) {
    Gui::Label("  localPos " + VectorText(lTransform.LocalPosition()));
    Gui::Label("  localRot " + VectorText(Euler360(lTransform.LocalEulerAngles())));
  } else {
    Gui::Label("  WorldPos " + VectorText(lTransform.Position()));
    Gui::Label("  WorldRot " + VectorText(Euler360(lTransform.EulerAngles())));
  }
  Gui::Label("  localScale    " + VectorText(lTransform.LocalScale()));
  // The preview is left out when the renderer, its material or the texture is absent. In a window
  // 525 wide it starts at x 425.
  if (const engine::MeshRenderer* lRenderer = lObject.GetComponent<engine::MeshRenderer>())
    if (const engine::Material* lMaterial = lRenderer->SharedMaterial())
      if (engine::Ref<engine::Texture> lTexture = lMaterial->MainTexture())
        Gui::DrawTexture({m_WindowRect.width - 100, 80, 100, 100}, *lTexture);
}

// ---------------------------------------------------------------------------
// Object browser

void Skywisp::Init_Objects() {
  m_UpdateScreen.Clear();
  m_DrawScreen = &Skywisp::Draw_Objects;
  m_WindowRect.width = 0.75f * float(m_ScreenWidth);
  m_WindowRect.height = 0.75f * float(m_ScreenHeight);
  TitleBarRule(m_WindowRect.width);
  m_ObjectDisplayType = false;
  m_ObjectType = eObjectTypes::AnimationClip;
  ObjectsRefresh();
}

// Collected only here, never per pass; the lists hold references, so an
// object destroyed since reads "NULL".
void Skywisp::ObjectsRefresh() {
  m_ScrollPos = {0, 0};
  // One empty list per kind, so every kind is a valid index from here on and the old references
  // are dropped.
  m_ObjectStore.assign(kObjectKinds, {});
  GetEngine().ForEachObject([this](engine::Object& lObject) {
    // Textures count under "Texture"; render textures also under their own kind.
    if (dynamic_cast<engine::Texture*>(&lObject)) {
      m_ObjectStore[size_t(eObjectTypes::Texture)].emplace_back(&lObject);
      if (dynamic_cast<engine::RenderTexture*>(&lObject))
        m_ObjectStore[size_t(eObjectTypes::RenderTexture)].emplace_back(&lObject);
      // Leaves before KindOf, which knows no textures. A render texture has by now been entered in
      // two lists and counts in both.
      return;
    }
    const int lKind = KindOf(lObject);
    if (lKind >= 0) m_ObjectStore[size_t(lKind)].emplace_back(&lObject);
  });
}

// Adds a figure that suits the kind: the length of a clip, the number of indices of a mesh, the
// size of a sprite or texture. A mesh of two separate triangles named Wall reads "Wall - 6", since
// indices are counted and not triangles.
std::string Skywisp::ObjectDisplayName(const engine::Ref<engine::Object>& lRef) {
  engine::Object* lObject = lRef.Get();
  if (!lObject) return "NULL";
  std::string lName = lObject->Name().empty() ? "?NAME?" : lObject->Name();
  if (const auto* lAudio = dynamic_cast<const engine::AudioClip*>(lObject))
    return lName + " - " + engine::FloatText(lAudio->Length());
  if (const auto* lClip = dynamic_cast<const engine::AnimationClip*>(lObject))
    return lName + " - " + engine::FloatText(lClip->Length());
  if (const auto* lMesh = dynamic_cast<const engine::Mesh*>(lObject))
    return lName + " - " + std::to_string(lMesh->Indices().size());
  if (const auto* lSprite = dynamic_cast<const engine::Sprite*>(lObject))
    return lName + " - " + engine::FloatText(lSprite->GetRect().width) + "x" +
           engine::FloatText(lSprite->GetRect().height);
  if (const auto* lTexture = dynamic_cast<const engine::Texture*>(lObject))
    return lName + " - " + std::to_string(lTexture->Width()) + "x" +
           std::to_string(lTexture->Height());
  return lName;
}

void Skywisp::ObjectsSort() {
  m_ScrollPos = {0, 0};
  // Before the first refresh there are no lists to index.
  if (m_ObjectStore.size() != size_t(kObjectKinds)) return;
  auto& lList = m_ObjectStore[size_t(m_ObjectType)];
  if (m_ObjectType == eObjectTypes::Texture) {
    // Textures go by area, largest first. The width is widened before multiplying, so 65536 x
    // 65536 does not overflow, and a destroyed texture counts as -1 and ends up last. Equal areas
    // keep their order.
    auto lArea = [](const engine::Ref<engine::Object>& o) -> int64_t {
      const auto* t = dynamic_cast<const engine::Texture*>(o.Get());
      return t ? int64_t(t->Width()) * t->Height() : -1;
    };
    std::stable_sort(lList.begin(), lList.end(),
                     [&](const auto& a, const auto& b) { return lArea(a) > lArea(b); });
    return;
  }
  // Other kinds go by name. Destroyed and unnamed objects both compare as empty text and so come
  // first; the "?NAME?" shown for the latter plays no part.
  std::stable_sort(lList.begin(), lList.end(), [](const auto& a, const auto& b) {
    const std::string lA = a ? a->Name() : std::string();
    const std::string lB = b ? b->Name() : std::string();
    return NameBefore(lA, lB);
  });
}

void Skywisp::Draw_Objects(int /*lWindow*/) {
  if (TopBar(&Skywisp::Init_Menu)) return;
  // Counts what the last refresh collected, including objects destroyed since, and answers 0 while
  // the lists do not exist.
  auto lCount = [this](int k) {
    return k < int(m_ObjectStore.size()) ? int(m_ObjectStore[size_t(k)].size()) : 0;
  };
  const int lType = int(m_ObjectType);
  if (Gui::Button(engine::Format("Type:{0} ({1})", {engine::EnumName(m_ObjectType), lCount(lType)}),
                  GuiOptions::Height(40))) {
    // Switches between the object list and the choice of kinds, then ends the pass, since the rest
    // of it would belong to the view just left.
    m_ObjectDisplayType = !m_ObjectDisplayType;
    m_ScrollPos = {0, 0};
    return;
  }
  if (m_ObjectDisplayType) {
    // The choice is only noted inside the loop and applied once the scroll view and the row are
    // closed.
    int lChosen = -1;
    Gui::BeginHorizontal();
    Gui::Space(m_WindowRect.width / 3);
    m_ScrollPos = Gui::BeginScrollView(m_ScrollPos);
    for (int k = 0; k < kObjectKinds; ++k)
      if (Gui::Button(engine::Format("{0} ({1})", {engine::EnumName(eObjectTypes(k)), lCount(k)}),
                      GuiOptions::Height(40)))
        lChosen = k;
    Gui::EndScrollView();
    Gui::EndHorizontal();
    if (lChosen >= 0) {
      m_ObjectType = eObjectTypes(lChosen);
      m_ObjectDisplayType = false;
      m_ScrollPos = {0, 0};
    }
    return;
  }
  Gui::BeginHorizontal();
  const bool lRefresh = Gui::Button("Refresh", GuiOptions::Height(40));
  const bool lSort = Gui::Button("Sort", GuiOptions::Height(40));
  Gui::EndHorizontal();
  // With both requested, the fresh list is the one that gets sorted. Neither call changes
  // m_ObjectType, so lType still names the list drawn below.
  if (lRefresh) ObjectsRefresh();
  if (lSort) ObjectsSort();
  m_ScrollPos = Gui::BeginScrollView(m_ScrollPos);
  if (lType < int(m_ObjectStore.size())) {
    const auto& lList = m_ObjectStore[size_t(lType)];
    for (size_t i = 0; i < lList.size(); ++i) {
      Gui::PushId(int(i));
      // The text is built anew each pass, so a destroyed object changes to "NULL" without a
      // refresh.
      Gui::Label(ObjectDisplayName(lList[i]));
      Gui::PopId();
    }
  }
  Gui::EndScrollView();
}
