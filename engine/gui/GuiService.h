#pragma once
// Per-engine GUI state: the back end (a GuiRecorder unless another is set), the
// box styles, the scale, and the state of the current pass.
//
// The pass opens at the GuiBegin frame hook, right before the first OnGUI of
// the frame, and closes at the Draw hook, right after the last. Every pass
// starts with the tint, content and background colours white, the enabled
// flag on and Changed() off. A service first made during the OnGUI calls opens
// its first pass on its first call, since that frame's GuiBegin has gone by.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gui/GuiBackend.h"

namespace engine {

class GuiRecorder;

class GuiService : public EngineService {
 public:
  explicit GuiService(Engine& engine);
  ~GuiService() override;

  // Replaces the back end; refused while a pass is open.
  void SetBackend(std::unique_ptr<GuiBackend> backend);
  // Takes a back end by value and answers the installed one.
  template <class T>
  T& Use(T backend) {
    auto owned = std::make_unique<T>(std::move(backend));
    T& installed = *owned;
    SetBackend(std::move(owned));
    return installed;
  }
  GuiBackend& Backend() { return *backend_; }
  // The recording back end when it is the one in use.
  GuiRecorder* Recorder();

  // Box styles by name. "box", "Line" (2 points high) and "Bar1" (bars that
  // may have a negative height to rise from a baseline) exist from the start.
  void SetStyle(std::string name, GuiStyle style);
  // Unknown names answer "box", with one warning per name.
  const GuiStyle& Style(std::string_view name);

  float Scale() const { return scale_; }
  // Pixels per point; refused unless positive and finite.
  void SetScale(float scale);

  bool InPass() const { return inPass_; }
  // The number of passes run so far.
  int64_t PassCount() const { return passCount_; }

 private:
  friend class Gui;
  friend class GuiCalls;

  // A begun window, group, scroll view or pushed id, in the order they opened.
  enum class ScopeKind { Screen, Window, Vertical, Horizontal, Scroll, Id };
  struct Scope {
    ScopeKind kind;
    uint64_t seed;         // ids of controls in it derive from it
    uint32_t counter = 0;  // controls made in it so far
    size_t pathLength;     // the path's length before this scope
  };

  void BeginPass();
  void EndPass();
  // Opens the first pass of a service made during the OnGUI calls; false
  // (with one error) when called outside any pass.
  bool Ready(std::string_view call);
  bool OpenLazily();
  void LogOnce(LogType type, std::string text);
  // Closes the scopes down to `depth`, telling the back end.
  void CloseScopes(size_t depth);
  uint64_t NextId();
  // The seed of the innermost window or pushed id.
  uint64_t IdSeed() const;
  bool InWindow() const;
  static bool NamesIds(ScopeKind kind);
  static uint64_t MixId(uint64_t seed, uint64_t value);
  static uint64_t HashText(std::string_view text);
  static std::string_view ScopeName(ScopeKind kind);

  Engine& engine_;
  std::unique_ptr<GuiBackend> backend_;
  std::map<std::string, GuiStyle, std::less<>> styles_;
  std::set<std::string, std::less<>> logged_;
  float scale_ = 1;
  int64_t createdFrame_;
  bool inPass_ = false;
  int64_t passCount_ = 0;

  // This pass.
  GuiColors colors_;
  bool enabled_ = true;
  bool changed_ = false;
  std::vector<Scope> scopes_;
  std::string path_;  // the scope part of control paths: "window/id/"
};

}  // namespace engine
