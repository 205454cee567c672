#include "kv/alarm_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/one_shot.h"
#include "data/schedule_files.h"
#include "features/context.h"
#include "host/encoding.h"
#include "host/null_host.h"
#include "host/posix/dos.h"
#include "platform/clock.h"
#include "platform/machine.h"

extern char** environ;

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;
// A command that ends within this time never costs the reading of the schedule.
constexpr int kFirstLookMs = 100;
// Where the system cannot tell kv of the child's end, kv looks this often.
constexpr int kPollFallbackMs = 200;

bool ends_with_mark(const char* text, int marks) {
  const std::size_t n = std::strlen(text);
  if (n < static_cast<std::size_t>(marks)) return false;
  for (int i = 1; i <= marks; ++i)
    if (text[n - i] != '*') return false;
  return true;
}

std::string hh_mm(int64_t local_us) {
  const DateTime d = date_time_from_us(local_us);
  char b[8];
  std::snprintf(b, sizeof b, "%02d:%02d", d.hour, d.minute);
  return b;
}

// Reads today's list as the menu does at its start: the data directory of the program's
// arguments, its configuration (FIRST_B) and the day lists of the day at midnight_us.
void load_day(AlarmWatch& w, int64_t midnight_us) {
  auto machine = std::make_unique<Machine>();
  NullHost host;
  auto ctx = std::make_unique<Context>(*machine, host);
  OneShotOptions options;
  options.args.push_back("korvex");
  options.args.insert(options.args.end(), w.program_arguments.begin(), w.program_arguments.end());
  options.has_clock = true;
  options.clock_us = midnight_us;
  prepare_one_shot(*ctx, options);
  const DateTime d = date_time_from_us(midnight_us);
  char key[16];
  std::snprintf(key, sizeof key, "%04d/%02d/%02d", d.year, d.month, d.day);
  ctx->today.today_key = key;
  load_day_lists(*ctx);
  w.moments = alarm_moments(ctx->days.today, ctx->model.settings.advance_alarm, midnight_us);
  w.loaded = true;
  w.loaded_midnight_us = midnight_us;
}

// The bell, and the item's text as a desktop notification where the system has one. The
// notification's own output goes nowhere: the child's screen stays as it is.
void ring(const AlarmMoment& m, std::vector<pid_t>* notifications) {
  (void)!write(STDOUT_FILENO, "\a", 1);
  const std::string notify = program_on_path("notify-send");
  if (notify.empty()) return;
  const std::string text = sjis_to_utf8(m.text);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  const char* argv[] = {notify.c_str(), "Korvex", text.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, notify.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ) == 0)
    notifications->push_back(pid);
  posix_spawn_file_actions_destroy(&actions);
}

// Collects the notifications that have ended; one still running is collected later (kv never
// waits for the desktop).
void reap(std::vector<pid_t>* notifications) {
  for (std::size_t i = 0; i < notifications->size();) {
    int status = 0;
    if (waitpid((*notifications)[i], &status, WNOHANG) != 0) {
      notifications->erase(notifications->begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Waits up to timeout_ms for the child; true with *status when it has ended.
bool child_ended(pid_t pid, int pidfd, int timeout_ms, int* status) {
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) == 0) return false;
  } else {
    const pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    const int ms = timeout_ms < kPollFallbackMs ? timeout_ms : kPollFallbackMs;
    const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
    const pid_t again = waitpid(pid, status, WNOHANG);
    return again == pid || (again < 0 && errno != EINTR);
  }
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace

std::vector<AlarmMoment> alarm_moments(const DayList& today, int advance_s, int64_t midnight_us) {
  std::vector<AlarmMoment> out;
  const DateTime day = date_time_from_us(midnight_us);
  char date[16];
  std::snprintf(date, sizeof date, "%04d/%02d/%02d", day.year, day.month, day.day);
  for (int minute = 0; minute < 24 * 60; ++minute) {
    const int64_t at = midnight_us + minute * 60 * kMicrosPerSecond;
    const std::string now = hh_mm(at);
    const std::string early = advance_s != 0 ? hh_mm(at + advance_s * kMicrosPerSecond) : std::string();
    for (int i = 0; i < today.count && i < DayList::kCapacity; ++i) {
      const DayListItem& item = today.items[static_cast<std::size_t>(i)];
      const char* time = item.time.c_str();
      const char* text = item.text.c_str();
      const bool alarm = (advance_s != 0 && early.compare(0, 5, time, 5) == 0 && ends_with_mark(text, 2)) ||
                         (now.compare(0, 5, time, 5) == 0 && ends_with_mark(text, 1));
      if (!alarm) continue;
      AlarmMoment m;
      m.at_us = at;
      m.minute_key = std::string(date) + " " + now;
      m.text = std::string(time) + " " + text;
      m.text.pop_back();  // the last alarm mark, as the menu's message strip leaves it out
      out.push_back(m);
      break;
    }
  }
  return out;
}

int64_t alarm_clock_now_us(const AlarmWatch& watch) { return clock_now_us(Clock{}) + watch.clock_offset_us; }

int ring_due_alarms(AlarmWatch& w) {
  reap(&w.notifications);
  const int64_t now = alarm_clock_now_us(w);
  if (w.rung_up_to == 0) w.rung_up_to = now;
  const int64_t midnight = now - ((now % kMicrosPerDay) + kMicrosPerDay) % kMicrosPerDay;
  if (!w.loaded || w.loaded_midnight_us != midnight) load_day(w, midnight);
  int64_t next = midnight + kMicrosPerDay;  // the next day's list is read then
  for (const AlarmMoment& m : w.moments) {
    if (m.at_us < w.rung_up_to) continue;
    if (m.at_us <= now) {
      ring(m, &w.notifications);
      w.last_rung = m.minute_key;
      w.rung_up_to = m.at_us + 1;
      continue;
    }
    next = m.at_us;
    break;
  }
  const int64_t wait_us = next - now;
  return static_cast<int>(wait_us / 1000 + 1 < 3600 * 1000 ? wait_us / 1000 + 1 : 3600 * 1000);
}

int wait_ringing_alarms(AlarmWatch& w, pid_t pid) {
  if (w.rung_up_to == 0) w.rung_up_to = alarm_clock_now_us(w);
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int status = 0;
  int timeout_ms = kFirstLookMs;
  for (;;) {
    if (child_ended(pid, pidfd, timeout_ms, &status)) break;
    timeout_ms = ring_due_alarms(w);
  }
  if (pidfd >= 0) close(pidfd);
  reap(&w.notifications);
  return status;
}
