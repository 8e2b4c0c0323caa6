/*
 * Tests the static interface of the in-game debug console: registering functions, toggles,
 * variables and texts, timing code, collecting application lines and filing log lines under pages.
 * The static calls go to the current console; with none, registrations answer -1 and log lines go
 * to the engine log instead. Results are read from the console's public lists, several of which
 * stay null until first used, and from the engine lines the fixture captures. An Off console
 * records no lines, and State() changes only a Passive one. The last tests cover lifetime, where
 * registrants, slots, consoles and whole engines go away while something could still refer to
 * them.
 */
#include "game/foundation/debug/Skywisp.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/engine/EngineTest.h"

namespace {

using Behaviors = Skywisp::eBehaviors;
using engine::LogType;

class SkywispTest : public engine::testing::EngineTest {
 protected:
  // A console set up before it wakes, as a scene would have it.
  Skywisp& MakeConsole(Behaviors state = Behaviors::On, std::vector<std::string> pages = {}) {
    // Created inactive, because activation wakes the console and the state and page list have to
    // be in place by then.
    engine::SceneObject& o = engine.CreateObject("Skywisp", nullptr, false);
    Skywisp& c = o.AddComponent<Skywisp>();
    c.m_State = state;
    c.m_PageList = std::move(pages);
    o.SetActive(true);
    return c;
  }
  static int AddFn(int i, const std::string& name = "fn") {
    return Skywisp::AddFunction(i, name, [] {});
  }
  // Holds just the lines that reached the engine log; those the console kept to itself are absent.
  std::vector<std::string> EngineTexts() const {
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(l.text);
    return out;
  }
};

// The three registries share one slot rule.
struct Registry {
  const char* name;
  int slots;
  std::function<int(int)> add;
  std::function<void(int)> remove;  // empty: none
  std::function<size_t(const Skywisp&)> size;
  std::function<std::string(const Skywisp&, int)> nameAt;
};

// The table's lambdas capture nothing, so the variable they register has to live at namespace
// scope.
float gVariable = 0.5f;
// Display names are the first letter of the registry's name, which the removal check in the test
// below relies on. The null entry becomes an empty std::function, so callers test remove before
// calling it.
const Registry kRegistries[] = {
    {"functions", 32, [](int i) { return Skywisp::AddFunction(i, "f", [] {}); },
     [](int i) { Skywisp::RemoveFunction(i); },
     [](const Skywisp& c) { return c.m_CustomFunctions->size(); },
     [](const Skywisp& c, int i) { return (*c.m_CustomFunctions)[size_t(i)].m_DisplayName; }},
    {"toggles", 32, [](int i) { return Skywisp::AddToggle(i, "t", true, [](bool) {}); },
     [](int i) { Skywisp::RemoveToggle(i); },
     [](const Skywisp& c) { return c.m_CustomToggles->size(); },
     [](const Skywisp& c, int i) { return (*c.m_CustomToggles)[size_t(i)].m_DisplayName; }},
    {"variables", 16, [](int i) { return Skywisp::CustomVariable(i, "v", gVariable, 0, 1); },
     nullptr, [](const Skywisp& c) { return c.m_CustomVariables->size(); },
     [](const Skywisp& c, int i) { return (*c.m_CustomVariables)[size_t(i)].m_DisplayName; }},
};

// An index of -1 asks for a free slot and gets the highest, counting down from 31 or 15. An
// explicit index overwrites whatever is there. An index outside the range is refused with -1 and
// leaves the list's size alone.
TEST_F(SkywispTest, MinusOneTakesTheHighestFreeSlotAndBadIndexesStoreNothing) {
  for (const Registry& r : kRegistries) {
    SCOPED_TRACE(r.name);
    Skywisp& console = MakeConsole();
    const int top = r.slots - 1;
    EXPECT_EQ(r.add(-1), top);
    EXPECT_EQ(r.size(console), size_t(r.slots));  // made whole
    EXPECT_EQ(r.add(-1), top - 1);
    if (r.remove) {
      r.remove(top);
      // Removal clears the name, and the slot is free again: the next -1 gets the top slot and not
      // the one below the last.
      EXPECT_EQ(r.nameAt(console, top), "");
      EXPECT_EQ(r.add(-1), top);
    }
    for (int i = 0; i < r.slots; ++i) EXPECT_EQ(r.add(i), i);
    EXPECT_EQ(r.add(-1), -1);  // all taken
    for (int bad : {r.slots, r.slots + 8, -2}) EXPECT_EQ(r.add(bad), -1) << bad;
    EXPECT_EQ(r.size(console), size_t(r.slots));
    if (r.remove) {
      r.remove(-1);  // addresses nothing
      r.remove(r.slots);
      // The letter plus an empty string gives the one-letter name. Every slot must still carry it
      // after the two removals with bad indexes.
      for (int i = 0; i < r.slots; ++i) EXPECT_EQ(r.nameAt(console, i), r.name[0] + std::string());
    }
    // The next registry makes its own console, which has to be the current one by itself.
    engine.DestroyNow(console.Owner());
  }
}

TEST_F(SkywispTest, SlotsCanBeOverwrittenAndRemovedTogglesKeepTheirState) {
  Skywisp& console = MakeConsole();
  EXPECT_EQ(Skywisp::AddToggle(0, "Toggle Fog", true, [](bool) {}), 0);
  EXPECT_EQ(Skywisp::AddToggle(0, "Toggle Lighting", false, [](bool) {}), 0);
  // The list is created at full size and slots are changed in place, so this reference stays good
  // through the calls below.
  auto& slot = (*console.m_CustomToggles)[0];
  EXPECT_EQ(slot.m_DisplayName, "Toggle Lighting");
  EXPECT_FALSE(slot.m_State);
  console.SetToggle(0, true);
  Skywisp::RemoveToggle(0);
  EXPECT_EQ(slot.m_DisplayName, "");
  // Removal clears the name and the callback but not the state, which was set to true just before.
  EXPECT_TRUE(slot.m_State);
  EXPECT_FALSE(slot.m_Callback.Present());

  float speed = 3;
  EXPECT_EQ(Skywisp::CustomVariable(-1, "Speed", speed, 0, 10), 15);
  speed = 7;  // read once, at registration
  EXPECT_EQ((*console.m_CustomVariables)[15].m_Value, 3);
  EXPECT_EQ((*console.m_CustomVariables)[15].m_Max, 10);
}

TEST_F(SkywispTest, CustomTextHasSixLines) {
  Skywisp& console = MakeConsole();
  EXPECT_EQ(Skywisp::CustomText(5, "fps"), 5);
  ASSERT_EQ(console.m_CustomText->size(), 6u);
  EXPECT_EQ((*console.m_CustomText)[5], "fps");
  EXPECT_EQ(Skywisp::CustomText(6, "x"), -1);
  // Texts have no automatic slot: -1 is a bad index here, unlike in the three registries.
  EXPECT_EQ(Skywisp::CustomText(-1, "x"), -1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ((*console.m_CustomText)[size_t(i)], "");
}

TEST_F(SkywispTest, WithoutAConsoleRegistrationsAnswerMinusOneAndLinesGoToTheEngineLog) {
  float v = 1;
  EXPECT_EQ(AddFn(-1), -1);
  EXPECT_EQ(Skywisp::AddToggle(3, "t", true, [](bool) {}), -1);
  EXPECT_EQ(Skywisp::CustomVariable(-1, "v", v, 0, 1), -1);
  EXPECT_EQ(Skywisp::CustomText(0, "t"), -1);
  // These calls have no result to check; they must merely pass without a console and add nothing
  // to the three lines counted below.
  Skywisp::RemoveFunction(0);
  Skywisp::StartTimer(0);
  Skywisp::EndTimer(0);
  Skywisp::ApplicationData(0, "x");
  Skywisp::State(Behaviors::Off);
  Skywisp::Show();
  Skywisp::Log("[UI] plain");
  Skywisp::LogWarning("careful");
  Skywisp::LogException(std::runtime_error("boom"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].type, LogType::Info);
  EXPECT_EQ(lines[1].type, LogType::Warning);
  EXPECT_EQ(lines[2].type, LogType::Exception);
  EXPECT_EQ(lines[2].text, "boom");
}

TEST_F(SkywispTest, RegistrationsFindAConsoleThatHasNotWokenYet) {
  struct EarlyRegistrant : engine::Behaviour {
    // Starts at a value AddFunction does not return, so an Awake that failed to run cannot be
    // mistaken for a refused registration.
    int slot = -2;
    void Awake() override {
      slot = Skywisp::AddFunction(-1, "early", [] {});
    }
  };
  engine.AddScene("scene", [](engine::Engine& e) {
    // The manager is created first and registers before the console's own Awake. The lookup must
    // therefore find a console that is still asleep, and that Awake must leave the list already
    // filled alone.
    e.CreateObject("manager").AddComponent<EarlyRegistrant>();
    e.CreateObject("Skywisp").AddComponent<Skywisp>();
  });
  engine.LoadScene("scene");
  auto* early = engine.Find("manager")->GetComponent<EarlyRegistrant>();
  auto* console = engine.Find("Skywisp")->GetComponent<Skywisp>();
  EXPECT_EQ(early->slot, 31);
  EXPECT_EQ((*console->m_CustomFunctions)[31].m_DisplayName, "early");
  ASSERT_TRUE(console->m_ConsoleLog);
}

TEST_F(SkywispTest, LinesAreFiledUnderThePagesTheirTagsName) {
  std::vector<std::string> pages{"UI", "Metrics", ""};
  for (int i = 3; i < 32; ++i) pages.push_back("P" + std::to_string(i));
  Skywisp& console = MakeConsole(Behaviors::On, pages);
  struct Case {
    const char* text;
    uint32_t bits;
  };
  // Bit 0 is the default page and page i of the list is bit i + 1, so UI is 2, Metrics is 4 and
  // both together are 6. P30 lands on bit 31; P31 would need bit 32 and wraps round to bit 0.
  // Closed tags count anywhere in the line and are compared with case. A second opening bracket
  // becomes part of the tag, so "[[UI]" matches no page, and an unclosed tag adds nothing.
  const Case cases[] = {
      {"[Metrics] event", 4u},     {"[UI]DisplayPanel x = [Metrics]", 6u},
      {"[Other] line", 1u},        {"no tag", 1u},
      {"[UI without a close", 1u}, {"[ui] lower case", 1u},
      {"[[UI] opens twice", 1u},   {"[] empty tag", 8u},
      {"[P30]", 1u << 31},         {"[P31] wraps", 1u},
      {"[Metrics] [UI", 4u},
  };
  for (const Case& c : cases) {
    Skywisp::Log(c.text);
    ASSERT_FALSE(console.m_ConsoleLog->empty());
    EXPECT_EQ(console.m_ConsoleLog->back().m_Text, c.text);
    EXPECT_EQ(console.m_ConsoleLog->back().m_Page, c.bits) << c.text;
  }
  EXPECT_EQ(console.m_ConsoleLog->size(), std::size(cases));
}

TEST_F(SkywispTest, CapturedLinesCarryTypeColourStackFrameAndTime) {
  Skywisp& console = MakeConsole();
  Steps(3);
  struct Case {
    LogType type;
    engine::Color colour;
    bool keepsStack;
  };
  const Case cases[] = {
      {LogType::Error, engine::Color::Red(), true},
      {LogType::Assert, engine::Color::Red(), true},
      {LogType::Warning, {1, 0.92156863f, 0.015686275f, 1}, true},
      {LogType::Info, engine::Color::White(), false},
      {LogType::Exception, engine::Color::Red(), true},
  };
  for (const Case& c : cases) {
    // Written straight to the engine log with a stack, so this covers the console's listener and
    // not its own Log calls. Only Info lines lose their stack.
    engine::Log::Write(c.type, "line", {}, "at Somewhere()");
    const ConsoleLog& l = console.m_ConsoleLog->back();
    EXPECT_EQ(l.m_Type, c.type);
    EXPECT_EQ(l.m_Color, c.colour);
    EXPECT_EQ(l.m_Stack, c.keepsStack ? "at Somewhere()" : "");
    EXPECT_EQ(l.m_Frame, 3);
    EXPECT_FLOAT_EQ(l.m_Time, 3.0f / 60.0f);
    EXPECT_FALSE(l.m_Foldout);
  }
}

TEST_F(SkywispTest, TheLineListKeepsTheNewestMaxLogs) {
  Skywisp& console = MakeConsole();
  for (int i = 1; i <= 501; ++i) engine::Log::Info("line " + std::to_string(i));
  ASSERT_EQ(console.m_ConsoleLog->size(), 500u);
  EXPECT_EQ(console.m_ConsoleLog->front().m_Text, "line 2");
  EXPECT_EQ(console.m_ConsoleLog->back().m_Text, "line 501");
}

TEST_F(SkywispTest, LogFamilyRouting) {
  struct Case {
    const char* name;
    Behaviors state;
    bool force;
    size_t consoleLines;
    size_t engineLines;
  };
  const Case cases[] = {
      {"on", Behaviors::On, false, 1, 0},
      {"forced to the engine log", Behaviors::On, true, 1, 1},
      {"passive", Behaviors::Passive, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Skywisp& console = MakeConsole(c.state);
    console.m_ForceToConsole = c.force;
    // Drops lines captured while earlier cases ran and this console was made.
    lines.clear();
    Skywisp::LogError("[UI] failed");
    // A forced line goes to both places, yet the console must list it once and not a second time
    // through its engine log listener.
    EXPECT_EQ(console.m_ConsoleLog->size(), c.consoleLines);
    EXPECT_EQ(lines.size(), c.engineLines);
    EXPECT_EQ(console.m_ConsoleLog->back().m_Type, LogType::Error);
    // The console's own calls carry no stack, even for an error, while errors captured from the
    // engine log keep theirs.
    EXPECT_EQ(console.m_ConsoleLog->back().m_Stack, "");
    engine.DestroyNow(console.Owner());
  }
}

TEST_F(SkywispTest, AnOffConsoleDropsEveryLineButAcceptsRegistrations) {
  Skywisp& console = MakeConsole(Behaviors::Off);
  Skywisp::Log("dropped");
  engine::Log::Warning("also dropped by the console");
  // The list is created with the first recorded line at the latest, so a null pointer shows that
  // neither call got as far as storing anything.
  EXPECT_FALSE(console.m_ConsoleLog);
  EXPECT_EQ(EngineTexts(), std::vector<std::string>{"also dropped by the console"});
  EXPECT_EQ(AddFn(-1), 31);
  EXPECT_EQ(Skywisp::CustomText(0, "x"), 0);
  Skywisp::Show();
}

TEST_F(SkywispTest, LogExceptionRecordsTheMessageAsARedLine) {
  Skywisp& console = MakeConsole();
  Skywisp::LogException(std::out_of_range("index 7"));
  const ConsoleLog& l = console.m_ConsoleLog->back();
  EXPECT_EQ(l.m_Text, "index 7");
  EXPECT_EQ(l.m_Type, LogType::Exception);
  EXPECT_EQ(l.m_Color, engine::Color::Red());
  EXPECT_EQ(l.m_Stack, "");
  // The console took the exception, so it is not passed on to the engine log.
  EXPECT_TRUE(lines.empty());
}

TEST_F(SkywispTest, StateActsOnlyFromPassive) {
  Skywisp& console = MakeConsole(Behaviors::Passive);
  float v = 1;
  AddFn(-1);
  Skywisp::AddToggle(-1, "t", true, [](bool) {});
  Skywisp::CustomVariable(-1, "v", v, 0, 2);
  Skywisp::CustomText(0, "t");
  Skywisp::StartTimer(0);
  Skywisp::ApplicationData(1, "device");
  Skywisp::Log("kept?");

  // Asking a Passive console for Passive changes nothing and keeps the lists, so the switch to Off
  // that follows still works.
  Skywisp::State(Behaviors::Passive);
  EXPECT_EQ(console.m_State, Behaviors::Passive);
  EXPECT_TRUE(console.m_CustomFunctions);
  Skywisp::State(Behaviors::Off);
  EXPECT_EQ(console.m_State, Behaviors::Off);
  // Going Off through State() releases functions, toggles, texts, timers and the log. Variables
  // and application lines stay, as the checks below show.
  EXPECT_FALSE(console.m_CustomFunctions);
  EXPECT_FALSE(console.m_CustomToggles);
  EXPECT_FALSE(console.m_CustomText);
  EXPECT_FALSE(console.m_CodeTimer);
  EXPECT_FALSE(console.m_ConsoleLog);
  ASSERT_TRUE(console.m_CustomVariables);
  EXPECT_EQ((*console.m_CustomVariables)[15].m_DisplayName, "v");
  ASSERT_TRUE(console.m_ApplicationList[1]);
  EXPECT_EQ(*console.m_ApplicationList[1], std::vector<std::string>{"device"});

  Skywisp::State(Behaviors::On);  // Off is final
  EXPECT_EQ(console.m_State, Behaviors::Off);
}

TEST_F(SkywispTest, OnIsFinalAndADirectSwitchToOffStopsTheCapture) {
  Skywisp& console = MakeConsole(Behaviors::On);
  AddFn(-1);
  Skywisp::State(Behaviors::Off);
  EXPECT_EQ(console.m_State, Behaviors::On);
  EXPECT_TRUE(console.m_CustomFunctions);

  Skywisp::Log("before");
  // Writing the field bypasses State(), so nothing is released: the functions and the line
  // "before" remain. Recording still stops, for the console's own lines as well as the engine's.
  console.m_State = Behaviors::Off;  // as the preload controller does
  Skywisp::Log("after");
  engine::Log::Info("engine after");
  ASSERT_TRUE(console.m_ConsoleLog);
  ASSERT_EQ(console.m_ConsoleLog->size(), 1u);
  EXPECT_EQ(console.m_ConsoleLog->front().m_Text, "before");
  EXPECT_TRUE(console.m_CustomFunctions);
}

TEST_F(SkywispTest, TimersMeasureRealMillisecondsWithSixDecimals) {
  Skywisp& console = MakeConsole();
  Skywisp::EndTimer(2);  // before any start
  // Ending a timer that was not started does not even create the list.
  EXPECT_FALSE(console.m_CodeTimer);
  Skywisp::StartTimer(2);
  // Two steps of 0.25 s make 500 ms. The second runs at time scale 0, so a timer based on game
  // time would read only 250.
  engine.Step(0.25);
  engine::Time::SetTimeScale(0);  // real time runs on
  engine.Step(0.25);
  Skywisp::EndTimer(2);
  ASSERT_TRUE(console.m_CodeTimer);
  ASSERT_EQ(console.m_CodeTimer->size(), 5u);
  EXPECT_EQ((*console.m_CodeTimer)[2].m_DisplayString, "500.000000");
  engine.Step(0.25);
  Skywisp::EndTimer(2);  // no longer started
  EXPECT_EQ((*console.m_CodeTimer)[2].m_DisplayString, "500.000000");
  for (int bad : {-1, 5}) {
    Skywisp::StartTimer(bad);
    Skywisp::EndTimer(bad);
  }
  // Neither -1 nor 5 may be clamped or wrapped onto a real slot.
  for (int i : {0, 1, 3, 4}) EXPECT_FALSE((*console.m_CodeTimer)[size_t(i)].m_TimerStarted);
}

TEST_F(SkywispTest, ApplicationLinesGoToPagesZeroToTwo) {
  Skywisp& console = MakeConsole();
  // A page's list is created by its first line, so page 1, which gets none, is still null at the
  // end.
  EXPECT_FALSE(console.m_ApplicationList[0]);
  Skywisp::ApplicationData(0, "a");
  Skywisp::ApplicationData(0, "b");
  Skywisp::ApplicationData(2, "c");
  Skywisp::ApplicationData(3, "ignored");
  Skywisp::ApplicationData(-1, "ignored");
  EXPECT_EQ(*console.m_ApplicationList[0], (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(console.m_ApplicationList[1]);
  EXPECT_EQ(*console.m_ApplicationList[2], std::vector<std::string>{"c"});
}

TEST_F(SkywispTest, CallbacksOfDestroyedRegistrantsAreSkipped) {
  Skywisp& console = MakeConsole();
  engine::SceneObject& registrant = engine.CreateObject("registrant");
  int calls = 0;
  bool toggled = false;
  // The last argument names the owner. The lambda refers to things that may die with it, so the
  // console checks that the owner is alive before each call.
  Skywisp::AddFunction(
      0, "f", [&] { ++calls; }, &registrant);
  Skywisp::AddToggle(
      0, "t", false, [&](bool s) { toggled = s; }, &registrant);
  console.RunFunction(0);
  EXPECT_EQ(calls, 1);
  engine.DestroyNow(registrant);
  console.RunFunction(0);
  console.SetToggle(0, true);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(toggled);
  // The toggle still flips although its callback was skipped.
  EXPECT_TRUE((*console.m_CustomToggles)[0].m_State);
  console.RunFunction(5);  // empty slot
  console.RunFunction(-1);
}

TEST_F(SkywispTest, ACallbackMayReplaceItsOwnSlotWhileItRuns) {
  Skywisp& console = MakeConsole();
  std::vector<std::string> seen;
  std::string label = "Allow Scene Force";  // captured by value below, so it dies with the slot
  // The lambda holds its own copy of label but refers to reRegister, which outlives both runs.
  // Removing slot 0 destroys the stored callable in the middle of its call, so RunFunction has to
  // work on something that survives this, or the second push would read a dead string.
  std::function<void()> reRegister = [&seen, label, &reRegister] {
    seen.push_back(label);
    Skywisp::RemoveFunction(0);
    Skywisp::AddFunction(0, "Scene Force: desert", reRegister);
    seen.push_back(label);  // still readable after the slot was replaced
  };
  Skywisp::AddFunction(0, label, reRegister);
  console.RunFunction(0);
  console.RunFunction(0);
  // Two runs with two entries each. The second run uses the callable that the first one
  // registered.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.back(), "Allow Scene Force");
  EXPECT_EQ((*console.m_CustomFunctions)[0].m_DisplayName, "Scene Force: desert");
}

TEST_F(SkywispTest, ADestroyedConsoleLetsGoAndTheNextSceneConsoleStartsEmpty) {
  engine.AddScene("first", [](engine::Engine& e) {
    auto& c = e.CreateObject("Skywisp").AddComponent<Skywisp>();
    c.m_State = Behaviors::On;
  });
  engine.AddScene("second",
                  [](engine::Engine& e) { e.CreateObject("Skywisp").AddComponent<Skywisp>(); });
  engine.LoadScene("first");
  EXPECT_EQ(AddFn(-1), 31);
  engine.LoadScene("second");
  engine.Step();
  engine::Log::Info("after the load");  // the old console must not hear it
  auto* console = engine.Find("Skywisp")->GetComponent<Skywisp>();
  // Registrations belong to one console. Nothing carries over from the first scene, so the next -1
  // gets 31 again and not 30.
  EXPECT_FALSE(console->m_CustomFunctions);
  EXPECT_EQ(AddFn(-1), 31);
  ASSERT_EQ(console->m_ConsoleLog->size(), 1u);

  engine.DestroyNow(console->Owner());
  lines.clear();
  Skywisp::Log("to the engine");
  EXPECT_EQ(EngineTexts(), std::vector<std::string>{"to the engine"});
  EXPECT_EQ(AddFn(-1), -1);
}

// Builds its own engines, so it does without the fixture. The current console is static and
// outlives an engine, so it has to be cleared when the first engine is torn down at the end of the
// inner scope; otherwise the Log call would reach a dead console.
TEST(SkywispEngines, NoConsoleIsCurrentInTheNextEngine) {
  {
    engine::Engine first;
    first.CreateObject("Skywisp").AddComponent<Skywisp>();
    EXPECT_EQ(Skywisp::AddFunction(-1, "f", [] {}), 31);
  }
  engine::Engine second;
  std::vector<std::string> texts;
  second.Logs().Subscribe([&](const engine::LogLine& l) { texts.push_back(l.text); });
  Skywisp::Log("next engine");
  EXPECT_EQ(texts, std::vector<std::string>{"next engine"});
}

}  // namespace
