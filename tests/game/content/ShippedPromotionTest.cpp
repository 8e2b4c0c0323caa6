// The shipped promotion content: the bundle manager's root in the preload scene passes the
// address rule, and the shipped promotion bundle matches its manifest, holds only what a
// promotion may hold and passes the popup's template check.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/BundleLoader.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Md5.h"
#include "engine/platform/Platform.h"
#include "game/online/promo/CrossPromoPopup.h"
#include "game/online/promo/PopupInstance.h"
#include "game/online/wire/WireJson.h"
#include "tests/engine/EngineTest.h"
#include "tools/backend/Backend.h"

namespace {

namespace fs = std::filesystem;

// Opened in binary so that the size and hash are taken from the exact bytes on disk. A file that
// can't be opened gives an empty string, which the JSON parser then rejects with an exception.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first component of the class in the scene file's objects, at any depth.
const nlohmann::json* FindComponent(const nlohmann::json& objects, std::string_view cls) {
  // Depth first: an object's own components are tried before its children, and its children before
  // the next sibling. The result points into the caller's document, which must outlive it; null
  // means no object has the class.
  for (const auto& object : objects) {
    if (object.contains("components"))
      for (const auto& component : object["components"])
        if (component.value("$class", "") == cls) return &component;
    if (object.contains("children"))
      if (const nlohmann::json* found = FindComponent(object["children"], cls)) return found;
  }
  return nullptr;
}

using ShippedPromotionTest = engine::testing::EngineTest;

// Reads the scene as plain JSON, without loading it, so the address is checked exactly as the file
// gives it.
TEST_F(ShippedPromotionTest, TheBundleRootPassesTheAddressRule) {
  const auto scene =
      nlohmann::json::parse(ReadFile(engine::DefaultContentRoot() / "Scenes" / "preload.json"));
  const nlohmann::json* manager = FindComponent(scene["$objects"], "DVBundleManager");
  ASSERT_TRUE(manager);
  const std::string root = manager->value("m_DevUrl", "");
  EXPECT_TRUE(engine::Platform::IsWebAddress(root)) << root;
  EXPECT_TRUE(engine::BundleLoader::SourceAllowed(root)) << root;
  EXPECT_TRUE(FindComponent(scene["$objects"], "CrossPromoPopup"));
}

// Follows the bundle through its whole path: manifest entry, the promotion document that names it,
// loading, the check on the template, then the check on an instance made from it. Each stage needs
// the one before.
TEST_F(ShippedPromotionTest, ThePromotionBundleMatchesItsManifestAndPassesTheChecks) {
  const fs::path folder = engine::DefaultContentRoot() / "Bundles";
  const auto manifest = nlohmann::json::parse(ReadFile(folder / "manifest.json"));
  const std::string bytes = ReadFile(folder / "promo_pelk");
  const auto& entry = manifest["bundles"]["promo_pelk"];
  EXPECT_EQ(entry["size"].get<size_t>(), bytes.size());
  EXPECT_EQ(entry["sha256"].get<std::string>(),
            engine::Sha256Hex(std::vector<uint8_t>(bytes.begin(), bytes.end())));

  // The stand-in's document names this bundle.
  const JsonValue document = WireJson::Parse(backend::kCrossPromoDocument);
  // Takes the first entry of PromoDefs. Each lookup is dereferenced at once, so the document must
  // keep this shape, and the reference stays valid only while the document lives.
  const JsonMap& promo = *document.Get<JsonMap>()
                              ->Find("CrossPromo")
                              ->Get<JsonMap>()
                              ->Find("PromoDefs")
                              ->Get<JsonList>()
                              ->front()
                              .Get<JsonMap>();
  EXPECT_EQ(*promo.Find("Bundle")->Get<std::string>(), "promo_pelk");

  engine::BundleLoader& loader = engine.Service<engine::BundleLoader>();
  // The source is set before Initialize, and assets are requested only once that has finished
  // without an error.
  loader.SetSource(folder.string());
  auto init = loader.Initialize();
  // The work completes over engine steps, so the test keeps stepping until it is done or the limit
  // is reached. The null test comes first, since the lambda dereferences the pointer.
  ASSERT_TRUE(init && StepUntil([&] { return init->Done(); }, 10) && init->Error().empty());
  auto load = loader.LoadAssetAsync<engine::Template>("promo_pelk", "PromoPopup");
  ASSERT_TRUE(load && StepUntil([&] { return load->Done(); }, 10));
  engine::Ref<engine::Template> popup = load->GetAsset().As<engine::Template>();
  ASSERT_TRUE(popup);
  // The template is judged before anything is instantiated from it.
  EXPECT_TRUE(CrossPromoPopup::TemplateAllowed(*popup));
  engine::SceneObject& holder = engine.CreateObject("Holder", nullptr, false);
  engine::SceneObject* root = engine::Instantiate(*popup, &holder.GetTransform());
  ASSERT_TRUE(root);
  EXPECT_TRUE(PopupInstance::ValidateTemplate(root->GetComponent<PopupInstance>()));
  auto texts = loader.LoadAssetAsync<engine::TextAsset>("promo_pelk", "en");
  ASSERT_TRUE(texts && StepUntil([&] { return texts->Done(); }, 10));
  ASSERT_TRUE(texts->GetAsset());
  // Loading and instantiating must also leave no error in the log, even when every result above
  // was good.
  EXPECT_EQ(CountLines(engine::LogType::Error), 0);
}

}  // namespace
