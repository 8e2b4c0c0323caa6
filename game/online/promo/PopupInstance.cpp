/*
 * Runs a popup copy from its first reset to its close step. Init stores the callback and the data,
 * rewinds the tweens and starts _Localise, which fills the labels later, once the bundle manager
 * is ready and the text is loaded. PlayOutro leads to OutroComplete, directly or through a tween's
 * finish handler, and OutroComplete runs the callback. Init must come before PlayOutro, or there
 * is no callback to run.
 */
#include "game/online/promo/PopupInstance.h"

#include <algorithm>

#include "engine/content/BundleLoader.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/online/bundles/DVBundleManager.h"
#include "game/online/promo/LabelMeta.h"
#include "game/online/wire/JsonValue.h"
#include "game/online/wire/WireJson.h"

ENGINE_REGISTER(PopupInstance);
ENGINE_HANDLER(PopupInstance, OutroComplete);

void PopupInstance::Fields(engine::FieldVisitor& v) {
  v.Field("m_HasOutroList", m_HasOutroList);
  v.Field("m_OutroTweens", m_OutroTweens);
}

void PopupInstance::Init(const PromoData& lData, const std::string& lLanguage,
                         std::function<void()> lCloseCallback) {
  m_CloseCallback = std::move(lCloseCallback);
  m_Data = lData;
  std::vector<engine::Tween*> tweens;
  Owner().GetComponentsInChildren(tweens, true);
  for (engine::Tween* tween : tweens) {
    tween->ResetToBeginning();
    // Outro tweens stay disabled until PlayOutro enables them, so that they do not play while the
    // popup is still being shown.
    const bool outro =
        std::any_of(m_OutroTweens.begin(), m_OutroTweens.end(),
                    [&](const engine::Ref<engine::Tween>& t) { return t.Get() == tween; });
    if (outro) tween->SetEnabled(false);
  }
  if (m_Data.Bundle) StartRoutine("_Localise", _Localise(*m_Data.Bundle, lLanguage));
}

// Both strings are taken by value because the routine outlives Init's call: after a co_await,
// references to the caller's arguments could dangle.
engine::Routine PopupInstance::_Localise(std::string lBundle, std::string lLanguage) {
  co_await engine::Until(
      [] { return DVBundleManager::Instance() && DVBundleManager::Initialized; });
  std::shared_ptr<engine::BundleOperation> operation =
      GetEngine().Service<engine::BundleLoader>().LoadAssetAsync<engine::TextAsset>(lBundle,
                                                                                    lLanguage);
  if (!operation) {
    engine::Log::Error("Unable to start loading the language asset " + lLanguage +
                       " of the bundle " + lBundle);
    co_return;
  }
  auto done = [operation] { return operation->Done(); };
  co_await engine::Until(done);
  engine::Ref<engine::TextAsset> text = operation->GetAsset().As<engine::TextAsset>();
  if (!text) co_return;
  // A parse failure is logged and ends the routine before the labels are visited, so they keep the
  // text they had.
  try {
    const JsonValue value = WireJson::Parse(text->Text());
    const JsonMap* map = value.Get<JsonMap>();
    if (!map) throw DuskNetException("the language text is not a JSON object");
    for (size_t i = 0; i < map->size(); ++i) {
      const JsonValue& member = map->ValueAt(i);
      const std::string* s = member.Get<std::string>();
      // A string is stored as it is and anything else as its JSON text, so the number 5 becomes
      // the label text "5".
      m_Localisation[map->KeyAt(i)] = s ? *s : WireJson::Write(member);
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("The language text ") + lLanguage + " of the bundle " + lBundle +
                       " does not read: " + e.what());
    co_return;
  }
  std::vector<LabelMeta*> labels;
  Owner().GetComponentsInChildren(labels, true);
  for (LabelMeta* label : labels) {
    auto it = m_Localisation.find(label->LocalisationID());
    if (it != m_Localisation.end()) label->SetLabel(it->second);
  }
}

void PopupInstance::PlayOutro() {
  if (!m_HasOutroList || m_OutroTweens.empty()) {
    OutroComplete();
    return;
  }
  for (const engine::Ref<engine::Tween>& tween : m_OutroTweens) {
    if (!tween) continue;
    tween->SetEnabled(true);
    tween->ResetToBeginning();
    tween->PlayForward();
  }
}

void PopupInstance::OutroComplete() {
  if (m_Closed) return;
  m_Closed = true;
  // The callback is moved to a local before the call, so it stays alive even if it destroys this
  // popup. m_Closed is already set, so a second finished tween or a nested call returns at once.
  std::function<void()> close = std::move(m_CloseCallback);
  m_CloseCallback = nullptr;
  if (close) close();
}

bool PopupInstance::CheckOutroAnimsValid() const {
  if (!m_HasOutroList) return true;
  for (const engine::Ref<engine::Tween>& tween : m_OutroTweens) {
    if (!tween) continue;
    const engine::UIHandlerList& ends = tween->OnFinished();
    for (size_t i = 0; i < ends.Size(); ++i) {
      const engine::UIHandler& h = ends.At(i);
      // The target must be this instance: with a handler bound elsewhere, PlayOutro's tweens would
      // end without running this popup's close step.
      if (h.target.Get() == this && h.method == "OutroComplete") return true;
    }
  }
  return false;
}

bool PopupInstance::ValidateTemplate(const PopupInstance* lInstance) {
  if (!lInstance || !lInstance->CheckOutroAnimsValid()) return false;
  std::vector<engine::Button*> buttons;
  lInstance->Owner().GetComponentsInChildren(buttons, true);
  return !buttons.empty();
}
