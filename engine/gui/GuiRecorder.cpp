/*
 * Stands in for a real screen and user: it lays controls out with fixed text sizes, records them
 * and plays back queued actions. BeginPass makes the queued actions active, each control drawn
 * then takes the action that names its path and occurrence, and EndPass warns about leftovers and
 * publishes the records for Find. Groups form a stack whose top places the next control. The room
 * each group used is kept from one pass to the next, because flexible spaces are sized from the
 * previous pass.
 */
#include "engine/gui/GuiRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Window ids are ints widened to 64 bits, so none of them reaches this value and the screen's
// groups keep a key of their own.
constexpr int64_t kScreenKey = std::numeric_limits<int64_t>::min();

// The origin is in points and is added before scaling: x 10 in a window at x 100 with scale 2
// lands on pixel 220.
Rect Scaled(Rect r, Vector2 origin, float scale) {
  return {(r.x + origin.x) * scale, (r.y + origin.y) * scale, r.width * scale, r.height * scale};
}

}  // namespace

std::string_view GuiRecorder::Verb(ActionKind kind) {
  switch (kind) {
    case ActionKind::Press:
      return "press";
    case ActionKind::Slide:
      return "slide";
    case ActionKind::Scroll:
      return "scroll";
    case ActionKind::Drag:
      return "drag";
  }
  return "use";
}

// Measures the longest line in code points, so an accented letter stored in two bytes counts once.
// The last line has no newline to end it, which is why it is compared again after the loop:
// "ab\nabcd" counts 4.
float GuiRecorder::TextWidth(std::string_view text) {
  size_t longest = 0, line = 0;
  for (unsigned char ch : text) {
    if (ch == '\n') {
      longest = std::max(longest, line);
      line = 0;
    } else if ((ch & 0xC0) != 0x80) {
      ++line;  // not a UTF-8 continuation byte
    }
  }
  return float(std::max(longest, line)) * kCharWidth + kTextPadding;
}

// A newline at the end adds an empty line: "a\n" is measured as two.
float GuiRecorder::TextHeight(std::string_view text) {
  const auto lines = float(std::count(text.begin(), text.end(), '\n') + 1);
  return std::max(kLineHeight, lines * kTextLineHeight + 6);
}

// Queued actions wait for the next BeginPass, even when queued during a pass. nth counts from 0
// among the controls that share the path.
void GuiRecorder::Press(std::string_view path, int nth) {
  queued_.push_back({ActionKind::Press, std::string(path), nth, 0, {}, 0, false});
}

void GuiRecorder::SetSlider(std::string_view path, float value, int nth) {
  queued_.push_back({ActionKind::Slide, std::string(path), nth, value, {}, 0, false});
}

void GuiRecorder::Scroll(std::string_view path, Vector2 offset, int nth) {
  queued_.push_back({ActionKind::Scroll, std::string(path), nth, 0, offset, 0, false});
}

// Drags are matched by window id, not by path, and carry the distance in the offset field.
void GuiRecorder::DragWindow(int id, Vector2 delta) {
  queued_.push_back({ActionKind::Drag, {}, 0, 0, delta, id, false});
}

const GuiRecord* GuiRecorder::Find(std::string_view path, int nth) const {
  // nth drops only on a matching path, as && stops before it otherwise: with nth 1 the first match
  // lowers it to 0 and the second is returned. The pointer lasts until EndPass replaces the
  // records.
  for (const GuiRecord& r : controls_)
    if (r.path == path && nth-- == 0) return &r;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Passes and windows

void GuiRecorder::BeginPass(const GuiPass& pass) {
  // rooms_ is deliberately not reset with the rest, since FlexibleSpace reads what the last pass
  // stored there.
  scale_ = pass.scale;
  screen_ = pass.screenPixels / pass.scale;
  window_.reset();
  windowOrigin_ = {};
  groupOrdinal_ = 0;
  groups_.clear();
  scrollOrigins_.clear();
  lastRect_ = {};
  seen_.clear();
  drawing_.clear();
  active_ = std::move(queued_);
  // A moved-from vector has no promised contents, so it is emptied explicitly.
  queued_.clear();
  // The bottom group covers the screen and gives layout calls outside windows a group to use. It
  // comes after the resets of window_ and groupOrdinal_, which form its key.
  groups_.push_back(MakeGroup(false, {}, screen_.x, screen_.y));
}

void GuiRecorder::EndPass() {
  // The screen group has no end call of its own, so its room is stored here.
  if (!groups_.empty()) CloseGroup(groups_.front());
  groups_.clear();
  for (const Action& a : active_) {
    if (a.used) continue;
    if (a.kind == ActionKind::Drag)
      Log::Warning("GUI recorder: no window " + std::to_string(a.window) + " to drag");
    else
      Log::Warning("GUI recorder: nothing at '" + a.path + "' (#" + std::to_string(a.nth) +
                   ") to " + std::string(Verb(a.kind)));
  }
  active_.clear();
  controls_ = std::move(drawing_);
  drawing_.clear();
  ++passes_;
}

Rect GuiRecorder::BeginWindow(int id, Rect rect, std::string_view title, WindowFlags flags) {
  // Several drags of one window add up. A NoDrag window uses its drags up without moving, so
  // EndPass does not report them. This runs before windowOrigin_ is set, so the controls follow
  // the window in the same pass.
  for (Action& a : active_) {
    if (a.kind != ActionKind::Drag || a.used || a.window != id) continue;
    a.used = true;
    if (!HasFlag(flags, WindowFlags::NoDrag)) rect = Rect(rect.Position() + a.offset, rect.Size());
  }
  window_ = id;
  windowName_ = title.empty() ? std::to_string(id) : std::string(title);
  windowOrigin_ = rect.Position();
  groupOrdinal_ = 0;

  GuiRecord& r = drawing_.emplace_back();
  r.kind = GuiControlKind::Window;
  r.path = windowName_;
  r.text = std::string(title);
  r.window = id;
  r.rect = rect;
  // The window's rectangle is already in screen space, so no origin is added.
  r.screenRect = Scaled(rect, {}, scale_);
  ++seen_[r.path];

  const float pad = kWindowPadding;
  // The group starts at the padding, not at the window's position, because layout inside is in
  // window space. A window smaller than its padding gets a size of 0, not a negative one.
  groups_.push_back(MakeGroup(false, {pad, pad}, std::max(rect.width - 2 * pad, 0.0f),
                              std::max(rect.height - 2 * pad, 0.0f)));
  return rect;
}

void GuiRecorder::EndWindow() {
  CloseGroup(groups_.back());
  groups_.pop_back();
  window_.reset();
  windowOrigin_ = {};
}

// ---------------------------------------------------------------------------
// Layout

GuiRecorder::Group GuiRecorder::MakeGroup(bool horizontal, Vector2 origin,
                                          std::optional<float> width, std::optional<float> height) {
  Group g;
  g.horizontal = horizontal;
  g.origin = origin;
  g.at = origin;
  g.width = width;
  g.height = height;
  // The key is the window plus the order in which groups are made, so a repeated call sequence
  // finds its own measurements in the next pass.
  g.key = {window_ ? int64_t(*window_) : kScreenKey, groupOrdinal_++};
  return g;
}

// Stores the length without the flexible shares: a cursor at 300 with 120 of flexible room leaves
// 180 fixed. Leaving the shares in would make them shrink in the next pass.
void GuiRecorder::CloseGroup(const Group& g) {
  rooms_[g.key] = {g.cursor - g.flexible, g.flexCount};
}

// Only looks ahead; the cursor moves in Advance. The gap comes after an item, but not at the start
// of a group or after a space.
Vector2 GuiRecorder::NextPosition(Group& g) const {
  const float gap = g.spaced ? kSpacing : 0;
  return g.horizontal ? Vector2(g.origin.x + g.cursor + gap, g.origin.y)
                      : Vector2(g.origin.x, g.origin.y + g.cursor + gap);
}

// The cursor is set from the item's position instead of being increased by its size, so a gap
// included in that position is counted.
void GuiRecorder::Advance(Group& g, Vector2 at, Vector2 size) {
  if (g.horizontal) {
    g.cursor = at.x - g.origin.x + size.x;
    g.across = std::max(g.across, size.y);
  } else {
    g.cursor = at.y - g.origin.y + size.y;
    g.across = std::max(g.across, size.x);
  }
  g.spaced = true;
}

// A fixed width wins, then the group's width for stretching controls in a vertical group, then the
// natural width. A negative height takes its absolute size as room but is returned negative.
Rect GuiRecorder::Place(Vector2 natural, bool stretch, const GuiOptions& options) {
  Group& g = groups_.back();
  const Vector2 at = NextPosition(g);
  float width = natural.x;
  if (options.width)
    width = *options.width;
  else if (stretch && !g.horizontal && g.width)
    width = *g.width;
  const float height = options.height ? *options.height : natural.y;
  const float tall = std::fabs(height);
  Advance(g, at, {width, tall});
  if (height >= 0) return {at.x, at.y, width, height};
  // Bars rise from the bottom of their slot.
  const float base = g.horizontal && g.height ? g.origin.y + *g.height : at.y + tall;
  return {at.x, base, width, height};
}

// Explicit rectangles leave the group's cursor alone. The innermost scroll origin is enough,
// because a nested view's origin already includes the outer one.
Rect GuiRecorder::Resolve(const GuiControl& c, Vector2 natural, bool stretch) {
  if (!c.rect) return Place(natural, stretch, c.options);
  Rect r = *c.rect;
  if (!scrollOrigins_.empty()) r = Rect(r.Position() + scrollOrigins_.back(), r.Size());
  return r;
}

// The parent does not advance until EndGroup, when the size is known.
void GuiRecorder::BeginGroup(bool horizontal, const GuiOptions& options) {
  Group& parent = groups_.back();
  const Vector2 at = NextPosition(parent);
  // A group takes its parent's size across the parent's direction.
  std::optional<float> width = options.width, height = options.height;
  if (!width && !parent.horizontal) width = parent.width;
  if (!height && parent.horizontal) height = parent.height;
  groups_.push_back(MakeGroup(horizontal, at, width, height));
}

void GuiRecorder::EndGroup() {
  // Copied, because the pop destroys the group while its measurements are still needed.
  const Group g = groups_.back();
  groups_.pop_back();
  CloseGroup(g);
  const Vector2 content = g.horizontal ? Vector2(g.cursor, g.across) : Vector2(g.across, g.cursor);
  // A given size wins over the content: a vertical group 200 wide whose items reach 90 down
  // measures 200 x 90.
  const Vector2 size(g.width.value_or(content.x), g.height.value_or(content.y));
  Advance(groups_.back(), g.at, size);
  lastRect_ = Rect(g.at, size);
}

void GuiRecorder::Space(float points) {
  Group& g = groups_.back();
  g.cursor += points;
  // A space replaces the usual gap, so Space(8) between two controls leaves exactly 8 points.
  g.spaced = false;
}

// Shares out what the same group left over in the last pass: length 400, fixed 300 and two
// flexible spaces give 50 each. In a group's first pass, or when its length is unknown, the share
// is 0.
void GuiRecorder::FlexibleSpace() {
  Group& g = groups_.back();
  const std::optional<float> length = g.horizontal ? g.width : g.height;
  float share = 0;
  if (auto room = rooms_.find(g.key); length && room != rooms_.end() && room->second.flexCount)
    share = std::max(0.0f, (*length - room->second.fixed) / float(room->second.flexCount));
  g.cursor += share;
  g.spaced = false;
  g.flexible += share;
  ++g.flexCount;
}

bool GuiRecorder::BeginScroll(GuiControl& c) {
  Rect viewport;
  if (c.rect) {
    viewport = Resolve(c, {}, false);
  } else {
    const Group& g = groups_.back();
    float room = kScrollHeight;
    if (!g.horizontal && g.height) {
      // The gap is subtracted because Place will add it again; without that the view would reach
      // past the group's end.
      const float left = *g.height - g.cursor - (g.spaced ? kSpacing : 0);
      if (left > 0) room = left;
    }
    viewport = Place({kSliderWidth, room}, true, c.options);
  }

  bool scrolled = false;
  GuiRecord& r = Record(c, "ScrollView", viewport);
  // Record has just counted this view, so the count less one is its own index from 0.
  if (Action* a = Take(r.path, seen_[r.path] - 1)) {
    if (a->kind == ActionKind::Scroll && c.enabled) {
      // With 500 of content in a viewport of 200, an offset of 450 stops at 300. Without a content
      // rectangle only the lower bound of 0 applies.
      Vector2 offset = Vector2::Max(a->offset, Vector2::Zero());
      if (c.content)
        offset = Vector2::Min(offset, Vector2::Max(c.content->Size() - viewport.Size(), {}));
      scrolled = offset != c.offset;
      c.offset = offset;
    }
  }
  r.offset = c.offset;
  lastRect_ = viewport;

  const Vector2 origin =
      viewport.Position() + (c.content ? c.content->Position() : Vector2()) - c.offset;
  scrollOrigins_.push_back(origin);
  // A laid-out view has no height for its content, so flexible spaces directly inside get no
  // share.
  Group g = MakeGroup(false, origin, c.content ? c.content->width : viewport.width,
                      c.content ? std::optional<float>(c.content->height) : std::nullopt);
  groups_.push_back(g);
  return scrolled;
}

// The parent is not advanced here: a laid-out viewport took its room in BeginScroll and an
// explicit one takes none.
void GuiRecorder::EndScroll() {
  CloseGroup(groups_.back());
  groups_.pop_back();
  scrollOrigins_.pop_back();
}

// ---------------------------------------------------------------------------
// Controls

GuiRecord& GuiRecorder::Record(const GuiControl& c, std::string_view label, Rect rect) {
  GuiRecord& r = drawing_.emplace_back();
  r.kind = c.kind == GuiControlKind::Toolbar ? GuiControlKind::Tab : c.kind;
  r.path = std::string(c.scope);
  r.path += label;
  r.text = std::string(label);
  r.window = window_;
  r.id = c.id;
  r.rect = rect;
  r.screenRect = Scaled(rect, windowOrigin_, scale_);
  r.enabled = c.enabled;
  r.on = c.on;
  r.value = c.value;
  r.colors = c.colors;
  ++seen_[r.path];
  return r;
}

// Marks the action as used, so it runs once and EndPass does not report it. Two presses queued for
// one button need two passes: the second stays unused in the first pass and is reported.
GuiRecorder::Action* GuiRecorder::Take(const std::string& path, int nth) {
  for (Action& a : active_) {
    if (a.used || a.kind == ActionKind::Drag || a.path != path || a.nth != nth) continue;
    a.used = true;
    return &a;
  }
  return nullptr;
}

bool GuiRecorder::Draw(GuiControl& c) {
  bool acted = false;
  Rect rect;
  switch (c.kind) {
    case GuiControlKind::Label:
      rect = Resolve(c, {TextWidth(c.text), TextHeight(c.text)}, false);
      break;
    case GuiControlKind::Button:
      rect = Resolve(c, {TextWidth(c.text), TextHeight(c.text)}, true);
      break;
    case GuiControlKind::Toggle:
      rect = Resolve(c, {kLineHeight + TextWidth(c.text), kLineHeight}, false);
      break;
    case GuiControlKind::Slider:
      rect = Resolve(c, {kSliderWidth, kLineHeight}, true);
      break;
    case GuiControlKind::TextArea:
      rect = Resolve(c, {TextWidth(c.text), TextHeight(c.text)}, true);
      break;
    case GuiControlKind::Box: {
      const float height = c.style && c.style->height != 0 ? c.style->height : kLineHeight;
      rect = Resolve(c, {TextWidth(c.text), height}, true);
      break;
    }
    case GuiControlKind::Toolbar:
      DrawToolbar(c, acted);
      return acted;
    default:
      rect = Resolve(c, {}, false);
      break;
  }
  lastRect_ = rect;

  // Controls without text, such as sliders, are found under the name of their kind.
  const std::string_view label = !c.text.empty() ? c.text : GuiControlKindName(c.kind);
  GuiRecord& r = Record(c, label, rect);
  if (c.kind == GuiControlKind::Box) r.style = std::string(c.styleName);
  Action* a = Take(r.path, seen_[r.path] - 1);
  // A disabled control has used its action up by now, so the press is lost without a warning, as a
  // real click would be.
  if (!a || !c.enabled) return false;

  const bool pressable = c.kind == GuiControlKind::Button || c.kind == GuiControlKind::Toggle;
  if (a->kind == ActionKind::Press && pressable) {
    if (c.kind == GuiControlKind::Toggle) c.on = !c.on;
    // The record was made before the flip, so it is brought up to date for Find.
    r.on = c.on;
    return true;
  }
  if (a->kind == ActionKind::Slide && c.kind == GuiControlKind::Slider) {
    c.value = std::clamp(a->value, std::min(c.min, c.max), std::max(c.min, c.max));
    r.value = c.value;
    return true;
  }
  Log::Warning("GUI recorder: '" + r.path + "' is a " + std::string(GuiControlKindName(c.kind)) +
               "; it cannot " + std::string(Verb(a->kind)));
  return false;
}

void GuiRecorder::DrawToolbar(GuiControl& c, bool& acted) {
  float natural = 0;
  for (std::string_view label : c.labels) natural += TextWidth(label);
  const Rect row = Resolve(c, {natural, kLineHeight}, true);
  // Place returns the natural width untouched unless the row was stretched or fixed, so an exact
  // comparison works. A row of 300 with 3 labels gives tabs at 0, 100 and 200.
  const bool even = row.width != natural;  // stretched or fixed: equal tabs
  float x = row.x;
  const int chosen = c.selected;
  const size_t first = drawing_.size();
  for (size_t i = 0; i < c.labels.size(); ++i) {
    const float share = row.width / float(c.labels.size());
    const float width = even ? share : TextWidth(c.labels[i]);
    if (even) x = row.x + float(i) * share;
    GuiControl tab = c;
    tab.on = int(i) == chosen;
    GuiRecord& r = Record(tab, c.labels[i], {x, row.y, width, row.height});
    x += width;
    Action* a = Take(r.path, seen_[r.path] - 1);
    if (!a || !c.enabled) continue;
    if (a->kind != ActionKind::Press) {
      Log::Warning("GUI recorder: '" + r.path + "' is a Tab; it cannot " +
                   std::string(Verb(a->kind)));
      continue;
    }
    // When several tabs are pressed in one pass, the last one wins.
    c.selected = int(i);
    acted = true;
  }
  // Tabs recorded before the press still show the old selection, so all are set again. first skips
  // the records made before this toolbar.
  for (size_t i = 0; i < c.labels.size(); ++i) drawing_[first + i].on = int(i) == c.selected;
  lastRect_ = row;
}

}  // namespace engine
