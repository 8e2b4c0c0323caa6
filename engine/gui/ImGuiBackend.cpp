/*
 * Draws the GUI with Dear ImGui, working in points and turning each pass that asks for something
 * into one ImGui frame. BeginPass only stores the screen and pointer; the first call that needs
 * ImGui opens the frame, and EndPass renders it. A stack of Frame entries mirrors the open
 * windows, groups and scroll views and tells Place where the next control goes. Window rectangles
 * and scroll offsets are remembered between passes, which is how a change by the caller is told
 * from one by the user. Most controls are an invisible ImGui item for layout and input, with the
 * looks painted over it.
 */
#include "engine/gui/ImGuiBackend.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

ImVec2 ToIm(Vector2 v) {
  return {v.x, v.y};
}

Vector2 FromIm(ImVec2 v) {
  return {v.x, v.y};
}

// Style colour times the pass colours, with ImGui's own alpha (disabled items).
ImU32 Tinted(ImGuiCol base, Color by) {
  const ImVec4 c = ImGui::GetStyleColorVec4(base);
  return ImGui::GetColorU32(ImVec4(c.x * by.r, c.y * by.g, c.z * by.b, c.w * by.a));
}

// Takes the colour without a style colour, but GetColorU32 still applies ImGui's alpha, so boxes
// fade when disabled too.
ImU32 Plain(Color c) {
  return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a));
}

// ImGui ids have 32 bits, so both halves are folded together and each still counts:
// 0x0000000100000002 becomes 3.
int FoldId(uint64_t id) {
  return int(uint32_t(id ^ (id >> 32)));
}

// Passes both ends because a string_view need not end in a null character.
ImVec2 TextSize(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size());
}

// Text drawn as it is: draw lists never read "%" or "##".
void DrawText(ImVec2 min, ImVec2 max, std::string_view text, ImU32 colour, bool centred) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  ImVec2 at = min;
  if (centred) {
    const ImVec2 size = TextSize(text);
    // Text larger than its box starts at the box's edge and loses only its end: in a box from 0 to
    // 50, text 80 wide would centre at -15 and is put at 0.
    at = ImVec2(std::max(min.x, (min.x + max.x - size.x) * 0.5f),
                std::max(min.y, (min.y + max.y - size.y) * 0.5f));
  }
  // The clip is intersected with the current one, so text in a scroll view is still cut at the
  // view's edge.
  list->PushClipRect(min, max, true);
  list->AddText(at, colour, text.data(), text.data() + text.size());
  list->PopClipRect();
}

}  // namespace

// All that outlives a call. The bottom entry of frames stands for the screen and stays for the
// whole pass, so frames.back() is valid while begins and ends match.
struct ImGuiBackend::State {
  struct Frame {
    bool horizontal = false;
    int items = 0;
    std::optional<ImVec2> restore;  // the cursor to go back to after an absolute viewport
    Vector2 shift;                  // added to absolute rectangles inside
    bool disabled = false;          // a disabled scroll view, ended after its child window
  };

  ImGuiContext* context = nullptr;
  std::vector<Frame> frames;
  std::map<int, Rect> windows;          // the rectangles answered last time
  std::map<uint64_t, Vector2> scrolls;  // the offsets answered last time
  Vector2 origin;                       // the current window's top-left
  Rect lastRect;
  bool inWindow = false;
  bool screenOpen = false;
  int64_t passes = 0;
  int vertices = 0;
  std::string text;  // the text area's buffer
  std::function<void()> frameStart;
  std::function<Pointer()> pointer;
  float scale = 1;          // the last pass's
  std::vector<Rect> drawn;  // the windows of the last pass, in points
  bool takesKeys = false;
  // The pass's screen and pointer, for its frame; whether ImGui's frame of
  // this pass has begun, and whether the last pass had one.
  GuiPass pass;
  Pointer mouse;
  bool frameOpen = false;
  bool lastFramed = false;

  State() {
    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    // CreateContext leaves an already current context in place, so the new one is made current
    // before its settings are touched.
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);  // builds the default font
  }
  ~State() { ImGui::DestroyContext(context); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // ImGui's frame begins at the pass's first call, so a pass that asks for
  // nothing (a closed console) costs no frame.
  void OpenFrame() {
    if (frameOpen) return;
    frameOpen = true;
    // Runs before the fields below are filled, so the pass's size, time and pointer win over
    // whatever the callback set there.
    if (frameStart) frameStart();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui is given points and the scale separately: 1920 pixels at scale 2 become 960 points
    // with a framebuffer scale of 2.
    const float s = pass.scale;
    io.DisplaySize =
        ImVec2(std::max(pass.screenPixels.x / s, 1.0f), std::max(pass.screenPixels.y / s, 1.0f));
    io.DisplayFramebufferScale = ImVec2(s, s);
    // ImGui requires a positive time step, and a frame may report zero.
    io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1e-4f);
    // The pointer counts up from the bottom and ImGui counts down from the top: y 1000 on a screen
    // 1080 high at scale 2 becomes 40.
    io.MousePos = ImVec2(mouse.position.x / s, (pass.screenPixels.y - mouse.position.y) / s);
    io.MouseDown[0] = mouse.down;
    ImGui::NewFrame();
  }

  // Controls outside windows go in a screen-sized window without looks,
  // kept behind the others.
  void EnsureScreen() {
    OpenFrame();
    // The screen window is begun at most once a pass and stays open until EndPass, so later loose
    // controls continue its layout.
    if (inWindow || screenOpen) return;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("###screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav);
    screenOpen = true;
  }

  // Puts the cursor where the control goes: at its rectangle, or next in the group.
  void Place(const std::optional<Rect>& rect) {
    // An absolute control is not counted as an item, so it does not affect whether the next one in
    // the group goes on the same line.
    if (rect) {
      const Rect r = rect->Normalised();
      ImGui::SetCursorPos(ToIm(r.Position() + frames.back().shift));
      return;
    }
    Frame& f = frames.back();
    // ImGui moves to a new line after each item, and SameLine takes that back. The first item must
    // not call it, or it would join whatever came before the group.
    if (f.horizontal && f.items > 0) ImGui::SameLine();
    ++f.items;
  }

  // An absolute rectangle wins, then the fixed options, then stretching, then the natural size.
  // Nothing stretches in a horizontal group, where the first control would take the whole row.
  // Sizes are at least 1 because InvisibleButton rejects zero, and a height of -30 counts as 30.
  ImVec2 Size(const GuiControl& c, ImVec2 natural, bool stretch) const {
    if (c.rect)
      return {std::max(std::fabs(c.rect->width), 1.0f), std::max(std::fabs(c.rect->height), 1.0f)};
    float width = natural.x;
    if (c.options.width)
      width = *c.options.width;
    else if (stretch && !frames.back().horizontal)
      width = ImGui::GetContentRegionAvail().x;
    const float height = c.options.height ? std::fabs(*c.options.height) : natural.y;
    return {std::max(width, 1.0f), std::max(height, 1.0f)};
  }

  // Turns the last item's screen coordinates into window space; it must be read before another
  // item is submitted.
  Rect ItemRect() const {
    return {FromIm(ImGui::GetItemRectMin()) - origin, FromIm(ImGui::GetItemRectSize())};
  }
};

// The special members are defined here because destroying or moving the state needs the complete
// State type.
ImGuiBackend::ImGuiBackend() : state_(std::make_unique<State>()) {}
ImGuiBackend::~ImGuiBackend() = default;
ImGuiBackend::ImGuiBackend(ImGuiBackend&& other) noexcept = default;
ImGuiBackend& ImGuiBackend::operator=(ImGuiBackend&& other) noexcept = default;

int64_t ImGuiBackend::Passes() const {
  return state_->passes;
}

int ImGuiBackend::VertexCount() const {
  return state_->vertices;
}

ImGuiContext* ImGuiBackend::Context() const {
  return state_->context;
}

void ImGuiBackend::SetFrameStart(std::function<void()> call) {
  state_->frameStart = std::move(call);
}

void ImGuiBackend::SetPointer(std::function<Pointer()> pointer) {
  state_->pointer = std::move(pointer);
}

// The rectangles count from the top-left and nothing is flipped here, so the pixel must too,
// unlike the pointer's position. The screen-sized window is not in the list, so controls outside
// windows cover nothing.
bool ImGuiBackend::Covers(Vector2 pixel) const {
  const State& s = *state_;
  const Vector2 at = pixel / s.scale;
  return std::any_of(s.drawn.begin(), s.drawn.end(), [&](const Rect& r) { return r.Contains(at); });
}

bool ImGuiBackend::TakesKeys() const {
  return state_->takesKeys;
}

Rect ImGuiBackend::LastRect() const {
  return state_->lastRect;
}

// Starts no ImGui frame, but makes this back end's context current, as ImGui calls act on
// whichever context is current.
void ImGuiBackend::BeginPass(const GuiPass& pass) {
  State& s = *state_;
  ImGui::SetCurrentContext(s.context);
  s.pass = pass;
  // The pointer is read every pass, so a press is not left over for a later one.
  s.mouse = {Input::MousePosition(), Input::GetMouseButton(0)};  // from the bottom-left
  if (s.pointer) s.mouse = s.pointer();
  s.frameOpen = false;
  s.scale = pass.scale;
  s.drawn.clear();
  s.frames.assign(1, {});
  s.origin = {};
  s.lastRect = {};
  s.inWindow = false;
  s.screenOpen = false;
}

// A pass with calls renders a frame, the first one without calls renders an empty frame, and
// further ones without calls take the early return until something is asked again.
void ImGuiBackend::EndPass() {
  State& s = *state_;
  if (!s.frameOpen && !s.lastFramed) {
    // Nothing asked, now or last time: ImGui's state stays as the last
    // (empty) frame left it. What the window handed in meanwhile would
    // otherwise reach the next frame: typed text and wheel turns go, as a
    // frame's end drops them.
    ImGuiIO& io = ImGui::GetIO();
    io.InputQueueCharacters.resize(0);
    io.MouseWheel = io.MouseWheelH = 0;
    s.takesKeys = false;
    s.vertices = 0;
    ++s.passes;
    return;
  }
  // The first pass without calls still runs an empty frame, so ImGui sees its
  // windows go and lets go of what they held.
  s.lastFramed = s.frameOpen;
  // Must come after lastFramed is saved: it sets frameOpen, and an empty pass would otherwise
  // count as a framed one and the early return would never be reached.
  s.OpenFrame();
  if (s.screenOpen) ImGui::End();
  s.screenOpen = false;
  // Keys are claimed only when the pass drew a window; an active control on the bare screen is not
  // enough.
  s.takesKeys = !s.drawn.empty() && ImGui::IsAnyItemActive();
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  s.vertices = data ? data->TotalVtxCount : 0;
  ++s.passes;
}

Rect ImGuiBackend::BeginWindow(int id, Rect rect, std::string_view /*title*/, WindowFlags flags) {
  State& s = *state_;
  s.OpenFrame();
  // The caller owns the rectangle; ImGui's is kept while the caller hands back
  // what it was given, so dragging shows.
  auto known = s.windows.find(id);
  // If the user drags a window from x 10 to x 15, 15 is answered. A caller that hands 15 back
  // leaves the window alone; one that insists on 10 puts it back.
  if (known == s.windows.end() || known->second != rect) {
    ImGui::SetNextWindowPos(ToIm(rect.Position()));
    ImGui::SetNextWindowSize(ToIm(rect.Size()));
  }
  ImGuiWindowFlags imFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
  if (HasFlag(flags, WindowFlags::NoDrag)) imFlags |= ImGuiWindowFlags_NoMove;
  // ImGui takes the identity from "###" onwards, so a window keeps its state for as long as its id
  // stays the same.
  const std::string name = "###window " + std::to_string(id);
  // The result is ignored because ImGui wants End for each Begin, even when the window is not
  // visible.
  ImGui::Begin(name.c_str(), nullptr, imFlags);
  const Rect now(FromIm(ImGui::GetWindowPos()), FromIm(ImGui::GetWindowSize()));
  s.windows[id] = now;
  s.drawn.push_back(now);
  s.origin = now.Position();
  s.inWindow = true;
  s.frames.push_back({});
  return now;
}

// Origin and flag go back to the screen's values, not to an outer window's, so windows must not be
// nested.
void ImGuiBackend::EndWindow() {
  State& s = *state_;
  ImGui::End();
  s.frames.pop_back();
  s.origin = {};
  s.inWindow = false;
}

void ImGuiBackend::BeginGroup(bool horizontal, const GuiOptions& /*options*/) {
  State& s = *state_;
  s.EnsureScreen();
  // Placed before the new entry is pushed, so the whole group counts as one item of its parent.
  s.Place(std::nullopt);
  ImGui::BeginGroup();
  State::Frame frame;
  frame.horizontal = horizontal;
  // Inherited so that absolute rectangles in a group inside a scroll view get the view's shift as
  // well.
  frame.shift = s.frames.back().shift;
  s.frames.push_back(frame);
}

// ImGui treats the finished group as one item, so the last rectangle is that of the whole group.
void ImGuiBackend::EndGroup() {
  State& s = *state_;
  s.frames.pop_back();
  ImGui::EndGroup();
  s.lastRect = s.ItemRect();
}

void ImGuiBackend::Space(float points) {
  State& s = *state_;
  s.EnsureScreen();
  const bool horizontal = s.frames.back().horizontal;
  s.Place(std::nullopt);
  // The gap has length only along the group's direction, so it does not make the group larger
  // across it.
  ImGui::Dummy(horizontal ? ImVec2(points, 0) : ImVec2(0, points));
}

void ImGuiBackend::FlexibleSpace() {}

bool ImGuiBackend::BeginScroll(GuiControl& c) {
  State& s = *state_;
  s.EnsureScreen();
  State::Frame frame;
  ImVec2 size(0, 0);  // fills what is left
  if (c.rect) {
    // Saved before Place moves the cursor; EndScroll puts it back so that an absolute view leaves
    // the flow of its group untouched.
    frame.restore = ImGui::GetCursorPos();
    s.Place(c.rect);
    size = s.Size(c, {}, false);
  } else {
    s.Place(std::nullopt);
    if (c.options.width) size.x = *c.options.width;
    if (c.options.height) size.y = *c.options.height;
  }
  if (c.content) {
    ImGui::SetNextWindowContentSize(ImVec2(c.content->XMax(), c.content->YMax()));
    frame.shift = c.content->Position();
  }
  frame.disabled = !c.enabled;
  if (frame.disabled) ImGui::BeginDisabled();
  // The child is named by the control's id, so ImGui finds the same scroll state again as long as
  // that id is stable.
  ImGui::BeginChild(ImGuiID(FoldId(c.id)), size, true, ImGuiWindowFlags_HorizontalScrollbar);

  // As with windows: the caller's offset wins when it is not the one answered last.
  bool scrolled = false;
  auto known = s.scrolls.find(c.id);
  // Example: the caller hands in (0, 0) and the user scrolls down 30. The next pass sees (0, 0)
  // again, answers (0, 30) and reports a scroll. Any offset other than the last answer is taken as
  // a request, which is applied and not reported.
  if (known == s.scrolls.end() || known->second != c.offset) {
    ImGui::SetScrollX(c.offset.x);
    ImGui::SetScrollY(c.offset.y);
    s.scrolls[c.id] = c.offset;
  } else {
    const Vector2 now(ImGui::GetScrollX(), ImGui::GetScrollY());
    scrolled = now != c.offset;
    c.offset = now;
    s.scrolls[c.id] = now;
  }
  // The view's outer rectangle. The origin stays that of the enclosing window, so controls inside
  // the view report their rectangles in that window's space too.
  s.lastRect = Rect(FromIm(ImGui::GetWindowPos()) - s.origin, FromIm(ImGui::GetWindowSize()));
  s.frames.push_back(frame);
  return scrolled;
}

// Undoes BeginScroll in reverse. The cursor is restored after EndChild because it belongs to the
// parent window, not to the child.
void ImGuiBackend::EndScroll() {
  State& s = *state_;
  const State::Frame frame = s.frames.back();
  s.frames.pop_back();
  ImGui::EndChild();
  if (frame.disabled) ImGui::EndDisabled();
  if (frame.restore) ImGui::SetCursorPos(*frame.restore);
}

// Places the control, submits its ImGui item, paints over it and answers whether the user acted on
// it. Changes to the value, toggle state or selected tab are written back into the control.
bool ImGuiBackend::Draw(GuiControl& c) {
  State& s = *state_;
  s.EnsureScreen();
  // Makes fixed names such as "button" or "##slider" distinct for each control.
  ImGui::PushID(FoldId(c.id));
  if (!c.enabled) ImGui::BeginDisabled();
  const ImVec2 cursor = ImGui::GetCursorPos();
  s.Place(c.rect);

  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 pad = style.FramePadding;
  // The tint multiplies text and background alike, on top of their own colours.
  const Color text = c.colors.content * c.colors.tint;
  const Color back = c.colors.background * c.colors.tint;
  const ImVec2 textSize = TextSize(c.text);
  const ImVec2 framed(textSize.x + pad.x * 2, textSize.y + pad.y * 2);
  bool acted = false;
  // Set only by a toolbar, whose last ImGui item is a single tab and not the whole row.
  std::optional<Rect> itemRect;

  switch (c.kind) {
    case GuiControlKind::Label: {
      ImGui::Dummy(s.Size(c, textSize, false));
      DrawText(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), c.text,
               Tinted(ImGuiCol_Text, text), false);
      break;
    }
    case GuiControlKind::Button: {
      acted = ImGui::InvisibleButton("button", s.Size(c, framed, true));
      // These queries concern the item submitted last, so nothing may be submitted between the
      // button and them.
      const ImGuiCol col = ImGui::IsItemActive()    ? ImGuiCol_ButtonActive
                           : ImGui::IsItemHovered() ? ImGuiCol_ButtonHovered
                                                    : ImGuiCol_Button;
      const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      ImGui::GetWindowDrawList()->AddRectFilled(min, max, Tinted(col, back), style.FrameRounding);
      DrawText(min, max, c.text, Tinted(ImGuiCol_Text, text), true);
      break;
    }
    case GuiControlKind::Toggle: {
      const float box = ImGui::GetFrameHeight();
      const ImVec2 natural(box + style.ItemInnerSpacing.x + textSize.x, std::max(box, textSize.y));
      // Flipped before the box is painted, so the check mark shows the new state in the same pass.
      if (ImGui::InvisibleButton("toggle", s.Size(c, natural, false))) {
        c.on = !c.on;
        acted = true;
      }
      const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      ImDrawList* list = ImGui::GetWindowDrawList();
      const ImVec2 boxMax(min.x + box, min.y + box);
      list->AddRectFilled(min, boxMax, Tinted(ImGuiCol_FrameBg, back), style.FrameRounding);
      if (c.on)
        list->AddRectFilled(ImVec2(min.x + 4, min.y + 4), ImVec2(boxMax.x - 4, boxMax.y - 4),
                            Tinted(ImGuiCol_CheckMark, text));
      DrawText(ImVec2(boxMax.x + style.ItemInnerSpacing.x, min.y + pad.y), max, c.text,
               Tinted(ImGuiCol_Text, text), false);
      break;
    }
    case GuiControlKind::Slider: {
      // ImGui edits a copy, so the control's value is written only when the user moves the slider.
      float value = c.value;
      ImGui::SetNextItemWidth(s.Size(c, ImVec2(100, 0), true).x);
      // The ends are sorted, so a range given as 10 to 0 runs from 0 to 10.
      if (ImGui::SliderFloat("##slider", &value, std::min(c.min, c.max), std::max(c.min, c.max),
                             "%.3f")) {
        c.value = value;
        acted = true;
      }
      break;
    }
    case GuiControlKind::Toolbar: {
      float natural = 0;
      for (std::string_view label : c.labels) natural += TextSize(label).x + pad.x * 2;
      const ImVec2 row = s.Size(c, ImVec2(natural, ImGui::GetFrameHeight()), true);
      // Tabs keep their own widths only when the row is exactly as wide as they need. Labels
      // needing 40, 60 and 50 fill a row of 150 that way; stretched to 300, each tab gets 100.
      const bool even = row.x != natural;
      ImVec2 first, last;
      for (size_t i = 0; i < c.labels.size(); ++i) {
        const std::string_view label = c.labels[i];
        const float width = even ? row.x / float(c.labels.size()) : TextSize(label).x + pad.x * 2;
        if (i > 0) ImGui::SameLine(0, 0);
        ImGui::PushID(int(i));
        // Pressing the tab that is already selected counts as acting too.
        if (ImGui::InvisibleButton("tab", ImVec2(std::max(width, 1.0f), row.y))) {
          c.selected = int(i);
          acted = true;
        }
        ImGui::PopID();
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        if (i == 0) first = min;
        last = max;
        const ImGuiCol col = int(i) == c.selected     ? ImGuiCol_ButtonActive
                             : ImGui::IsItemHovered() ? ImGuiCol_ButtonHovered
                                                      : ImGuiCol_Button;
        ImGui::GetWindowDrawList()->AddRectFilled(min, max, Tinted(col, back));
        DrawText(min, max, label, Tinted(ImGuiCol_Text, text), true);
      }
      if (!c.labels.empty())
        itemRect = Rect::MinMaxRect(first.x - s.origin.x, first.y - s.origin.y, last.x - s.origin.x,
                                    last.y - s.origin.y);
      break;
    }
    case GuiControlKind::TextArea: {
      // InputTextMultiline needs a writable buffer ending in a null character, which the control's
      // text may not be. The size passed to it counts that terminator.
      s.text.assign(c.text);
      // A final line break adds an empty line: "a" and "b", each followed by a break, make 3
      // lines.
      const float lines = float(std::count(c.text.begin(), c.text.end(), '\n') + 1);
      const ImVec2 natural(textSize.x + pad.x * 2, lines * ImGui::GetTextLineHeight() + pad.y * 2);
      ImGui::InputTextMultiline("##text", s.text.data(), s.text.size() + 1,
                                s.Size(c, natural, true), ImGuiInputTextFlags_ReadOnly);
      break;
    }
    case GuiControlKind::Box: {
      // A style height of 0 means the usual frame height, so "Bar1" gets that and "Line" gets 2
      // points. A rectangle or a height option still wins, in Size.
      const float height =
          c.style && c.style->height != 0 ? c.style->height : ImGui::GetFrameHeight();
      ImGui::Dummy(s.Size(c, ImVec2(framed.x, height), true));
      const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      const Color fill = c.style ? c.style->background * back : back;
      const Color ink = c.style ? c.style->text * text : text;
      ImGui::GetWindowDrawList()->AddRectFilled(min, max, Plain(fill));
      DrawText(min, max, c.text, Plain(ink), true);
      break;
    }
    case GuiControlKind::Texture: {
      ImGui::Dummy(s.Size(c, ImVec2(64, 64), false));
      ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                          Plain(back));
      break;
    }
    default:
      // Submits a tiny item even for other kinds, so the rectangle read below is not that of an
      // earlier control.
      ImGui::Dummy(s.Size(c, ImVec2(1, 1), false));
      break;
  }

  // An absolute control answers the rectangle it was given, with any negative size kept and no
  // scroll view shift added.
  if (c.rect)
    s.lastRect = *c.rect;
  else
    s.lastRect = itemRect ? *itemRect : s.ItemRect();
  // Takes the cursor back to where the group's flow had it, so absolute controls take up no room
  // there.
  if (c.rect) ImGui::SetCursorPos(cursor);
  if (!c.enabled) ImGui::EndDisabled();
  ImGui::PopID();
  return acted;
}

}  // namespace engine
