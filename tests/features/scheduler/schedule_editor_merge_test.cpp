// The day form saved while another Korvex (or a text editor) changed KV_SCHED.DAT: the other
// change stays, the user's change joins it, and the user is told.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "data/data_dir.h"
#include "features/header/header.h"
#include "features/main_screen/day_cycle.h"
#include "features/scheduler/schedule_editor.h"
#include "screen/key_reads.h"
#include "support/screen_reading.h"

namespace {

struct ScheduleMerge : DataDir, ::testing::Test {
  std::string today, tomorrow;
  std::string message;  // the message strip when the key after the save came

  ScheduleMerge() {
    start_of_day(ctx);
    ctx.model.view.calendar_year = static_cast<int16_t>(ctx.today.year);
    ctx.model.view.calendar_month = static_cast<int16_t>(ctx.today.month);
    today = ctx.today.today_key.c_str();
    tomorrow = ctx.days.tomorrow_key.c_str();
  }
  // Opens the editor on today, adds a row "Lunch" under the first one and saves it; change runs
  // just before the save key reaches the program.
  void edit_and_save(const std::function<void()>& change) {
    bool saved = false;
    host.on_key = [&](uint8_t key) {
      if (key == kKeyF5 && !saved) {
        saved = true;
        change();
      } else if (saved && key == ' ' && message.empty()) {
        message = screen_cells(machine.text, 15, 2, 46);
      }
    };
    host.keys = {kKeyReturn, kKeyDown};
    host.type("Lunch");
    host.keys.push_back(kKeyF5);
    host.keys.push_back(' ');  // takes the message away
    host.keys.push_back(kKeyEscape);
    host.keys.push_back(kKeyEscape);
    host.idle_limit = 200;
    try {
      edit_schedule(ctx);
    } catch (const ScriptExhausted&) {
    }
  }
};

TEST_F(ScheduleMerge, AnEditElsewhereAndTheDayFormAreBothKept) {
  write("KV_SCHED.DAT", today + " 10:00 Meeting\n" + tomorrow + " 09:00 tomorrow\n");
  edit_and_save([&] {
    // The other program adds a record to today, deletes tomorrow's and saves by rename.
    write("KV_SCHED.NEW_", today + " 12:00 Theirs\n" + today + " 10:00 Meeting\n");
    std::filesystem::rename(path("KV_SCHED.NEW_"), path("KV_SCHED.DAT"));
  });
  EXPECT_EQ(read("KV_SCHED.DAT"),
            today + " ***** Lunch\n" + today + " 10:00 Meeting\n" + today + " 12:00 Theirs\n");
  EXPECT_EQ(message.substr(0, 12), "KV_SCHED.DAT") << message;
}

TEST_F(ScheduleMerge, ARecordTheFormKeptUnchangedButDeletedElsewhereStaysDeleted) {
  write("KV_SCHED.DAT", today + " 10:00 Meeting\n");
  edit_and_save([&] { write("KV_SCHED.DAT", today + " 11:00 Moved\n"); });
  EXPECT_EQ(read("KV_SCHED.DAT"), today + " ***** Lunch\n" + today + " 11:00 Moved\n");
}

TEST_F(ScheduleMerge, ALongLineDeletedInTheFormLeavesWholeWhileAnEditElsewhereStays) {
  const std::string long_line = today + " 10:00 " + std::string(80, 'L');
  write("KV_SCHED.DAT", long_line + "\n");
  bool saved = false;
  host.on_key = [&](uint8_t key) {
    if (key != kKeyF5 || saved) return;
    saved = true;
    write("KV_SCHED.NEW_", long_line + "\n" + today + " 12:00 Theirs\n");
    std::filesystem::rename(path("KV_SCHED.NEW_"), path("KV_SCHED.DAT"));
  };
  host.keys = {kKeyReturn, kKeyF6, kKeyF5, ' ', kKeyEscape, kKeyEscape};  // f-6 deletes the row
  host.idle_limit = 200;
  try {
    edit_schedule(ctx);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(read("KV_SCHED.DAT"), today + " 12:00 Theirs\n");
}

TEST_F(ScheduleMerge, AFormThatCannotBeSavedIsToldAndKeptForTheNextSave) {
  write("KV_SCHED.DAT", today + " 10:00 Meeting\n");
  chmod(path("KV_SCHED.DAT").c_str(), 0444);
  host.on_key = [&](uint8_t key) {
    if (key == ' ' && message.empty()) {
      message = screen_cells(machine.text, 15, 2, 46);
      chmod(path("KV_SCHED.DAT").c_str(), 0644);
    }
  };
  // The form saved in vain, the message, then the form opened again and saved unchanged.
  host.keys = {kKeyReturn, kKeyDown};
  host.type("Lunch");
  host.keys.insert(host.keys.end(), {kKeyF5, ' ', kKeyReturn, kKeyF5, kKeyEscape, kKeyEscape});
  host.idle_limit = 200;
  edit_schedule(ctx);
  EXPECT_NE(message.find("\xbd\xb9\xbc\xde\xad\xb0\xd9\xcc\xa7\xb2\xd9\xa6"), std::string::npos) << message;
  EXPECT_EQ(read("KV_SCHED.DAT"), today + " ***** Lunch\n" + today + " 10:00 Meeting\n");
}

}  // namespace
