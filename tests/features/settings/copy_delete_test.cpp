#include "features/settings/copy_delete.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/configuration.h"
#include "data/configuration_writer.h"
#include "data/data_dir.h"
#include "features/mouse/mouse.h"
#include "screen/key_reads.h"
#include "support/screen_reading.h"

namespace {

const std::filesystem::path kFixture =
    std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/fixtures/settings/KV_DATA.DAT";

std::string read_host_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the one occurrence of from in text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct CopyDelete : DataDir {
  std::string original;
  CopyDelete() {
    original = read_host_file(kFixture);
    write("KV_DATA.DAT", original);
    EXPECT_TRUE(load_configuration(ctx));
  }
  MenuEntry& entry(int page, int n) { return ctx.model.page(page).entry(n); }
  int count(int page) { return ctx.model.page(page).entry_count; }
  std::string title(int page, int n) {
    std::string t = entry(page, n).title.c_str();
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
};

struct CopyDeleteTest : CopyDelete, ::testing::Test {};

TEST_F(CopyDeleteTest, TheFixtureIsWhatTheWriterWrites) {
  // Every later comparison relies on the file being in the writer's own layout.
  save_configuration(ctx);
  EXPECT_EQ(read("KV_DATA.DAT"), original);
}

TEST_F(CopyDeleteTest, ACopyInsertedOnTheNextPageIsSavedWithItsFlags) {
  // SHIFT + f･2 on entry 3 of page 1, then to page 2 and f･2 on its entry 1, RETURN.
  host.type("\x18\x18");  // down twice: entry 3
  host.keys.push_back(kKeyShiftF2);
  host.keys.push_back(kKeyRight);
  host.keys.push_back(kKeyF2);
  host.keys.push_back(kKeyReturn);
  copy_and_delete_entries(ctx, 1, 1);

  EXPECT_EQ(count(2), 3);
  EXPECT_EQ(title(2, 1), "Vault");
  EXPECT_TRUE(entry(2, 1).flags.password);
  EXPECT_EQ(title(2, 2), "Make");
  EXPECT_EQ(title(2, 3), "Test");
  EXPECT_EQ(title(0, 2), "Vault");  // the clipboard keeps its slot after RETURN
  EXPECT_EQ(read("KV_DATA.DAT"),
            replaced(original, "(Second\n[1]Make\n{build it\n/make\n[2]Test\n",
                     "(Second\n[1]Vault -&\n/vault\n[2]Make\n{build it\n/make\n[3]Test\n"));
}

TEST_F(CopyDeleteTest, EscapeReadsEveryPageAndTheClipboardBackFromTheFile) {
  host.keys.push_back(kKeyShiftF1);  // entry 1 into slot 1
  host.type("-");                    // delete entry 1 of page 1
  host.keys.push_back(kKeyRight);
  host.keys.push_back(kKeyF1);  // the copy goes to page 2
  host.keys.push_back(kKeyEscape);
  copy_and_delete_entries(ctx, 1, 1);

  EXPECT_EQ(read("KV_DATA.DAT"), original);
  EXPECT_EQ(count(1), 3);
  EXPECT_EQ(title(1, 1), "Editor");
  EXPECT_EQ(count(2), 2);
  EXPECT_EQ(title(2, 1), "Make");
  EXPECT_TRUE(entry(0, 1).title.empty());
  EXPECT_EQ(ctx.screen.main_screen_clear, 1);
}

TEST_F(CopyDeleteTest, EscapeWithTheFileGoneKeepsTheMenuAsItWasBefore) {
  std::filesystem::remove(path("KV_DATA.DAT"));
  host.type("--");
  host.keys.push_back(kKeyEscape);
  copy_and_delete_entries(ctx, 1, 1);
  EXPECT_EQ(count(1), 3);
  EXPECT_EQ(title(1, 1), "Editor");
  EXPECT_EQ(title(1, 3), "Vault");
  EXPECT_FALSE(exists("KV_DATA.DAT"));
}

TEST_F(CopyDeleteTest, DeleteMovesEntriesUpWithTheirFlags) {
  struct Case {
    int entry;         // the current entry when "-" is pressed
    int want_entry;    // the current entry afterwards
    const char* left;  // titles left on page 1
  } cases[] = {
      {1, 1, "Mail Vault"},
      {2, 2, "Editor Vault"},
      {3, 2, "Editor Mail"},
      {4, 3, "Editor Mail"},  // the empty position after the last: the last goes
  };
  for (const Case& c : cases) {
    CopyDelete f;
    EXPECT_EQ(delete_entry(f.ctx, 1, c.entry), c.want_entry) << c.entry;
    ASSERT_EQ(f.count(1), 2);
    EXPECT_EQ(f.title(1, 1) + " " + f.title(1, 2), c.left) << c.entry;
    for (int n = 1; n <= 2; ++n) {
      EXPECT_EQ(f.entry(1, n).flags.resident, f.title(1, n) == "Mail");
      EXPECT_EQ(f.entry(1, n).flags.password, f.title(1, n) == "Vault");
    }
    // Nothing of a removed entry stays behind the last one.
    EXPECT_TRUE(f.entry(1, 3).title.empty());
  }
}

TEST_F(CopyDeleteTest, DeletingTheOnlyEntryLeavesAnEmptyPageWithTheCursorOnEntryOne) {
  ctx.model.page(12).entry_count = 1;
  EXPECT_EQ(delete_entry(ctx, 12, 1), 1);
  EXPECT_EQ(count(12), 0);
  // "-" on an empty page changes nothing, and RETURN saves an empty page.
  host.type("-\r");
  copy_and_delete_entries(ctx, 12, 1);
  EXPECT_EQ(count(12), 0);
  EXPECT_EQ(read("KV_DATA.DAT"), replaced(original, "(Twelve\n[1]Twelfth page\n/true\n", "(Twelve\n"));
}

TEST_F(CopyDeleteTest, InsertOnAFullPageDoesNothingAndAppendUsesTheEmptyPosition) {
  host.keys.push_back(kKeyShiftF3);  // Editor into slot 3
  host.keys.push_back(kKeyLeft);     // page 14, nine entries
  host.keys.push_back(kKeyF3);
  host.keys.push_back(kKeyRight);  // back to page 1
  host.type("\x05");               // up from entry 1: the empty position after Vault
  host.keys.push_back(kKeyF3);
  host.keys.push_back(kKeyReturn);
  copy_and_delete_entries(ctx, 1, 1);
  EXPECT_EQ(count(14), 9);
  EXPECT_EQ(title(14, 1), "Item 1");
  ASSERT_EQ(count(1), 4);
  EXPECT_EQ(title(1, 4), "Editor");
  EXPECT_EQ(read("KV_DATA.DAT"), replaced(original, "[3]Vault -&\n/vault\n",
                                          "[3]Vault -&\n/vault\n[4]Editor\n{edit a file\n/vi\n"));
}

TEST_F(CopyDeleteTest, TheClipboardPanelShowsSlotNumbersAndTitles) {
  copy_entry(ctx, 1, 2, 0, 5);
  show_entry_clipboard(ctx);
  // The upper side window: columns 48-79 from row 3; slot n on its row n + 1.
  EXPECT_EQ(screen_cells(machine.text, 48, 4, 4), "[1] ");
  EXPECT_EQ(screen_cells(machine.text, 48, 8, 8), "[5] Mail");
}

TEST_F(CopyDeleteTest, FunctionKeyChoiceByKeyAndByClick) {
  struct Case {
    bool ten_keys;
    bool second_half;
    int x;         // 0: no click, the keys below only
    int key;       // typed before the click
    int want;      // slot chosen
    bool toggled;  // fkey_second_half changed
  } cases[] = {
      {true, false, 0, kKeyF5, 5, false},
      {true, false, 0, kKeyShiftF3, 13, false},
      {false, false, 0, kKeyEscape, 0, false},
      {true, false, 56 * 4 + 40, 0, 5, false},   // fifth of ten boxes
      {false, true, 88 * 4 + 40, 0, 10, false},  // fifth of five, second half shown
      {true, false, 56 * 9 + 80, 0, 10, true},   // the tenth box also switches the half
  };
  for (const Case& c : cases) {
    CopyDelete f;
    f.ctx.model.view.fkeys_ten = c.ten_keys;
    f.ctx.model.view.fkey_second_half = c.second_half;
    if (c.x != 0) {
      f.ctx.model.settings.mouse = true;
      f.machine.mouse.installed = true;
      init_mouse(f.ctx);
      set_mouse_position(f.ctx, c.x, 375);
      f.machine.mouse.left = true;
    } else {
      f.host.keys.push_back(static_cast<uint8_t>(c.key));
    }
    EXPECT_EQ(ask_function_key(f.ctx), c.want) << c.x << " " << c.key;
    EXPECT_EQ(f.ctx.model.view.fkey_second_half != c.second_half, c.toggled) << c.x;
  }
}

TEST_F(CopyDeleteTest, TabSwitchesTheLabelHalfAndARightClickCancels) {
  // Two TABs switch the half twice; ESC then ends the choice.
  host.keys.push_back(kKeyTab);
  host.keys.push_back(kKeyTab);
  host.keys.push_back(kKeyEscape);
  EXPECT_EQ(ask_function_key(ctx), 0);
  EXPECT_FALSE(ctx.model.view.fkey_second_half);
  host.keys.push_back(kKeyTab);
  host.keys.push_back(kKeyEscape);
  EXPECT_EQ(ask_function_key(ctx), 0);
  EXPECT_TRUE(ctx.model.view.fkey_second_half);

  ctx.model.settings.mouse = true;
  machine.mouse.installed = true;
  init_mouse(ctx);
  set_mouse_position(ctx, 56 * 4 + 40, 375);  // a right click counts as ESC even on a label
  machine.mouse.right = true;
  EXPECT_EQ(ask_function_key(ctx), 0);
}

}  // namespace
