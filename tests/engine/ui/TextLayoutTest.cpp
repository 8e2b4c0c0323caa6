/*
 * Checks text layout against what the font faces themselves report. A width is compared with a sum
 * taken glyph by glyph, wrapping with a given limit, and glyph coverage with the strings of four
 * language tables loaded as resources. Some tests go through a Label, which sizes itself from its
 * text; others hand the font, text and settings straight to a TextLayout. The fixture supplies the
 * engine, the shared default font and the captured log lines that the fallback test counts.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/io/JsonText.h"
#include "engine/io/Utf.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Label.h"
#include "tests/engine/EngineTest.h"

namespace engine {
namespace {

class TextLayoutTest : public testing::EngineTest {
 protected:
  const Font& font = engine.Service<FontLibrary>().DefaultFont();

  // The sum of the advances and kerning of a line, as the face gives them.
  float SumOfAdvances(std::string_view text, float size) {
    float width = 0;
    FontGlyph before;
    // NextCodePoint moves the offset past the bytes it decodes, so the loop has no increment of
    // its own; adding one would skip characters.
    for (size_t offset = 0; offset < text.size();) {
      const FontGlyph g = font.FindGlyph(NextCodePoint(text, offset));
      width += g.face->Advance(g.index, size);
      // Glyph indices belong to one face, so kerning is looked up only when both glyphs come from
      // the same one. The null check covers the first glyph, which has nothing before it.
      if (before.face == g.face && before.face)
        width += g.face->Kerning(before.index, g.index, size);
      before = g;
    }
    return width;
  }
};

TEST_F(TextLayoutTest, ALabelMeasuresTheSumOfItsAdvancesAndKerning) {
  auto& object = engine.CreateObject("label");
  Label& label = object.AddComponent<Label>();
  label.SetOverflow(TextOverflow::ResizeFreely);
  label.SetFontSize(24);
  label.SetText("AVATAR Wavy");  // kerned pairs
  const float expected = SumOfAdvances("AVATAR Wavy", 24);
  EXPECT_NEAR(label.MeasureText(24).x, expected, 1e-3f);
  // 11 characters at 12, half the font size of 24, would give 132 whatever the letters are.
  EXPECT_NE(expected, 11 * 12.0f);  // not the old estimate
  EXPECT_EQ(label.Width(), int(std::ceil(expected)));
  EXPECT_NEAR(label.MeasureText(24).y, font.LineHeight(24), 1e-3f);
  // Glyph runs: one quad per inked character, inside the label, with atlas pixels.
  const TextLayout& glyphs = label.Glyphs();
  // The text has 11 characters, but the space has no ink and so gets no quad, which leaves 10.
  ASSERT_EQ(glyphs.Glyphs().size(), 10u);
  for (const PlacedGlyph& g : glyphs.Glyphs()) {
    ASSERT_NE(g.atlas, nullptr);
    EXPECT_GT(g.atlasRect.width, 0);
    EXPECT_GE(g.rect.x, -2);
    EXPECT_LE(g.rect.x + g.rect.width, float(label.Width()) + 2);
    EXPECT_FALSE(g.missing);
  }
  // Some pixel of the first glyph is inked in the atlas.
  const PlacedGlyph& a = glyphs.Glyphs()[0];
  // The atlas holds four bytes per pixel with alpha at offset 3, so the index is (row * atlas
  // width + column) * 4 + 3.
  int inked = 0;
  for (int y = 0; y < int(a.atlasRect.height); ++y)
    for (int x = 0; x < int(a.atlasRect.width); ++x)
      inked += a.atlas->Pixels()[(size_t(a.atlasRect.y + float(y)) * size_t(a.atlas->Width()) +
                                  size_t(a.atlasRect.x + float(x))) *
                                     4 +
                                 3] > 128;
  EXPECT_GT(inked, 10);
}

TEST_F(TextLayoutTest, LongTextWrapsAtTheWidthBetweenWordsOrWithinALongWord) {
  struct Case {
    const char* text;
    float width;
    int lines;
  };
  const Case cases[] = {
      {"one two three four five six", 80, 4},
      {"onetwothreefourfivesix", 80, 4},
      {"short", 80, 1},
      {"a\nb", 80, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayout layout;
    TextSettings settings;
    settings.size = 20;
    settings.wrapWidth = c.width;
    layout.Layout(font, c.text, settings, true);
    // Exact break positions depend on the face's metrics, so the count may be one off either way.
    // The check for more than one line keeps that slack from passing unwrapped text: an expected 4
    // accepts 3 to 5, an expected 2 accepts 2 or 3, and an expected 1 accepts 1 or 2.
    EXPECT_GE(layout.LineCount(), c.lines - 1);
    EXPECT_LE(layout.LineCount(), c.lines + 1);
    EXPECT_GT(layout.LineCount(), c.lines > 1 ? 1 : 0);
    EXPECT_LE(layout.Size().x, c.width + 0.01f);
    for (const PlacedGlyph& g : layout.Glyphs()) EXPECT_LE(g.rect.x + g.rect.width, c.width + 2);
  }
}

// Thai comes from the Thai face, the others from the default one; a character no
// face has draws the face's missing-glyph box rather than nothing.
TEST_F(TextLayoutTest,
       ThaiRussianVietnameseAndTurkishTextsHaveEveryGlyphAndAMissingOneDrawsTheBox) {
  for (const char* table : {"th", "ru", "vi", "tr"}) {
    SCOPED_TRACE(table);
    const Ref<TextAsset> text = Resources::Load<TextAsset>(table);
    ASSERT_TRUE(text);
    nlohmann::json json;
    std::string problem;
    ASSERT_TRUE(ParseJsonText(text->Text(), json, problem)) << problem;
    int checked = 0;
    for (const auto& [key, value] : json.items()) {
      if (!value.is_string()) continue;
      ++checked;
      TextLayout layout;
      layout.Layout(font, value.get<std::string>(), TextSettings{}, true);
      EXPECT_EQ(layout.MissingCount(), 0) << key;
      if (!value.get<std::string>().empty()) {
        EXPECT_GT(layout.Size().x, 0) << key;
      }
    }
    // Guards against a table that loads but holds hardly any strings, which would let the loop
    // pass without testing anything.
    EXPECT_GT(checked, 10);
  }
  TextLayout layout;
  // The literal is split because a hex escape takes in as many hex digits as follow it: an
  // adjoining b would be read as part of \xB8.
  layout.Layout(font,
                "a\xF0\x9F\x9B\xB8"
                "b",
                TextSettings{}, true);  // a flying saucer
  EXPECT_EQ(layout.MissingCount(), 1);
  // The box takes a place of its own between the two letters, so the list has three entries with
  // the missing one at index 1.
  ASSERT_EQ(layout.Glyphs().size(), 3u);
  EXPECT_TRUE(layout.Glyphs()[1].missing);
  EXPECT_GT(layout.Glyphs()[1].rect.width, 0);
}

TEST_F(TextLayoutTest, UnknownOrUnsafeFaceNamesFallBackToTheDefaultFace) {
  for (const char* name : {"NoSuchFace", "../dejavu/DejaVuSans", ""}) {
    Font f(name);
    f.SetFaceName(name);
    ASSERT_NE(f.Face(), nullptr) << name;
    EXPECT_EQ(f.Face()->Name(), "DejaVuSans") << name;
  }
  // Three names give two of these errors, so at least one of them falls back without this message.
  EXPECT_EQ(CountLines(LogType::Error, "not in the font folders"), 2);
  // The counterpart: a name that does exist must be honoured, or the loop above would also pass if
  // the default face were used every time.
  Font serif("Serif");
  serif.SetFaceName("DejaVuSerif");
  EXPECT_EQ(serif.Face()->Name(), "DejaVuSerif");
}

}  // namespace
}  // namespace engine
