#pragma once
// The game's static helpers: debug drawing, small vector and colour
// operations, hexadecimal colours, image and text files, one-number XOR
// scrambling and MD5 checksums (neither guards a secret), text casing, the
// device's locale and a few engine settings.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

template <class V>
concept DVVector = std::same_as<V, engine::Vector2> || std::same_as<V, engine::Vector3> ||
    std::same_as<V, engine::Vector4>;

class DVUtils {
 public:
  // Debug drawing.

  // A 1 x 1 white texture, made on first use (and again once destroyed).
  static engine::Ref<engine::Texture> pixel();
  static void DrawLine(engine::Vector3 start, engine::Vector3 lineVector, engine::Color colour);
  static void DrawCross(engine::Vector3 center, float size, engine::Color col,
                        engine::Quaternion rotation = engine::Quaternion::Identity());
  static void DrawFullCross(engine::Vector3 center, float size, engine::Color col);
  // Up in green, forward in blue, right in red.
  static void DrawAxis(engine::Ref<engine::Transform> transform, float size);
  static void DrawAxis(engine::Vector3 position, engine::Vector3 up, engine::Vector3 right,
                       engine::Vector3 forward, float size);
  static void DrawPath(const std::vector<engine::Vector3>& path, engine::Color col, bool closePath);
  static void DrawPath(const std::vector<engine::Ref<engine::Transform>>& path, engine::Color col,
                       bool closePath);
  // A hop from p1 to p2 of the given height: the way out in cyan, back in red.
  static void DrawEllipse(engine::Vector3 p1, engine::Vector3 p2, float height, engine::Vector3 up);
  // In the XZ plane of the rotation; nothing below 2 points.
  static void DrawCircle(engine::Vector3 center, float radius, int detail, engine::Color col,
                         engine::Quaternion rotation = engine::Quaternion::Identity());
  // Bottom face, top face, then the vertical edges.
  static void DrawBounds(const engine::Bounds& b, engine::Color col);

  // Vectors and colours.

  // A component below its minimum gives the minimum, else one above its maximum the maximum.
  template <DVVector V>
  static V ComponentClamp(V value, V min, V max) {
    for (int i = 0; i < Size<V>(); ++i) {
      if (value[i] < min[i])
        value[i] = min[i];
      else if (value[i] > max[i])
        value[i] = max[i];
    }
    return value;
  }
  template <DVVector V>
  static V ComponentDivision(V lhs, V rhs) {
    for (int i = 0; i < Size<V>(); ++i) lhs[i] /= rhs[i];
    return lhs;
  }
  template <DVVector V>
  static V ComponentMultiplication(V a, V b) {
    for (int i = 0; i < Size<V>(); ++i) a[i] *= b[i];
    return a;
  }
  static engine::Vector2 ToVector2(engine::Vector3 vector) { return {vector.x, vector.y}; }
  static engine::Vector2 ToVector2(engine::Vector4 vector) { return {vector.x, vector.y}; }
  static engine::Vector3 ToVector3(engine::Vector2 vector) { return {vector.x, vector.y, 0}; }
  static engine::Vector3 ToVector3(engine::Vector4 vector) {
    return {vector.x, vector.y, vector.z};
  }
  template <DVVector V>
  static bool IsVectorNaN(V vector) {
    for (int i = 0; i < Size<V>(); ++i)
      if (std::isnan(vector[i])) return true;
    return false;
  }
  template <DVVector V>
  static bool IsVectorInfinity(V vector) {
    for (int i = 0; i < Size<V>(); ++i)
      if (std::isinf(vector[i])) return true;
    return false;
  }
  // Every component exactly zero.
  template <DVVector V>
  static bool IsVectorZero(V vector) {
    for (int i = 0; i < Size<V>(); ++i)
      if (vector[i] != 0.0f) return false;
    return true;
  }
  static engine::Vector2 ScreenToViewport(engine::Vector3 screenVector);
  static engine::Vector2 ViewportToScreen(engine::Vector3 viewportVector);
  static engine::Rect ViewportRectToScreenRect(engine::Rect rect);
  // Components each 2r - 1 for a fresh uniform r: in the cube, not normalised.
  static engine::Vector2 RandomUnitVect2();
  static engine::Vector3 RandomUnitVect3();
  static engine::Vector4 RandomUnitVect4();
  // Exact comparison.
  static bool ColourCompare(engine::Color c1, engine::Color c2, bool includeAlpha);
  static engine::Color InvertColour(engine::Color col);
  // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (any number of leading "#"); a
  // one-digit group is its own value. Throws std::invalid_argument for any other
  // length and std::runtime_error for a digit that is not hexadecimal.
  static engine::Color RGBAHexToColor(std::string_view hex);
  // As above with alpha first in the 4- and 8-digit forms.
  static engine::Color ARGBHexToColor(std::string_view hex);

  // Images and files.

  static void SaveImage(const engine::Texture& image, const std::filesystem::path& filepath);
  // The file as UTF-8 text, or "" (logged) when it is missing or unreadable.
  static std::string ReadTextFile(const std::filesystem::path& filename);
  static std::optional<std::string> LoadStringFromResource(std::string_view resourcePath);
  // 32 lower-case hex digits; throws std::runtime_error when the file cannot be read.
  static std::string GenerateChecksum(const std::filesystem::path& filepath);
  // 32 upper-case hex digits of the text's ASCII bytes, "?" for each other character.
  static std::string HashString(std::string_view original);
  static std::u16string XORString(std::u16string_view stringData, int xorKey);
  static std::vector<uint8_t> XORBytes(const std::vector<uint8_t>& bytes, int xorKey);
  // Rewritten through a temporary file; nothing when the source is missing.
  static void XORFile(const std::filesystem::path& filename, int xorKey);
  static void XORFile(const std::filesystem::path& fromFilename,
                      const std::filesystem::path& toFilename, int xorKey);

  // Text (by character, not by byte).

  // "ArrayData2" -> "Array Data 2": a space before every character that is its
  // own upper case form (capitals, digits, spaces, punctuation) but the first.
  static std::string CamelCaseSplitToString(std::string_view camelCaseString);
  // Trimmed and lower-cased, with each sentence's first character upper-cased.
  static std::string CapitalizeText(std::string_view text);
  static std::string CapitalizeFirst(std::string_view word);
  static std::string CapitalizeNames(std::string_view names);
  template <class T>
  static void LogArray(const std::vector<T>& data) {
    std::string lText = "ArrayData: (";
    for (size_t i = 0; i < data.size(); ++i) {
      if (i) lText += ", ";
      lText += engine::Format("{0}", data[i]);
    }
    engine::Log::Info(lText + ")");
  }
  // One line per entry, "[key, value]".
  template <class Map>
  static void LogDictionary(const Map& data) {
    std::string lText;
    for (const auto& [key, value] : data) {
      if (!lText.empty()) lText += "\n";
      lText += engine::Format("[{0}, {1}]", key, value);
    }
    engine::Log::Info(lText);
  }

  // Device and engine.

  // The platform's default locale text ("pt_BR"), or "".
  static std::string GetLanguageCode();
  static void OpenAppStore(std::string_view appID);
  static void SetQualityLevelByName(std::string_view qualityLevelName);

 private:
  template <DVVector V>
  static constexpr int Size() {
    if constexpr (std::same_as<V, engine::Vector2>) return 2;
    if constexpr (std::same_as<V, engine::Vector3>) return 3;
    return 4;
  }

  inline static engine::Ref<engine::Texture> _pixel;
};
