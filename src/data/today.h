#pragma once
// Today's date, the key every dated record is compared with.
#include "platform/fixed_text.h"

// Today's date as start_of_day read it from the system clock.
struct Today {
  FixedText<4> year_text;   // "1992"
  FixedText<2> month_text;  // "05"
  FixedText<2> day_text;    // "03"
  int weekday = 0;          // 0 = Sunday
  int year = 0, month = 0, day = 0;
  FixedText<10> today_key;  // "1992/05/03"
};
