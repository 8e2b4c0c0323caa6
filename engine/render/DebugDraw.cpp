/*
 * Keeps the debug shapes of whichever engine is current at the call, and drops them by age. Each
 * drawing call stamps its shape with the present frame and an end time through Life, and a
 * frame-start hook sweeps out the shapes that have outlived both.
 */
#include "engine/render/DebugDraw.h"

namespace engine {
namespace {

DebugDrawService& Items() {
  return Engine::Current().Service<DebugDrawService>();
}

}  // namespace

DebugDrawService::DebugDrawService(Engine& engine) : engine_(engine) {
  // The hook captures this, so the service has to live as long as the engine may run it.
  engine.AddFrameHook(FrameHook::FrameStart, [this] { DropExpired(); });
}

DebugItemLife DebugDrawService::Life(float duration) const {
  const TimeState& t = engine_.GetTime();
  // A negative duration counts as 0.
  return {t.frameCount, t.unscaledTime + double(duration > 0 ? duration : 0)};
}

void DebugDrawService::DropExpired() {
  const TimeState& t = engine_.GetTime();
  // Both tests must hold: the frame test keeps a shape of duration 0 through the frame it was
  // added in, although its end time has already come. One added at 2.0 s for 0.5 s goes at the
  // first later frame start from about 2.5 s on.
  auto expired = [&](const auto& item) {
    // A little slack so that a duration of n frames lasts n frames.
    return item.life.frame < t.frameCount && t.unscaledTime >= item.life.until - 1e-6;
  };
  std::erase_if(lines, expired);
  std::erase_if(boxes, expired);
  std::erase_if(spheres, expired);
}

void DebugDraw::Line(Vector3 from, Vector3 to, Color color, float duration) {
  DebugDrawService& s = Items();
  s.lines.push_back({from, to, color, s.Life(duration)});
}

void DebugDraw::Ray(Vector3 origin, Vector3 direction, Color color, float duration) {
  Line(origin, origin + direction, color, duration);
}

void DebugDraw::WireBox(Vector3 center, Vector3 size, Color color, float duration) {
  DebugDrawService& s = Items();
  s.boxes.push_back({center, size, color, false, s.Life(duration)});
}

void DebugDraw::SolidBox(Vector3 center, Vector3 size, Color color, float duration) {
  DebugDrawService& s = Items();
  s.boxes.push_back({center, size, color, true, s.Life(duration)});
}

void DebugDraw::WireSphere(Vector3 center, float radius, Color color, float duration) {
  DebugDrawService& s = Items();
  s.spheres.push_back({center, radius, color, false, s.Life(duration)});
}

void DebugDraw::SolidSphere(Vector3 center, float radius, Color color, float duration) {
  DebugDrawService& s = Items();
  s.spheres.push_back({center, radius, color, true, s.Life(duration)});
}

const std::vector<DebugLine>& DebugDraw::Lines() {
  // This is the live list, so adding a line or the next sweep can invalidate references to its
  // elements.
  return Items().lines;
}

const std::vector<DebugBox>& DebugDraw::Boxes() {
  return Items().boxes;
}

const std::vector<DebugSphere>& DebugDraw::Spheres() {
  return Items().spheres;
}

}  // namespace engine
