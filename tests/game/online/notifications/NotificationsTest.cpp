// Local notifications on engines over one data directory, with the wall clock and the time zone
// set by the test: the due times, the seeded schedule, the stored list of pending ones, the
// manager's lifecycle and the platforms, checked on the device stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/core/TimeZone.h"
#include "engine/io/JsonMembers.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Platform.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/localisation/LanguageEnum.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/online/notifications/NotificationManager.h"
#include "game/online/notifications/PushNotifications.h"
#include "game/profile/User.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace engine {
// The test framework finds this printer by argument-dependent lookup, so it has to stand in the
// namespace of Notification. A failed comparison then shows the fields as text, with an unset
// sound as null.
void PrintTo(const LocalNotifications::Notification& n, std::ostream* os) {
  *os << "{" << n.id << ", " << n.minutes << ", \"" << n.title << "\", \"" << n.body << "\", "
      << n.sound.value_or("null") << ", " << n.dueUtcMs << "}";
}
}  // namespace engine

namespace {

using DuskyNotifications::NotificationData;
using engine::LogType;
namespace fs = std::filesystem;

// 2026-12-28 00:00 UTC.
constexpr int64_t kDayUtcMs = 1798416000000;
constexpr std::string_view kKey = NotificationManager::kSettingsKey_Notifications;

// Each test boots an engine, sets the clock with At, wakes the manager with Start, and then
// compares three records: the manager's own pending list, what reached Phone(), and the text
// stored in Device(). A test may boot more than once. References into the previous engine must not
// be used after that, while the data directory carries the stored state over.
class NotificationsTest : public flow_test::FlowTest {
 protected:
  // The local time of 2026-12-28 in a zone one hour ahead of UTC.
  void At(int hour, int minute, int second = 0) {
    // The hour is local, so one hour comes off to reach UTC: At(8, 0) sets the wall clock to 07:00
    // UTC, which the fixed zone shows as 08:00.
    engine::Clock& clock = engine->GetClock();
    clock.SetTimeZone(engine::TimeZone::Fixed(engine::Span(engine::kTicksPerHour)));
    clock.SetWallClock(kDayUtcMs - 3'600'000 + ((hour * 60 + minute) * 60 + second) * 1000);
  }

  // A profile, the texts and the manager, set up before they wake.
  NotificationManager& Start(const std::function<void(NotificationManager&)>& setUp = {}) {
    // The object is created inactive, which holds the components back from waking while they are
    // added. setUp can therefore change public fields such as m_StartDisabled before the manager
    // reads them. Without setUp the manager keeps its defaults.
    engine::SceneObject& managers = engine->CreateObject("Managers", nullptr, false);
    managers.AddComponent<User>();
    managers.AddComponent<LocalisationManager>();
    auto& manager = managers.AddComponent<NotificationManager>();
    if (setUp) setUp(manager);
    managers.SetActive(true);
    Steps(2);
    return manager;
  }

  // Looked up on each call and not kept in a field, because a later Boot replaces the engine that
  // owns the service.
  engine::LocalNotifications& Phone() { return engine->Service<engine::LocalNotifications>(); }
  // Needs the LocalisationManager to be awake, so it can only be called after Start.
  static std::string Text(std::string_view key) {
    return LocalisationManager::Instance()->GetLocalisation(key);
  }
  // Returns the whole matching texts in log order, so a comparison with a vector also proves that
  // no further line with the fragment was written since the last lines.clear().
  std::vector<std::string> Lines(std::string_view fragment) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.text.find(fragment) != std::string::npos) out.push_back(l.text);
    return out;
  }
};

TEST_F(NotificationsTest, DueMinutesFromTheTimeOfDay) {
  Boot();
  At(8, 0);
  // The console is created ahead of the manager, so it already exists when the manager wakes. Its
  // "Debug Notification" entry is looked up further down.
  Skywisp& console = engine->CreateObject("Skywisp").AddComponent<Skywisp>();
  NotificationManager& manager = Start();
  struct Case {
    const char* name;
    int hour, minute, second, day;
    int minutes;  // -1: ignored
  };
  // The request is the same in each case, 08:50 local time on the given day, and only the clock
  // moves. From 09:00 the difference is -10 minutes for today, which is ignored, and 1440 - 10 =
  // 1430 for tomorrow.
  const Case cases[] = {
      {"fifty minutes ahead", 8, 0, 0, 0, 50},
      {"half a minute ahead truncates to 0 and is raised to 1", 8, 49, 30, 0, 1},
      {"exactly now gives 1", 8, 50, 0, 0, 1},
      {"ten minutes ago is ignored", 9, 0, 0, 0, -1},
      {"tomorrow from 09:00", 9, 0, 0, 1, 1430},
      {"a day and a minute ahead", 8, 49, 0, 1, 1441},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(c.hour, c.minute, c.second);
    lines.clear();
    // The list does not exist until the first creation, hence the null check. The ignored case can
    // dereference it without one because the cases before it have already created the list.
    const size_t before = manager.pendingNotifications ? manager.pendingNotifications->size() : 0;
    // Id 7 is passed each time and still adds an entry each time: an explicit id is neither
    // checked for duplicates nor used to replace an earlier notification.
    const int id = manager.CreateNotification("Hi", c.day, 8, 50, 7);
    if (c.minutes < 0) {
      EXPECT_EQ(id, -1);
      EXPECT_EQ(manager.pendingNotifications->size(), before);
      // The ignored request writes this one line. A line about loading cannot appear here, since
      // the list was loaded by the first case.
      EXPECT_EQ(Lines("[NotificationMgr]"),
                std::vector<std::string>{
                    "[NotificationMgr] Ignored message as it is in the past:0d 8h 50m Message:Hi"});
      continue;
    }
    EXPECT_EQ(id, 7);
    ASSERT_EQ(manager.pendingNotifications->size(), before + 1);
    EXPECT_EQ(manager.pendingNotifications->back().minutes, c.minutes);
  }

  // The creation line, the due time in the zone's own form.
  At(9, 0);
  lines.clear();
  manager.CreateNotification("Come back", 1, 8, 50, 7);
  EXPECT_EQ(Lines("[NotificationMgr]"),
            std::vector<std::string>{
                "[NotificationMgr] Creating local notification ID:7 for day:1 hour:8 minute:50 "
                "will be shown at: 8:50:00 +01:00 29/12/26  with message: Come back "});

  // "Debug Notification" asks for the minute a minute from now, today, with the next
  // automatic id; a minute before midnight that is hour 0 of today, which has passed.
  At(10, 20, 45);
  // At 10:20:45 the request is for 10:21:00. The 15 seconds between them truncate to 0 minutes and
  // are raised to 1, as in the half-minute case above.
  lines.clear();
  ASSERT_TRUE(console.m_CustomFunctions);
  // The entry is found by its display name, since the slot it lands in is not fixed. The bound is
  // checked first in the loop, so a missing entry ends at kFunctionSlots and fails the assertion
  // instead of reading past the table.
  int slot = 0;
  while (slot < Skywisp::kFunctionSlots &&
         (*console.m_CustomFunctions)[size_t(slot)].m_DisplayName != "Debug Notification")
    ++slot;
  ASSERT_LT(slot, Skywisp::kFunctionSlots);
  console.RunFunction(slot);
  // The automatic ids start at 0, and the explicit 7s before this did not move the counter.
  EXPECT_EQ(manager.pendingNotifications->back().id, 0);
  EXPECT_EQ(manager.pendingNotifications->back().body, "Test Notification");
  EXPECT_EQ(manager.pendingNotifications->back().minutes, 1);
  EXPECT_EQ(CountLines("Creating local notification ID:0 for day:0 hour:10 minute:21 will be "
                       "shown at: 10:21:00 +01:00 28/12/26  with message: Test Notification "),
            1);
  At(23, 59, 30);
  // Called directly this time. At 23:59:30 the next minute is 00:00, and with day 0 that means the
  // midnight at which today began, almost 24 hours ago.
  manager.DebugNotification();
  EXPECT_EQ(CountLines("[NotificationMgr] Ignored message as it is in the past:0d 0h 0m "
                       "Message:Test Notification"),
            1);
  EXPECT_EQ(manager.nextNotificationId, 1) << "an ignored one takes no id";
}

TEST_F(NotificationsTest, TheSeededScheduleCyclesThroughItsKeys) {
  Boot();
  At(8, 0);
  // Four morning offsets over three keys force the key index to wrap round. The evening series has
  // as many keys as offsets, so there only the drawn start changes the order.
  NotificationManager& manager = Start([](NotificationManager& m) {
    m.m_StartDisabled = false;
    m.pMorningNotificaitionIds = {"LocalNotification_1", "LocalNotification_2",
                                  "LocalNotification_3"};
    m.pMorningDaysOffset = {1, 2, 3, 4};
    m.pEveningNotificaitionIds = {"LocalNotification_4", "LocalNotification_5"};
    m.pEveningDaysOffset = {1, 2};
  });
  ASSERT_TRUE(manager.NotificationsEnabled());
  // A seed whose first draw over three keys is 2; the evening start is the draw after it.
  uint32_t seed = 0;
  while (engine::UniformRandom(seed).Range(0, 3) != 2) ++seed;
  // A second generator with the same seed replays the draws the manager will make: first the
  // morning start, then the evening start. Range excludes its upper bound, so Range(0, 2) gives a
  // valid index into the two evening keys.
  engine::UniformRandom expected(seed);
  expected.Range(0, 3);
  const int eveningStart = expected.Range(0, 2);
  // Seeded directly before the trigger, so that the manager's two draws are the first ones taken
  // from this seed. A draw in between would shift both starts.
  engine::Random::Seed(seed);

  const int64_t nowUtcMs = engine->GetClock().UtcNowMs();
  manager.TriggerCreateNotifications();
  struct Due {
    int id;
    int minutes;
    const char* key;
  };
  // Morning entries count up from id 1 and fall due at 08:50, evening entries from id 100 at
  // 17:30, which is 570 minutes after 08:00. With start 2 the morning keys run through indices 2,
  // 0, 1, 2. The evening offsets 1 and 2 are each lowered by one day here, giving 570 and 1440 +
  // 570.
  const char* evening[] = {"LocalNotification_4", "LocalNotification_5"};
  // The daily challenge is not done: the evening series starts today.
  const Due due[] = {{1, 1440 + 50, "LocalNotification_3"},
                     {2, 2 * 1440 + 50, "LocalNotification_1"},
                     {3, 3 * 1440 + 50, "LocalNotification_2"},
                     {4, 4 * 1440 + 50, "LocalNotification_3"},
                     {100, 570, evening[eveningStart]},
                     {101, 1440 + 570, evening[(eveningStart + 1) % 2]}};
  std::vector<engine::LocalNotifications::Notification> wanted;
  for (const Due& d : due)
    wanted.push_back({.id = d.id,
                      .minutes = d.minutes,
                      .title = "Pelk",
                      .body = Text(d.key),
                      .sound = "push_notification.mp3",
                      .dueUtcMs = nowUtcMs + d.minutes * 60'000LL});
  // Scheduled() keeps everything ever handed to the device, while Pending() leaves out what was
  // cancelled. They are equal here because nothing has been cancelled yet.
  EXPECT_EQ(Phone().Scheduled(), wanted);
  EXPECT_EQ(Phone().Pending(), wanted);
  ASSERT_EQ(manager.pendingNotifications->size(), wanted.size());
  EXPECT_EQ(CountLines("[NotificationMgr] Saved 6 notifications"), 1);

  // Once the daily challenge is done the evening series starts tomorrow, and the earlier
  // notifications are cancelled first, each as (id, minutes, body, title, sound).
  engine::Ref<User> user = User::Instance();
  // The three tokens together make dailyCompleteToday() true. The assertion below checks this
  // first, so that a wrong evening start cannot be blamed on an incomplete setup.
  for (std::string_view token : {User::HAS_DAILY_KIB, User::HAS_DAILY_KAB, User::HAS_DAILY_KUB})
    user->SetSetting(token, true);
  ASSERT_TRUE(user->dailyCompleteToday());
  manager.TriggerCreateNotifications();
  ASSERT_EQ(Phone().Cancelled().size(), 6u);
  // The cancel repeats the details of the entry as it was created, including 1440 + 50 = 1490
  // minutes and the text of the first morning key, and not only its id.
  EXPECT_EQ(Phone().Cancelled()[0],
            (engine::LocalNotifications::Cancel{1, 1490, Text("LocalNotification_3"), "Pelk",
                                                "push_notification.mp3"}));
  ASSERT_EQ(Phone().Pending().size(), 6u);
  // Entries 0 to 3 are the morning ones, so the evening series begins at index 4. Its offsets now
  // count in full: 1 day gives 2010 minutes and 2 days give 3450.
  EXPECT_EQ(Phone().Pending()[4].minutes, 1440 + 570);
  EXPECT_EQ(Phone().Pending()[5].minutes, 2 * 1440 + 570);

  // A series with day offsets and no keys is skipped with a warning.
  manager.pMorningNotificaitionIds.clear();
  // The trigger draws new starts, so from here on the test checks counts and ids and no longer
  // which text an entry has.
  manager.TriggerCreateNotifications();
  EXPECT_EQ(CountLines(LogType::Warning, "morning series has day offsets but no text keys"), 1);
  ASSERT_EQ(Phone().Pending().size(), 2u);
  EXPECT_EQ(Phone().Pending()[0].id, 100);
  // With no keys the lookup answers an empty text instead of taking an index modulo 0. With two
  // keys, index 3 wraps to 3 % 2 = 1, the second evening key.
  EXPECT_EQ(manager.MorningNotification(4), "");
  EXPECT_EQ(manager.EveningNotification(3), "LocalNotification_5");

  // Off, nothing is created, and what was pending is still cancelled.
  manager.m_NotifsEnabled = false;
  manager.TriggerCreateNotifications();
  EXPECT_TRUE(Phone().Pending().empty());
  EXPECT_FALSE(manager.HasCreatedNotitifications());
}

TEST_F(NotificationsTest, ThePendingListOutlivesTheEngine) {
  // Without the device's notifications there is no platform, and no sound.
  Boot();
  At(8, 0);
  // Has to come before Start, because the manager chooses its platform when it wakes.
  Phone().SetAvailable(false);
  NotificationManager& first = Start();
  EXPECT_FALSE(first.m_NotificationPlatform);
  EXPECT_FALSE(first.pendingNotifications);
  // The list is still null at this point, so the creation loads the stored one first and then
  // appends. Saving a new list without loading would lose what an earlier engine had stored.
  first.CreateNotification("A", 0, 8, 50, 5);
  EXPECT_EQ(CountLines("[NotificationMgr] Loaded 0 notifications"), 1) << "loaded first";
  first.CreateNotification("B \"quoted\"", 1, 8, 50);
  first.SaveNotifications();
  EXPECT_EQ(CountLines("[NotificationMgr] Saved 2 notifications"), 1);
  // The stored form is a JSON array of texts, and each text is itself a JSON object. Quotes in a
  // body are therefore escaped twice. The sound is null because it comes from the platform, and
  // there is none in this engine.
  EXPECT_EQ(
      Device().GetString(kKey),
      R"(["{\"id\":5,\"minutes\":50,\"body\":\"A\",\"title\":\"Pelk\",\"sound\":null}",)"
      R"("{\"id\":0,\"minutes\":1490,\"body\":\"B \\\"quoted\\\"\",\"title\":\"Pelk\",\"sound\":null}"])");
  // A copy, because the next Boot replaces the engine that owns the manager and its list.
  const std::vector<NotificationData> stored = *first.pendingNotifications;

  // The next engine reads them back before its first creation.
  Boot();
  At(10, 0);
  NotificationManager& second = Start();
  ASSERT_TRUE(second.m_NotificationPlatform);
  // The new engine's device has notifications again, so this one gets the platform's sound. The
  // two entries loaded before it keep their stored minutes, although the clock now stands at
  // 10:00.
  second.DebugNotification();
  EXPECT_EQ(CountLines("[NotificationMgr] Loaded 2 notifications"), 1);
  ASSERT_EQ(second.pendingNotifications->size(), 3u);
  // The size was asserted just above, so begin() + 2 stays within the list. The new entry comes
  // after the loaded ones.
  EXPECT_EQ(std::vector<NotificationData>(second.pendingNotifications->begin(),
                                          second.pendingNotifications->begin() + 2),
            stored);
  EXPECT_EQ(second.pendingNotifications->back().sound, "push_notification.mp3");
  ASSERT_EQ(Phone().Pending().size(), 1u) << "only the new one goes to the device";

  // Stored forms.
  struct Case {
    const char* name;
    const char* stored;  // nullptr: absent
    int count;           // -1: does not read
  };
  // An absent or empty text counts as an empty list without an error. Numbers may be stored as
  // texts, even with a leading blank. A single bad entry rejects the whole list, so the last case
  // yields 0 entries and not 1.
  const Case cases[] = {
      {"absent", nullptr, 0},
      {"empty", "", 0},
      {"numbers as texts",
       R"(["{\"id\":\"5\",\"minutes\":\" 7\",\"body\":\"x\",\"title\":\"t\",\"sound\":\"s\"}"])",
       1},
      {"an empty array", "[]", 0},
      {"not JSON", "[\"{", -1},
      {"not an array", R"({"id":1})", -1},
      {"an entry that is no text", "[1]", -1},
      {"an entry that is no object", R"(["[]"])", -1},
      {"a missing member", R"(["{\"id\":1,\"minutes\":2,\"body\":\"x\",\"title\":\"t\"}"])", -1},
      {"an id that is not whole",
       R"(["{\"id\":1.5,\"minutes\":2,\"body\":\"x\",\"title\":\"t\",\"sound\":null}"])", -1},
      {"an id that is a flag",
       R"(["{\"id\":true,\"minutes\":2,\"body\":\"x\",\"title\":\"t\",\"sound\":null}"])", -1},
      {"a body that is a number",
       R"(["{\"id\":1,\"minutes\":2,\"body\":3,\"title\":\"t\",\"sound\":null}"])", -1},
      {"one good entry beside a bad one",
       R"(["{\"id\":1,\"minutes\":2,\"body\":\"x\",\"title\":\"t\",\"sound\":null}","{}"])", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) {
      Device().SetString(kKey, c.stored);
    } else {
      Device().DeleteKey(kKey);
    }
    lines.clear();
    // Loading replaces the list in memory and does not add to it: the first case starts with three
    // entries pending and must end with none.
    second.LoadNotifications();
    const int count = c.count < 0 ? 0 : c.count;
    EXPECT_EQ(Lines("[NotificationMgr]").back(),
              "[NotificationMgr] Loaded " + std::to_string(count) + " notifications");
    // A text that cannot be read gives a single error, and the manager still goes on with an empty
    // list, which the next assertion checks.
    EXPECT_EQ(Errors().size(), c.count < 0 ? 1u : 0u);
    ASSERT_EQ(second.pendingNotifications->size(), size_t(count));
    if (count == 1) {
      EXPECT_EQ(second.pendingNotifications->front(),
                (NotificationData{.id = 5, .minutes = 7, .body = "x", .title = "t", .sound = "s"}));
    }
  }
}

TEST_F(NotificationsTest, TheFirstStartStoresTheSettingAndTheApplicationEventsKeepTheDeviceInStep) {
  // Each pair of starts shares a profile: the first stores the setting, the second reads it.
  struct Case {
    const char* name;
    bool fresh;
    bool startDisabled;
    bool enabled;
  };
  // m_StartDisabled counts only while the profile has no stored setting. In the second case of
  // each pair it contradicts the stored value and has to lose.
  const Case cases[] = {{"off by default", true, true, false},
                        {"the stored setting wins", false, false, false},
                        {"started on", true, false, true},
                        {"also when it is on", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot();
    // Removed before Start, so that the profile wakes without the setting that the previous pair
    // left behind.
    if (c.fresh) fs::remove_all(DataDir());
    NotificationManager& manager =
        Start([&](NotificationManager& m) { m.m_StartDisabled = c.startDisabled; });
    EXPECT_EQ(manager.NotificationsEnabled(), c.enabled);
    // Starts as the opposite of the expected value, so a read that leaves the variable untouched
    // fails the comparison.
    bool stored = !c.enabled;
    EXPECT_TRUE(User::Instance()->GetSetting("LocalNotifications_Enabled", stored));
    EXPECT_EQ(stored, c.enabled);
  }

  // Enabled, the schedule of one reminder a day.
  Boot();
  // Clears the enabled setting stored by the last case. With no setting and the default
  // m_StartDisabled, the manager starts with notifications off.
  fs::remove_all(DataDir());
  At(8, 0);
  NotificationManager& manager = Start([](NotificationManager& m) {
    m.pMorningNotificaitionIds = {"LocalNotification_1"};
    m.pMorningDaysOffset = {1, 2};
  });
  ASSERT_FALSE(manager.NotificationsEnabled());
  // A pause while notifications are off saves nothing: there is no list yet.
  engine->ApplicationPause(true);
  EXPECT_EQ(CountLines("[NotificationMgr] Saved"), 0);
  EXPECT_TRUE(Phone().Scheduled().empty());

  manager.EnableLocalNotifications();
  bool stored = false;
  EXPECT_TRUE(User::Instance()->GetSetting("LocalNotifications_Enabled", stored) && stored);
  // A resume cancels and empties the list, loaded first.
  engine->ApplicationPause(false);
  EXPECT_EQ(CountLines("[NotificationMgr] Clearing all notifications"), 1);
  // The emptied list is written at once, so a later engine cannot load entries that were already
  // cancelled.
  EXPECT_EQ(Device().GetString(kKey), "[]");
  // A pause with none pending runs the creation step.
  engine->ApplicationPause(true);
  ASSERT_EQ(Phone().Pending().size(), 2u);
  // Position 3 follows the opening [\"{ characters, so the match proves that id 1 is the first
  // entry. Its 1490 minutes are one day plus the 50 minutes from 08:00 to 08:50.
  EXPECT_EQ(Device().GetString(kKey).find(R"(\"id\":1,\"minutes\":1490)"), 3u);
  // A resume takes them off the device again.
  engine->ApplicationPause(false);
  EXPECT_TRUE(Phone().Pending().empty());
  EXPECT_EQ(Phone().Cancelled().size(), 2u);
  EXPECT_FALSE(manager.HasCreatedNotitifications());
  // Quitting with none pending runs the creation step, which saves, and saves.
  lines.clear();
  // Two saves are expected: one at the end of the creation step and one by the quit handler
  // itself. The engine object stays usable afterwards, which lets the test send the event a second
  // time.
  engine->ApplicationQuit();
  EXPECT_EQ(Phone().Pending().size(), 2u);
  EXPECT_EQ(Lines("[NotificationMgr] Saved"),
            std::vector<std::string>(2, "[NotificationMgr] Saved 2 notifications"));
  // With some pending, quitting only saves.
  lines.clear();
  engine->ApplicationQuit();
  // Two from the pause and two from the first quit. The second quit found entries pending and
  // handed nothing more over.
  EXPECT_EQ(Phone().Scheduled().size(), 4u);
  EXPECT_EQ(Lines("[NotificationMgr] Saved"),
            std::vector<std::string>{"[NotificationMgr] Saved 2 notifications"});
}

TEST_F(NotificationsTest, PlatformsAndConversions) {
  Boot();
  using namespace DuskyNotifications;
  DuskyNotifications::NotificationsNull none;
  NotificationsGoogle google({"project"});
  NotificationsAmazon amazon;
  EXPECT_EQ(none.Name(), "Null Platform");
  EXPECT_EQ(none.DefaultSoundResource(), "None.wav");
  EXPECT_EQ(google.Name(), "NotificationsGoogle");
  EXPECT_EQ(google.DefaultSoundResource(), "push_notification.mp3");
  EXPECT_EQ(google.ProjectIds(), std::vector<std::string>{"project"});
  EXPECT_EQ(amazon.Name(), "NotificationsAmazon");
  EXPECT_EQ(amazon.DefaultSoundResource(), "push_notification.mp3");

  // The null platform hands nothing on; the activity refuses what it has no function for.
  const NotificationData data{.id = 3, .minutes = 9, .body = "b", .title = "t"};
  // Only the second of these two calls reaches the device, which is why a single scheduled entry
  // is expected below.
  none.CreateLocalNotification(data);
  amazon.CreateLocalNotification(data);
  amazon.ClearLocalNotifications({data});
  ASSERT_EQ(Phone().Scheduled().size(), 1u);
  // The platform passes an unset sound on as it is. It does not put in its DefaultSoundResource().
  EXPECT_EQ(Phone().Scheduled()[0].sound, std::nullopt);
  EXPECT_EQ(Phone().Cancelled(),
            (std::vector<engine::LocalNotifications::Cancel>{{3, 9, "b", "t", std::nullopt}}));
  // The first name is unknown. The second is known but gets one argument, which does not fit a
  // schedule call. Each logs an error and leaves the device unchanged.
  google.CallActivityFunction("vibrate", {});
  google.CallActivityFunction(NotificationsGoogle::kScheduleFunction, {JsonValue("3")});
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Phone().Scheduled().size(), 1u);

  // Two lower-case digits for each byte, with leading zeros kept: 0x00 becomes 00 and 0x0F becomes
  // 0f.
  EXPECT_EQ(PushNotifications::ByteArrayToString({0x00, 0xAB, 0x10, 0xFF}), "00ab10ff");
  EXPECT_EQ(NotificationsGoogle::ByteArrayToString({0x0F}), "0f");
  // A language outside the supported set falls back to en, and so does an empty name. Polish and
  // Vietnamese are among those that fall back.
  const std::pair<const char*, const char*> languages[] = {
      {"Czech", "cs"},    {"Dutch", "nl"},      {"Estonian", "en"},  {"Norwegian", "no"},
      {"Japanese", "ja"}, {"Turkish", "tr"},    {"Afrikaans", "en"}, {"Vietnamese", "en"},
      {"Polish", "en"},   {"Portuguese", "pt"}, {"", "en"}};
  for (auto [language, code] : languages) {
    engine->Service<engine::Platform>().SetSystemLanguages({language});
    EXPECT_EQ(PushNotifications::GetSystemLanguageCode(), code) << language;
  }
}

TEST_F(NotificationsTest, TheShippedScheduleHasATextInEveryTable) {
  Boot();
  ASSERT_TRUE(engine->LoadScene("preload"));
  // The manager appears some frames after the scene is loaded. The loop stops as soon as it exists
  // and gives up after 60 steps, so a missing manager fails the assertion instead of hanging the
  // test.
  for (int i = 0; i < 60 && !NotificationManager::Instance(); ++i) engine->Step();
  engine::Ref<NotificationManager> manager = NotificationManager::Instance();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(manager->m_StartDisabled);
  EXPECT_EQ(manager->pMorningDaysOffset, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(manager->pEveningDaysOffset, (std::vector<int>{1, 2}));
  std::vector<std::string> keys = manager->pMorningNotificaitionIds;
  keys.insert(keys.end(), manager->pEveningNotificaitionIds.begin(),
              manager->pEveningNotificaitionIds.end());
  // Six keys serve five day offsets, three in the morning and two in the evening. A random start
  // can reach a key that the offsets alone would not, so each key needs a text.
  ASSERT_EQ(keys.size(), 6u);
  int tables = 0;
  for (const auto& [language, code] : engine::EnumTable<LanguageEnum>::Entries()) {
    auto asset = engine::Resources::Load<engine::TextAsset>(code);
    // A language without a text table is skipped. The count of tables at the end keeps the test
    // from passing when few or none of them load.
    if (!asset) continue;
    ++tables;
    auto members = engine::ParseJsonMembers(asset->Text());
    ASSERT_TRUE(members) << code;
    for (const std::string& key : keys) {
      auto it = std::find_if(members->begin(), members->end(),
                             [&](const engine::JsonMember& m) { return m.key == key; });
      ASSERT_NE(it, members->end()) << code << " " << key;
      // A member that holds no text fails just as an empty text does, since either would give a
      // notification without a body.
      EXPECT_TRUE(it->text && !it->text->empty()) << code << " " << key;
    }
  }
  EXPECT_GE(tables, 15);
}

}  // namespace
