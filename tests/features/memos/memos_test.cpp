#include "features/memos/memos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "data/data_dir.h"
#include "screen/key_reads.h"
#include "support/screen_reading.h"

namespace {

// Eighteen lines as the file holds them.
std::string file_of(std::initializer_list<std::string> lines) {
  std::string s;
  int n = 0;
  for (const std::string& l : lines) {
    s += l + "\n";
    ++n;
  }
  for (; n < kMemoLines; ++n) s += "\n";
  return s;
}

const std::string kKanji = "\x8a\xbf";  // 漢

struct MemoTest : DataDir, ::testing::Test {
  MemoTest() {
    Today& t = ctx.today;
    t.year = 1992;
    t.month = 12;
    t.day = 19;
    t.weekday = 6;
  }
  void keys(std::initializer_list<int> codes) {
    for (int c : codes) host.keys.push_back(static_cast<uint8_t>(c));
  }
  MemoText load(const std::string& name) {
    MemoText text;
    read_memo(ctx, text, name.c_str());
    return text;
  }
};

TEST_F(MemoTest, FileNamesOfTheFiveMemosAndTheDailyMemo) {
  char name[13];
  for (int n = 1; n <= 5; ++n) {
    memo_file_name(ctx, n, name);
    EXPECT_EQ(std::string(name), "KV_MEMO" + std::to_string(n) + ".DAT");
  }
  memo_file_name(ctx, 0, name);
  EXPECT_STREQ(name, "QD921219.DAY");
  ctx.today.year = 2005;
  ctx.today.month = 3;
  ctx.today.day = 5;
  memo_file_name(ctx, 0, name);
  EXPECT_STREQ(name, "QD050305.DAY");
}

TEST_F(MemoTest, ReadingCutsLinesWithoutSplittingACharacter) {
  const std::string a70(70, 'a');
  const std::string kanji_at_60 = std::string(59, 'b') + kKanji + "cc";  // the 60th byte is a lead byte
  const std::string long_line = std::string(79, 'x') + "rest";           // 83 bytes: two pieces
  // A kanji across the 79-byte piece boundary goes whole into the next piece.
  const std::string across = std::string(78, 'y') + kKanji + "z";
  write("KV_MEMO1.DAT", a70 + "\n" + kanji_at_60 + "\n" + long_line + "\n" + across + "\r\nlast" + kKanji);
  MemoText text;
  ASSERT_TRUE(read_memo(ctx, text, "KV_MEMO1.DAT"));
  EXPECT_EQ(std::string(text.line(0)), std::string(60, 'a'));
  EXPECT_EQ(std::string(text.line(1)), std::string(59, 'b'));
  EXPECT_EQ(std::string(text.line(2)), std::string(60, 'x'));
  EXPECT_EQ(std::string(text.line(3)), "rest");
  EXPECT_EQ(std::string(text.line(4)), std::string(60, 'y'));
  EXPECT_EQ(std::string(text.line(5)), kKanji + "z");
  // The last line has no line feed and keeps its last character.
  EXPECT_EQ(std::string(text.line(6)), "last" + kKanji);
  EXPECT_EQ(std::string(text.line(7)), "");
}

TEST_F(MemoTest, OnlyEighteenLinesAreReadAndATruncatedCharacterIsDropped) {
  std::string s;
  for (int i = 0; i < 17; ++i) s += "l" + std::to_string(i) + "\n";
  write("KV_MEMO2.DAT", s + "end\x8a\nmore\n");
  MemoText text = load("KV_MEMO2.DAT");
  EXPECT_EQ(std::string(text.line(16)), "l16");
  EXPECT_EQ(std::string(text.line(17)), "end");
}

TEST_F(MemoTest, MissingMemoIsEmptyAndSavingCreatesEighteenLines) {
  MemoText text;
  text.line(0)[0] = 'x';
  EXPECT_FALSE(read_memo(ctx, text, "KV_MEMO3.DAT"));
  for (int i = 0; i < kMemoLines; ++i) EXPECT_STREQ(text.line(i), "") << i;
  keys({kKeyReturn, kKeyF5, kKeyEscape});
  show_memo(ctx, 3);
  EXPECT_EQ(read("KV_MEMO3.DAT"), std::string(18, '\n'));
}

TEST_F(MemoTest, SavingGoesToTheMemoDirectoryOrToTheDataDirectoryAndItsMirror) {
  const auto memo_dir = dir / "memos";
  const auto mirror_dir = dir / "mirror";
  std::filesystem::create_directories(memo_dir);
  std::filesystem::create_directories(mirror_dir);
  ctx.model.settings.mirror_directory = host_to_dos_path(machine.dos, mirror_dir.string()).c_str();
  MemoText text;
  std::strcpy(text.line(0), "hi");

  ASSERT_EQ(write_memo(ctx, text, "KV_MEMO4.DAT"), SaveOutcome::saved);
  EXPECT_EQ(read("KV_MEMO4.DAT"), file_of({"hi"}));
  EXPECT_EQ(read("mirror/KV_MEMO4.DAT"), file_of({"hi"}));

  ctx.model.settings.memo_directory = host_to_dos_path(machine.dos, memo_dir.string()).c_str();
  ASSERT_EQ(write_memo(ctx, text, "QD921219.DAY"), SaveOutcome::saved);
  EXPECT_EQ(read("memos/QD921219.DAY"), file_of({"hi"}));
  EXPECT_FALSE(exists("QD921219.DAY"));
  EXPECT_FALSE(exists("mirror/QD921219.DAY"));
  EXPECT_STREQ(load("QD921219.DAY").line(0), "hi");

  // A memo directory that does not exist: nothing is written, and the memo reads empty.
  ctx.model.settings.memo_directory = (ctx.process.data_directory.c_str() + std::string("NONE")).c_str();
  EXPECT_EQ(write_memo(ctx, text, "KV_MEMO5.DAT"), SaveOutcome::failed);
  EXPECT_STREQ(load("KV_MEMO5.DAT").line(0), "");
}

TEST_F(MemoTest, AMemoThatCannotBeSavedIsToldAndItsTextStays) {
  write("KV_MEMO1.DAT", file_of({"old"}));
  chmod(path("KV_MEMO1.DAT").c_str(), 0444);
  std::string message;
  host.on_key = [&](uint8_t key) {
    if (key == ' ') message = screen_cells(machine.text, 15, 2, 30);
  };
  keys({kKeyReturn, 'Z', kKeyF5, ' '});
  host.idle_limit = 50;  // the memo stays open with no key left
  EXPECT_THROW(show_memo(ctx, 1), ScriptExhausted);
  // KV_MEMO1.DAT ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ
  EXPECT_EQ(message, "KV_MEMO1.DAT \xca \xd7\xb2\xc4\xcc\xdf\xdb\xc3\xb8\xc4\xbb\xda\xc3\xb2\xcf\xbd");
  EXPECT_EQ(read("KV_MEMO1.DAT"), file_of({"old"}));
  EXPECT_EQ(screen_cells(machine.text, 16, 6, 5), "Zold ") << "the typed text is still shown";
}

TEST_F(MemoTest, ReturnSplitsALineAndBackspaceJoinsItAgain) {
  write("KV_MEMO1.DAT", file_of({"abcdef", "xyz"}));
  keys({kKeyReturn, kKeyRight, kKeyRight, kKeyRight, kKeyReturn});
  keys({kKeyF5});  // saved with the line split
  keys({kKeyReturn, kKeyDown, kKeyBackspace, kKeyF5, kKeyEscape});
  show_memo(ctx, 1);
  EXPECT_EQ(read("KV_MEMO1.DAT"), file_of({"abcdef", "xyz"}));
  // The split alone.
  keys({kKeyReturn, kKeyRight, kKeyRight, kKeyRight, kKeyReturn, kKeyF5, kKeyEscape});
  show_memo(ctx, 1);
  EXPECT_EQ(read("KV_MEMO1.DAT"), file_of({"abc", "def", "xyz"}));
}

TEST_F(MemoTest, BackspaceJoinMovesOnlyWholeCharacters) {
  struct Case {
    std::string above, below;  // the lines before BS at the start of the lower one
    std::string want;          // the file afterwards
  } cases[] = {
      // Room for one byte above: the kanji stays below.
      {std::string(59, 'a'), kKanji + "b", file_of({std::string(59, 'a'), kKanji + "b"})},
      // Room for two: it moves up, the rest stays.
      {std::string(58, 'c'), kKanji + "d", file_of({std::string(58, 'c') + kKanji, "d"})},
      // All of it fits: the empty line goes and the line below moves up.
      {"e", "f" + kKanji, file_of({"ef" + kKanji})},
  };
  for (const Case& c : cases) {
    write("KV_MEMO1.DAT", file_of({c.above, c.below}));
    keys({kKeyReturn, kKeyDown, kKeyBackspace, kKeyF5, kKeyEscape});
    show_memo(ctx, 1);
    EXPECT_EQ(read("KV_MEMO1.DAT"), c.want) << c.above;
  }
}

TEST_F(MemoTest, EscapeDiscardsTheChangesAndShowsTheFileAgain) {
  write("KV_MEMO2.DAT", file_of({"keep"}));
  keys({kKeyReturn, 'Z', 'Z', kKeyEscape});
  host.idle_limit = 50;  // the view stays open with no key left
  EXPECT_THROW(show_memo(ctx, 2), ScriptExhausted);
  EXPECT_EQ(read("KV_MEMO2.DAT"), file_of({"keep"}));
  // Window (3, 3) is screen column 16, row 6.
  EXPECT_EQ(screen_cells(machine.text, 16, 6, 6), "keep  ");
}

TEST_F(MemoTest, LineDeleteAndInsertAndAFullLastLineBlocksInsertion) {
  write("KV_MEMO1.DAT", file_of({"one", "two", "three"}));
  keys({kKeyReturn, kKeyDown, 0x19, 0x0E, 'n', 'e', 'w', kKeyF5, kKeyEscape});
  show_memo(ctx, 1);
  EXPECT_EQ(read("KV_MEMO1.DAT"), file_of({"one", "new", "three"}));

  std::string full;
  for (int i = 0; i < kMemoLines; ++i) full += "L" + std::to_string(i) + "\n";
  write("KV_MEMO1.DAT", full);
  keys({kKeyReturn, 0x0E, kKeyF1, kKeyRight, kKeyReturn, kKeyF5, kKeyEscape});
  show_memo(ctx, 1);
  EXPECT_EQ(read("KV_MEMO1.DAT"), full);
}

TEST_F(MemoTest, DownKeepsTheColumnButNeverStopsInsideACharacter) {
  write("KV_MEMO1.DAT", file_of({"abcdefg", kKanji + kKanji, "ab"}));
  // Cursor at 3 on line 0; down onto the second byte of the kanji, so it stands at 2; typing
  // goes in between the two kanji; down again to "ab": the column is cut to its end.
  keys({kKeyReturn, kKeyRight, kKeyRight, kKeyRight, kKeyDown, 'X', kKeyDown, 'Y', kKeyF5, kKeyEscape});
  show_memo(ctx, 1);
  EXPECT_EQ(read("KV_MEMO1.DAT"), file_of({"abcdefg", kKanji + "X" + kKanji, "abY"}));
}

TEST_F(MemoTest, DateAndTodaysItemsGoInAboveTheCursorLine) {
  Today& t = ctx.today;
  t.month = 3;
  t.day = 5;
  t.weekday = 4;  // Thursday
  DayList& list = ctx.days.today;
  const struct {
    const char* time;
    const char* text;
    int origin;
  } items[] = {{"09:00", "first", 0},
               {"*****", "birthday", 1},
               {"10:30", "second", 0},
               {"*****", "exam", 2},
               {"18:00", "third", 0}};
  for (const auto& i : items) {
    DayListItem& item = list.items[static_cast<std::size_t>(list.count++)];
    item.time = i.time;
    item.text = i.text;
    item.origin = static_cast<int16_t>(i.origin);
  }
  write("QD920305.DAY", file_of({"top", "below"}));
  keys({kKeyReturn, kKeyDown, kKeyF2, kKeyF1, kKeyF4, kKeyF3, kKeyF5, kKeyEscape});
  show_memo(ctx, 0);
  EXPECT_EQ(read("QD920305.DAY"), file_of({"top", "***** birthday", "***** exam",
                                           " \x82R\x8c\x8e\x82T\x93\xfa\x81i\x96\xd8\x81j",  // ３月５日（木）
                                           "09:00 first", "10:30 second", "18:00 third", "below"}));
}

TEST_F(MemoTest, TheDateLineIsWrittenInTheProgramsLanguage) {
  Today& t = ctx.today;
  t.month = 3;
  t.day = 5;
  t.weekday = 4;  // Thursday
  ctx.language = Language::english;
  write("QD920305.DAY", file_of({"top"}));
  keys({kKeyReturn, kKeyF1, kKeyF5, kKeyEscape});
  show_memo(ctx, 0);
  EXPECT_EQ(read("QD920305.DAY"), file_of({" Thu, Mar 5", "top"}));
}

TEST_F(MemoTest, TitlesOfANumberedMemoAndOfTheDailyMemo) {
  draw_memo_title(ctx, 0);
  EXPECT_EQ(screen_cells(machine.text, 17, 4, 22), std::string(22, ' '));
  EXPECT_EQ(screen_cells(machine.text, 41, 4, 4), "aily");  // after the full-width D at 39-40
  draw_memo_title(ctx, 4);
  EXPECT_EQ(screen_cells(machine.text, 48, 4, 1), "_");
  EXPECT_EQ(screen_cells(machine.text, 49, 4, 1), "4");  // the single-cell digit glyph
  EXPECT_EQ(screen_cells(machine.text, 50, 4, 24), std::string(24, ' '));
}

}  // namespace
