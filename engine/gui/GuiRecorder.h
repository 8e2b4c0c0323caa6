#pragma once
// The recording GUI back end, for tests and headless runs. It lays controls
// out by fixed rules, records what every pass drew, and plays the user's part:
// presses, toggles, slider moves, scrolls and window drags queued between
// passes act in the next pass.
//
// Layout rules (points):
// - Labels, buttons, toggles, sliders and tabs are kLineHeight high; text of n
//   lines is n * kTextLineHeight + 6 high when that is more.
// - Text is kCharWidth per character (UTF-8 code point) of its longest line,
//   plus kTextPadding. A toggle adds a kLineHeight square before its text; a
//   slider is kSliderWidth wide; a toolbar is its tabs side by side.
// - A window's controls go in a vertical group inset by kWindowPadding on each
//   side; controls outside windows go in one the size of the screen.
// - A vertical group stacks its items down, a horizontal group places them
//   left to right, kSpacing apart. Space(n) replaces the spacing with n.
// - In a group of known width (a window's, the screen's, a vertical group
//   inside one of those or a fixed-width one) everything but labels and
//   toggles stretches to that width. Groups in a horizontal group take the
//   size of what they hold.
// - FlexibleSpace() takes an equal share of the room the group had left in
//   its previous pass; nothing in a group of unknown length or in the first pass.
// - A box of negative height (bars) rises from the bottom of its slot, or from
//   the bottom of a horizontal group of fixed height.
// - A scroll view is as wide as a stretched control and as high as the room
//   left in its group (kScrollHeight when that is unknown). Controls inside
//   it, and absolute rectangles too, move by the view's origin less its offset.
//
// Paths: "window/label", where window is the title, or the id when untitled,
// with pushed ids in between ("7/row 2/All"); outside windows the label alone.
// Controls without text use their kind's name ("Slider", "ScrollView"); tabs
// are recorded one by one under their labels; a window under its own name.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gui/GuiBackend.h"

namespace engine {

// One control as a pass drew it.
struct GuiRecord {
  GuiControlKind kind = GuiControlKind::Label;
  std::string path;
  std::string text;
  std::optional<int> window;  // the enclosing window's id
  uint64_t id = 0;
  Rect rect;        // window space (a window's own rectangle for a window)
  Rect screenRect;  // pixels from the screen's top-left corner
  bool enabled = true;
  bool on = false;    // a toggle's value, or a selected tab
  float value = 0;    // a slider's value
  Vector2 offset;     // a scroll view's offset
  std::string style;  // a box's style or a texture's name
  GuiColors colors;
};

class GuiRecorder : public GuiBackend {
 public:
  static constexpr float kLineHeight = 20;
  static constexpr float kTextLineHeight = 14;
  static constexpr float kSpacing = 4;
  static constexpr float kCharWidth = 7;
  static constexpr float kTextPadding = 8;
  static constexpr float kWindowPadding = 8;
  static constexpr float kSliderWidth = 100;
  static constexpr float kScrollHeight = 100;

  static float TextWidth(std::string_view text);
  static float TextHeight(std::string_view text);

  // The user's part in the next pass. `nth` picks among controls that share a
  // path, in call order from 0. Disabled controls ignore it; anything left
  // unused at the end of that pass is logged as a warning.
  // Presses a button or a tab, or flips a toggle.
  void Press(std::string_view path, int nth = 0);
  void Toggle(std::string_view path, int nth = 0) { Press(path, nth); }
  void SetSlider(std::string_view path, float value, int nth = 0);
  void Scroll(std::string_view path, Vector2 offset, int nth = 0);
  void DragWindow(int id, Vector2 delta);

  // What the last finished pass drew, in call order.
  const std::vector<GuiRecord>& Controls() const { return controls_; }
  const GuiRecord* Find(std::string_view path, int nth = 0) const;
  int64_t Passes() const { return passes_; }

  void BeginPass(const GuiPass& pass) override;
  void EndPass() override;
  Rect BeginWindow(int id, Rect rect, std::string_view title, WindowFlags flags) override;
  void EndWindow() override;
  void BeginGroup(bool horizontal, const GuiOptions& options) override;
  void EndGroup() override;
  void Space(float points) override;
  void FlexibleSpace() override;
  bool BeginScroll(GuiControl& control) override;
  void EndScroll() override;
  bool Draw(GuiControl& control) override;
  Rect LastRect() const override { return lastRect_; }

 private:
  enum class ActionKind { Press, Slide, Scroll, Drag };
  struct Action {
    ActionKind kind;
    std::string path;
    int nth = 0;
    float value = 0;
    Vector2 offset;
    int window = 0;
    bool used = false;
  };

  static std::string_view Verb(ActionKind kind);

  using GroupKey = std::pair<int64_t, int>;  // window (or screen) and ordinal
  struct Group {
    bool horizontal = false;
    Vector2 origin;
    std::optional<float> width;
    std::optional<float> height;
    Vector2 at;           // where the group sits in its parent
    float cursor = 0;     // along the group's direction
    float across = 0;     // the largest size across it
    bool spaced = false;  // spacing owed before the next item
    GroupKey key;
    float flexible = 0;  // room given to flexible spaces this pass
    int flexCount = 0;
  };
  struct Room {
    float fixed = 0;
    int flexCount = 0;
  };

  Group MakeGroup(bool horizontal, Vector2 origin, std::optional<float> width,
                  std::optional<float> height);
  void CloseGroup(const Group& group);
  Vector2 NextPosition(Group& group) const;
  void Advance(Group& group, Vector2 at, Vector2 size);
  // A laid-out control's rectangle: its natural size, stretched when asked.
  Rect Place(Vector2 natural, bool stretch, const GuiOptions& options);
  Rect Resolve(const GuiControl& control, Vector2 natural, bool stretch);
  void DrawToolbar(GuiControl& control, bool& acted);
  GuiRecord& Record(const GuiControl& control, std::string_view label, Rect rect);
  // The action for the control just recorded under this path, if any.
  Action* Take(const std::string& path, int nth);

  float scale_ = 1;
  Vector2 screen_;  // points
  std::optional<int> window_;
  std::string windowName_;
  Vector2 windowOrigin_;
  int groupOrdinal_ = 0;
  std::vector<Group> groups_;
  std::vector<Vector2> scrollOrigins_;
  Rect lastRect_;
  std::map<std::string, int, std::less<>> seen_;
  std::map<GroupKey, Room> rooms_;
  std::vector<GuiRecord> drawing_;
  std::vector<GuiRecord> controls_;
  std::vector<Action> queued_;
  std::vector<Action> active_;
  int64_t passes_ = 0;
};

}  // namespace engine
