/*
 * Checks three small building blocks, each on its own: text of a fixed byte size, the list of
 * recent menu texts, and the conversion between clock text, microseconds and calendar fields.
 */
#include <gtest/gtest.h>

#include "model/model.h"
#include "platform/clock.h"
#include "platform/fixed_text.h"

TEST(FixedText, CutsAtTheByteCountEvenInsideADoubleByteCharacter) {
  FixedText<3> t;
  t.assign("\x82\xa0\x82\xa2");  // two kanji, four bytes
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(t[2]), 0x82);
}

TEST(MenuData, RecordingASixthTextDropsTheOldest) {
  MenuData m;
  const char* texts[] = {"a", "b", "c", "d", "e", "f"};
  for (const char* t : texts) record_recent_text(m, t);
  // Places 10 to 14 hold the five texts, oldest first: after a to f, b has moved to 10 and f is at
  // 14.
  EXPECT_STREQ(m.command(10).c_str(), "b");
  EXPECT_STREQ(m.command(14).c_str(), "f");
}

TEST(Clock, ParsesTheHeadlessClockText) {
  int64_t us = 0;
  ASSERT_TRUE(parse_clock_text("2026-12-20 09:55:00", &us));
  DateTime d = date_time_from_us(us);
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 20);
  EXPECT_EQ(d.hour, 9);
  EXPECT_EQ(d.minute, 55);
  EXPECT_EQ(d.weekday, 0);
  EXPECT_FALSE(parse_clock_text("2026-13-01 00:00:00", &us));
  // The calendar reaches back to 1940: times before 1970 are negative and must still come out right.
  ASSERT_TRUE(parse_clock_text("1940-01-01 00:00:00", &us));
  // Adding 1,500,000 microseconds gives second 1 and 50 hundredths. Rounding toward zero would go
  // wrong here, since the sum is still negative.
  d = date_time_from_us(us + 1500000);
  EXPECT_EQ(d.year, 1940);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.second, 1);
  EXPECT_EQ(d.hundredths, 50);
  EXPECT_EQ(d.weekday, 1);  // a Monday
}
