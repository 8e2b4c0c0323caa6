/*
 * Draws debug shapes as line segments, converts vectors, colours and text, and reads, writes,
 * hashes and scrambles files. DrawPath is the shared route for circles, ellipses and transform
 * lists, and both hex colour parsers go through HexGroups. The casing functions decode UTF-8 to
 * code points, map them with Upper or Lower and encode the result again. State kept between calls
 * is limited to the cached white pixel, with its reset hook, and the case table.
 */
#include "game/foundation/utils/DVUtils.h"

#include <fstream>
#include <iterator>
#include <locale>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/gui/Gui.h"
#include "engine/io/Files.h"
#include "engine/io/Md5.h"
#include "engine/io/Utf.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RuntimeTexture.h"
#include "game/profile/BuildConfig.h"

namespace {

using engine::Color;
using engine::Vector3;

// ---------------------------------------------------------------------------
// Characters

// Unicode case mapping; plain ASCII when the system has no UTF-8 locale.
const std::ctype<wchar_t>* CaseTable() {
  // The lambda runs once, on the first call, and its answer is kept even when null, so a missing
  // locale is not looked up again for each character.
  static const std::ctype<wchar_t>* table = []() -> const std::ctype<wchar_t>* {
    try {
      // Static because use_facet returns a reference that is valid only while a locale holding the
      // facet exists; a local one would leave the table pointer dangling.
      static const std::locale utf8("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(utf8);
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return table;
}

// One code point maps to one code point, so casing leaves a string's length unchanged. Without the
// table only a to z move, by the 32 between the ASCII cases: 'a' 97 becomes 'A' 65.
char32_t Upper(char32_t c) {
  if (const auto* t = CaseTable()) return char32_t(t->toupper(wchar_t(c)));
  return c >= U'a' && c <= U'z' ? c - 32 : c;
}

char32_t Lower(char32_t c) {
  if (const auto* t = CaseTable()) return char32_t(t->tolower(wchar_t(c)));
  return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

std::u32string Trim(std::u32string_view text) {
  auto isSpace = [](char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u00A0' || c == U'\u2028' ||
           c == U'\u3000' || (c >= U'\u2000' && c <= U'\u200A');
  };
  // The half-open range [first, last) shrinks from both ends. For text that is all space the first
  // loop reaches last, the second does not run, and the result is empty.
  size_t first = 0, last = text.size();
  while (first < last && isSpace(text[first])) ++first;
  while (last > first && isSpace(text[last - 1])) --last;
  return std::u32string(text.substr(first, last - first));
}

// ---------------------------------------------------------------------------
// Hexadecimal colours

constexpr const char* kHexLengthError =
    "Provided hex string did not match any valid length, hex strings must be either 3,4,6 or 8 "
    "digits long not including the optional # prefix";

// Throws instead of returning a marker value, so HexGroups can add the result straight into its
// sum.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::runtime_error("Provided hex string holds a character that is not a hex digit: " +
                           std::string(1, c));
}

// The four groups in written order, each divided by 255; alpha 1 when absent.
std::array<float, 4> HexGroups(std::string_view hex) {
  while (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  // Alpha is preset to 1, so the forms with three groups come out opaque.
  std::array<float, 4> groups{0, 0, 0, 1};
  size_t width;
  // The length without "#" decides how many digits make a group. An empty string, or one of only
  // "#", has length 0 and is rejected here.
  switch (hex.size()) {
    case 3:
    case 4:
      width = 1;
      break;
    case 6:
    case 8:
      width = 2;
      break;
    default:
      throw std::invalid_argument(kHexLengthError);
  }
  // "FF8000" has width 2 and three groups; its middle group "80" gives 8 * 16 + 0 = 128, stored as
  // 128 / 255, about 0.502.
  for (size_t g = 0; g < hex.size() / width; ++g) {
    int value = 0;
    for (size_t i = 0; i < width; ++i) value = value * 16 + HexDigit(hex[g * width + i]);
    groups[g] = float(value) / 255.0f;
  }
  return groups;
}

// Strips "#" the same way as HexGroups, so ARGBHexToColor counts the digits that were actually
// parsed.
size_t HexLength(std::string_view hex) {
  while (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  return hex.size();
}

// Works on bytes, so a character of several UTF-8 bytes becomes several escapes: "é" is C3 A9 and
// gives "%C3%A9".
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char from a byte of 0x80 or more would make c >> 4 index
  // before the start of kHex.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Debug drawing

engine::Ref<engine::Texture> DVUtils::pixel() {
  // The static initialiser registers the hook once, however often the texture is remade. The hook
  // drops the cached reference on an engine reset, so the next call builds a new texture.
  static const bool lResetRegistered = [] {
    engine::Engine::AddResetHook([] { _pixel.Reset(); });
    return true;
  }();
  (void)lResetRegistered;
  if (!_pixel) {
    const uint8_t lWhite[] = {255, 255, 255, 255};
    _pixel = engine::RuntimeTexture::Create("pixel", 1, 1, engine::PixelFormat::RGBA32, lWhite);
  }
  return _pixel;
}

// lineVector is an offset from start, not an end point: start (1, 0, 0) with (0, 2, 0) draws to
// (1, 2, 0).
void DVUtils::DrawLine(Vector3 start, Vector3 lineVector, Color colour) {
  engine::DebugDraw::Line(start, start + lineVector, colour);
}

// size is the full length of an arm, half on each side of the centre. The rotation turns only the
// directions, so the centre stays in place.
void DVUtils::DrawCross(Vector3 center, float size, Color col, engine::Quaternion rotation) {
  const float h = size / 2;
  engine::DebugDraw::Line(center + h * (rotation * Vector3::Left()),
                          center + h * (rotation * Vector3::Right()), col);
  engine::DebugDraw::Line(center + h * (rotation * Vector3::Forward()),
                          center + h * (rotation * Vector3::Back()), col);
}

void DVUtils::DrawFullCross(Vector3 center, float size, Color col) {
  const float h = size / 2;
  engine::DebugDraw::Line(center + h * Vector3::Left(), center + h * Vector3::Right(), col);
  engine::DebugDraw::Line(center + h * Vector3::Forward(), center + h * Vector3::Back(), col);
  engine::DebugDraw::Line(center + h * Vector3::Up(), center + h * Vector3::Down(), col);
}

void DVUtils::DrawAxis(engine::Ref<engine::Transform> transform, float size) {
  if (transform)
    DrawAxis(transform->Position(), transform->Up(), transform->Right(), transform->Forward(),
             size);
}

void DVUtils::DrawAxis(Vector3 position, Vector3 up, Vector3 right, Vector3 forward, float size) {
  engine::DebugDraw::Line(position, position + up * size, Color::Green());
  engine::DebugDraw::Line(position, position + forward * size, Color::Blue());
  engine::DebugDraw::Line(position, position + right * size, Color::Red());
}

// A path of n points gives n - 1 segments, plus one from last to first when closed. The size check
// also keeps front() and back() off an empty vector.
void DVUtils::DrawPath(const std::vector<Vector3>& path, Color col, bool closePath) {
  if (path.size() < 2) return;
  for (size_t i = 1; i < path.size(); ++i) engine::DebugDraw::Line(path[i - 1], path[i], col);
  if (closePath) engine::DebugDraw::Line(path.front(), path.back(), col);
}

// Null entries are dropped before drawing, so the line runs straight from the entry before a gap
// to the one after it.
void DVUtils::DrawPath(const std::vector<engine::Ref<engine::Transform>>& path, Color col,
                       bool closePath) {
  std::vector<Vector3> lPoints;
  for (const auto& t : path)
    if (t) lPoints.push_back(t->Position());
  DrawPath(lPoints, col, closePath);
}

void DVUtils::DrawEllipse(Vector3 p1, Vector3 p2, float height, Vector3 up) {
  // Equal end points give LookRotation no direction to face.
  if (p1 == p2) return;
  constexpr int kPoints = 50;
  const float h = Vector3::Distance(p1, p2) / 2;
  const engine::Quaternion r = engine::Quaternion::LookRotation(p2 - p1, up);
  std::vector<Vector3> lOut, lBack;
  for (int i = 0; i < kPoints; ++i) {
    const float a = float(i) / float(kPoints) * 2.0f * std::numbers::pi_v<float>;
    // In the rotated frame z runs along the line from p1 to p2 and y is the lift. With the points
    // 10 apart and height 2, a = 0 is p1, a quarter turn is 5 along and 2 up, and a half turn is
    // p2. In the second half the sine is negative, so the way back passes below the line.
    const Vector3 p = p1 + r * Vector3(0, std::sin(a) * height, h * (1 - std::cos(a)));
    (i < kPoints / 2 ? lOut : lBack).push_back(p);
  }
  DrawPath(lOut, Color::Cyan(), false);
  DrawPath(lBack, Color::Red(), false);
  engine::DebugDraw::Line(p1, p2, Color::Black());
  // The first point out is i = 0, at p1, and the first point back is i = 25, half a turn on, at
  // p2; the crosses mark those two ends.
  DrawCross(lOut.front(), 0.2f, Color::Cyan());
  DrawCross(lBack.front(), 0.2f, Color::Red());
}

void DVUtils::DrawCircle(Vector3 center, float radius, int detail, Color col,
                         engine::Quaternion rotation) {
  if (detail < 2) return;
  std::vector<Vector3> lPoints;
  // The angles stop one step short of a full turn, and the closed path supplies the last side:
  // detail 4 gives points at 0, 90, 180 and 270 degrees and four sides.
  for (int i = 0; i < detail; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> / float(detail) * float(i);
    lPoints.push_back(center + rotation * Vector3(std::cos(a) * radius, 0, std::sin(a) * radius));
  }
  DrawPath(lPoints, col, true);
}

void DVUtils::DrawBounds(const engine::Bounds& b, Color col) {
  const Vector3 lo = b.Min(), hi = b.Max();
  auto face = [&](float y) {
    // The corners go round the face in order, so neighbours in the array share an edge; the modulo
    // joins corner 3 back to corner 0.
    const Vector3 c[4] = {{lo.x, y, lo.z}, {hi.x, y, lo.z}, {hi.x, y, hi.z}, {lo.x, y, hi.z}};
    for (int i = 0; i < 4; ++i) engine::DebugDraw::Line(c[i], c[(i + 1) % 4], col);
  };
  face(lo.y);
  face(hi.y);
  // The same four corners seen from above, each joined from bottom to top, complete the box's 12
  // edges.
  for (auto [x, z] : {std::pair{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}})
    engine::DebugDraw::Line({x, lo.y, z}, {x, hi.y, z}, col);
}

void DVUtils::DrawFullScreenQuad(engine::Material& material) {
  // LoadOrtho replaces the current matrix, so it is pushed first and popped after the last pass to
  // leave the caller's drawing unchanged.
  engine::ImmediateDraw::PushMatrix();
  engine::ImmediateDraw::LoadOrtho();
  for (int lPass = 0; lPass < material.PassCount(); ++lPass) {
    engine::ImmediateDraw::SetPass(material, lPass);
    engine::ImmediateDraw::Quad({{{0, 0, 0.1f}, {1, 0, 0.1f}, {1, 1, 0.1f}, {0, 1, 0.1f}}},
                                {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, Color::White());
  }
  engine::ImmediateDraw::PopMatrix();
}

void DVUtils::SAGIT(Color c) {
  // The GUI colour is shared state, so it is saved and put back for whatever is drawn next.
  const Color lPrevious = engine::Gui::GetColor();
  engine::Gui::SetColor(c);
  engine::Gui::Label(engine::Rect{0, engine::Gui::ScreenSize().y - 15, 15, 15}, ".");
  engine::Gui::SetColor(lPrevious);
}

// ---------------------------------------------------------------------------
// Vectors and colours

engine::Vector2 DVUtils::ScreenToViewport(Vector3 screenVector) {
  const auto& app = engine::Engine::Current().Service<engine::Application>();
  return {screenVector.x / float(app.ScreenWidth()), screenVector.y / float(app.ScreenHeight())};
}

engine::Vector2 DVUtils::ViewportToScreen(Vector3 viewportVector) {
  const auto& app = engine::Engine::Current().Service<engine::Application>();
  return {viewportVector.x * float(app.ScreenWidth()),
          viewportVector.y * float(app.ScreenHeight())};
}

// Position and size are both scaled: {0.5, 0, 0.5, 1} on a 1920 x 1080 screen gives {960, 0, 960,
// 1080}.
engine::Rect DVUtils::ViewportRectToScreenRect(engine::Rect rect) {
  const auto& app = engine::Engine::Current().Service<engine::Application>();
  const float w = float(app.ScreenWidth()), h = float(app.ScreenHeight());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

// Takes two values from the shared random sequence, x first: 0.75 and 0.25 give (0.5, -0.5).
engine::Vector2 DVUtils::RandomUnitVect2() {
  const float x = engine::Random::Value() * 2 - 1;
  const float y = engine::Random::Value() * 2 - 1;
  return {x, y};
}

engine::Vector3 DVUtils::RandomUnitVect3() {
  const float x = engine::Random::Value() * 2 - 1;
  const float y = engine::Random::Value() * 2 - 1;
  const float z = engine::Random::Value() * 2 - 1;
  return {x, y, z};
}

engine::Vector4 DVUtils::RandomUnitVect4() {
  const float x = engine::Random::Value() * 2 - 1;
  const float y = engine::Random::Value() * 2 - 1;
  const float z = engine::Random::Value() * 2 - 1;
  const float w = engine::Random::Value() * 2 - 1;
  return {x, y, z, w};
}

bool DVUtils::ColourCompare(Color c1, Color c2, bool includeAlpha) {
  return c1.r == c2.r && c1.g == c2.g && c1.b == c2.b && (!includeAlpha || c1.a == c2.a);
}

Color DVUtils::InvertColour(Color col) {
  return {1 - col.r, 1 - col.g, 1 - col.b, col.a};
}

Color DVUtils::RGBAHexToColor(std::string_view hex) {
  const auto g = HexGroups(hex);
  return {g[0], g[1], g[2], g[3]};
}

Color DVUtils::ARGBHexToColor(std::string_view hex) {
  const auto g = HexGroups(hex);
  const size_t n = HexLength(hex);
  // The first group moves to alpha: "80FF0000" parses as 0.502, 1, 0, 0 and becomes opaque red's
  // channels with alpha 0.502. Shorter forms fall through and use the preset alpha in g[3].
  if (n == 4 || n == 8) return {g[1], g[2], g[3], g[0]};
  return {g[0], g[1], g[2], g[3]};
}

// ---------------------------------------------------------------------------
// Images and files

void DVUtils::SaveImage(const engine::Texture& image, const std::filesystem::path& filepath) {
  engine::WriteBytes(filepath, image.EncodeToPng());
}

void DVUtils::SaveImage(engine::RenderTexture& source, const std::filesystem::path& filepath) {
  engine::Ref<engine::Texture> lImage = RenderTextureToTexture2D(source);
  if (!lImage) return;
  SaveImage(*lImage, filepath);
  // The intermediate texture belongs to this function, so it is destroyed once the file is
  // written.
  engine::RuntimeTexture::Destroy(lImage.As<engine::RuntimeTexture>());
}

engine::Ref<engine::Texture> DVUtils::RenderTextureToTexture2D(engine::RenderTexture& source) {
  // ReadPixels takes its data from the active target, so the source is made active for the read.
  // The previous target is restored on both paths, including when the texture could not be
  // created.
  const engine::Ref<engine::RenderTexture> lPrevious = engine::ImmediateDraw::ActiveTarget();
  engine::ImmediateDraw::SetActiveTarget(engine::Ref<engine::RenderTexture>(source));
  const int32_t lWidth = source.Width(), lHeight = source.Height();
  // RGB24 needs three bytes per pixel. Widening to size_t before multiplying keeps large targets
  // from overflowing 32-bit arithmetic.
  const std::vector<uint8_t> lBlank(size_t(lWidth) * size_t(lHeight) * 3, 0);
  engine::Ref<engine::RuntimeTexture> lTexture = engine::RuntimeTexture::Create(
      source.Name(), lWidth, lHeight, engine::PixelFormat::RGB24, lBlank);
  if (lTexture) {
    engine::ImmediateDraw::ReadPixels(*lTexture, engine::Rect{0, 0, float(lWidth), float(lHeight)},
                                      0, 0);
    // No alpha channel: every pixel is opaque.
    for (int32_t y = 0; y < lHeight; ++y)
      for (int32_t x = 0; x < lWidth; ++x) {
        Color lPixel = lTexture->GetPixel(x, y);
        lPixel.a = 1;
        lTexture->SetPixel(x, y, lPixel);
      }
  }
  engine::ImmediateDraw::SetActiveTarget(lPrevious);
  return lTexture;
}

std::string DVUtils::ReadTextFile(const std::filesystem::path& filename) {
  if (!engine::FileExists(filename)) {
    engine::Log::Info("Filed to load file, unable to locate file: " + filename.string());
    return {};
  }
  // A failed read logs its reason.
  return engine::ReadText(filename).value_or(std::string());
}

std::optional<std::string> DVUtils::LoadStringFromResource(std::string_view resourcePath) {
  engine::Ref<engine::TextAsset> lAsset = engine::Resources::Load<engine::TextAsset>(resourcePath);
  // An absent asset gives nullopt, which callers can tell apart from an asset with empty text.
  if (!lAsset) return std::nullopt;
  // The text is held in its own string before the asset is unloaded, so the result does not depend
  // on the asset.
  std::string lText = lAsset->Text();
  engine::Resources::Unload(*lAsset);
  return lText;
}

std::string DVUtils::GenerateChecksum(const std::filesystem::path& filepath) {
  engine::Log::Info("Generating Checksum for file: " + filepath.string());
  // Binary mode keeps the bytes as stored; translated line ends would change the checksum between
  // platforms.
  std::ifstream lFile(filepath, std::ios::binary);
  if (!lFile)
    throw std::runtime_error("Could not open file for its checksum: " + filepath.string());
  const std::string lBytes((std::istreambuf_iterator<char>(lFile)),
                           std::istreambuf_iterator<char>());
  if (lFile.bad()) throw std::runtime_error("Could not read file: " + filepath.string());
  return engine::Md5Hex(lBytes);
}

std::string DVUtils::HashString(std::string_view original) {
  std::string lAscii;
  // NextCodePoint moves offset forward, so the loop has no step of its own. A character of several
  // bytes gives a single "?", so "é" and "è" hash alike.
  for (size_t offset = 0; offset < original.size();) {
    const char32_t c = engine::NextCodePoint(original, offset);
    lAscii += c < 0x80 ? char(c) : '?';
  }
  std::string lHex = engine::Md5Hex(lAscii);
  for (char& c : lHex)
    if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
  return lHex;
}

// XOR is its own inverse, so a second call with the same key restores the text. Only the low 16
// bits of the key count: 1 and 65537 act the same, and -1 becomes 0xFFFF.
std::u16string DVUtils::XORString(std::u16string_view stringData, int xorKey) {
  const char16_t lKey = char16_t(uint32_t(xorKey) & 0xFFFFu);
  std::u16string lOut(stringData);
  for (char16_t& c : lOut) c = char16_t(c ^ lKey);
  return lOut;
}

// Only the low 8 bits of the key count, so 300 acts as 44. Applying the same key again restores
// the bytes.
std::vector<uint8_t> DVUtils::XORBytes(const std::vector<uint8_t>& bytes, int xorKey) {
  const uint8_t lKey = uint8_t(uint32_t(xorKey) & 0xFFu);
  std::vector<uint8_t> lOut(bytes);
  for (uint8_t& b : lOut) b = uint8_t(b ^ lKey);
  return lOut;
}

// Source and target may be the same path because the whole source is in memory before anything is
// written.
void DVUtils::XORFile(const std::filesystem::path& filename, int xorKey) {
  XORFile(filename, filename, xorKey);
}

void DVUtils::XORFile(const std::filesystem::path& fromFilename,
                      const std::filesystem::path& toFilename, int xorKey) {
  if (!engine::FileExists(fromFilename)) return;
  const auto lBytes = engine::ReadBytes(fromFilename);
  // An unreadable source returns here, before the target is touched.
  if (!lBytes) return;
  // Written to a temporary file and renamed over the target.
  engine::WriteBytes(toFilename, XORBytes(*lBytes, xorKey));
}

// ---------------------------------------------------------------------------
// Text

std::string DVUtils::CamelCaseSplitToString(std::string_view camelCaseString) {
  const std::u32string lText = engine::Utf8ToUtf32(camelCaseString);
  if (lText.empty()) return {};
  // The first character is copied outside the loop, so the result gains no leading space.
  std::u32string lOut(1, lText.front());
  for (size_t i = 1; i < lText.size(); ++i) {
    // The test looks at each character alone, so a run of capitals is spread out: "HTTPServer"
    // becomes "H T T P Server".
    if (lText[i] == Upper(lText[i])) lOut += U' ';
    lOut += lText[i];
  }
  return engine::Utf32ToUtf8(lOut);
}

std::string DVUtils::CapitalizeText(std::string_view text) {
  if (text.empty()) return {};
  std::u32string lText = Trim(engine::Utf8ToUtf32(text));
  // Everything is lowered before the second loop raises sentence starts; the other order would
  // undo the capitals.
  for (char32_t& c : lText) c = Lower(c);
  bool lSentenceStart = true;
  for (char32_t& c : lText) {
    // The flag stays set across spaces until a character takes it: "hello WORLD. next" becomes
    // "Hello world. Next". In "3.5 kg" the 5 takes it, so "kg" stays lower case.
    if (lSentenceStart && c != U' ') {
      c = Upper(c);
      lSentenceStart = false;  // also when it is itself a "."
    } else if (c == U'.') {
      lSentenceStart = true;
    }
  }
  return engine::Utf32ToUtf8(lText);
}

// Only the first character changes, and the rest keeps its case: "fooBar" becomes "FooBar".
std::string DVUtils::CapitalizeFirst(std::string_view word) {
  std::u32string lWord = engine::Utf8ToUtf32(word);
  // front() needs a character to exist, so this branch loops over none or one and handles the
  // empty word.
  if (lWord.size() < 2) {
    for (char32_t& c : lWord) c = Upper(c);
  } else {
    lWord.front() = Upper(lWord.front());
  }
  return engine::Utf32ToUtf8(lWord);
}

std::string DVUtils::CapitalizeNames(std::string_view names) {
  std::string lOut;
  size_t lStart = 0;
  while (true) {
    const size_t lSpace = names.find(' ', lStart);
    // For the last name lSpace is npos, and the count npos - lStart is still large enough for
    // substr to cut at the end of the text.
    const std::string_view lPart = names.substr(lStart, lSpace - lStart);
    // The separator goes in only once there is output, so leading spaces vanish, while two spaces
    // between names both remain because the empty part adds its own.
    if (!lOut.empty()) lOut += ' ';
    lOut += CapitalizeFirst(lPart);
    if (lSpace == std::string_view::npos) break;
    lStart = lSpace + 1;
  }
  return lOut;
}

// ---------------------------------------------------------------------------
// Device and engine

std::string DVUtils::GetLanguageCode() {
  return engine::Engine::Current().Service<engine::Platform>().CallStatic("java.util.Locale",
                                                                          "getDefault");
}

// The store's page address comes from the build settings; the id is appended percent-encoded.
void DVUtils::OpenAppStore(std::string_view appID) {
  const std::string page = BuildConfig::GetData(BuildConfig::STORE_PAGE_KEY);
  // Without an address the id alone would be passed to OpenUrl, so the call ends here.
  if (page.empty()) {
    engine::Log::Error(
        "[DVUtils] No store page address in the build settings; the store page "
        "is not opened");
    return;
  }
  // Encoding keeps reserved characters in the id from changing the address's structure: "a&b" is
  // appended as "a%26b".
  engine::Engine::Current().Service<engine::Platform>().OpenUrl(page + PercentEncode(appID));
}

void DVUtils::SetQualityLevelByName(std::string_view qualityLevelName) {
  engine::Engine::Current().Service<engine::Application>().SetQualityLevelByName(qualityLevelName);
}
