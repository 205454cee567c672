/*
 * Reads the time as one microsecond count, splits such a count into calendar fields and builds one
 * from text. The zone offset is added once, when the system clock is read. Both conversions
 * therefore use the UTC functions gmtime_r and timegm; the local ones would apply the offset
 * again.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

int64_t clock_now_us(const Clock& clock) {
  if (clock.is_virtual) return clock.virtual_us;
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  time_t secs = tv.tv_sec;
  localtime_r(&secs, &local);
  return (static_cast<int64_t>(tv.tv_sec) + local.tm_gmtoff) * 1000000 + tv.tv_usec;
}

DateTime date_time_from_us(int64_t local_us) {
  // Floor division: dates before 1970 (the calendar reaches back to 1940) have negative times.
  int64_t whole = local_us / 1000000, part = local_us % 1000000;
  // A count of -1 first gives whole 0 and part -1; this makes them -1 and 999999, the last
  // microsecond of 1969.
  if (part < 0) whole -= 1, part += 1000000;
  time_t secs = static_cast<time_t>(whole);
  std::tm t{};
  gmtime_r(&secs, &t);
  DateTime d;
  d.year = t.tm_year + 1900;
  d.month = t.tm_mon + 1;
  d.day = t.tm_mday;
  d.hour = t.tm_hour;
  d.minute = t.tm_min;
  d.second = t.tm_sec;
  d.weekday = t.tm_wday;
  d.hundredths = static_cast<int>(part / 10000);
  return d;
}

DateTime clock_now(const Clock& clock) { return date_time_from_us(clock_now_us(clock)); }

bool parse_clock_text(const char* text, int64_t* local_us) {
  int y, mo, d, h, mi, s;
  char tail;
  // The final %c catches a character after the seconds and would make the count 7, so 6 means the
  // text ended there.
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  if (y < 1900 || y > 2199 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
      mi < 0 || s < 0)
    return false;
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  *local_us = static_cast<int64_t>(timegm(&t)) * 1000000;
  return true;
}
