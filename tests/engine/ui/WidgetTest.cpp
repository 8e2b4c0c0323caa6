// Widget geometry, alpha, anchors, labels, fonts and run-time textures.

#include <stb/stb_image_write.h>

#include "engine/platform/Application.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RuntimeTexture.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITexture.h"
#include "tests/engine/ui/UITest.h"

namespace engine::testing {
namespace {

class WidgetTest : public UITest {
 protected:
  // The widget type defaults to the plain base class, so Add("Outer", parent) makes a bare Widget,
  // while Add<Label> or Add<UITexture> picks a subclass. The widget goes on a new child object of
  // the parent, and the size is set before the test sees it.
  template <class W = Widget>
  W& Add(const char* name, SceneObject& parent, int w = 100, int h = 100) {
    SceneObject& o = engine.CreateObject(name, &parent.GetTransform());
    W& widget = o.AddComponent<W>();
    widget.SetSize(w, h);
    return widget;
  }
};

TEST_F(WidgetTest, AlphaMultipliesDownTheTree) {
  panel->SetAlpha(0.5f);
  Widget& outer = Add("Outer", *panelObject);
  outer.SetAlpha(0.5f);
  SceneObject& plain = engine.CreateObject("Plain", &outer.GetTransform());  // no widget
  Widget& inner = Add("Inner", plain);
  inner.SetAlpha(0.8f);
  EXPECT_FLOAT_EQ(outer.FinalAlpha(), 0.25f);
  // 0.5 of the panel times 0.5 of the outer widget times 0.8 gives 0.2; the object without a
  // widget in between passes the product on unchanged.
  EXPECT_FLOAT_EQ(inner.FinalAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(inner.Alpha(), 0.8f);  // its own alpha is untouched
  outer.SetAlpha(0);
  EXPECT_FLOAT_EQ(inner.FinalAlpha(), 0);
}

// The engine's UI base classes are found by a bit each carries: a lookup of a base class finds
// its subclasses, and a lookup of a subclass never takes the base class or a sibling.
TEST_F(WidgetTest, LookupsOfUIBaseClassesFindTheirSubclassesOnly) {
  SceneObject& plain = engine.CreateObject("Plain");
  // The mesh filter goes on first so that the Behaviour lookup below has to pass over a component
  // that does not match. The widget comes before the panel, which makes it the first behaviour
  // found.
  plain.AddComponent<MeshFilter>();
  Widget& widget = plain.AddComponent<Widget>();
  Panel& plainPanel = plain.AddComponent<Panel>();
  SceneObject& drawn = engine.CreateObject("Drawn");
  drawn.AddComponent<MeshFilter>();
  UISprite& sprite = drawn.AddComponent<UISprite>();
  ClippingPanel& clipping = drawn.AddComponent<ClippingPanel>();
  SceneObject& camera = engine.CreateObject("Camera");
  camera.AddComponent<UICamera>();

  EXPECT_EQ(plain.GetComponent<Widget>(), &widget);
  EXPECT_EQ(plain.GetComponent<Panel>(), &plainPanel);
  EXPECT_EQ(plain.GetComponent<Behaviour>(), &widget) << "the mesh filter is no behaviour";
  EXPECT_EQ(plain.GetComponent<UISprite>(), nullptr);
  EXPECT_EQ(plain.GetComponent<ClippingPanel>(), nullptr);
  EXPECT_EQ(plain.GetComponent<UICamera>(), nullptr);
  EXPECT_EQ(plain.GetComponent<UITexture>(), nullptr);
  EXPECT_EQ(drawn.GetComponent<Widget>(), &sprite);
  // A const-qualified type must find the same component as the plain one.
  EXPECT_EQ(drawn.GetComponent<const Widget>(), &sprite);
  EXPECT_EQ(drawn.GetComponent<Panel>(), &clipping);
  EXPECT_EQ(drawn.GetComponent<ClippingPanel>(), &clipping);
  EXPECT_EQ(drawn.GetComponent<UITexture>(), nullptr) << "a sibling class of the sprite";
  EXPECT_NE(camera.GetComponent<UICamera>(), nullptr);
  EXPECT_EQ(camera.GetComponent<Widget>(), nullptr);

  std::vector<Widget*> widgets;
  drawn.GetComponents(widgets);
  EXPECT_EQ(widgets, std::vector<Widget*>{&sprite});
  // A destroyed component is found no more, at once.
  engine.Destroy(sprite);
  // No frame is stepped between Destroy and this lookup, so the component must be hidden by the
  // call itself and not by later cleanup.
  EXPECT_EQ(drawn.GetComponent<Widget>(), nullptr);
  // The search for a panel includes the object it starts from, not just the objects above it.
  EXPECT_EQ(Panel::Find(drawn), &clipping);
}

TEST_F(WidgetTest, PivotPlacesTheCorners) {
  struct Case {
    Pivot pivot;
    Rect rect;
  };
  // The rectangle is measured from the pivot with y pointing up. A 100 x 40 widget pivoted at its
  // top left therefore spans x from 0 to 100 and y from -40 to 0.
  const Case cases[] = {
      {Pivot::Center, {-50, -20, 100, 40}},     {Pivot::TopLeft, {0, -40, 100, 40}},
      {Pivot::BottomRight, {-100, 0, 100, 40}}, {Pivot::Top, {-50, -40, 100, 40}},
      {Pivot::Left, {0, -20, 100, 40}},
  };
  Widget& w = Add("W", *panelObject, 100, 40);
  w.GetTransform().SetLocalPosition({10, 10, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.pivot));
    w.SetPivot(c.pivot);
    EXPECT_EQ(w.LocalRect(), c.rect);
    // Corner 0 is the bottom left and corner 2 the top right. World corners add the widget's
    // position: for the top-left pivot, corner 0 is (0 + 10, -40 + 10) = (10, -30).
    EXPECT_EQ(w.WorldCorners()[0], (Vector3{c.rect.x + 10, c.rect.y + 10, 0}));
    EXPECT_EQ(w.LocalCorners()[2], (Vector3{c.rect.XMax(), c.rect.YMax(), 0}));
  }
}

TEST_F(WidgetTest, CalculateBoundsCoversActiveWidgetsRelativeToAnObject) {
  SceneObject& group = engine.CreateObject("Group", &panelObject->GetTransform());
  group.GetTransform().SetLocalPosition({100, 0, 0});
  Add("A", group, 20, 20).GetTransform().SetLocalPosition({-50, 0, 0});
  Add("B", group, 40, 10).GetTransform().SetLocalPosition({30, 30, 0});
  // Inactive, and far larger than the others, so counting it by mistake would plainly change the
  // bounds.
  Add("Hidden", group, 1000, 1000).Owner().SetActive(false);
  // A covers x -60 to -40 and y -10 to 10; B covers x 10 to 50 and y 25 to 35. Together they span
  // (-60, -10) to (50, 35) in the group's own space.
  const Bounds local = Widget::CalculateBounds(group, &group.GetTransform());
  EXPECT_EQ(local.Min(), (Vector3{-60, -10, 0}));
  EXPECT_EQ(local.Max(), (Vector3{50, 35, 0}));
  // A null reference object gives world space, so the group's offset of 100 moves the left edge
  // from -60 to 40.
  const Bounds world = Widget::CalculateBounds(group, nullptr);
  EXPECT_EQ(world.Min(), (Vector3{40, -10, 0}));
  SceneObject& empty = engine.CreateObject("Empty");
  // With no widgets to cover, the minimum is a huge number and not a zero-size box at the origin.
  // A caller has to tell this case apart before using the result for layout.
  EXPECT_GT(Widget::CalculateBounds(empty, nullptr).Min().x, 1e30f);
}

TEST_F(WidgetTest, AnchorsFollowAParentResize) {
  Widget& frame = Add("Frame", *panelObject, 400, 200);
  Widget& bar = Add("Bar", frame.Owner(), 10, 30);
  bar.SetPivot(Pivot::TopLeft);
  // Left and right 10 in from the frame's sides; top 5 below its top; height free.
  bar.SetAnchor(Widget::kLeft, &frame.GetTransform(), 0, 10);
  // The third argument is a fraction of the target's extent and the fourth an offset added to it:
  // 1 and -10 mean 10 inside the right side.
  bar.SetAnchor(Widget::kRight, &frame.GetTransform(), 1, -10);
  bar.SetAnchor(Widget::kTop, &frame.GetTransform(), 1, -5);
  // Anchors take effect during a step, so the size and position are read only after one has run.
  engine.Step();
  // The frame spans x -200 to 200, which puts the bar's sides at -190 and 190, 380 apart. Its top
  // is at 100 - 5 = 95, and with a top-left pivot the position is that corner.
  EXPECT_EQ(bar.Width(), 380);
  EXPECT_EQ(bar.Height(), 30);
  EXPECT_EQ(bar.GetTransform().LocalPosition(), (Vector3{-190, 95, 0}));

  frame.SetSize(600, 100);
  engine.Step();
  // The frame now spans x -300 to 300 and its top is at 50, so the same offsets give a width of
  // 580 and a corner at (-290, 45).
  EXPECT_EQ(bar.Width(), 580);
  EXPECT_EQ(bar.GetTransform().LocalPosition(), (Vector3{-290, 45, 0}));

  // Without a change the widget may be moved by hand and stays there.
  bar.GetTransform().SetLocalPosition({0, 0, 0});
  engine.Step();
  EXPECT_EQ(bar.GetTransform().LocalPosition(), (Vector3{0, 0, 0}));
}

TEST_F(WidgetTest, AnchorsToTheScreenFollowTheScreenSize) {
  Widget& w = Add("Full", *panelObject);
  // Four zero offsets make the widget fill the panel, which itself covers the screen, so a new
  // screen size reaches the widget through the panel.
  w.SetAnchors(&panelObject->GetTransform(), 0, 0, 0, 0);
  engine.Step();
  EXPECT_EQ(w.Width(), 1280);
  engine.Service<Application>().SetScreenSize(800, 600);
  engine.Step();
  EXPECT_EQ(w.Width(), 800);
  EXPECT_EQ(w.Height(), 600);
  EXPECT_FLOAT_EQ(UICamera::Find()->Aspect(), 800.0f / 600.0f);
}

TEST_F(WidgetTest, ClippingPanelTellsWhatIsVisible) {
  SceneObject& o = engine.CreateObject("Clip", &root->GetTransform());
  auto& clip = o.AddComponent<ClippingPanel>();
  clip.SetClipRect({-50, -50, 100, 100});
  Widget& inside = Add("In", o, 20, 20);
  Widget& edge = Add("Edge", o, 20, 20);
  // Spans x 45 to 65 while the clip rectangle ends at 50. An overlap of 5 is enough: a widget
  // counts as visible when part of it is inside.
  edge.GetTransform().SetLocalPosition({55, 0, 0});
  Widget& outside = Add("Out", o, 20, 20);
  outside.GetTransform().SetLocalPosition({200, 0, 0});
  EXPECT_TRUE(clip.IsVisible(inside));
  EXPECT_TRUE(clip.IsVisible(edge));
  EXPECT_FALSE(clip.IsVisible(outside));
  clip.Rebuild();
  // Clipping does not drop a widget from the panel. The full list keeps all three, and only the
  // visible list leaves out the one at 200.
  EXPECT_EQ(clip.Widgets().size(), 3u);
  EXPECT_EQ(clip.VisibleWidgets().size(), 2u);
  EXPECT_EQ(Panel::Find(outside.Owner()), &clip);
  // The search goes upward only: the root has panels below it but none on itself or above.
  EXPECT_EQ(Panel::Find(*root), nullptr);
}

// Sizes come from the default face's metrics (see TextLayoutTest for those).
TEST_F(WidgetTest, LabelKeepsTextAndSizesByOverflow) {
  struct Case {
    TextOverflow overflow;
    const char* text;
    bool widthFollowsText, heightFollowsText;  // else it stays 100 x 40
    int lines;
    bool shrunk;
  };
  // The accented text is three characters in five bytes, so it would show a size taken from bytes.
  // The last two cases share one text and differ only in overflow: shrinking lowers the font size
  // until the line fits, clamping leaves it at 20.
  const Case cases[] = {
      {TextOverflow::ResizeFreely, "abcd", true, true, 1, false},
      {TextOverflow::ResizeFreely, "ab\nabcdef", true, true, 2, false},
      {TextOverflow::ResizeFreely, "\xC3\xA9t\xC3\xA9", true, true, 1, false},
      {TextOverflow::ResizeHeight, "abcdefgh ijklmnop qrstuvwxy", false, true, 3, false},
      {TextOverflow::ShrinkContent, "abcdefghijklmnopqrst", false, false, 1, true},
      {TextOverflow::ClampContent, "abcdefghijklmnopqrst", false, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label& l = Add<Label>("L", *panelObject, 100, 40);
    l.SetOverflow(c.overflow);
    l.SetText(c.text);
    EXPECT_EQ(l.Text(), c.text);
    // Only ResizeHeight wraps at the label's width of 100; the other modes are measured with 0,
    // which sets no wrap width.
    const Vector2 measured = l.MeasureText(20, c.overflow == TextOverflow::ResizeHeight ? 100 : 0);
    EXPECT_EQ(l.Width(), c.widthFollowsText ? int(std::ceil(measured.x)) : 100);
    EXPECT_EQ(l.Height(), c.heightFollowsText ? int(std::ceil(measured.y)) : 40);
    EXPECT_EQ(l.Glyphs().LineCount(), c.lines);
    if (c.shrunk) {
      EXPECT_LT(l.PrintedFontSize(), 20);
      // The reduced size must really make the text fit; the extra 0.01 allows for float rounding.
      EXPECT_LE(l.MeasureText(l.PrintedFontSize()).x, 100.01f);
    } else {
      EXPECT_FLOAT_EQ(l.PrintedFontSize(), 20);
    }
    engine.DestroyNow(l.Owner());
  }
  Label& markup = Add<Label>("M", *panelObject);
  // Text returns the string exactly as set, with colour tags and placeholder still in it.
  markup.SetText("[ff0000]red[-] {0}");
  EXPECT_EQ(markup.Text(), "[ff0000]red[-] {0}");
  EXPECT_EQ(markup.Kind(), WidgetKind::Label);
}

TEST_F(WidgetTest, ReferenceFontDrawsWithItsReplacementAndStylesApply) {
  Font reference("Reference"), latin("Latin"), thai("Thai");
  // Only this font has a scale, so a final size other than the label's own shows that the last
  // font of the chain was used: 20 * 1.5 = 30.
  thai.SetSizeScale(1.5f);
  Label& l = Add<Label>("Title", *panelObject);
  l.SetFont(&reference);
  l.SetFontSize(20);
  EXPECT_EQ(l.ActiveFont(), &reference);
  ASSERT_TRUE(reference.SetReplacement(&latin));
  EXPECT_EQ(l.ActiveFont(), &latin);
  ASSERT_TRUE(latin.SetReplacement(&thai));  // chains are followed
  EXPECT_EQ(l.ActiveFont(), &thai);
  EXPECT_EQ(l.FinalFontSize(), 30);
  Label& sized = Add<Label>("Sized", *panelObject);
  sized.SetOverflow(TextOverflow::ResizeFreely);
  sized.SetFont(&reference);
  sized.SetText("abcd");
  EXPECT_EQ(sized.Width(), int(std::ceil(sized.MeasureText(30).x)));
  const int atThirty = sized.Width();
  thai.SetSizeScale(1);
  // Labels are told to lay out again after the font's scale has changed. The drawn size falls from
  // 30 to 20, so the width must shrink too.
  Label::RefreshAll();
  EXPECT_EQ(sized.Width(), int(std::ceil(sized.MeasureText(20).x)));
  EXPECT_LT(sized.Width(), atThirty);
  // The chain already runs from reference through latin to thai; leading thai back to reference
  // would leave no last font to draw with.
  EXPECT_FALSE(thai.SetReplacement(&reference));  // a loop is refused
  EXPECT_EQ(CountLines(LogType::Error, "leads back"), 1);

  LabelStyle style;
  style.font = Ref<Font>(&latin);
  style.fontSize = 32;
  style.fontStyle = FontStyle::Bold;
  style.color = Color::Red();
  style.gradient = true;
  style.effect = LabelEffect::Outline8;
  style.effectDistance = {2, 2};
  l.ApplyStyle(style);
  // GetFont gives the font that was assigned, even though latin still has thai as its replacement;
  // ActiveFont is the one that follows the chain.
  EXPECT_EQ(l.GetFont().Get(), &latin);
  EXPECT_EQ(l.FontSize(), 32);
  EXPECT_EQ(l.GetFontStyle(), FontStyle::Bold);
  EXPECT_EQ(l.GetColor(), Color::Red());
  EXPECT_TRUE(l.Gradient());
  EXPECT_EQ(l.Effect(), LabelEffect::Outline8);
  EXPECT_EQ(l.EffectDistance(), (Vector2{2, 2}));
}

TEST_F(WidgetTest, KindNamesAreFixed) {
  // The names are compared as literal text, since they do not share one pattern: two carry the UI
  // prefix and two do not.
  EXPECT_EQ(WidgetKindName(WidgetKind::Sprite), "UISprite");
  EXPECT_EQ(WidgetKindName(WidgetKind::Texture), "UITexture");
  EXPECT_EQ(WidgetKindName(WidgetKind::Label), "Label");
  EXPECT_EQ(WidgetKindName(WidgetKind::Button), "Button");
  EXPECT_EQ(Add<UISprite>("S", *panelObject).Kind(), WidgetKind::Sprite);
  // A bare Widget is none of the named kinds, so callers must handle an empty result.
  EXPECT_EQ(Add("Plain", *panelObject).Kind(), std::nullopt);
}

TEST_F(WidgetTest, RuntimeTexturesFromPixelsAndImageBytes) {
  // The buffers match their formats exactly: 4 x 3 pixels at four bytes make 48, and 2 x 2 pixels
  // at two bytes make 8.
  const std::vector<uint8_t> rgba(4 * 3 * 4, 255), rgb565(2 * 2 * 2, 7);
  Ref<RuntimeTexture> a = RuntimeTexture::Create("avatar", 4, 3, PixelFormat::RGBA32, rgba);
  Ref<RuntimeTexture> b = RuntimeTexture::Create("small", 2, 2, PixelFormat::RGB565, rgb565);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Name(), "avatar");
  EXPECT_EQ(a->Width(), 4);
  EXPECT_FALSE(a->HasMipmaps());
  EXPECT_EQ(b->Format(), PixelFormat::RGB565);
  // 4 x 4 RGBA pixels need 64 bytes and the buffer has 48, so creation gives an empty reference
  // and logs one error.
  EXPECT_FALSE(RuntimeTexture::Create("bad", 4, 4, PixelFormat::RGBA32, rgba));
  EXPECT_EQ(CountLines(LogType::Error, "bad"), 1);

  // A 3x2 PNG: top row red, bottom row blue.
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      pixels.insert(pixels.end(), {uint8_t(y ? 0 : 255), 0, uint8_t(y ? 255 : 0)});
  std::vector<uint8_t> png;
  // The writer hands its output to a plain function pointer, so the lambda captures nothing and
  // receives the target vector through the context pointer.
  auto append = [](void* out, void* data, int n) {
    auto* bytes = static_cast<uint8_t*>(data);
    static_cast<std::vector<uint8_t>*>(out)->insert(static_cast<std::vector<uint8_t>*>(out)->end(),
                                                    bytes, bytes + n);
  };
  // Three pixels wide, two high, three channels, with 3 * 3 = 9 bytes from one row to the next.
  ASSERT_TRUE(stbi_write_png_to_func(append, &png, 3, 2, 3, pixels.data(), 9));
  Ref<RuntimeTexture> decoded = RuntimeTexture::Decode("photo", png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Width(), 3);
  EXPECT_EQ(decoded->Height(), 2);
  // Image rows are stored from the top while texture row 0 is the bottom one, so decoding has to
  // turn the rows over.
  EXPECT_EQ(decoded->GetPixel(0, 0), Color::Blue());  // the bottom row is blue
  const std::vector<uint8_t> junk{1, 2, 3};
  EXPECT_FALSE(RuntimeTexture::Decode("junk", junk));
  EXPECT_EQ(CountLines(LogType::Error, "junk"), 1);

  UITexture& shown = Add<UITexture>("Photo", *panelObject);
  shown.SetTexture(decoded);
  shown.MakePixelPerfect();
  // The size now comes from the texture, in place of the 100 x 100 given by Add.
  EXPECT_EQ(shown.Width(), 3);
  RuntimeTexture::Destroy(decoded);
  EXPECT_FALSE(decoded);  // at once
  // The widget's reference goes empty along with the caller's, so drawing code must expect a
  // texture that has disappeared.
  EXPECT_FALSE(shown.GetTexture());
  // Only "avatar" and "small" remain: the two failed attempts left nothing in the store and the
  // decoded photo has been removed.
  EXPECT_EQ(engine.Service<RuntimeTextureStore>().Count(), 2u);
}

}  // namespace
}  // namespace engine::testing
