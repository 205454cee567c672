#pragma once
// Run-time state of the header panel and the idle tick (startup/).
#include <cstdint>

#include "platform/fixed_text.h"

// Today's date itself is DataContext::today.
struct HeaderState {
  // Clock state.
  int64_t previous_tick_s = 0;  // seconds count of the system clock at the previous tick
  int64_t last_second_redraw_s = -1;
  int last_clock_minute = -1;  // minute of the last clock redraw
  bool clock_drawn = false;    // cleared by screen_setup: the first tick draws everything
  int hand_hour = 0, hand_minute = 0, hand_second = 0;  // where the hands were last drawn
  bool second_hand_drawn = false;
  int hour = 0, minute = 0, second = 0;  // of the current tick
  FixedText<8> time_text;                // "HH:MM:SS" of now
  FixedText<8> early_alarm_text;         // "HH:MM:SS" of now + FIRST_B
  FixedText<2> day_text_now;             // day of month of now, two digits

  // Alarm state.
  bool alarm_active = false;        // an alarm is sounding this minute
  bool alarm_started = false;       // the alarm of this minute has been shown
  bool reference_started = false;   // a schedule program reference has run this minute
  // "YYYY/MM/DD HH:MM" of a program reference that has run, here or in the run before kv started
  // the menu again: not run again in that minute.
  FixedText<16> reference_run_minute;
  bool signal_on = false;           // the hourly tone is on
  bool alarm_display_open = false;  // the message strip shows an alarm and waits for a key
  // "YYYY/MM/DD HH:MM" of an alarm that kv rang while a launched program ran: not sounded again.
  FixedText<16> alarm_rung_by_kv;
  int64_t saver_deadline = 0;  // seconds count at which the screen saver is due
};
