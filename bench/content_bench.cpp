// Loading a large scene document and instancing a template.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/JsonContent.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"

namespace {

// The struct name and the field names have to match the "$class" values and keys that Document
// writes. The target ref gives each item a link to another object, so loading covers references as
// well as plain values.
struct Mover : engine::Behaviour {
  float speed = 1;
  engine::Vector3 direction;
  engine::Ref<engine::SceneObject> target;
  void Fields(engine::FieldVisitor& v) override {
    v.Field("speed", speed);
    v.Field("direction", direction);
    v.Field("target", target);
  }
};
ENGINE_REGISTER(Mover);

struct Tagger : engine::Behaviour {
  std::string label;
  int count = 0;
  void Fields(engine::FieldVisitor& v) override {
    v.Field("label", label);
    v.Field("count", count);
  }
};
ENGINE_REGISTER(Tagger);

// The vector field adds a list of numbers to what is read; Document leaves `on` out.
struct Blinker : engine::Behaviour {
  bool on = true;
  std::vector<float> times;
  void Fields(engine::FieldVisitor& v) override {
    v.Field("on", on);
    v.Field("times", times);
  }
};
ENGINE_REGISTER(Blinker);

// objects in groups of ten under one root each, three components apiece.
std::string Document(int objects) {
  // Counts only the items: 2000 gives 200 groups, which with their roots makes 2,200 objects and
  // 6,000 components. The division drops a remainder, so 15 gives one group of ten.
  std::string doc = R"({"$objects": [)";
  int id = 1;
  for (int g = 0; g < objects / 10; ++g) {
    if (g) doc += ",";
    // Kept before id moves on, because all ten items point their target at this root. Each group
    // uses eleven ids, so the roots are 1, 12, 23 and so on.
    const int root = id;
    doc += R"({"name": "Group", "id": )" + std::to_string(id++) + R"(, "children": [)";
    for (int i = 0; i < 10; ++i) {
      if (i) doc += ",";
      doc += R"({"name": "Item", "id": )" + std::to_string(id++) +
             R"(, "position": [1, 2, 3], "components": [)"
             R"({"$class": "Mover", "speed": 2.5, "direction": [0, 0, 1], "target": {"$ref": )" +
             std::to_string(root) +
             R"(}},)"
             R"({"$class": "Tagger", "label": "item", "count": 3},)"
             R"({"$class": "Blinker", "times": [0.1, 0.2, 0.3]}]})";
    }
    doc += "]}";
  }
  doc += "]}";
  return doc;
}

void BM_LoadSceneOf2000Objects(benchmark::State& state) {
  engine::Engine engine;
  const std::string doc = Document(2000);
  // The text is built once, outside the timing, but parsed inside the scene function, so parsing
  // is part of what a load costs. The lambda holds doc by reference, so doc must outlive the loads
  // below.
  engine.AddScene("big", [&doc](engine::Engine&) {
    auto scene = engine::content::ParseTemplate(doc, "big.json");
    engine::content::InstantiateRoots(*scene, nullptr);
  });
  for (auto _ : state) {
    engine.LoadScene("big");
    engine.Step();  // the old scene's memory goes at the end of a frame
  }
}
BENCHMARK(BM_LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
  engine::Engine engine;
  // Parsed once before the loop, so the figure covers instancing alone.
  auto prefab = engine::content::ParseTemplate(Document(50), "prefab.json");
  auto& holder = engine.CreateObject("holder");
  for (auto _ : state) {
    engine::Instantiate(*prefab, &holder.GetTransform());
    // Clean-up is kept off the clock. The Step is needed because destroyed objects give their
    // memory back at the end of a frame.
    state.PauseTiming();
    engine.Destroy(holder.GetTransform().Child(0).Owner());
    engine.Step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
