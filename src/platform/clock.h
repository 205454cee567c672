#pragma once
// The machine clock: real local time, or a virtual clock that the headless driver advances.
// Times are microseconds on a local-time scale (seconds since 1970 as if local time were UTC),
// so that dates and times of day come out without time-zone arithmetic.
#include <cstdint>

constexpr int64_t kRetraceMicros = 17730;  // one vertical retrace, 1/56.4 s

struct DateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int weekday = 4;  // 0 = Sunday
  int hundredths = 0;
};

struct Clock {
  bool is_virtual = false;
  int64_t virtual_us = 0;
  // The end of the last explicit wait the program asked for; the host uses it to tell an
  // animation (which wants every retrace) from an idle menu (which wants the next second).
  int64_t last_explicit_wait_end_us = 0;
  // The interval timer as a child program sees it: when not 0, a child started now is told to
  // stop (SIGTERM) after this many seconds.
  int64_t child_time_limit_s = 0;
};

// An explicit wait of the program that ends at until_us begins: the frontends' one bookkeeping
// of it, which tells an animation from an idle menu.
inline void begin_explicit_wait(Clock& clock, int64_t until_us) {
  clock.last_explicit_wait_end_us = until_us;
}

// Local time now, in microseconds on the local-time scale.
int64_t clock_now_us(const Clock& clock);
DateTime clock_now(const Clock& clock);
DateTime date_time_from_us(int64_t local_us);
// Parses "YYYY-MM-DD HH:MM:SS" into the local-time scale; false when malformed.
bool parse_clock_text(const char* text, int64_t* local_us);
