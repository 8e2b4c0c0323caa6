/*
 * Fetches a promotion document from the server, loads a promotion's popup from an asset bundle and
 * shows it. Start requests the document, which _ConfigLoaded turns into PromoConfig and Promos.
 * RequestBundle then takes one promotion, and _LoadBundle checks its template against a list of
 * permitted classes and bindings before keeping it as an inactive copy. Show works only once that
 * has succeeded; it instantiates the kept copy and wires its buttons to the promotion's actions. A
 * button press runs its action and starts the outro, and _Close removes the shown copy and tells
 * the caller.
 */
#include "game/online/promo/CrossPromoPopup.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

#include "engine/content/BundleLoader.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "game/online/bundles/DVBundleManager.h"
#include "game/online/client/DuskNetter.h"
#include "game/online/client/ServiceMessages.h"
#include "game/online/wire/JsonValue.h"
#include "game/online/wire/WireJson.h"

ENGINE_REGISTER(CrossPromoPopup);

namespace {

using DuskNetClient::StaticDataAPI::Core::GetStaticDocumentRequest;
using DuskNetClient::StaticDataAPI::Core::GetStaticDocumentResponse;

constexpr std::string_view kTemplateName = "PromoPopup";

// A number, or a text holding one, read as a 32-bit float (so 0.1 reads 0.100000001490116).
std::optional<double> SingleOf(const JsonValue& value) {
  if (const int64_t* i = value.Get<int64_t>()) return double(float(*i));
  if (const double* d = value.Get<double>()) return double(float(*d));
  if (const std::string* s = value.Get<std::string>()) {
    std::string_view text = *s;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float f = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
    // The whole text has to be used up, so "1.5" reads but "1.5h" gives nothing. std::from_chars
    // also accepts "inf" and "nan", which the finite test turns away.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(f))
      return std::nullopt;
    return double(f);
  }
  return std::nullopt;
}

// A whole number, or a number or text rounding to one, within 32 bits.
std::optional<int> Int32Of(const JsonValue& value) {
  double d = 0;
  if (const int64_t* i = value.Get<int64_t>()) {
    d = double(*i);
  } else if (const double* p = value.Get<double>()) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    d = std::nearbyint(*p);
  } else if (const std::string* s = value.Get<std::string>()) {
    int n = 0;
    const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), n);
    // Text is stricter than a number here: it must be a plain whole number, so "2" reads while
    // "2.0" and " 2" give nothing.
    if (s->empty() || ec != std::errc() || end != s->data() + s->size()) return std::nullopt;
    return n;
  } else {
    return std::nullopt;
  }
  // Written as a negated range test so that NaN, which fails both comparisons, is turned away too.
  // Converting an out-of-range double to int would be undefined behaviour.
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
    return std::nullopt;
  return int(d);
}

// A value of another type becomes an empty optional instead of an error. Together with Member this
// means a promotion may hold null for its name, but leaving the name out rejects the entry.
std::optional<std::string> StringOf(const JsonValue& value) {
  if (const std::string* s = value.Get<std::string>()) return *s;
  return std::nullopt;
}

// Throws for an absent key, which ends the parsing of that one promotion; _ConfigLoaded catches it
// and goes on with the next. The reference points into the map and lives no longer than the map
// does.
const JsonValue& Member(const JsonMap& map, std::string_view key) {
  const JsonValue* v = map.Find(key);
  if (!v) throw std::runtime_error("The member \"" + std::string(key) + "\" is missing.");
  return *v;
}

// Builds one promotion or throws, so a half-read entry never reaches the list. The button object
// must hold at least one button, and each button needs both an "Action" text and a "Data" member,
// though "Data" need not be text.
PromoData ParsePromo(const JsonValue& element) {
  const JsonMap* map = element.Get<JsonMap>();
  if (!map) throw std::runtime_error("The entry is not an object.");
  PromoData promo;
  promo.Name = StringOf(Member(*map, PromoData::NAME_KEY));
  promo.Bundle = StringOf(Member(*map, PromoData::BUNDLE_KEY));
  promo.MinVersion = StringOf(Member(*map, PromoData::MIN_VERSION_KEY));
  const JsonMap* buttons = Member(*map, PromoData::BUTTONS_KEY).Get<JsonMap>();
  if (!buttons) throw std::runtime_error("\"Buttons\" is not an object.");
  if (buttons->empty()) throw std::runtime_error("\"Buttons\" holds no button.");
  for (size_t i = 0; i < buttons->size(); ++i) {
    const JsonMap* action = buttons->ValueAt(i).Get<JsonMap>();
    if (!action)
      throw std::runtime_error("The button \"" + buttons->KeyAt(i) + "\" is not an object.");
    const std::string* name = Member(*action, "Action").Get<std::string>();
    if (!name) throw std::runtime_error("The button's \"Action\" is not a string.");
    // Action and button names are lowered here because RegisterAction lowers its keys and
    // _ButtonPressed lowers the pressed object's name; a name kept in mixed case would not be
    // found. Two buttons differing only in case share one key, and the later one wins.
    PromoData::ButtonAction entry{engine::AsciiLower(*name), StringOf(Member(*action, "Data"))};
    if (!promo.Buttons) promo.Buttons.emplace();
    (*promo.Buttons)[engine::AsciiLower(buttons->KeyAt(i))] = std::move(entry);
  }
  return promo;
}

const std::set<std::string, std::less<>>& AllowedClasses() {
  static const std::set<std::string, std::less<>> kAllowed = {
      "Widget",     "Panel",         "Label",         "BoxCollider",   "Button",
      "TweenAlpha", "TweenPosition", "TweenScale",    "TweenRotation", "TweenColor",
      "Table",      "Grid",          "PopupInstance", "LabelMeta"};
  return kAllowed;
}

}  // namespace

void CrossPromoPopup::Fields(engine::FieldVisitor& v) {
  v.Field("m_Fonts", m_Fonts);
}

void CrossPromoPopup::DebugLog(std::string_view lMessage) {
  engine::Log::Info(engine::Format("[CrossPromoPopup]{0}", {std::string(lMessage)}));
}

void CrossPromoPopup::DebugLogWarning(std::string_view lMessage) {
  engine::Log::Warning(engine::Format("[CrossPromoPopup]{0}", {std::string(lMessage)}));
}

void CrossPromoPopup::DebugLogError(std::string_view lMessage) {
  engine::Log::Error(engine::Format("[CrossPromoPopup]{0}", {std::string(lMessage)}));
}

void CrossPromoPopup::Awake() {
  SingletonBehaviour::Awake();
  // A second popup in the scene gives way to the existing instance, and Start tests again so that
  // only the instance requests the document.
  if (Instance().Get() != this) {
    GetEngine().Destroy(Owner());
  }
  RegisterAction("Log", [](const std::optional<std::string>& lData) {
    engine::Log::Info("LogAction: " + lData.value_or(""));
  });
}

void CrossPromoPopup::Start() {
  if (Instance().Get() == this) StartRoutine("_RequestConfig", _RequestConfig());
}

engine::Routine CrossPromoPopup::_RequestConfig() {
  co_await engine::Until([] { return RunControllerNetter::Get() != nullptr; });
  // Tested after the wait, not before it, so that of several routines waiting for the netter only
  // the first sends a request.
  if (m_Requested) co_return;
  m_Requested = true;
  std::shared_ptr<DuskNetter> netter = RunControllerNetter::Get();
  auto request = std::make_shared<GetStaticDocumentRequest>();
  request->DocumentName = "CrossPromoPopup";
  netter->Send(request);
  // The reply can come after the popup is gone, so the callback holds a Ref and tests it before
  // use.
  engine::Ref<CrossPromoPopup> self(this);
  request->dusknetRequestCompleteCallback = [self](DuskNetRequest& r) {
    if (!self) return;
    if (r.dusknetError) {
      DebugLogError(r.dusknetError->message.value_or(""));
      return;
    }
    DebugLog("Success!");
    auto* response = dynamic_cast<GetStaticDocumentResponse*>(r.dusknetResponse.get());
    if (!response) {
      DebugLogError("Unable to cast response to expected type.");
      return;
    }
    JsonValue document;
    try {
      document = WireJson::Parse(response->DocumentText.value_or(""));
    } catch (const std::exception& e) {
      DebugLogError(std::string("The document does not read: ") + e.what());
      return;
    }
    self->_ConfigLoaded(document);
  };
}

// Applies a document in two stages. The settings are all or nothing: one missing or unreadable
// number leaves the previous configuration and promotions in place. The promotions are judged one
// by one, so a bad entry is logged and left out while the others are kept.
void CrossPromoPopup::_ConfigLoaded(const JsonValue& lServerData) {
  const JsonMap* root = lServerData.Get<JsonMap>();
  if (!root) {
    DebugLogError("The document is not a JSON object; nothing changes.");
    return;
  }
  const JsonValue* crossPromo = root->Find("CrossPromo");
  if (!crossPromo) return;
  const JsonMap* body = crossPromo->Get<JsonMap>();
  const JsonValue* configValue = body ? body->Find(Config::CONFIG_KEY) : nullptr;
  const JsonMap* config = configValue ? configValue->Get<JsonMap>() : nullptr;
  Config parsed;
  std::optional<double> minFrequency, grace;
  std::optional<int> interval;
  if (config) {
    if (const JsonValue* v = config->Find(Config::MIN_FREQUENCY_HOURS)) minFrequency = SingleOf(*v);
    if (const JsonValue* v = config->Find(Config::GRACE_PERIOD_HOURS)) grace = SingleOf(*v);
    if (const JsonValue* v = config->Find(Config::FIXED_VISIT_INTERVAL)) interval = Int32Of(*v);
  }
  if (!minFrequency || !grace || !interval) {
    DebugLogError(
        "The document's \"Config\" is missing or does not hold its three numbers; "
        "nothing changes.");
    return;
  }
  parsed.MinFrequencyHours = *minFrequency;
  parsed.GracePeriodHours = *grace;
  parsed.FixedVisitInterval = *interval;
  // body cannot be null here: the three numbers are filled only when config was found, and config
  // is looked up through body.
  const JsonValue* defsValue = body->Find(PromoData::PROMO_KEY);
  const JsonList* defs = defsValue ? defsValue->Get<JsonList>() : nullptr;
  if (!defs) {
    DebugLogError("The document's \"PromoDefs\" is not an array; nothing changes.");
    return;
  }
  std::vector<PromoData> kept;
  for (size_t i = 0; i < defs->size(); ++i) {
    try {
      kept.push_back(ParsePromo((*defs)[i]));
    } catch (const std::exception& e) {
      DebugLogError("Unable to process PromoData at position: " + std::to_string(i) + "\n" +
                    e.what());
    }
  }
  // Members are assigned only after the last early return, so a rejected document cannot leave new
  // settings beside old promotions. When no entry survives, Promos is reset, so a list that is
  // present holds at least one promotion.
  PromoConfig = parsed;
  if (kept.empty())
    Promos.reset();
  else
    Promos = std::move(kept);
}

void CrossPromoPopup::RegisterAction(std::string_view lName, PopupActionDelegate lDelegate) {
  // Registering a name again, in whatever case, replaces the earlier handler. Handlers have to be
  // registered before RequestBundle is called for a promotion that uses them, or it is refused.
  m_RegisteredActions[engine::AsciiLower(lName)] = std::move(lDelegate);
}

engine::Ref<engine::Font> CrossPromoPopup::GetFont(std::string_view lName) const {
  for (const engine::Ref<engine::Font>& font : m_Fonts)
    if (font && font->Name() == lName) return font;
  return {};
}

void CrossPromoPopup::LogRegisteredActions() const {
  std::string text = "CrossPromoPopup - Actions:\n";
  for (const auto& [name, handler] : m_RegisteredActions) text += name + "\n";
  engine::Log::Info(text);
}

void CrossPromoPopup::RequestBundle(const PromoData& lPromo) {
  // Each button's action must be "url" or a registered name. The test comes before anything is
  // torn down, so a refused promotion leaves the current one loaded and ready. A promotion without
  // buttons passes.
  if (lPromo.Buttons)
    for (const auto& [button, action] : *lPromo.Buttons)
      if (action.Action != "url" && !m_RegisteredActions.count(action.Action)) {
        DebugLogError("Unable to use promo data, it is incompatible with this client.");
        return;
      }
  // The running load is stopped first; otherwise it could finish later and put its template under
  // the new promotion's data. The old bundle is unloaded before m_PromoData is overwritten, since
  // its name is stored there.
  StopRoutine("_LoadBundle");
  if (m_PromoData && m_PromoData->Bundle)
    GetEngine().Service<engine::BundleLoader>().Unload(*m_PromoData->Bundle);
  if (m_LoadedObject) GetEngine().Destroy(m_LoadedObject->Owner());
  m_LoadedObject = {};
  m_ReadyToShow = false;
  m_PromoData = lPromo;
  m_IsLoadingBundle = true;
  StartRoutine("_LoadBundle", _LoadBundle());
}

// Inspects the template as data, before anything is instantiated. It refuses components outside
// the permitted classes, references to objects outside the bundle, and handler bindings other than
// the popup's own outro callback. The first violation is logged and ends the check.
bool CrossPromoPopup::TemplateAllowed(const engine::Template& lTemplate) {
  for (size_t o = 0; o < lTemplate.objects.size(); ++o) {
    const engine::content::ObjectData& object = lTemplate.objects[o];
    for (const engine::content::ComponentData& component : object.components) {
      // A component whose type is unknown gets the name "?", which is not in the permitted set, so
      // it is refused as well.
      const std::string name = component.type ? component.type->name : std::string("?");
      if (!AllowedClasses().count(name)) {
        DebugLogError("The promotion's template holds a " + name + " on " + object.name +
                      ", which a promotion may not hold.");
        return false;
      }
      const auto& values = component.values;
      for (size_t i = 0; i < values.size(); ++i) {
        if (const auto* outside = std::get_if<engine::Ref<engine::Object>>(&values[i])) {
          if (*outside) {
            DebugLogError("The promotion's template refers to " + (*outside)->Name() +
                          " outside its bundle (" + name + " on " + object.name + ").");
            return false;
          }
          continue;
        }
        const auto* local = std::get_if<engine::content::LocalRef>(&values[i]);
        // A binding is recognised by its layout: a local component reference directly followed by
        // a text. References with a negative component index, and one in the last position, have
        // no such pair and are passed over.
        if (!local || local->component < 0 || i + 1 >= values.size()) continue;
        const auto* method = std::get_if<std::string>(&values[i + 1]);
        if (!method) continue;
        // A handler binding: its target component and method name.
        const engine::content::ComponentData* target = nullptr;
        // Indices outside the template leave target null, and the next test then refuses the
        // binding. A button bound to "OutroComplete" on a PopupInstance passes; the same method
        // name on a Label, or another method on the PopupInstance, does not.
        if (local->object >= 0 && size_t(local->object) < lTemplate.objects.size() &&
            size_t(local->component) < lTemplate.objects[size_t(local->object)].components.size())
          target = &lTemplate.objects[size_t(local->object)].components[size_t(local->component)];
        if (!target || !target->type || target->type->name != "PopupInstance" ||
            *method != "OutroComplete") {
          DebugLogError("The promotion's template binds " + name + " on " + object.name + " to " +
                        *method + ", which a promotion may not call.");
          return false;
        }
      }
    }
  }
  return true;
}

// Waits for the bundle manager, loads the template, checks it and keeps an inactive copy. Every
// failure leaves kept empty and ends in UnloadPopup, so the routine finishes either ready to show
// or with the promotion cleared.
engine::Routine CrossPromoPopup::_LoadBundle() {
  co_await engine::Until(
      [] { return DVBundleManager::Instance() && DVBundleManager::Initialized; });
  const std::string bundle = m_PromoData ? m_PromoData->Bundle.value_or("") : std::string();
  const double started = engine::Time::RealtimeSinceStartup();
  engine::Ref<PopupInstance> kept;
  std::shared_ptr<engine::BundleOperation> operation =
      GetEngine().Service<engine::BundleLoader>().LoadAssetAsync<engine::Template>(bundle,
                                                                                   kTemplateName);
  if (!operation) {
    DebugLogError("Unable to start loading the asset " + std::string(kTemplateName) +
                  " of the bundle " + bundle);
  } else {
    auto done = [operation] { return operation->Done(); };
    co_await engine::Until(done);
    engine::Ref<engine::Template> asset = operation->GetAsset().As<engine::Template>();
    if (!asset) {
      DebugLogError("Failed to GetAsset from request");
    } else if (TemplateAllowed(*asset)) {
      // The template lives as an inactive tree under the popup, so nothing of it wakes.
      engine::SceneObject& holder =
          GetEngine().CreateObject("PromoTemplate", &GetTransform(), false);
      engine::SceneObject* root = engine::Instantiate(*asset, &holder.GetTransform());
      if (root) kept = root->GetComponent<PopupInstance>();
      // Without a PopupInstance on its root the copy is of no use, and destroying the holder
      // removes the tree with it.
      if (!kept) GetEngine().Destroy(holder);
    }
    const double seconds = engine::Time::RealtimeSinceStartup() - started;
    DebugLog(std::string(kTemplateName) + (kept ? " was" : " was not") +
             " loaded successfully in " + engine::Format("{0}", {float(seconds)}) + " seconds");
  }
  // Stored before validation so that UnloadPopup can find and destroy a copy that fails it.
  m_LoadedObject = kept;
  m_IsLoadingBundle = false;
  if (kept && PopupInstance::ValidateTemplate(kept.Get())) {
    m_ReadyToShow = true;
    DebugLog(std::string("Bundle load complete, ready to show? ") + "True");
  } else {
    UnloadPopup();
    m_ReadyToShow = false;
    DebugLogError("PopupInstance loaded failed validation checks.");
  }
}

void CrossPromoPopup::UnloadPopup() {
  // The bundle has to be unloaded before the reset, which discards its name.
  if (m_PromoData && m_PromoData->Bundle)
    GetEngine().Service<engine::BundleLoader>().Unload(*m_PromoData->Bundle);
  m_PromoData.reset();
  if (m_LoadedObject) {
    // The kept copy sits under the holder made in _LoadBundle, so destroying the holder takes
    // both; the copy itself is destroyed only when it has no parent.
    engine::Transform* holder = m_LoadedObject->GetTransform().Parent();
    GetEngine().Destroy(holder ? holder->Owner() : m_LoadedObject->Owner());
  }
  m_LoadedObject = {};
}

void CrossPromoPopup::Show(std::function<void()> lOnClosed) {
  // Does nothing when no promotion is ready or one is already on screen. The callback is dropped
  // in that case, so a caller must not wait for it.
  if (!m_ReadyToShow || !m_LoadedObject || !m_PromoData || m_PopupInstance) return;
  m_OnClose = std::move(lOnClosed);
  // A fresh copy is shown and the kept one stays untouched, so the same promotion can be shown
  // again after closing.
  engine::SceneObject* copy = engine::Instantiate(m_LoadedObject->Owner(), &GetTransform());
  if (!copy) return;
  copy->GetTransform().SetLocalPosition(engine::Vector3::Zero());
  copy->GetTransform().SetLocalScale(engine::Vector3::One());
  m_PopupInstance = copy->GetComponent<PopupInstance>();
  if (!m_PopupInstance) return;
  engine::Ref<CrossPromoPopup> self(this);
  m_PopupInstance->Init(*m_PromoData, m_LanguageCode, [self] {
    if (self) self->_Close();
  });
  std::vector<engine::Button*> buttons;
  copy->GetComponentsInChildren(buttons, true);
  for (engine::Button* button : buttons) {
    // The handlers hold Refs to the popup and the button and test both, since either can be
    // destroyed while the handler is still attached.
    engine::Ref<engine::Button> pressed(button);
    button->ClickHandlers().Append([self, pressed] {
      if (self && pressed) self->_ButtonPressed(*pressed);
    });
  }
}

// Finds the action by the name of the button's scene object, so "BuyNow" in the template matches
// the key "buynow". Whatever happens with the action, and also for a button the promotion does not
// list, the outro is played.
void CrossPromoPopup::_ButtonPressed(engine::Button& lButton) {
  engine::Ref<PopupInstance> shown = m_PopupInstance;
  const std::string name = engine::AsciiLower(lButton.Owner().Name());
  if (m_PromoData && m_PromoData->Buttons) {
    auto it = m_PromoData->Buttons->find(name);
    if (it != m_PromoData->Buttons->end()) {
      // Copied because a handler may call RequestBundle or UnloadPopup, which replaces or clears
      // m_PromoData and the map this entry lives in.
      const PromoData::ButtonAction action = it->second;
      if (action.Action == "url") {
        const std::string url = action.Data.value_or("");
        if (GetEngine().Service<engine::Platform>().OpenUrl(url)) {
          const std::string promo = m_PromoData->Name.value_or("");
          // Listeners hear of the link only when OpenUrl reports success. The loop runs over a
          // copy of the list, so a listener may add or remove entries without invalidating the
          // iteration.
          for (const LinkClicked& handler : std::vector<LinkClicked>(OnLinkClicked))
            if (handler) handler(promo, name, url);
        }
      } else if (auto handler = m_RegisteredActions.find(action.Action);
                 handler != m_RegisteredActions.end() && handler->second) {
        handler->second(action.Data);
      }
    }
  }
  // The popup was remembered on entry and is tested here because the action may have closed it.
  if (shown) shown->PlayOutro();
}

void CrossPromoPopup::_Close() {
  if (m_PopupInstance) GetEngine().Destroy(m_PopupInstance->Owner());
  m_PopupInstance = {};
  // The callback is moved out and the members are cleared before it runs, so it can call Show
  // again: the popup slot is free, and the new callback is not wiped afterwards. A moved-from
  // std::function has an unspecified state, hence the explicit null.
  std::function<void()> closed = std::move(m_OnClose);
  m_OnClose = nullptr;
  if (closed) closed();
}
