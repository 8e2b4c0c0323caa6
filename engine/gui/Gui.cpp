/*
 * Checks each immediate-mode GUI call and turns it into a back-end call. A drawing call fetches
 * the current engine's service, asks Ready whether it may run, fills a GuiControl from the pass
 * state (id, path, enabled flag, colours), lets the back end draw it and answers the caller's
 * value or the user's new one. Begins push a scope onto the service's stack and the matching ends
 * close it, so the back end sees balanced sequences. Values such as offsets and toggle states stay
 * with the caller, who passes them in again next pass.
 */
#include "engine/gui/Gui.h"

#include <algorithm>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/gui/GuiService.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Looked up afresh on each call, so the facade follows whichever engine is current and keeps no
// pointer to a service.
GuiService& Service() {
  return Engine::Current().Service<GuiService>();
}

}  // namespace

// The facade's work happens here, on the service's pass state.
class GuiCalls {
 public:
  using Kind = GuiService::ScopeKind;

  // Takes the next id even for a disabled control, so switching controls off does not shift the
  // ids after them. The scope is a view into path_: use the control up before a push or pop
  // changes the path.
  static GuiControl Make(GuiService& s, GuiControlKind kind, std::string_view text) {
    GuiControl c;
    c.kind = kind;
    c.id = s.NextId();
    c.scope = s.path_;
    c.text = text;
    c.enabled = s.enabled_;
    c.colors = s.colors_;
    return c;
  }

  // Draws; a disabled control never acts, whatever the back end says.
  static bool Draw(GuiService& s, GuiControl& c) {
    // Disabled controls go to the back end too, since they must still appear and take up their
    // room.
    const bool acted = s.backend_->Draw(c);
    return acted && c.enabled;
  }

  // Call this before appending to path_, because it notes the path's length without the new
  // scope's own part. Groups and scroll views pass seed 0 and add nothing to the path; windows and
  // pushed ids bring both.
  static void Push(GuiService& s, Kind kind, uint64_t seed) {
    s.scopes_.push_back({kind, seed, 0, s.path_.size()});
  }

  static void End(GuiService& s, Kind kind, std::string_view call) {
    if (!s.Ready(call)) return;
    // Only the innermost scope can be closed. After BeginVertical and BeginHorizontal, EndVertical
    // finds Horizontal on top and leaves both open. A window body cannot close its own window this
    // way, as no caller passes the Window kind.
    if (s.scopes_.back().kind != kind) {
      s.LogOnce(LogType::Error, "Gui." + std::string(call) + " does not match the last begin (" +
                                    std::string(GuiService::ScopeName(s.scopes_.back().kind)) +
                                    "); ignored");
      return;
    }
    s.CloseScopes(s.scopes_.size() - 1);
  }

  static void BeginGroup(bool horizontal, const GuiOptions& options, std::string_view call) {
    auto& s = Service();
    if (!s.Ready(call)) return;
    s.backend_->BeginGroup(horizontal, options);
    Push(s, horizontal ? Kind::Horizontal : Kind::Vertical, 0);
  }

  // Shared end of both BeginScrollView overloads. The old offset is saved first because the back
  // end writes into c, so a disabled view answers the caller's offset whatever was written. The
  // scope is pushed whether or not the user scrolled, since EndScrollView follows either way.
  static Vector2 BeginScroll(GuiControl& c, GuiService& s) {
    const Vector2 offset = c.offset;
    const bool scrolled = s.backend_->BeginScroll(c) && c.enabled;
    Push(s, Kind::Scroll, 0);
    if (!scrolled) return offset;
    s.changed_ = true;
    return c.offset;
  }

  static int Toolbar(int selected, std::span<const std::string_view> labels,
                     const GuiOptions& options) {
    auto& s = Service();
    if (!s.Ready("Toolbar")) return selected;
    GuiControl c = Make(s, GuiControlKind::Toolbar, {});
    c.labels = labels;
    c.options = options;
    c.selected = selected;
    // An index outside the labels is dropped: with 3 labels, 0 to 2 pass and 3 gives back the
    // caller's value.
    if (!Draw(s, c) || c.selected < 0 || size_t(c.selected) >= labels.size()) return selected;
    // Pressing the tab that is already selected is an action but not a change.
    if (c.selected != selected) s.changed_ = true;
    return c.selected;
  }

  static void Box(std::optional<Rect> rect, std::string_view text, std::string_view style,
                  const GuiOptions& options) {
    auto& s = Service();
    if (!s.Ready("Box")) return;
    GuiControl c = Make(s, GuiControlKind::Box, text);
    c.rect = rect;
    c.options = options;
    c.style = &s.Style(style);
    // An unknown name is replaced here too, so the back end is not handed a name that has no
    // style.
    c.styleName = s.styles_.contains(style) ? style : std::string_view("box");
    Draw(s, c);
  }
};

// More than a query: outside a pass it asks the service to open one, so the answer can be true
// because of this very call.
bool Gui::IsRepaint() {
  auto& s = Service();
  return s.InPass() || s.OpenLazily();
}

Vector2 Gui::ScreenSize() {
  auto& s = Service();
  auto& app = Engine::Current().Service<Application>();
  // Pixels divided by pixels per point: 1920 x 1080 at scale 2 gives 960 x 540 points.
  return Vector2(float(app.ScreenWidth()), float(app.ScreenHeight())) / s.Scale();
}

float Gui::Scale() {
  return Service().Scale();
}

void Gui::SetScale(float scale) {
  Service().SetScale(scale);
}

// The getters of pass state skip Ready and can be read at any time; the setters do nothing when
// Ready refuses.
Color Gui::GetColor() {
  return Service().colors_.tint;
}

void Gui::SetColor(Color tint) {
  auto& s = Service();
  if (s.Ready("SetColor")) s.colors_.tint = tint;
}

Color Gui::ContentColor() {
  return Service().colors_.content;
}

void Gui::SetContentColor(Color color) {
  auto& s = Service();
  if (s.Ready("SetContentColor")) s.colors_.content = color;
}

Color Gui::BackgroundColor() {
  return Service().colors_.background;
}

void Gui::SetBackgroundColor(Color color) {
  auto& s = Service();
  if (s.Ready("SetBackgroundColor")) s.colors_.background = color;
}

bool Gui::Enabled() {
  return Service().enabled_;
}

void Gui::SetEnabled(bool enabled) {
  auto& s = Service();
  if (s.Ready("SetEnabled")) s.enabled_ = enabled;
}

bool Gui::Changed() {
  return Service().changed_;
}

void Gui::SetChanged(bool changed) {
  auto& s = Service();
  if (s.Ready("SetChanged")) s.changed_ = changed;
}

// Begin, body and close happen in one call, so callers have no end to forget. When the call is
// refused, the body does not run and the caller's rectangle comes back unchanged.
Rect Gui::Window(int id, Rect rect, const std::function<void(int id)>& body, std::string_view title,
                 WindowFlags flags) {
  auto& s = Service();
  if (!s.Ready("Window")) return rect;
  if (s.InWindow()) {
    s.LogOnce(LogType::Error, "Gui.Window inside another window; windows do not nest");
    return rect;
  }
  const Rect moved = s.backend_->BeginWindow(id, rect, title, flags);
  // Taken before the window's own scope is pushed, so closing down to this depth closes the window
  // as well.
  const size_t depth = s.scopes_.size();
  // Mixed from the bottom scope's seed, not from IdSeed(), so ids pushed around the window do not
  // enter its seed. The title stays out of it too and may change between passes.
  GuiCalls::Push(s, GuiService::ScopeKind::Window,
                 GuiService::MixId(s.scopes_.front().seed, uint64_t(uint32_t(id))));
  s.path_ += title.empty() ? std::to_string(id) : std::string(title);
  s.path_ += '/';

  // Closes what the body left open, even when it throws.
  struct Closer {
    GuiService& s;
    size_t depth;
    ~Closer() {
      if (!s.InPass() || s.scopes_.size() <= depth) return;
      // One scope above depth is the window itself. With depth 1, a body that forgets EndVertical
      // leaves 3 scopes: 3 > 2 logs the open group, then both are closed.
      if (s.scopes_.size() > depth + 1)
        s.LogOnce(LogType::Error, "Gui.Window body left a " +
                                      std::string(GuiService::ScopeName(s.scopes_.back().kind)) +
                                      " open");
      s.CloseScopes(depth);
    }
  } closer{s, depth};
  // Without a body the window is still begun and closed, just empty.
  if (body) Guarded(nullptr, "Gui.Window body", [&] { body(id); });
  return moved;
}

void Gui::Label(Rect rect, std::string_view text) {
  auto& s = Service();
  if (!s.Ready("Label")) return;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::Label, text);
  c.rect = rect;
  GuiCalls::Draw(s, c);
}

bool Gui::Button(Rect rect, std::string_view text) {
  auto& s = Service();
  if (!s.Ready("Button")) return false;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::Button, text);
  c.rect = rect;
  return GuiCalls::Draw(s, c);
}

void Gui::Box(Rect rect, std::string_view text, std::string_view style) {
  GuiCalls::Box(rect, text, style, {});
}

void Gui::DrawTexture(Rect rect, const Texture& texture) {
  auto& s = Service();
  if (!s.Ready("DrawTexture")) return;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::Texture, texture.Name());
  c.rect = rect;
  c.texture = &texture;
  GuiCalls::Draw(s, c);
}

void Gui::BeginVertical(GuiOptions options) {
  GuiCalls::BeginGroup(false, options, "BeginVertical");
}

void Gui::EndVertical() {
  GuiCalls::End(Service(), GuiService::ScopeKind::Vertical, "EndVertical");
}

void Gui::BeginHorizontal(GuiOptions options) {
  GuiCalls::BeginGroup(true, options, "BeginHorizontal");
}

void Gui::EndHorizontal() {
  GuiCalls::End(Service(), GuiService::ScopeKind::Horizontal, "EndHorizontal");
}

void Gui::Space(float points) {
  auto& s = Service();
  // Negative room becomes 0, so later controls are not pulled back over earlier ones.
  if (s.Ready("Space")) s.backend_->Space(std::max(points, 0.0f));
}

void Gui::FlexibleSpace() {
  auto& s = Service();
  if (s.Ready("FlexibleSpace")) s.backend_->FlexibleSpace();
}

void Gui::Label(std::string_view text, GuiOptions options) {
  auto& s = Service();
  if (!s.Ready("Label")) return;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::Label, text);
  c.options = options;
  GuiCalls::Draw(s, c);
}

bool Gui::Button(std::string_view text, GuiOptions options) {
  auto& s = Service();
  if (!s.Ready("Button")) return false;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::Button, text);
  c.options = options;
  return GuiCalls::Draw(s, c);
}

bool Gui::Toggle(bool value, std::string_view text, GuiOptions options) {
  auto& s = Service();
  if (!s.Ready("Toggle")) return value;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::Toggle, text);
  c.options = options;
  c.on = value;
  if (!GuiCalls::Draw(s, c) || c.on == value) return value;
  s.changed_ = true;
  return c.on;
}

int Gui::Toolbar(int selected, std::span<const std::string> labels, GuiOptions options) {
  // The control holds a span of views, so this array must live until the call returns; the
  // characters stay in the caller's strings.
  std::vector<std::string_view> views(labels.begin(), labels.end());
  return GuiCalls::Toolbar(selected, views, options);
}

int Gui::Toolbar(int selected, std::initializer_list<std::string_view> labels, GuiOptions options) {
  return GuiCalls::Toolbar(selected, std::span(labels.begin(), labels.size()), options);
}

float Gui::HorizontalSlider(float value, float min, float max, GuiOptions options) {
  auto& s = Service();
  if (!s.Ready("HorizontalSlider")) return value;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::Slider, {});
  c.options = options;
  c.value = value;
  c.min = min;
  c.max = max;
  // Without an action the caller's value comes back as it is, even outside the range; only a moved
  // slider is clamped.
  if (!GuiCalls::Draw(s, c)) return value;
  // std::clamp needs the lower bound first, so a reversed range is sorted: min 10, max 0 and a
  // back-end value of 12 give 10.
  const float moved = std::clamp(c.value, std::min(min, max), std::max(min, max));
  if (moved != value) s.changed_ = true;
  return moved;
}

void Gui::TextArea(std::string_view text, GuiOptions options) {
  auto& s = Service();
  if (!s.Ready("TextArea")) return;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::TextArea, text);
  c.options = options;
  GuiCalls::Draw(s, c);
}

void Gui::Box(std::string_view text, std::string_view style, GuiOptions options) {
  GuiCalls::Box(std::nullopt, text, style, options);
}

Vector2 Gui::BeginScrollView(Vector2 offset, GuiOptions options) {
  auto& s = Service();
  if (!s.Ready("BeginScrollView")) return offset;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::ScrollView, {});
  c.options = options;
  c.offset = offset;
  return GuiCalls::BeginScroll(c, s);
}

Vector2 Gui::BeginScrollView(Rect viewport, Vector2 offset, Rect content) {
  auto& s = Service();
  if (!s.Ready("BeginScrollView")) return offset;
  GuiControl c = GuiCalls::Make(s, GuiControlKind::ScrollView, {});
  c.rect = viewport;
  c.offset = offset;
  c.content = content;
  return GuiCalls::BeginScroll(c, s);
}

void Gui::EndScrollView() {
  GuiCalls::End(Service(), GuiService::ScopeKind::Scroll, "EndScrollView");
}

Rect Gui::LastRect() {
  auto& s = Service();
  if (!s.Ready("LastRect")) return {};
  return s.backend_->LastRect();
}

void Gui::PushId(int id) {
  auto& s = Service();
  if (!s.Ready("PushId")) return;
  // The shift binds before the |, so PushId(5) mixes in 0x100000005 where window 5 mixes in 5.
  // Casting through uint32_t keeps a negative id out of the upper bits. Starting from IdSeed()
  // makes nested ids build on each other.
  const uint64_t seed = GuiService::MixId(s.IdSeed(), uint64_t(uint32_t(id)) | 1ull << 32);
  GuiCalls::Push(s, GuiService::ScopeKind::Id, seed);
  // Inside "Console/", PushId(3) makes the path "Console/3/".
  s.path_ += std::to_string(id);
  s.path_ += '/';
}

void Gui::PushId(std::string_view id) {
  auto& s = Service();
  if (!s.Ready("PushId")) return;
  const uint64_t seed = GuiService::MixId(s.IdSeed(), GuiService::HashText(id));
  GuiCalls::Push(s, GuiService::ScopeKind::Id, seed);
  s.path_ += id;
  s.path_ += '/';
}

void Gui::PopId() {
  GuiCalls::End(Service(), GuiService::ScopeKind::Id, "PopId");
}

}  // namespace engine
