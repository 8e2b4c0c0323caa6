// The cross-promotion popup, headless: the document from the local stand-in back end, the
// shipped promotion bundle from a local folder and over HTTP, showing a copy, a tap on its
// button, the outro and the close; the document's parsing, the refusals and the template checks.

#include "game/online/promo/CrossPromoPopup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/BundleLoader.h"
#include "engine/content/Resources.h"
#include "engine/io/Md5.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/online/bundles/DVBundleManager.h"
#include "game/online/client/DuskNetter.h"
#include "game/online/wire/WireJson.h"
#include "tests/game/online/dusknet/DuskNetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace dusknet_test;
using engine::LogType;

// The path comes from the default content root, so it stays the same after a test moves the
// resource service to another root.
fs::path ShippedBundles() {
  return engine::DefaultContentRoot() / "Bundles";
}

// Fixture that puts a CrossPromoPopup and a DVBundleManager on the test engine and lets a test
// choose where bundles come from. Online gives the popup a back end to fetch its document from;
// tests without it hand over a document or a PromoData directly.
class CrossPromoTest : public DuskNetTest {
 protected:
  CrossPromoTest() {
    BareNetters();
    server.SetBundleFolder(ShippedBundles().string());
  }
  ~CrossPromoTest() override {
    // The netter is set through a static call, so it is taken back here and does not reach the
    // next test.
    RunControllerNetter::Set(nullptr);
    if (!folder.empty()) fs::remove_all(folder);
  }

  // The popup (with the font "PromoFont") and the bundle manager on the root.
  void Make(const std::string& root) {
    // PromoFont goes second in m_Fonts, behind a font with another name, so a title that ends up
    // with it did not simply get the first one. The fixture owns both fonts, so an old popup
    // should be gone before a second Make replaces them.
    font = std::make_unique<engine::Font>("PromoFont");
    other = std::make_unique<engine::Font>("Other");
    popup = &engine.CreateObject("CrossPromoPopup").AddComponent<CrossPromoPopup>();
    popup->m_Fonts = {other.get(), font.get()};
    auto& bundles = engine.CreateObject("DVBundleManager").AddComponent<DVBundleManager>();
    bundles.m_DevUrl = root;
  }

  std::string ErrorTexts() const {
    std::string out;
    for (const auto& l : lines)
      if (l.type == LogType::Error) out += l.text + "\n";
    return out;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }

  void Online() {
    AddSpool();
    netter = MakeNetter(Nodes({0}));
    RunControllerNetter::Set(netter);
  }

  bool Ready() {
    // Waiting also ends when loading stops without success, so a refused bundle gives false as
    // soon as its load is over and does not use up the whole wait. The second ReadyToShow tells
    // the two endings apart.
    return StepUntil([&] { return popup->ReadyToShow() || !popup->IsLoadingbundle(); }) &&
           popup->ReadyToShow();
  }

  // Inactive objects are searched too, which is how the hidden Body label is found. The first
  // match wins, and an absent name gives null, so callers pass names the template holds.
  engine::SceneObject* Find(engine::SceneObject& root, std::string_view name) {
    std::vector<engine::Transform*> all;
    root.GetComponentsInChildren(all, true);
    for (engine::Transform* t : all)
      if (t->Owner().Name() == name) return &t->Owner();
    return nullptr;
  }

  // A bundle folder of one bundle "promo_pelk" with this text, and its manifest.
  std::string Folder(const std::string& bundle) {
    folder = fs::temp_directory_path() /
             ("promo-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "promo_pelk", std::ios::binary) << bundle;
    // Size and hash are taken from the text just written, so the manifest agrees even with an
    // altered bundle and a refusal comes from the content, not from a mismatch.
    const std::vector<uint8_t> bytes(bundle.begin(), bundle.end());
    std::ofstream(folder / "manifest.json")
        << R"({"bundles": {"promo_pelk": {"size": )" << bundle.size() << R"(, "sha256": ")"
        << engine::Sha256Hex(bytes) << R"("}}})";
    return folder.string();
  }

  static PromoData Promo(std::string action = "url", std::string data = "https://example.org/p") {
    PromoData promo;
    promo.Name = "PelkPromo";
    promo.Bundle = "promo_pelk";
    promo.MinVersion = "1";
    promo.Buttons = std::map<std::string, PromoData::ButtonAction>{
        {"download", {std::move(action), std::move(data)}}};
    return promo;
  }

  std::shared_ptr<AuthenticatedDuskNetter> netter;
  std::unique_ptr<engine::Font> font, other;
  CrossPromoPopup* popup = nullptr;
  fs::path folder;
};

class CrossPromoPathTest : public CrossPromoTest, public ::testing::WithParamInterface<bool> {};

// Follows one promotion from document to close. The popup fetches the document, RequestBundle
// loads the template, Show puts up a copy, and a press runs the button's action, plays the outro
// and then calls the close callback. The flow is the same for both bundle roots; the expected
// request count differs.
TEST_P(CrossPromoPathTest, TheDocumentTheBundleTheCopyTheTapTheOutroAndTheClose) {
  const bool overHttp = GetParam();
  Online();
  Make(overHttp ? "http://" + server.Address(0) + "/bundles" : ShippedBundles().string());
  ASSERT_TRUE(StepUntil([&] { return popup->Promos.has_value(); }));
  EXPECT_EQ(CountLines(LogType::Info, "[CrossPromoPopup]Success!"), 1);
  EXPECT_EQ(popup->PromoConfig.FixedVisitInterval, 2);
  ASSERT_EQ(popup->Promos->size(), 1u);
  const PromoData promo = popup->Promos->front();
  EXPECT_EQ(promo.Bundle, "promo_pelk");
  ASSERT_TRUE(promo.Buttons && promo.Buttons->count("download"));

  popup->RequestBundle(promo);
  EXPECT_TRUE(popup->IsLoadingbundle());
  ASSERT_TRUE(Ready());
  EXPECT_FALSE(popup->IsLoadingbundle());
  EXPECT_EQ(CountLines(LogType::Info, "[CrossPromoPopup]PromoPopup was loaded successfully in "),
            1);
  EXPECT_EQ(CountLines(LogType::Info, "[CrossPromoPopup]Bundle load complete, ready to show? True"),
            1);
  EXPECT_EQ(server.Requests().size(), overHttp ? 4u : 2u);  // version, document (+ 2 files)

  int closed = 0, clicks = 0;
  std::string clicked;
  popup->OnLinkClicked.push_back(
      [&](const std::string& p, const std::string& b, const std::string& u) {
        ++clicks;
        clicked = p + "|" + b + "|" + u;
      });
  popup->Show([&] { ++closed; });
  // The Ref turns false once the copy is destroyed, which the end of the test relies on; a plain
  // pointer would dangle.
  engine::Ref<PopupInstance> shown = popup->ShownInstance();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->GetTransform().Parent(), &popup->GetTransform());
  EXPECT_EQ(shown->GetTransform().LocalScale(), engine::Vector3::One());
  // Had this second callback been kept, the final count would reach at least 100 instead of 1.
  popup->Show([&] { closed += 100; });  // a copy is up: nothing
  // The labels are filled from the localisation, which may arrive some steps after Show, so the
  // texts are read once it is there.
  ASSERT_TRUE(StepUntil([&] { return !shown->Localisation().empty(); }));
  engine::SceneObject& copy = shown->Owner();
  auto* title = Find(copy, "Title")->GetComponent<engine::Label>();
  auto* body = Find(copy, "Body")->GetComponent<engine::Label>();
  EXPECT_EQ(title->Text(), "Pelk Rally");
  EXPECT_EQ(body->Text(), "Race the rails in the new Pelk game.");  // hidden, still filled
  EXPECT_EQ(title->GetFont().Get(), font.get());
  EXPECT_FALSE(body->GetFont());

  Find(copy, "Download")->GetComponent<engine::Button>()->OnClick();
  EXPECT_EQ(engine.Service<engine::Platform>().OpenedUrls(),
            std::vector<std::string>{"https://example.org/pelk-promo"});
  EXPECT_EQ(CountLines(LogType::Info, "Platform: opening https://example.org/pelk-promo"), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicked, "PelkPromo|download|https://example.org/pelk-promo");
  EXPECT_EQ(closed, 0);  // the outro plays first
  ASSERT_TRUE(StepUntil([&] { return closed > 0; }));
  // The close callback may run before the copy's destruction has been carried out, so one more
  // step passes before the Ref is checked.
  engine.Step();
  EXPECT_FALSE(shown);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(popup->ReadyToShow());
  // Ready still: shown once more, a press without an entry only closes.
  popup->Show(nullptr);
  ASSERT_TRUE(popup->ShownInstance());
  Find(popup->ShownInstance()->Owner(), "Close")->GetComponent<engine::Button>()->OnClick();
  ASSERT_TRUE(StepUntil([&] { return !popup->ShownInstance(); }));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Roots, CrossPromoPathTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OverHttp" : "LocalFolder"; });

// Each document goes straight to _ConfigLoaded on the same popup, so the cases build on one
// another: first Promos is still unset, then a good document fills it, then bad ones must leave
// that result alone.
TEST_F(CrossPromoTest, TheDocumentIsParsedWholeOrNotAtAll) {
  Make(ShippedBundles().string());
  auto load = [&](const std::string& text) { popup->_ConfigLoaded(WireJson::Parse(text)); };
  const std::string config =
      R"("Config": {"MinFrequencyHours": "0.1", "GracePeriodHours": 2, "FixedVisitInterval": "3"})";
  // The two button keys differ only in letter case and so land on one entry. The action is lowered
  // as well, Log becoming log.
  const std::string good =
      R"({"Name": "A", "Bundle": "b", "MinVersion": "1", "Buttons": {"Download": {"Action": "URL", "Data": "https://x.org"}, "download": {"Action": "Log", "Data": 5}}})";

  load(R"({"Other": {}})");
  EXPECT_FALSE(popup->Promos);
  // Both entries lack MinVersion, so none is left and Promos stays unset instead of becoming an
  // empty list.
  load(
      R"({"CrossPromo": {)" + config +
      R"(, "PromoDefs": [{"Name": "A", "Bundle": "b", "Buttons": {}}, {"Name": "B", "Bundle": "b", "Buttons": {"x": {"Action": "url", "Data": ""}}}]}})");
  EXPECT_FALSE(popup->Promos);
  EXPECT_EQ(
      CountLines(LogType::Error, "[CrossPromoPopup]Unable to process PromoData at position: 0\n"),
      1);
  EXPECT_EQ(
      CountLines(LogType::Error, "[CrossPromoPopup]Unable to process PromoData at position: 1\n"),
      1);

  // A bad entry between two good ones is dropped with its index.
  load(
      R"({"CrossPromo": {)" + config + R"(, "PromoDefs": [)" + good +
      R"(, {"Name": 1, "Bundle": "b", "MinVersion": "1", "Buttons": {"x": {"Action": 2, "Data": ""}}}, )" +
      good + R"(, {"Name": "C", "Bundle": "b", "MinVersion": "1", "Buttons": {}}]}})");
  // Four entries went in: 0 and 2 are the good ones and are kept, 1 and 3 are dropped. The logged
  // positions count from zero in the document, not in the kept list.
  ASSERT_TRUE(popup->Promos);
  ASSERT_EQ(popup->Promos->size(), 2u);
  EXPECT_EQ(CountLines(LogType::Error, "at position: 1\nThe button's \"Action\" is not a string."),
            1);
  EXPECT_EQ(CountLines(LogType::Error, "at position: 3\n\"Buttons\" holds no button."), 1);
  const PromoData& a = popup->Promos->front();
  ASSERT_EQ(a.Buttons->size(), 1u);  // the later "download" replaced the earlier
  EXPECT_EQ(a.Buttons->at("download").Action, "log");
  EXPECT_FALSE(a.Buttons->at("download").Data);  // a number is no string
  // The value passes through a float: 0.1 comes out as about 0.1000000015, which a double
  // comparison against plain 0.1 would reject.
  EXPECT_DOUBLE_EQ(popup->PromoConfig.MinFrequencyHours, double(0.1f));
  EXPECT_EQ(popup->PromoConfig.FixedVisitInterval, 3);

  // Document-level breaches change nothing, one error line each.
  const std::string breaches[] = {
      R"([1])",
      R"({"CrossPromo": {"PromoDefs": []}})",
      R"({"CrossPromo": {"Config": {"MinFrequencyHours": "x", "GracePeriodHours": 0, "FixedVisitInterval": 0}, "PromoDefs": []}})",
      R"({"CrossPromo": {)" + config + R"(, "PromoDefs": {}}})",
  };
  // In turn: an array at the top, no Config, a frequency that is no number, and PromoDefs that is
  // not a list. The third also carries a FixedVisitInterval of 0, so finding 3 afterwards shows
  // that this part of a bad Config was not taken over either.
  for (const std::string& text : breaches) {
    SCOPED_TRACE(text);
    const int errors = CountLines(LogType::Error);
    load(text);
    EXPECT_EQ(CountLines(LogType::Error) - errors, 1);
    ASSERT_TRUE(popup->Promos);
    EXPECT_EQ(popup->Promos->size(), 2u);
    EXPECT_EQ(popup->PromoConfig.FixedVisitInterval, 3);
  }
  load(R"({"Other": {}})");
  EXPECT_EQ(popup->Promos->size(), 2u);
}

TEST_F(CrossPromoTest, UnregisteredActionsAndAddressesWithoutAHostAreRefused) {
  Make(ShippedBundles().string());
  Steps(1);
  popup->RequestBundle(Promo("share"));
  EXPECT_FALSE(popup->IsLoadingbundle());
  EXPECT_EQ(
      CountLines(LogType::Error,
                 "[CrossPromoPopup]Unable to use promo data, it is incompatible with this client."),
      1);
  // A registered action (any letter case) takes the data; "Log" is always there.
  std::vector<std::string> shared;
  popup->RegisterAction(
      "SHARE", [&](const std::optional<std::string>& d) { shared.push_back(d.value_or("")); });
  for (const char* url : {"ftp://example.org/x", "https://?x", "javascript:alert(1)"}) {
    SCOPED_TRACE(url);
    PromoData promo = Promo("url", url);
    (*promo.Buttons)["close"] = {"share", "text"};
    popup->RequestBundle(promo);
    ASSERT_TRUE(Ready());
    int clicks = 0;
    popup->OnLinkClicked.push_back([&](auto&, auto&, auto&) { ++clicks; });
    popup->Show(nullptr);
    engine::SceneObject& copy = popup->ShownInstance()->Owner();
    const int errors = CountLines(LogType::Error, "Platform: refused to open");
    Find(copy, "Download")->GetComponent<engine::Button>()->OnClick();
    EXPECT_EQ(CountLines(LogType::Error, "Platform: refused to open") - errors, 1);
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(StepUntil([&] { return !popup->ShownInstance(); }));  // the outro still played
    // The listener refers to this pass's clicks variable, which ends with the loop body, so it
    // must be removed before the next pass.
    popup->OnLinkClicked.clear();
  }
  EXPECT_TRUE(engine.Service<engine::Platform>().OpenedUrls().empty());
  // The last promotion is still loaded, and its close entry runs share with "text". A single value
  // in the list shows that the Download presses did not run it.
  popup->Show(nullptr);
  Find(popup->ShownInstance()->Owner(), "Close")->GetComponent<engine::Button>()->OnClick();
  EXPECT_EQ(shared, std::vector<std::string>{"text"});
}

// The shipped bundle with changes made to its text.
std::string ShippedBundleWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::ifstream in(ShippedBundles() / "promo_pelk", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const auto& [from, to] : changes) {
    // Only the first match is replaced, and each change works on the text left by the one before.
    // Listing a change twice therefore alters two places, which is how the "no button" case turns
    // two buttons into widgets.
    const size_t at = text.find(from);
    // A text that is not in the shipped bundle fails the test by name; otherwise the case would
    // quietly run without its change.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

TEST_F(CrossPromoTest, TemplateChecksEndTheLoadWithNothing) {
  // A font resource, for a template that refers to it.
  const fs::path content =
      fs::temp_directory_path() / ("promo-content-" + std::to_string(::getpid()));
  fs::create_directories(content / "Resources" / "Fonts");
  std::ofstream(content / "Resources" / "Fonts" / "Plain.json")
      << R"({"$class": "Font", "m_FaceName": "DejaVuSans"})";
  // The font now really exists under Resources, so the last case fails for reaching outside the
  // bundle and not for a missing font.
  engine.Service<engine::ResourceService>().SetContentRoot(content);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> changes;
    std::string error;  // besides the validation line
  };
  // The shipped outro reports its end to object 2. The second case points it at object 4, an extra
  // PopupInstance inserted by its other change.
  const std::string binding = R"({"m_Target": {"$ref": 2}, "m_Method": "OutroComplete"})";
  // The first three cases load a template that then fails validation, so they log one error. The
  // other four end without a loaded template; their own error comes on top of the validation line,
  // making two.
  const Case cases[] = {
      {"an empty outro list",
       {{R"("m_OutroTweens": [{"$ref": 3}])", R"("m_OutroTweens": [])"}},
       ""},
      {"an outro that ends on another instance",
       {{binding, R"({"m_Target": {"$ref": 4}, "m_Method": "OutroComplete"})"},
        {R"({"$class": "LabelMeta", "m_LocalisationID": "title")",
         R"({"$class": "PopupInstance", "id": 4, "m_HasOutroList": false}, {"$class": "LabelMeta", "m_LocalisationID": "title")"}},
       ""},
      {"no button",
       {{R"({"$class": "Button"})", R"({"$class": "Widget"})"},
        {R"({"$class": "Button"})", R"({"$class": "Widget"})"}},
       ""},
      {"a missing template",
       {{R"("PromoPopup": {)", R"("Elsewhere": {)"}},
       "[CrossPromoPopup]Failed to GetAsset from request"},
      {"a component outside the allow-list",
       {{R"("$class": "BoxCollider")", R"("$class": "Camera")"}},
       "which a promotion may not hold"},
      {"a handler bound elsewhere",
       {{R"("m_Method": "OutroComplete")", R"("m_Method": "PlayOutro")"}},
       "which a promotion may not call"},
      {"a reference leaving the bundle",
       {{R"("m_Text": "")", R"("m_Text": "", "m_Font": "Fonts/Plain")"}},
       "outside its bundle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The popup and the bundle manager are reached through Instance, and a second popup destroys
    // itself, so the old pair must be gone before Make builds a new one. The step lets that
    // destruction happen first.
    engine.Service<engine::BundleLoader>().ClearAll();
    if (popup) engine.Destroy(popup->Owner());
    if (DVBundleManager::Instance()) engine.Destroy(DVBundleManager::Instance()->Owner());
    engine.Step();
    Make(Folder(ShippedBundleWith(c.changes)));
    Steps(1);
    lines.clear();
    popup->RequestBundle(Promo());
    EXPECT_FALSE(Ready());
    EXPECT_FALSE(popup->IsLoadingbundle());
    EXPECT_FALSE(popup->LoadedTemplate());
    EXPECT_FALSE(engine.Service<engine::BundleLoader>().IsLoaded("promo_pelk"));
    EXPECT_EQ(CountLines(LogType::Error,
                         "[CrossPromoPopup]PopupInstance loaded failed validation checks."),
              1);
    if (!c.error.empty()) {
      EXPECT_EQ(CountLines(LogType::Error, c.error), 1);
    }
    EXPECT_EQ(CountLines(LogType::Error, "[CrossPromoPopup]"), c.error.empty() ? 1 : 2)
        << ErrorTexts();
    // This line tells whether a template came out of the bundle, so it says "loaded" even for a
    // template that fails validation.
    EXPECT_EQ(
        CountLines(LogType::Info, c.error.empty() ? "PromoPopup was loaded successfully in "
                                                  : "PromoPopup was not loaded successfully in "),
        1);
  }
  fs::remove_all(content);
}

// With m_HasOutroList false the whole close happens inside OnClick: closed is 1 and the copy is
// gone with no step in between. In the path test, which has an outro, closed is still 0 at that
// point.
TEST_F(CrossPromoTest, WithoutAnOutroListAPressClosesAtOnce) {
  Make(Folder(ShippedBundleWith({{R"("$class": "PopupInstance",)",
                                  R"("$class": "PopupInstance", "m_HasOutroList": false,)"}})));
  Steps(1);
  popup->RequestBundle(Promo("log", "hello"));
  ASSERT_TRUE(Ready());
  int closed = 0;
  popup->Show([&] { ++closed; });
  Find(popup->ShownInstance()->Owner(), "Download")->GetComponent<engine::Button>()->OnClick();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(CountLines(LogType::Info, "LogAction: hello"), 1);
  EXPECT_FALSE(popup->ShownInstance());
}

TEST_F(CrossPromoTest, ARequestDuringALoadReplacesIt) {
  Make(ShippedBundles().string());
  engine.Step();
  popup->RequestBundle(Promo());
  popup->RequestBundle(Promo("log", "second"));
  ASSERT_TRUE(Ready());
  // Extra steps give a leftover first load the chance to finish; the counts of 1 then show that it
  // reported nothing.
  Steps(5);
  EXPECT_EQ(CountLines(LogType::Info, "PromoPopup was loaded successfully in "), 1);
  EXPECT_EQ(CountLines(LogType::Info, "Bundle load complete, ready to show? True"), 1);
  std::vector<PopupInstance*> templates;
  popup->Owner().GetComponentsInChildren(templates, true);
  EXPECT_EQ(templates.size(), 1u);
}

TEST_F(CrossPromoTest, ASecondPopupDestroysItselfAndTheFirstKeepsItsPromotions) {
  Make(ShippedBundles().string());
  // The promotions are in place before the second popup appears, so the end of the test can tell
  // whether they survived it.
  popup->_ConfigLoaded(WireJson::Parse(std::string(backend::kCrossPromoDocument)));
  auto& second = engine.CreateObject("Again").AddComponent<CrossPromoPopup>();
  engine::Ref<engine::SceneObject> secondObject(second.Owner());
  engine.Step();
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(CrossPromoPopup::Instance().Get(), popup);
  ASSERT_TRUE(popup->Promos);
  EXPECT_EQ(popup->Promos->size(), 1u);
}

}  // namespace
