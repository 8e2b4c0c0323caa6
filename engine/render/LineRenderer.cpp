/*
 * Keeps the line's points in a vector whose size is the position count, and checks every
 * single-point access against it. Set the count before setting points one by one, as SetPosition
 * does not grow the list.
 */
#include "engine/render/LineRenderer.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(LineRenderer);

void LineRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("m_Positions", positions_);
  v.Field("m_StartWidth", startWidth_);
  v.Field("m_EndWidth", endWidth_);
  v.Field("m_Color", color_);
}

// A negative count empties the line; shrinking drops points from the end and keeps the rest.
void LineRenderer::SetPositionCount(int count) {
  positions_.resize(size_t(count < 0 ? 0 : count));
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) {
    Log::Error("Line position " + std::to_string(index) + " is out of range",
               Ref<Object>(const_cast<LineRenderer*>(this)));
    return Vector3::Zero();
  }
  return positions_[size_t(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= PositionCount()) {
    Log::Error("Line position " + std::to_string(index) + " is out of range", Ref<Object>(this));
    return;
  }
  positions_[size_t(index)] = position;
}

}  // namespace engine
