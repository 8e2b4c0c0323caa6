#pragma once
// The immediate-mode GUI of the current engine, for OnGUI code (the debug
// console). Calls draw during the frame's GUI pass and answer what the user did
// in it; outside the pass they log one error and answer neutral values.
//
// GUI space is in points, y going down from the screen's top-left corner;
// Scale() pixels make a point. Inside a window, rectangles are relative to the
// window ("window space"). Controls take either an absolute rectangle or a
// place in the current vertical or horizontal group (see GuiRecorder for the
// sizes the recording back end gives them).
//
// Each control's id comes from its window, its place in the call order and the
// ids pushed around it, so equal labels make separate controls; push an id in
// loops whose length changes. Label text is always plain text: "%" and "##"
// are drawn as they are.

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/gui/GuiBackend.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Texture;

class Gui {
 public:
  // True during the GUI pass, which is where drawing happens.
  static bool IsRepaint();
  // The screen's size in points.
  static Vector2 ScreenSize();

  // Pixels per point, kept from pass to pass.
  static float Scale();
  static void SetScale(float scale);

  // Reset at the start of every pass: colours white, enabled on, changed off.
  static Color GetColor();  // tints everything
  static void SetColor(Color tint);
  static Color ContentColor();  // text
  static void SetContentColor(Color color);
  static Color BackgroundColor();  // control backgrounds
  static void SetBackgroundColor(Color color);
  // Disabled controls are drawn greyed and ignore the user.
  static bool Enabled();
  static void SetEnabled(bool enabled);
  // Set when the user changes a control's value (toggle, toolbar, slider,
  // scroll view); callers may clear it to watch a stretch of controls.
  static bool Changed();
  static void SetChanged(bool changed);

  // A window, drawn by `body` (called with the id), without title bar. It
  // answers the rectangle after any dragging, which the caller keeps for the
  // next pass. The title names it in the recorder's paths. Windows don't nest.
  static Rect Window(int id, Rect rect, const std::function<void(int id)>& body,
                     std::string_view title = {}, WindowFlags flags = WindowFlags::None);

  // Controls at a rectangle (window space inside a window).
  static void Label(Rect rect, std::string_view text);
  static bool Button(Rect rect, std::string_view text);
  // Unknown style names fall back to "box" with one warning.
  static void Box(Rect rect, std::string_view text, std::string_view style = "box");
  static void DrawTexture(Rect rect, const Texture& texture);

  // Groups; every Begin needs its End in the same window.
  static void BeginVertical(GuiOptions options = {});
  static void EndVertical();
  static void BeginHorizontal(GuiOptions options = {});
  static void EndHorizontal();
  // Empty room along the group, in points.
  static void Space(float points);
  // Pushes what follows to the group's far end.
  static void FlexibleSpace();

  // Laid-out controls.
  static void Label(std::string_view text, GuiOptions options = {});
  static bool Button(std::string_view text, GuiOptions options = {});
  static bool Toggle(bool value, std::string_view text, GuiOptions options = {});
  // A row of tabs; answers the selected index.
  static int Toolbar(int selected, std::span<const std::string> labels, GuiOptions options = {});
  static int Toolbar(int selected, std::initializer_list<std::string_view> labels,
                     GuiOptions options = {});
  // Answers `value` untouched unless the user moves the slider.
  static float HorizontalSlider(float value, float min, float max, GuiOptions options = {});
  // Read-only, several lines.
  static void TextArea(std::string_view text, GuiOptions options = {});
  static void Box(std::string_view text, std::string_view style = "box", GuiOptions options = {});

  // Scroll views answer the offset, changed only by the user; the caller keeps
  // it for the next pass. Controls inside are laid out in a vertical group.
  static Vector2 BeginScrollView(Vector2 offset, GuiOptions options = {});
  // A viewport (window space) onto a content rectangle of its own.
  static Vector2 BeginScrollView(Rect viewport, Vector2 offset, Rect content);
  static void EndScrollView();

  // The rectangle of the last control or group, in window space.
  static Rect LastRect();

  // Ids for the controls until the matching PopId.
  static void PushId(int id);
  static void PushId(std::string_view id);
  static void PopId();
};

}  // namespace engine
