/*
 * Exercises a broad set of helpers: colour and text parsing, hashing and scrambling, file and
 * image output, debug drawing, vector checks and device settings. Pure functions run as plain
 * tests over tables of cases. The rest use a fixture that supplies a running engine and a private
 * temporary directory, and they observe results through what the engine records, such as debug
 * lines, log lines, quads, GUI entries and opened addresses. Debug lines pile up within a frame,
 * so tests that count them either step the engine first or allow for the earlier ones.
 */
#include "game/foundation/utils/DVUtils.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiRecorder.h"
#include "engine/gui/GuiService.h"
#include "engine/io/Files.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/render/DebugDraw.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector3;

// The directory name joins the process id and the test name, so tests running at the same time in
// separate processes do not share files. The destructor removes the directory with everything in
// it.
class DVUtilsTest : public engine::testing::EngineTest {
 protected:
  DVUtilsTest() {
    dir = fs::temp_directory_path() /
          ("dvutils-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  ~DVUtilsTest() override { fs::remove_all(dir); }
  // Refers to the engine's own list, so its size changes as soon as something is drawn; take the
  // count before drawing if a difference is needed.
  const std::vector<engine::DebugLine>& Drawn() const { return engine::DebugDraw::Lines(); }
  fs::path dir;
};

TEST(DVUtilsHex, ParsesEveryLengthInBothOrders) {
  struct Case {
    const char* hex;
    Color rgba;
    Color argb;
  };
  auto k = [](float v) { return v / 255.0f; };
  // A single digit is used as it stands, so "A" is 10/255 and not 170/255. With eight digits the
  // order matters: 80 is red in RGBA but alpha in ARGB. Three and six digits carry no alpha, so
  // both orders agree and alpha is 1. More than one leading # is accepted.
  const Case cases[] = {
      {"#80402010", {k(128), k(64), k(32), k(16)}, {k(64), k(32), k(16), k(128)}},
      {"ABC", {k(10), k(11), k(12), 1}, {k(10), k(11), k(12), 1}},
      {"##abcd", {k(10), k(11), k(12), k(13)}, {k(11), k(12), k(13), k(10)}},
      {"ff0080", {1, 0, k(128), 1}, {1, 0, k(128), 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_TRUE(DVUtils::ColourCompare(DVUtils::RGBAHexToColor(c.hex), c.rgba, true));
    EXPECT_TRUE(DVUtils::ColourCompare(DVUtils::ARGBHexToColor(c.hex), c.argb, true));
  }
}

TEST(DVUtilsHex, RejectsBadLengthsAndDigits) {
  // The prefix is not counted: "#" has length zero and "#1234567" has seven digits.
  for (const char* hex : {"12345", "#", "", "#1234567", "123456789"}) {
    SCOPED_TRACE(hex);
    try {
      DVUtils::RGBAHexToColor(hex);
      // Reached only if nothing was thrown; it ends the test at once.
      FAIL();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(),
                   "Provided hex string did not match any valid length, hex strings must be either "
                   "3,4,6 or 8 digits long not including the optional # prefix");
    }
  }
  // Lengths that fit but digits that do not: no silent partial reads.
  for (const char* hex : {"1G0000", " 12345", "+12", "0x1234", "12 ", "-1-"}) {
    SCOPED_TRACE(hex);
    EXPECT_THROW(DVUtils::RGBAHexToColor(hex), std::runtime_error);
    EXPECT_THROW(DVUtils::ARGBHexToColor(hex), std::runtime_error);
  }
}

TEST(DVUtilsText, WorksOnCharactersNotBytes) {
  struct Case {
    std::string (*fn)(std::string_view);
    const char* in;
    const char* out;
  };
  // CapitalizeText lowers the other letters and starts a new capital after a single full stop, but
  // not after two in a row. CapitalizeFirst leaves the rest alone, so "mIXED" becomes "MIXED".
  // CapitalizeNames drops the leading space but keeps a double space between words. The accented
  // cases would break if bytes were changed one at a time, since those letters take two bytes
  // each.
  const Case cases[] = {
      {DVUtils::CamelCaseSplitToString, "ArrayData2", "Array Data 2"},
      {DVUtils::CamelCaseSplitToString, "", ""},
      {DVUtils::CamelCaseSplitToString, "a,b", "a ,b"},
      {DVUtils::CamelCaseSplitToString, "ÄpfelÜberBaum", "Äpfel Über Baum"},
      {DVUtils::CapitalizeText, "  hello. world", "Hello. World"},
      {DVUtils::CapitalizeText, "ONE.TWO..three", "One.Two..three"},
      {DVUtils::CapitalizeText, "élan. ÉTÉ", "Élan. Été"},
      {DVUtils::CapitalizeText, "", ""},
      {DVUtils::CapitalizeFirst, "é", "É"},
      {DVUtils::CapitalizeFirst, "x", "X"},
      {DVUtils::CapitalizeFirst, "éa", "Éa"},
      {DVUtils::CapitalizeFirst, "mIXED", "MIXED"},
      {DVUtils::CapitalizeNames, "red  fox", "Red  Fox"},
      {DVUtils::CapitalizeNames, " a", "A"},
      {DVUtils::CapitalizeNames, "jean luc", "Jean Luc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.in;
}

TEST_F(DVUtilsTest, ChecksumsAndHashes) {
  // This is the well-known MD5 digest of "abc". HashString writes it in upper case and
  // GenerateChecksum in lower case, so the two results cannot be compared as plain strings.
  EXPECT_EQ(DVUtils::HashString("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // One "?" per character outside ASCII, however many bytes it takes.
  EXPECT_EQ(DVUtils::HashString("é€"), DVUtils::HashString("??"));
  // The emoji takes four bytes in UTF-8 and two units in UTF-16, yet it still counts as one
  // character.
  EXPECT_EQ(DVUtils::HashString("😀"), DVUtils::HashString("?"));

  const fs::path file = dir / "abc.txt";
  ASSERT_TRUE(engine::WriteText(file, "abc"));
  EXPECT_EQ(DVUtils::GenerateChecksum(file), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(CountLines(engine::LogType::Info, "Generating Checksum for file: " + file.string()), 1);
  // A missing file raises here, unlike ReadTextFile, which logs and returns an empty string.
  EXPECT_THROW(DVUtils::GenerateChecksum(dir / "missing"), std::runtime_error);
}

TEST_F(DVUtilsTest, XorScramblesWithTheKeysLowBits) {
  // Only the low byte of the key is used for bytes: 0x1F0 acts as 0xF0, so 0x00 becomes 0xF0 and
  // 0x0F becomes 0xFF.
  EXPECT_EQ(DVUtils::XORBytes({0x00, 0xFF, 0x0F}, 0x1F0), (std::vector<uint8_t>{0xF0, 0x0F, 0xFF}));
  // Strings use the low 16 bits, so 0x10001 acts as 1 and "A" (0x41) becomes "@" (0x40). Applying
  // the same key twice restores the text.
  EXPECT_EQ(DVUtils::XORString(u"A\u00e9", 0x10001), u"@\u00e8");
  EXPECT_EQ(DVUtils::XORString(DVUtils::XORString(u"text", 77), 77), u"text");

  const fs::path file = dir / "data.bin";
  ASSERT_TRUE(engine::WriteText(file, "abc"));
  // With a single path the file is rewritten in place; with two, the result goes to the second
  // path. The second call applies the same key to the scrambled data, which is why the copy reads
  // "abc" again.
  DVUtils::XORFile(file, 1);
  EXPECT_EQ(engine::ReadText(file), "`cb");
  DVUtils::XORFile(file, dir / "copy.bin", 1);
  EXPECT_EQ(engine::ReadText(dir / "copy.bin"), "abc");
  // A missing source must not create an empty target.
  DVUtils::XORFile(dir / "missing", dir / "never", 1);
  EXPECT_FALSE(engine::FileExists(dir / "never"));
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 2);  // no temporary file left behind
}

TEST_F(DVUtilsTest, ReadTextFileLogsAMissingFile) {
  const fs::path missing = dir / "none.txt";
  EXPECT_EQ(DVUtils::ReadTextFile(missing), "");
  // The whole message is compared, path included, so rewording it in the helper means changing
  // this text too.
  EXPECT_EQ(CountLines(engine::LogType::Info,
                       "Filed to load file, unable to locate file: " + missing.string()),
            1);
  ASSERT_TRUE(engine::WriteText(dir / "some.txt", "héllo"));
  EXPECT_EQ(DVUtils::ReadTextFile(dir / "some.txt"), "héllo");
}

TEST_F(DVUtilsTest, SavesACreatedTextureAsPng) {
  engine::Texture image("made", 3, 2);
  // Texture rows count from the bottom, so y = 1 is the upper row of this image two pixels high.
  // PNG data starts at the top, which puts this pixel first after decoding.
  image.SetPixel(0, 1, Color::Red());
  const fs::path file = dir / "shot.png";
  DVUtils::SaveImage(image, file);
  auto bytes = engine::ReadBytes(file);
  ASSERT_TRUE(bytes);
  int w = 0, h = 0, n = 0;
  // Asking for four channels fixes the layout at RGBA whatever the file holds, so px[3] is the
  // first pixel's alpha. The buffer belongs to the caller and has to be released with
  // stbi_image_free.
  uint8_t* px = stbi_load_from_memory(bytes->data(), int(bytes->size()), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(px[0], 255);  // top-left is the red pixel
  EXPECT_EQ(px[3], 255);
  stbi_image_free(px);

  auto white = DVUtils::pixel();
  ASSERT_TRUE(white);
  EXPECT_EQ(white->Width(), 1);
  EXPECT_EQ(white->GetPixel(0, 0), Color::White());
  // Repeated calls return the same texture, so a change made to it would be seen by every user.
  EXPECT_TRUE(DVUtils::pixel() == white);
}

TEST_F(DVUtilsTest, RenderTexturesAreReadOpaqueAndTheTargetIsRestored) {
  engine::RenderTexture target("view", 2, 1);
  target.SetPixel(1, 0, Color{0, 1, 0, 0.25f});
  engine::RenderTexture other("other", 1, 1);
  // Reading pixels back needs the source to be the active target for a while. Another target is
  // made active first so that the test can tell whether it is put back afterwards.
  engine::ImmediateDraw::SetActiveTarget(engine::Ref<engine::RenderTexture>(other));
  auto copy = DVUtils::RenderTextureToTexture2D(target);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetPixel(1, 0), Color::Green());  // no alpha channel
  EXPECT_EQ(copy->GetPixel(0, 0), Color::Black());
  EXPECT_EQ(engine::ImmediateDraw::ActiveTarget().Get(), &other);
  DVUtils::SaveImage(target, dir / "view.png");
  EXPECT_TRUE(engine::FileExists(dir / "view.png"));
}

TEST_F(DVUtilsTest, FullScreenQuadOncePerPass) {
  engine::Material blit("blit");
  DVUtils::DrawFullScreenQuad(blit);
  ASSERT_EQ(engine::ImmediateDraw::Quads().size(), 1u);
  EXPECT_EQ(engine::ImmediateDraw::Quads()[0].corners[2], (Vector3{1, 1, 0.1f}));
}

TEST_F(DVUtilsTest, SagitDrawsADotAtTheBottomLeftInItsColour) {
  // The tint is read inside OnGUI, straight after the call, to show that the helper restores the
  // colour itself before later GUI code runs.
  struct Marker : engine::Behaviour {
    void OnGUI() override {
      DVUtils::SAGIT(Color::Red());
      tintAfter = engine::Gui::GetColor();
    }
    Color tintAfter;
  };
  auto& marker = engine.CreateObject("marker").AddComponent<Marker>();
  // The size must be set before the steps because the dot is placed from the screen height: 480 -
  // 15 = 465.
  engine.Service<engine::Application>().SetScreenSize(640, 480);
  Steps(2);
  const engine::GuiRecord* dot = engine.Service<engine::GuiService>().Recorder()->Find(".");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->rect, (engine::Rect{0, 465, 15, 15}));
  EXPECT_EQ(dot->colors.tint, Color::Red());
  EXPECT_EQ(marker.tintAfter, Color::White());
}

TEST_F(DVUtilsTest, DrawingShapes) {
  struct Case {
    const char* name;
    void (*draw)();
    size_t lines;
  };
  // The lambdas capture nothing, so they convert to plain function pointers. A circle needs at
  // least two segments before anything is drawn, and an ellipse whose ends coincide draws nothing.
  // The ellipse's 53 lines are 24 out, 24 back, one axis and two for each of two arrow heads.
  const Case cases[] = {
      {"path of one point", [] { DVUtils::DrawPath({Vector3()}, Color::White(), true); }, 0},
      {"closed path of three",
       [] {
         DVUtils::DrawPath({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, Color::White(), true);
       },
       3},
      {"circle of detail 0", [] { DVUtils::DrawCircle({}, 1, 0, Color::White()); }, 0},
      {"circle of detail 1", [] { DVUtils::DrawCircle({}, 1, 1, Color::White()); }, 0},
      {"circle of negative detail", [] { DVUtils::DrawCircle({}, 1, -4, Color::White()); }, 0},
      {"circle of detail 8", [] { DVUtils::DrawCircle({}, 1, 8, Color::White()); }, 8},
      {"ellipse",
       [] {
         DVUtils::DrawEllipse({0, 0, 0}, {0, 0, 10}, 2, Vector3::Up());
       },
       53},
      {"ellipse of one point",
       [] {
         DVUtils::DrawEllipse({1, 1, 1}, {1, 1, 1}, 2, {0, 1, 0});
       },
       0},
      {"bounds",
       [] {
         DVUtils::DrawBounds(engine::Bounds({0, 0, 0}, {2, 2, 2}), Color::Red());
       },
       12},
      {"full cross", [] { DVUtils::DrawFullCross({}, 1, Color::White()); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Step();  // this frame's items only
    // Taken after the step, so lines from the previous case are not counted.
    const size_t before = Drawn().size();
    c.draw();
    EXPECT_EQ(Drawn().size() - before, c.lines);
  }
}

TEST_F(DVUtilsTest, EllipseGoesOutInCyanAndBackInRed) {
  const Vector3 p1{0, 0, 0}, p2{0, 0, 10};
  DVUtils::DrawEllipse(p1, p2, 2, Vector3::Up());
  const auto& l = Drawn();
  ASSERT_EQ(l.size(), 53u);
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(l[i].color, Color::Cyan()) << i;
  for (size_t i = 24; i < 48; ++i) EXPECT_EQ(l[i].color, Color::Red()) << i;
  EXPECT_EQ(l[0].from, p1);
  EXPECT_EQ(l[24].from, p2);                                               // point 25
  // Each half is divided into 25 steps. Point 12 lies at 12/25 = 0.48 of a half turn, and with a
  // height of 2 its y is about 1.996.
  EXPECT_NEAR(l[12].from.y, 2.0f * std::sin(0.48f * 3.14159265f), 1e-4f);  // near the top
  EXPECT_EQ(l[48].color, Color::Black());
  EXPECT_EQ(l[48].to, p2);
  EXPECT_EQ(l[49].color, Color::Cyan());
  EXPECT_EQ(l[51].color, Color::Red());
  EXPECT_NEAR((l[49].to - l[49].from).Magnitude(), 0.2f, 1e-5f);
}

TEST_F(DVUtilsTest, AxisAndBoundsOrder) {
  DVUtils::DrawAxis({1, 1, 1}, Vector3::Up(), Vector3::Right(), Vector3::Forward(), 2);
  ASSERT_EQ(Drawn().size(), 3u);
  EXPECT_EQ(Drawn()[0].color, Color::Green());
  // The end is the position plus the direction times the size: y = 1 + 1 x 2 = 3.
  EXPECT_EQ(Drawn()[0].to, Vector3(1, 3, 1));
  EXPECT_EQ(Drawn()[1].color, Color::Blue());
  EXPECT_EQ(Drawn()[2].color, Color::Red());

  DVUtils::DrawBounds(engine::Bounds({0, 0, 0}, {2, 2, 2}), Color::White());
  // The axis lines drawn above are still in the list, so the box starts at index 3. A size of 2
  // around the origin spans -1 to 1, and its edges come as four at the bottom, four at the top,
  // then four uprights running upwards.
  for (size_t i = 3; i < 7; ++i) EXPECT_EQ(Drawn()[i].from.y, -1) << i;
  for (size_t i = 7; i < 11; ++i) EXPECT_EQ(Drawn()[i].from.y, 1) << i;
  for (size_t i = 11; i < 15; ++i) EXPECT_EQ(Drawn()[i].to.y - Drawn()[i].from.y, 2) << i;
}

TEST(DVUtilsVectors, ClampNanInfinityZeroAndColours) {
  using engine::Vector2;
  using engine::Vector4;
  EXPECT_EQ(DVUtils::ComponentClamp(Vector3(5, -5, 0.5f), Vector3(0, 0, 0), Vector3(1, 1, 1)),
            Vector3(1, 0, 0.5f));
  EXPECT_EQ(
      DVUtils::ComponentClamp(Vector3(0.2f, 0.2f, 0.2f), Vector3(0, 0.5f, 0.1f), Vector3(1, 1, 1)),
      Vector3(0.2f, 0.5f, 0.2f));
  // The minimum is tested first when the bounds cross.
  EXPECT_EQ(DVUtils::ComponentClamp(Vector2(0.5f, 0.5f), Vector2(1, 0), Vector2(0, 0)),
            Vector2(1, 0));
  EXPECT_EQ(DVUtils::ComponentDivision(Vector4(2, 4, 6, 8), Vector4(2, 2, 2, 2)),
            Vector4(1, 2, 3, 4));
  EXPECT_TRUE(DVUtils::IsVectorNaN(Vector3(0, NAN, 0)));
  EXPECT_FALSE(DVUtils::IsVectorNaN(Vector2(INFINITY, 0)));
  EXPECT_TRUE(DVUtils::IsVectorInfinity(Vector4(0, 0, 0, -INFINITY)));
  EXPECT_TRUE(DVUtils::IsVectorZero(Vector3()));
  // The comparison with zero is exact, so even 1e-30 counts as non-zero. Colour comparison is just
  // as strict: the next float above 1 already differs.
  EXPECT_FALSE(DVUtils::IsVectorZero(Vector2(0, 1e-30f)));
  EXPECT_FALSE(DVUtils::ColourCompare({1, 1, 1, 1}, {1, 1, 1.0000001f, 1}, false));
  // The last argument decides whether alpha is compared; with false, colours that differ only in
  // alpha are equal.
  EXPECT_TRUE(DVUtils::ColourCompare({1, 1, 1, 0}, {1, 1, 1, 1}, false));
  // Each colour channel becomes one minus itself, so 0.25 gives 0.75, while alpha stays at 0.5.
  EXPECT_TRUE(DVUtils::ColourCompare(DVUtils::InvertColour({0.25f, 1, 0, 0.5f}),
                                     {0.75f, 0, 1, 0.5f}, true));
}

TEST_F(DVUtilsTest, DeviceAndEngineSettings) {
  auto& platform = engine.Service<engine::Platform>();
  // Without a result from the platform the code is an empty string rather than an error.
  EXPECT_EQ(DVUtils::GetLanguageCode(), "");
  platform.SetStaticResult("java.util.Locale", "getDefault", "pt_BR");
  EXPECT_EQ(DVUtils::GetLanguageCode(), "pt_BR");

  DVUtils::OpenAppStore("com.pelk.game&x=1#/..");
  ASSERT_EQ(platform.OpenedUrls().size(), 1u);
  const std::string& url = platform.OpenedUrls()[0];
  // Characters with a meaning in an address are escaped, so the package name cannot add a
  // parameter or a fragment: & becomes %26 and # becomes %23, while dots stay.
  EXPECT_EQ(url, "https://store.example/apps/details?id=com.pelk.game%26x%3D1%23%2F..");

  auto& app = engine.Service<engine::Application>();
  app.SetQualityNames({"Low", "Medium", "High"});
  // Names match whatever their case. An unknown name leaves the current level unchanged instead of
  // falling back to the first.
  DVUtils::SetQualityLevelByName("medium");
  EXPECT_EQ(app.QualityLevel(), 1);
  DVUtils::SetQualityLevelByName("Ultra");
  EXPECT_EQ(app.QualityLevel(), 1);

  app.SetScreenSize(1000, 500);
  // Pixels are divided by the screen size, 500/1000 and 250/500, and the third component is
  // dropped. The rectangle goes the other way: height 0.5 x 500 = 250.
  EXPECT_EQ(DVUtils::ScreenToViewport({500, 250, 9}), engine::Vector2(0.5f, 0.5f));
  const engine::Rect r = DVUtils::ViewportRectToScreenRect({0.5f, 0.5f, 0.25f, 0.5f});
  EXPECT_EQ(r.x, 500);
  EXPECT_EQ(r.height, 250);
}

TEST_F(DVUtilsTest, LogsArraysAndMaps) {
  DVUtils::LogArray(std::vector<int>{1, 2, 3});
  // All pairs go into one log entry joined by line breaks. A std::map iterates in key order, which
  // makes the expected text predictable.
  DVUtils::LogDictionary(std::map<std::string, int>{{"a", 1}, {"b", 2}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "ArrayData: (1, 2, 3)");
  EXPECT_EQ(lines[1].text, "[a, 1]\n[b, 2]");
}

}  // namespace
