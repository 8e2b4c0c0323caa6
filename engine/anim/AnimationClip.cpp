/*
 * Holds a clip's keyed curves and timed events, and writes the curves' values onto an object tree.
 * Events are sorted again after each change, because Animation walks them in list order and relies
 * on that being time order. Sample goes through the bindings once: positions and scales are
 * written at once, while rotations and active flags are collected and applied afterwards, in that
 * order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"

namespace engine {

ENGINE_REGISTER(AnimationClip);

void AnimationEvent::Fields(FieldVisitor& v) {
  v.Field("m_Time", time);
  v.Field("m_Handler", handler);
  v.Field("m_Float", floatArgument);
  v.Field("m_Int", intArgument);
  v.Field("m_String", stringArgument);
}

void CurveBinding::Fields(FieldVisitor& v) {
  v.Field("m_Path", path);
  v.Field("m_Property", property);
  v.Field("m_Curve", curve);
}

void AnimationClip::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_Length", length_);
  v.Field("m_FrameRate", frameRate_);
  v.Field("m_WrapMode", wrapMode_);
  v.Field("m_Events", events_);
  v.Field("m_Curves", curves_);
  SortEvents();  // content may list them in any order
}

void AnimationClip::AddEvent(AnimationEvent event) {
  events_.push_back(std::move(event));
  SortEvents();
}

void AnimationClip::SortEvents() {
  // Stable, so events at equal times fire in the order they were listed or added on a forward
  // pass.
  std::stable_sort(
      events_.begin(), events_.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// Path and property together identify a curve, so setting the same pair again replaces the curve
// instead of adding a second writer.
void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
  for (CurveBinding& b : curves_)
    if (b.path == path && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  curves_.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::Sample(SceneObject& root, float time) const {
  // Euler channels of one object are gathered and written once, so that a clip
  // keying only some of them keeps the others.
  struct EulerWrite {
    Transform* target;
    Vector3 angles;
    bool set[3];
  };
  std::vector<EulerWrite> rotations;
  // Held as Refs because the callbacks of one switch may destroy an object still waiting for its
  // own; such entries are skipped.
  std::vector<std::pair<Ref<SceneObject>, bool>> activations;

  for (const CurveBinding& b : curves_) {
    // The path is looked up at each sample, so children added, renamed or removed between frames
    // are taken into account.
    Transform* target = b.path.empty() ? &root.GetTransform() : root.GetTransform().Find(b.path);
    if (!target) continue;
    const float value = b.curve.Evaluate(time);
    switch (b.property) {
      case AnimatedProperty::LocalPositionX:
      case AnimatedProperty::LocalPositionY:
      case AnimatedProperty::LocalPositionZ: {
        Vector3 p = target->LocalPosition();
        // The subtraction turns the property into an axis index, LocalPositionZ giving 2, so the
        // X, Y and Z enumerators must stay consecutive and in this order. Scale and Euler channels
        // below depend on the same layout.
        p[int(b.property) - int(AnimatedProperty::LocalPositionX)] = value;
        target->SetLocalPosition(p);
        break;
      }
      case AnimatedProperty::LocalScaleX:
      case AnimatedProperty::LocalScaleY:
      case AnimatedProperty::LocalScaleZ: {
        Vector3 s = target->LocalScale();
        s[int(b.property) - int(AnimatedProperty::LocalScaleX)] = value;
        target->SetLocalScale(s);
        break;
      }
      case AnimatedProperty::LocalEulerX:
      case AnimatedProperty::LocalEulerY:
      case AnimatedProperty::LocalEulerZ: {
        // Matched by object, not by path, so the channels of one object share a single entry.
        auto it = std::find_if(rotations.begin(), rotations.end(),
                               [&](const EulerWrite& w) { return w.target == target; });
        if (it == rotations.end()) {
          rotations.push_back({target, Vector3::Zero(), {false, false, false}});
          it = rotations.end() - 1;
        }
        const int axis = int(b.property) - int(AnimatedProperty::LocalEulerX);
        it->angles[axis] = value;
        it->set[axis] = true;
        break;
      }
      case AnimatedProperty::Active:
        // Exactly 0.5 counts as inactive.
        activations.emplace_back(Ref<SceneObject>(target->Owner()), value > 0.5f);
        break;
    }
  }
  for (EulerWrite& w : rotations) {
    // Axes without a curve are filled from the present rotation: an object at (10, 20, 30) with
    // only Y keyed to 90 is set to (10, 90, 30).
    const Vector3 current = w.target->LocalEulerAngles();
    for (int i = 0; i < 3; ++i)
      if (!w.set[i]) w.angles[i] = current[i];
    w.target->SetLocalEulerAngles(w.angles);
  }
  // Last, since switching objects runs their callbacks.
  for (auto& [object, active] : activations)
    if (object) object->SetActive(active);
}

}  // namespace engine
