// The device's local notifications stand-in: what is pending after schedules and cancels, the
// due times from the wall clock, and one line per call.

#include <gtest/gtest.h>

#include "engine/platform/LocalNotifications.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::LocalNotifications;
using engine::LogType;

class LocalNotificationsTest : public engine::testing::EngineTest {};

TEST_F(LocalNotificationsTest, PendingFollowsSchedulesAndCancels) {
  // A fixed wall clock makes the due times exact: 1,000,000 ms is 00:16:40 UTC, so two minutes
  // later is the 00:18:40 in the log line below.
  engine.GetClock().SetWallClock(1'000'000);
  auto& device = engine.Service<LocalNotifications>();
  EXPECT_TRUE(device.Available());
  device.Schedule({.id = 1, .minutes = 2, .title = "Pelk", .body = "a", .sound = "s.mp3"});
  device.Schedule({.id = 2, .minutes = 1, .title = "Pelk", .body = "b"});
  // The same id replaces the pending one.
  device.Schedule({.id = 1, .minutes = 3, .title = "Pelk", .body = "c"});
  ASSERT_EQ(device.Pending().size(), 2u);
  // The replacement "c" stands after "b", although id 1 was first scheduled before id 2.
  EXPECT_EQ(device.Pending()[0].body, "b");
  EXPECT_EQ(device.Pending()[1].body, "c");
  EXPECT_EQ(device.Pending()[1].dueUtcMs, 1'000'000 + 3 * 60'000);
  // Scheduled keeps a history of the calls, so it still counts the replaced notification, while
  // Pending holds one entry per id.
  EXPECT_EQ(device.Scheduled().size(), 3u);

  device.CancelNotification({.id = 2, .minutes = 1, .body = "b", .title = "Pelk"});
  // Id 9 was not scheduled: the cancel changes nothing pending, yet it is recorded in Cancelled
  // and gets its own log line.
  device.CancelNotification({.id = 9});
  ASSERT_EQ(device.Pending().size(), 1u);
  EXPECT_EQ(device.Pending()[0].id, 1);
  EXPECT_EQ(device.Cancelled().size(), 2u);
  device.RegisterForPush("a test");
  EXPECT_EQ(device.Registrations(), std::vector<std::string>{"a test"});

  EXPECT_EQ(CountLines(LogType::Info,
                       "LocalNotifications: scheduled 1 in 2 min, due 1970-01-01 00:18:40 UTC, "
                       "title \"Pelk\", body \"a\", sound s.mp3"),
            1);
  // Two of the three schedules give no sound, and the log names that instead of leaving the field
  // out.
  EXPECT_EQ(CountLines(LogType::Info, "sound none"), 2);
  EXPECT_EQ(CountLines(LogType::Info, "LocalNotifications: cancelled 2"), 1);
  EXPECT_EQ(CountLines(LogType::Info, "LocalNotifications: cancelled 9 (not pending)"), 1);
  EXPECT_EQ(CountLines(LogType::Info, "registered for push notifications by a test"), 1);
  // Three schedules, two cancels and one registration make six lines, so no call logs more than
  // once and the replacement adds no line of its own.
  EXPECT_EQ(lines.size(), 6u);
}

}  // namespace
