/*
 * Holds which part of each kind a trolley wears, shows that choice on a model and keeps the
 * unlocked ids of the four kinds. The setters only mark the configuration modified; Apply switches
 * the matching children on and clears the mark, and DestroyUnused can then remove the rest for
 * good. Unlocks are apart from any one configuration: the static functions share a list per kind,
 * loaded from the current User on demand and written back to its settings after an addition.
 */
#include "game/profile/trolley/TrolleyConfiguration.h"

#include <algorithm>
#include <utility>

#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/User.h"

namespace {

// One kind's unlocked ids, read from the profile on first use. A list belongs to the profile
// it was read from: another profile (a new engine) reads its own, and no list is kept while
// there is no profile, so an empty list can never be written over stored purchases.
struct UnlockList {
  explicit UnlockList(std::string_view k) : key(k) {}
  std::string_view key;
  std::vector<std::string> ids;
  engine::Ref<User> owner;
  bool loaded = false;
};

// Indexed by Kind, so the array and the enum must keep the same order: WHEELS is 1 and gives the
// list under TROLLEY_WHEELS_UNLOCKS.
UnlockList& Lists(int kind) {
  static UnlockList lists[] = {
      UnlockList(User::TROLLEY_BODY_UNLOCKS), UnlockList(User::TROLLEY_WHEELS_UNLOCKS),
      UnlockList(User::TROLLEY_REAR_UNLOCKS), UnlockList(User::TROLLEY_ACCESSORY_UNLOCKS)};
  // The static initialiser adds the hook once, on the first call. The hook empties the lists and
  // lets go of the profile, which these statics would otherwise go on referring to past an engine
  // reset.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      for (UnlockList& list : lists) {
        list.ids.clear();
        list.owner.Reset();
        list.loaded = false;
      }
    });
    return true;
  }();
  (void)registered;
  return lists[kind];
}

enum Kind { BODY, WHEELS, REAR, ACCESSORY };

// The kind's list for the current profile, or nothing without one.
UnlockList* Loaded(Kind kind) {
  engine::Ref<User> user = User::Instance();
  if (!user) return nullptr;
  UnlockList& list = Lists(kind);
  if (!list.loaded || !(list.owner == user)) {
    list.ids = user->GetTrolleyUnlockList(list.key);
    list.owner = user;
    list.loaded = true;
  }
  return &list;
}

bool IsUnlocked(Kind kind, std::string_view id) {
  UnlockList* list = Loaded(kind);
  if (!list) return false;
  return std::any_of(list->ids.begin(), list->ids.end(), [&](const std::string& held) {
    return engine::EqualsIgnoringAsciiCase(held, id);
  });
}

void Unlock(Kind kind, std::string_view id) {
  UnlockList* list = Loaded(kind);
  if (!list) {
    engine::Log::Error("[TrolleyConfiguration] No profile: the part '" + std::string(id) +
                       "' cannot be unlocked");
    return;
  }
  // An exact repeat ends here without a write; with "red" held, "Red" goes on and is appended.
  if (std::find(list->ids.begin(), list->ids.end(), id) != list->ids.end()) return;
  list->ids.emplace_back(id);
  // The setting holds the whole list, so each addition rewrites it in full as a JSON array of
  // strings.
  JsonList json;
  for (const std::string& held : list->ids) json.emplace_back(held);
  list->owner->SetSetting(list->key, WireJson::Write(JsonValue(std::move(json))));
}

}  // namespace

void TrolleyConfiguration::Body(std::string lValue) {
  m_Body = std::move(lValue);
  m_Modified = true;
}
void TrolleyConfiguration::Wheels(std::string lValue) {
  m_Wheels = std::move(lValue);
  m_Modified = true;
}
void TrolleyConfiguration::Rear(std::string lValue) {
  m_Rear = std::move(lValue);
  m_Modified = true;
}
void TrolleyConfiguration::Accessory(std::string lValue) {
  m_Accessory = std::move(lValue);
  m_Modified = true;
}

engine::Transform* TrolleyConfiguration::FindChild(engine::Transform& lRoot,
                                                   std::string_view lName) {
  for (int i = 0; i < lRoot.ChildCount(); ++i) {
    engine::Transform& child = lRoot.Child(i);
    if (child.Owner().Name() == lName) return &child;
  }
  return nullptr;
}

// Everything goes dark first, so parts of an earlier choice cannot stay on. Children of other
// names go off too, which is why TrolleyModel switches its always-on objects on afterwards.
void TrolleyConfiguration::Apply(engine::Transform& lTrolleyRoot) {
  for (int i = 0; i < lTrolleyRoot.ChildCount(); ++i)
    lTrolleyRoot.Child(i).Owner().SetActive(false);
  const std::pair<std::string_view, const std::string*> parts[] = {
      {BODY_PREFIX, &m_Body},
      {WHEEL_PREFIX, &m_Wheels},
      {REAR_PREFIX, &m_Rear},
      {ACCESSORY_PREFIX, &m_Accessory}};
  for (const auto& [prefix, id] : parts) {
    // A body id of "Default1" looks for the child "body_default1". An id without a matching child
    // shows nothing for its kind and raises no error.
    if (engine::Transform* child =
            FindChild(lTrolleyRoot, std::string(prefix) + engine::AsciiLower(*id)))
      child->Owner().SetActive(true);
  }
  m_Modified = false;
}

void TrolleyConfiguration::DestroyUnused(engine::Transform& lTrolleyRoot) {
  // A child's own flag: under an inactive parent every child is inactive in the hierarchy.
  std::vector<engine::Ref<engine::SceneObject>> unused;
  // Collected first and destroyed afterwards, so the walk by index is not disturbed by children
  // leaving the root.
  for (int i = 0; i < lTrolleyRoot.ChildCount(); ++i) {
    engine::SceneObject& child = lTrolleyRoot.Child(i).Owner();
    if (!child.ActiveSelf()) unused.emplace_back(child);
  }
  for (auto& child : unused)
    if (child) child->GetEngine().Destroy(*child);
}

std::string TrolleyConfiguration::Serialize() const {
  JsonMap json;
  json.Set("Body", JsonValue(m_Body));
  json.Set("Wheels", JsonValue(m_Wheels));
  json.Set("Rear", JsonValue(m_Rear));
  json.Set("Accessory", JsonValue(m_Accessory));
  return WireJson::Write(JsonValue(std::move(json)));
}

void TrolleyConfiguration::RestoreToDefaults() {
  m_Body = "default1";
  m_Wheels = "default";
  m_Rear = "default";
  m_Accessory = "default";
  m_Modified = true;
}

// The result counts as modified, so a model given it shows it at its next Update.
TrolleyConfiguration TrolleyConfiguration::Default() {
  TrolleyConfiguration config;
  config.RestoreToDefaults();
  return config;
}

// All four ids must be unlocked; without a profile IsUnlocked answers false, so no configuration
// is valid then.
bool TrolleyConfiguration::IsValidConfig() const {
  return IsBodyUnlocked(m_Body) && IsWheelUnlocked(m_Wheels) && IsRearUnlocked(m_Rear) &&
         IsAccessoryUnlocked(m_Accessory);
}

bool TrolleyConfiguration::IsBodyUnlocked(std::string_view lId) {
  return IsUnlocked(BODY, lId);
}
bool TrolleyConfiguration::IsWheelUnlocked(std::string_view lId) {
  return IsUnlocked(WHEELS, lId);
}
bool TrolleyConfiguration::IsRearUnlocked(std::string_view lId) {
  return IsUnlocked(REAR, lId);
}
bool TrolleyConfiguration::IsAccessoryUnlocked(std::string_view lId) {
  return IsUnlocked(ACCESSORY, lId);
}
void TrolleyConfiguration::UnlockBody(std::string_view lId) {
  Unlock(BODY, lId);
}
void TrolleyConfiguration::UnlockWheel(std::string_view lId) {
  Unlock(WHEELS, lId);
}
void TrolleyConfiguration::UnlockRear(std::string_view lId) {
  Unlock(REAR, lId);
}
void TrolleyConfiguration::UnlockAccessory(std::string_view lId) {
  Unlock(ACCESSORY, lId);
}
