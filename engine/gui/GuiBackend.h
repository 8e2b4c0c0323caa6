#pragma once
// What draws the immediate-mode GUI. The Gui facade checks every call (inside a
// pass, balanced begins and ends, ids, enabled flag, colours) and hands a back
// end only well-formed sequences:
//
//   BeginPass ( BeginWindow ... EndWindow | BeginGroup ... EndGroup
//             | BeginScroll ... EndScroll | Space | Draw )* EndPass
//
// Groups and scroll views nest inside windows or at screen level; windows do
// not nest. All rectangles are in points with y going down; inside a window
// they are relative to the window's top-left corner ("window space").

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Texture;

// Fixed sizes for a laid-out control; unset sides come from the layout.
struct GuiOptions {
  std::optional<float> width;
  std::optional<float> height;

  static GuiOptions Width(float w) { return {w, std::nullopt}; }
  static GuiOptions Height(float h) { return {std::nullopt, h}; }
  static GuiOptions Size(float w, float h) { return {w, h}; }
};

enum class WindowFlags : uint32_t {
  None = 0,
  NoDrag = 1 << 0,  // the window stays where the caller puts it
};
constexpr WindowFlags operator|(WindowFlags a, WindowFlags b) {
  return WindowFlags(uint32_t(a) | uint32_t(b));
}
constexpr bool HasFlag(WindowFlags flags, WindowFlags flag) {
  return (uint32_t(flags) & uint32_t(flag)) != 0;
}

// A named look for boxes. A height of 0 means the layout's line height.
struct GuiStyle {
  float height = 0;
  Color background{0.25f, 0.25f, 0.25f, 0.9f};
  Color text = Color::White();
};

// The pass colours a control is drawn with.
struct GuiColors {
  Color tint = Color::White();
  Color content = Color::White();
  Color background = Color::White();
};

enum class GuiControlKind {
  Window,
  Label,
  Button,
  Toggle,
  Tab,  // one entry of a toolbar
  Toolbar,
  Slider,
  Box,
  Texture,
  TextArea,
  ScrollView,
};

std::string_view GuiControlKindName(GuiControlKind kind);

// One control call. The back end reads the inputs and, when the user acts on
// the control, writes the new state (on, selected, value, offset) back.
struct GuiControl {
  GuiControlKind kind = GuiControlKind::Label;
  uint64_t id = 0;           // from the window, the call order and pushed ids
  std::string_view scope;    // "window/" plus pushed ids, each with a slash
  std::string_view text;     // always drawn as plain text
  std::optional<Rect> rect;  // window space; unset: laid out with `options`
  GuiOptions options;
  bool enabled = true;
  GuiColors colors;
  const GuiStyle* style = nullptr;           // boxes
  std::string_view styleName;                // boxes
  const Texture* texture = nullptr;          // textures
  std::span<const std::string_view> labels;  // toolbars

  bool on = false;   // toggles
  int selected = 0;  // toolbars
  float value = 0;   // sliders
  float min = 0;
  float max = 1;
  Vector2 offset;               // scroll views
  std::optional<Rect> content;  // scroll views with an explicit content rectangle
};

struct GuiPass {
  Vector2 screenPixels;  // the screen's size
  float scale = 1;       // pixels per point
};

class GuiBackend {
 public:
  virtual ~GuiBackend() = default;

  virtual void BeginPass(const GuiPass& pass) = 0;
  virtual void EndPass() = 0;

  // Answers the window's rectangle after this pass's dragging.
  virtual Rect BeginWindow(int id, Rect rect, std::string_view title, WindowFlags flags) = 0;
  virtual void EndWindow() = 0;

  virtual void BeginGroup(bool horizontal, const GuiOptions& options) = 0;
  virtual void EndGroup() = 0;
  // Empty room in the current group: a fixed amount, or a share of what is left.
  virtual void Space(float points) = 0;
  virtual void FlexibleSpace() = 0;

  // Answers true when the user scrolled; control.offset then holds the new offset.
  virtual bool BeginScroll(GuiControl& control) = 0;
  virtual void EndScroll() = 0;

  // Answers true when the user acted on the control: a button or tab pressed,
  // a toggle flipped, a slider moved.
  virtual bool Draw(GuiControl& control) = 0;

  // The rectangle of the last control or group, in window space.
  virtual Rect LastRect() const = 0;
};

}  // namespace engine
