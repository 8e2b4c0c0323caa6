#pragma once
// The Dear ImGui back end, for the window front. It owns its own ImGui
// context (no settings file) and builds ImGui's draw data in its passes; a
// renderer, when there is one, draws it. Without one it still runs headless.
// ImGui's frame begins at a pass's first call: a pass that asks for nothing
// (a closed console) runs no frame, except one empty frame after a pass that
// drew, so ImGui lets go of its windows; text typed and wheel turns handed in
// meanwhile are dropped, as a frame's end drops them.
//
// Per pass: the display is the screen in points (pixels over the scale), the
// mouse is engine input's position turned to top-left and button 0, or the
// pointer a window hands in when it keeps the console's clicks from the game. ImGui
// lays out groups itself, so sizes differ from the recorder's: groups take
// their content's size and FlexibleSpace adds nothing. Textures draw as their
// outline, since headless textures have no pixels.

#include <functional>
#include <memory>

#include "engine/gui/GuiBackend.h"

struct ImGuiContext;

namespace engine {

class ImGuiBackend : public GuiBackend {
 public:
  ImGuiBackend();
  ~ImGuiBackend() override;
  ImGuiBackend(ImGuiBackend&& other) noexcept;
  ImGuiBackend& operator=(ImGuiBackend&& other) noexcept;

  int64_t Passes() const;
  // Vertices in the last pass's draw data: something was drawn.
  int VertexCount() const;
  // The back end's own ImGui context, for a window's platform and renderer
  // back ends; and a call made right before each of ImGui's frames starts
  // (a window's platform back end begins its frame there), before the pass
  // sets the display and mouse, which keep the engine's values.
  ImGuiContext* Context() const;
  void SetFrameStart(std::function<void()> call);

  // The pointer as the device reports it, in pixels from the bottom-left, and
  // whether its first button is held (or was pressed since the last pass).
  struct Pointer {
    Vector2 position;
    bool down = false;
  };
  // Read at the start of every pass in place of engine input's mouse; an
  // empty call goes back to engine input.
  void SetPointer(std::function<Pointer()> pointer);
  // Whether a point, in pixels from the top-left, lies on a window drawn in
  // the last pass.
  bool Covers(Vector2 pixelFromTopLeft) const;
  // Whether a control of the last pass holds the focus (a text area clicked
  // into, a button or window held): keys are its, not the game's.
  bool TakesKeys() const;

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
  Rect LastRect() const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
