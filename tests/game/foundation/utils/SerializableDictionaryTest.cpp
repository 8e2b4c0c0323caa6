/*
 * Checks a dictionary that keeps insertion order and passes through two parallel lists, keys and
 * values, when it is saved and loaded. OnBeforeSerialize fills the lists from the entries, and
 * OnAfterDeserialize rebuilds the entries from the lists, so a test can stand in for the
 * serializer by setting the lists between the two calls. The last test covers a timer that
 * measures real time against a budget.
 */
#include "game/foundation/utils/SerializableDictionary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/foundation/utils/YieldTimer.h"
#include "tests/engine/EngineTest.h"

namespace {

class SerializableDictionaryTest : public engine::testing::EngineTest {
 protected:
  // Keeps just the text of the captured log lines, so a whole log sequence can be compared in one
  // step.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
  }
};

TEST_F(SerializableDictionaryTest, SavesAndLoadsInInsertionOrder) {
  SerializableDictionary<std::string, int> saved;
  saved.Add("zebra", 1);
  saved.Add("apple", 2);
  saved["mango"] = 3;
  saved.OnBeforeSerialize();
  EXPECT_EQ(saved.keys, (std::vector<std::string>{"zebra", "apple", "mango"}));
  EXPECT_EQ(saved.values, (std::vector<int>{1, 2, 3}));

  SerializableDictionary<std::string, int> loaded;
  // Loading must replace the old contents, so this entry has to be gone afterwards.
  loaded.Add("stale", 9);
  loaded.keys = saved.keys;
  loaded.values = saved.values;
  loaded.OnAfterDeserialize();
  EXPECT_EQ(loaded.Count(), 3);
  EXPECT_FALSE(loaded.ContainsKey("stale"));
  EXPECT_EQ(loaded.at("apple"), 2);
  std::vector<std::string> order;
  for (const auto& [k, v] : loaded) order.push_back(k);
  EXPECT_EQ(order, saved.keys);

  const std::string a = std::to_string(saved.GetHashCode());
  const std::string b = std::to_string(loaded.GetHashCode());
  // The contents are equal but the hash codes differ, so the logged numbers tell the two
  // dictionaries apart.
  EXPECT_NE(a, b);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "SERIALIZE: About to serialize " + a + " with 3 keys.",
                         "SERIALIZE: Finished serializing " + a + " with 3 keys.",
                         "SERIALIZE: About to deserialize " + b + " with 3 keys.",
                         "SERIALIZE: Finished deserializing " + b + " with 3 keys.",
                     }));
}

TEST_F(SerializableDictionaryTest, MismatchedListsEmptyTheDictionaryAndThrow) {
  SerializableDictionary<int, std::string> d;
  d.Add(1, "one");
  d.keys = {1, 2, 3};
  d.values = {"a", "b"};
  try {
    d.OnAfterDeserialize();
    // Reached only if the call returns normally; the handler below catches just the expected type
    // of error.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "there are 3 keys and 2 values after deserialization. Make sure that both key and "
                 "value types are serializable.");
  }
  EXPECT_EQ(d.Count(), 0);
  // A complete pass logs two lines, one before and one after; the failed pass logs one.
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SerializableDictionaryTest, ARepeatedKeyLeavesWhatCameBefore) {
  SerializableDictionary<int, int> d;
  // The third pair repeats key 4, so 4 and 5 are stored with 40 and 50, the value 41 is refused,
  // and key 6 is never reached.
  d.keys = {4, 5, 4, 6};
  d.values = {40, 50, 41, 60};
  EXPECT_THROW(d.OnAfterDeserialize(), std::invalid_argument);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.at(4), 40);
  EXPECT_EQ(d.at(5), 50);
  EXPECT_FALSE(d.ContainsKey(6));

  EXPECT_TRUE(d.Remove(4));
  EXPECT_FALSE(d.Remove(4));
  int v = 0;
  EXPECT_TRUE(d.TryGetValue(5, v));
  EXPECT_EQ(v, 50);
  d.Add(4, 1);
  d.OnBeforeSerialize();
  // A key that is removed and added again moves to the end, so 4 now follows 5.
  EXPECT_EQ(d.keys, (std::vector<int>{5, 4}));
}

class YieldTimerTest : public engine::testing::EngineTest {};

TEST_F(YieldTimerTest, BudgetsRealTime) {
  Steps(3);
  YieldTimer now(0);
  // A budget of zero is used up at once, although no time has passed yet.
  EXPECT_TRUE(now.ShouldYield());
  EXPECT_EQ(now.processTime(), 0.0f);

  YieldTimer timer(0.05f);
  EXPECT_FALSE(timer.ShouldYield());
  const YieldTimer copy = timer.Copy();
  engine::Time::SetTimeScale(0);  // real time runs on
  Steps(5);
  EXPECT_TRUE(timer.ShouldYield());
  EXPECT_GT(timer.processTime(), 0.05f);
  timer.ResumedFromYield();
  EXPECT_FALSE(timer.ShouldYield());
  EXPECT_EQ(timer.processTime(), 0.0f);
  // The copy kept the old start time, so resuming the original does not renew its budget.
  EXPECT_TRUE(copy.ShouldYield());
  EXPECT_EQ(copy.maxProcessTime, 0.05f);

  const YieldTimer never = YieldTimer::NeverYield();
  Steps(100);
  EXPECT_FALSE(never.ShouldYield());
  EXPECT_FALSE(YieldTimer::NeverYield().ShouldYield());
  // Time is still measured without a limit; it just never leads to a yield.
  EXPECT_GT(never.processTime(), 1.0f);
  EXPECT_EQ(YieldTimer::NeverYield().yieldResumedTime, engine::Time::RealtimeSinceStartup());
}

}  // namespace
