#pragma once
// One field list per class serves loading, instancing and inspection:
//
//   void Fields(engine::FieldVisitor& v) override {
//     Base::Fields(v);
//     v.Field("m_Speed", m_Speed);
//     v.Field("m_Target", m_Target);   // Ref<SceneObject>, Ref<Camera>, Ref<AudioClip>...
//     v.Field("m_Rows", m_Rows);       // std::vector of values or records
//   }
//
// Fields are visited in their documented order. A record is any type with a
// `void Fields(FieldVisitor&)` member; enumerations need ENGINE_ENUM_NAMES.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Asset;

// Type-erased access to one Ref<T> field.
struct RefField {
  const std::type_info* type;  // T
  bool isAsset;                // T is loaded by resource path
  void* ref;
  Object* (*get)(const void* ref);
  bool (*set)(void* ref, Object* value);  // false when value is not a T
  bool (*accepts)(const Object* value);   // value is a T

  Object* Get() const { return get(ref); }
  bool Set(Object* value) const { return set(ref, value); }
};

template <class T>
RefField MakeRefField(Ref<T>& ref) {
  return {&typeid(T),
          std::is_base_of_v<Asset, T>,
          &ref,
          [](const void* r) -> Object* { return static_cast<const Ref<T>*>(r)->Get(); },
          [](void* r, Object* value) {
            T* typed = dynamic_cast<T*>(value);
            if (value && !typed) return false;
            *static_cast<Ref<T>*>(r) = Ref<T>(typed);
            return true;
          },
          [](const Object* value) { return dynamic_cast<const T*>(value) != nullptr; }};
}

class FieldVisitor;

template <class T>
concept Record = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Value(std::string_view name, bool& v) = 0;
  virtual void Value(std::string_view name, int64_t& v) = 0;
  // A whole number for a field that holds only [min, max]; a reader refuses what lies outside.
  virtual void WholeValue(std::string_view name, int64_t& v, int64_t min, int64_t max) {
    (void)min, (void)max;
    Value(name, v);
  }
  virtual void Value(std::string_view name, double& v) = 0;
  virtual void Value(std::string_view name, float& v) = 0;
  virtual void Value(std::string_view name, std::string& v) = 0;
  virtual void Value(std::string_view name, Vector2& v) = 0;
  virtual void Value(std::string_view name, Vector3& v) = 0;
  virtual void Value(std::string_view name, Vector4& v) = 0;
  virtual void Value(std::string_view name, Quaternion& v) = 0;
  virtual void Value(std::string_view name, Color& v) = 0;
  virtual void Value(std::string_view name, Rect& v) = 0;
  virtual void Value(std::string_view name, AnimationCurve& v) = 0;
  virtual void EnumValue(std::string_view name, int64_t& v, const EnumInfo& info) = 0;
  virtual void Reference(std::string_view name, const RefField& ref) = 0;
  virtual void BeginRecord(std::string_view name) = 0;
  virtual void EndRecord() = 0;
  // Answers the element count to use; the caller resizes to it.
  virtual size_t BeginArray(std::string_view name, size_t size) = 0;
  virtual void EndArray() = 0;

  template <class T>
  void Field(std::string_view name, T& value);
};

template <class T>
void FieldVisitor::Field(std::string_view name, T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int64_t> ||
                std::is_same_v<T, double> || std::is_same_v<T, float> ||
                std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
                std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> ||
                std::is_same_v<T, Rect> || std::is_same_v<T, AnimationCurve>) {
    Value(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    // Never narrowed: a value the field cannot hold leaves it as it was.
    int64_t raw = static_cast<int64_t>(value);
    EnumValue(name, raw, EnumInfoOf<T>());
    if (std::in_range<std::underlying_type_t<T>>(raw)) value = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    int64_t raw = static_cast<int64_t>(value);
    if constexpr (std::is_same_v<T, int64_t>)
      Value(name, raw);
    else
      WholeValue(name, raw, WholeMin<T>(), WholeMax<T>());
    if (std::in_range<T>(raw)) value = static_cast<T>(raw);
  } else if constexpr (std::is_same_v<T, Color32>) {
    Color c = value;
    Value(name, c);
    value = c;
  } else if constexpr (requires { MakeRefField(value); }) {
    Reference(name, MakeRefField(value));
  } else if constexpr (requires {
                         value.resize(size_t());
                         value[0];
                       }) {
    const size_t n = BeginArray(name, value.size());
    value.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if constexpr (std::is_same_v<T, std::vector<bool>>) {
        bool b = value[i];
        Field({}, b);
        value[i] = b;
      } else {
        Field({}, value[i]);
      }
    }
    EndArray();
  } else if constexpr (Record<T>) {
    BeginRecord(name);
    value.Fields(*this);
    EndRecord();
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be a field");
  }
}

}  // namespace engine
