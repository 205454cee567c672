#include "host/pixel/held_keys.h"

#include <gtest/gtest.h>

namespace {

struct Event {
  bool pressed, repeat;
  uint32_t time_ms;
  bool ignored;
};

void expect_events(const char* what, std::initializer_list<Event> events) {
  HeldKeys keys;
  int n = 0;
  for (const Event& e : events) {
    EXPECT_EQ(keys.held_over(37, e.pressed, e.repeat, e.time_ms), e.ignored) << what << ", event " << n;
    ++n;
  }
}

TEST(HeldKeys, AKeyHeldSinceBeforeTheWindowIsIgnoredUntilItsRelease) {
  // The system's repeats of a key held before the window opened: the first looks fresh, the
  // next comes at the repeat rate.
  expect_events("held over", {{true, false, 30, false},
                              {true, true, 70, true},
                              {true, true, 110, true},
                              {false, false, 900, true},
                              {true, false, 2000, false}});  // after its release, a press is a press
  // A repeat whose press this window never saw.
  expect_events("repeat without a press", {{true, true, 10, true}, {false, false, 50, true}});
  // A press held in the window repeats after the system's delay, as a held arrow key should.
  expect_events("fresh and held", {{true, false, 100, false},
                                   {true, true, 100 + HeldKeys::kFreshRepeatDelayMs + 300, false},
                                   {true, true, 100 + HeldKeys::kFreshRepeatDelayMs + 340, false},
                                   {false, false, 1500, false}});
  expect_events("pressed twice",
                {{true, false, 0, false}, {false, false, 80, false}, {true, false, 120, false}});
}

TEST(HeldKeys, KeysAreTrackedEachOnItsOwn) {
  HeldKeys keys;
  EXPECT_FALSE(keys.held_over(37, true, false, 0));
  EXPECT_TRUE(keys.held_over(37, true, true, 40));
  EXPECT_FALSE(keys.held_over(38, true, false, 50));  // another key pressed meanwhile counts
  EXPECT_FALSE(keys.held_over(-1, true, true, 60));   // out of range: taken as it comes
  EXPECT_FALSE(keys.held_over(100000, true, true, 60));
}

}  // namespace
