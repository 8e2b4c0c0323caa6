// UI callbacks that throw: a tapped button's failing handler is logged with the
// path of its object, and the button's other handlers still run.

#include "engine/core/Handlers.h"
#include "engine/ui/EventListener.h"
#include "tests/engine/ui/UITest.h"

namespace engine::testing {

struct FailingMenu : Behaviour {
  int plays = 0;
  void OnFail() { throw 42; }
  void OnPlay() { ++plays; }
};
ENGINE_HANDLER(FailingMenu, OnFail);
ENGINE_HANDLER(FailingMenu, OnPlay);

namespace {

TEST_F(UITest, AButtonHandlerThatThrowsIsLoggedAndTheNextOneRuns) {
  Button& b = MakeButton("Play", {0, 0}, {100, 40}, 0);
  auto& menu = b.Owner().AddComponent<FailingMenu>();
  int after = 0;
  b.ClickHandlers().Append([] { throw 42; });
  b.ClickHandlers().Append(UIHandler(Ref<Behaviour>(menu), "OnFail"));
  b.ClickHandlers().Append(UIHandler(Ref<Behaviour>(menu), "OnPlay"));
  b.ClickHandlers().Append([&] { ++after; });
  auto& listener = EventListener::Get(b.Owner());
  listener.onClick.Subscribe([](EventListener&) { throw 42; });
  engine.Step();
  EXPECT_NO_THROW(TapAt({0, 0}));
  EXPECT_EQ(menu.plays, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(CountLines(LogType::Exception, "unknown exception"), 3);
  for (auto& l : lines)
    if (l.type == LogType::Exception) {
      EXPECT_NE(l.stack.find("Panel/Play"), std::string::npos) << l.stack;
    }
}

}  // namespace
}  // namespace engine::testing
