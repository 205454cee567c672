// Saves of the configuration and the memos under faults: another Korvex on the same data
// directory, a kill at any system call, a full disk, a directory gone or replaced by a file.
#include "data/saving.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/configuration.h"
#include "data/configuration_writer.h"
#include "data/data_dir.h"
#include "data/launch_batch.h"
#include "data/schedule_files.h"
#include "features/memos/memos.h"
#include "features/session/file_messages.h"
#include "support/child_run.h"
#include "support/files.h"
#include "support/kill_points.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Small but complete enough to load: one switch and one page with a title and an entry. Tests also
// compare the file with it byte by byte to prove that a failed save left the file alone.
constexpr const char* kConfiguration =
    "*** Switch ***\nMOUSE    = OFF\n\n\n\n*** Function_Key ***\n\n\n*** Page_1 "
    "***\n(First\n[1]Editor\n/vi\n";

// A second program on the same data directory, with its own machine and context.
struct OtherInstance {
  // Declared before the context, which is built from machine and host in the order of declaration.
  Machine machine;
  TestHost host;
  Context ctx{machine, host};
  // Loads its drives from the same host directory, so the copied DOS path leads to the same files.
  // What it has read or saved is kept in its own context, so each program sees the other's saves
  // as foreign.
  explicit OtherInstance(const DataDir& d) {
    set_test_clock(machine, 0);
    dos_load_drives(machine.dos, d.dir.string());
    ctx.process.data_directory = d.ctx.process.data_directory;
    ctx.process.configuration_name = "KV_DATA.DAT";
  }
};

struct Saving : DataDir, ::testing::Test {
  // The file is in place before each test but not loaded; a test that saves the configuration
  // loads it first, so that the save knows what it started from.
  Saving() { write("KV_DATA.DAT", kConfiguration); }
  // Finds the title from the file's text and not through the loader. The searched mark is 16
  // characters long, so the title starts at at + 16 and ends before the next line feed: "(First"
  // gives "First". A missing page gives an empty string.
  std::string page_title_in(const std::string& file) {
    const std::string text = read(file);
    const std::size_t at = text.find("*** Page_1 ***\n(");
    return at == std::string::npos ? "" : text.substr(at + 16, text.find('\n', at + 16) - at - 16);
  }
};

TEST_F(Saving, TwoProgramsOnOneDirectoryNeverOverwriteEachOther) {
  // Both programs load before either saves. That order makes the conflict: the save by the first
  // one outdates what the second one has read.
  OtherInstance other(*this);
  ASSERT_TRUE(load_configuration(ctx));
  ASSERT_TRUE(load_configuration(other.ctx));

  other.ctx.model.page(1).title = "Theirs";
  ASSERT_EQ(save_configuration(other.ctx), SaveOutcome::saved);
  ctx.model.page(1).title = "Mine";
  // The second save finds a file that is not the one it loaded, leaves it alone and goes to
  // KV_DATA.NEW.
  ASSERT_EQ(save_configuration(ctx), SaveOutcome::saved_beside);
  EXPECT_EQ(page_title_in("KV_DATA.DAT"), "Theirs");
  EXPECT_EQ(page_title_in("KV_DATA.NEW"), "Mine");
  EXPECT_EQ(ctx.files.last_side_name, "KV_DATA.NEW");

  // Each later save of this run goes to the same side file; the other program saves as before.
  ctx.model.page(1).title = "Mine again";
  ASSERT_EQ(save_configuration(ctx), SaveOutcome::saved_beside);
  EXPECT_EQ(page_title_in("KV_DATA.NEW"), "Mine again");
  // KV_DATA.NE1 would be the next free side name; a run that took a new name for each save would
  // leave it here.
  EXPECT_FALSE(exists("KV_DATA.NE1"));
  other.ctx.model.page(1).title = "Theirs again";
  EXPECT_EQ(save_configuration(other.ctx), SaveOutcome::saved);
  EXPECT_EQ(page_title_in("KV_DATA.DAT"), "Theirs again");

  // The message names both files.
  const std::string told =
      "KV_DATA.DAT \xce\xb6\xc3\xde \xcd\xdd\xba\xb3 \x81\xa8 KV_DATA.NEW \xc6 \xbe\xb0\xcc\xde";
  // The key must wait before the message is shown, since the message ends with a key.
  host.keys.push_back(' ');
  std::string shown;
  host.on_key = [&](uint8_t) {
    for (int c = 15; c < 15 + static_cast<int>(told.size()); ++c)
      shown += static_cast<char>(machine.text.code[TextVram::index(c, 2)] & 0xFF);
  };
  tell_save_outcome(ctx, SaveOutcome::saved_beside, "KV_DATA.DAT");
  // The arrow is one double-byte character in two cells.
  ASSERT_EQ(shown.size(), told.size());
  // The arrow takes bytes 22 and 23, after 11 + 1 + 4 + 1 + 4 + 1 bytes of text and blanks. Its
  // cells do not hold the two bytes as written, so the parts before and after it are compared
  // instead.
  EXPECT_EQ(shown.substr(0, 22), told.substr(0, 22));
  EXPECT_EQ(shown.substr(24), told.substr(24));
}

TEST_F(Saving, AMemoChangedElsewhereKeepsItsTextAndTheUsersGoesBesideIt) {
  write("KV_MEMO1.DAT", "theirs 1\n");
  // Occupies the first side name, so that the save has to move on to KV_MEMO1.NE1 instead of
  // replacing a text nobody has read.
  write("KV_MEMO1.NEW", "a side file the user has not looked at yet\n");
  MemoText text;
  // Reading is what lets the later save notice the change, so it must come before the file is
  // rewritten below.
  ASSERT_TRUE(read_memo(ctx, text, "KV_MEMO1.DAT"));
  write("KV_MEMO1.DAT", "theirs, edited\n");
  std::strcpy(text.line(0), "mine");
  ASSERT_EQ(write_memo(ctx, text, "KV_MEMO1.DAT"), SaveOutcome::saved_beside);
  EXPECT_EQ(read("KV_MEMO1.DAT"), "theirs, edited\n");
  EXPECT_EQ(read("KV_MEMO1.NEW"), "a side file the user has not looked at yet\n");
  // Just the first line is compared, five bytes with its line feed; the rest of the memo's lines
  // follow in the file.
  EXPECT_EQ(read("KV_MEMO1.NE1").substr(0, 5), "mine\n");
  EXPECT_EQ(ctx.files.last_side_name, "KV_MEMO1.NE1");
}

TEST_F(Saving, ASideFileIsNeverMadeThroughALinkUnderItsName) {
  // A link planted under the side file's name, leading to where a file would do harm.
  fs::create_directory(path("home"));
  // The target does not exist, so a test for existence that follows links would call the name free
  // and create the target. The save has to see the link itself and take the next name.
  fs::create_symlink(path("home") / ".bashrc", path("KV_DATA.NEW"));
  OtherInstance other(*this);
  ASSERT_TRUE(load_configuration(ctx));
  ASSERT_TRUE(load_configuration(other.ctx));
  other.ctx.model.page(1).title = "Theirs";
  ASSERT_EQ(save_configuration(other.ctx), SaveOutcome::saved);
  ctx.model.page(1).title = "Mine";
  ASSERT_EQ(save_configuration(ctx), SaveOutcome::saved_beside);
  EXPECT_EQ(ctx.files.last_side_name, "KV_DATA.NE1");
  EXPECT_EQ(page_title_in("KV_DATA.NE1"), "Mine");
  EXPECT_TRUE(fs::is_symlink(path("KV_DATA.NEW")));
  // exists follows links, but here it is asked about the target directly: nothing was created
  // there.
  EXPECT_FALSE(fs::exists(path("home") / ".bashrc"));
}

// A save killed at every system call: the file is its old or its new text, never anything else.
TEST_F(Saving, AKillAtAnySystemCallOfASaveLeavesTheOldOrTheNewText) {
  // Each save reads its file first, as the program does, so that the check of what was read
  // runs too.
  struct Case {
    // One kind of save with the text its file starts from. The work is run once undisturbed and
    // then again and again in a child process that is killed.
    const char* what;
    const char* file;
    const char* old_text;
    std::function<void()> work;
  } cases[] = {
      {"the configuration", "KV_DATA.DAT", kConfiguration,
       [this] {
         load_configuration(ctx);
         ctx.model.page(1).title = "Changed";
         save_configuration(ctx);
       }},
      {"a memo", "KV_MEMO2.DAT", "old memo\n",
       [this] {
         MemoText text;
         read_memo(ctx, text, "KV_MEMO2.DAT");
         std::strcpy(text.line(3), "changed");
         write_memo(ctx, text, "KV_MEMO2.DAT");
       }},
      {"the launch file", "KV_EXE.BAT", "ECHO OFF\n:old\n",
       [this] {
         load_configuration(ctx);
         // Page 1 and entry 1 are the ones that the configuration text above defines, so there is
         // something to launch.
         ctx.model.view.page = 1;
         ctx.model.view.entry = 1;
         write_launch_batch(ctx, Launch::entry());
       }},
      {"a list written out", "LIST.TXT", "the old list\n",
       [this] {
         ScheduleTable table;
         // The table needs its line before it can be assigned; the 1 in the export call is the
         // number of lines to write.
         table.lines.resize(1);
         table[0] = "2026/12/20 10:00 written out";
         write_export_file(ctx, table, 1, "LIST.TXT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts back the files and forgets what earlier runs recorded about them. Otherwise a file
    // rewritten here could be taken for one changed by another program, and the save would go
    // beside it.
    auto reset = [&] {
      write("KV_DATA.DAT", kConfiguration);
      write(c.file, c.old_text);
      ctx.files.record.stamps.clear();
    };
    reset();
    // The undisturbed run supplies the new text. It has to differ from the old one, or the
    // comparison after a kill would prove nothing.
    c.work();
    const std::string after = read(c.file);
    ASSERT_NE(after, c.old_text);
    int kills = 0;
    // n is the stop at which the child is killed. It grows until the child gets to its end before
    // stop n, so the loop needs no count of system calls known beforehand.
    for (int n = 1;; ++n) {
      reset();
      const KillRun run = run_killed_at(n, c.work);
      ASSERT_NE(run, KillRun::untraced) << "this system does not let a test trace its child";
      const std::string now = read(c.file);
      if (run == KillRun::finished) {
        EXPECT_EQ(now, after);
        break;
      }
      ++kills;
      EXPECT_TRUE(now == c.old_text || now == after) << "killed at stop " << n;
    }
    // Guards against a run that ended after a few stops and so tested next to nothing.
    EXPECT_GT(kills, 10);
  }
}

TEST_F(Saving, AFullDiskLeavesTheFileAndSaysSo) {
  ASSERT_TRUE(load_configuration(ctx));
  // i % 14 spreads the titles over pages 1 to 14; from i = 14 on the same pages are set again. The
  // text grows past the 200 bytes allowed below.
  for (int i = 0; i < 40; ++i) ctx.model.page(1 + i % 14).title = "a longer title for a larger file";
  const int result = run_in_child([this] {
    // By default this signal ends the process when the size limit is passed. Ignored, it lets the
    // write fail with an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit. Both hold for the child alone, so the tests that follow in
    // this process can write larger files.
    struct rlimit limit = {200, 200};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    if (save_configuration(ctx) != SaveOutcome::failed) return 1;
    // Asked for right after the failed save, since the text depends on the error that save left in
    // the context.
    const std::string told = save_failure_text(ctx, "KV_DATA.DAT");
    // ﾃﾞｨｽｸｶﾞ ｲｯﾊﾟｲﾃﾞｽ: KV_DATA.DAT ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ
    return told == "\xc3\xde\xa8\xbd\xb8\xb6\xde \xb2\xaf\xca\xdf\xb2\xc3\xde\xbd: KV_DATA.DAT \xa6 "
                   "\xbe\xb0\xcc\xde\xc3\xde\xb7\xcf\xbe\xdd"
               ? 0
               : 2;
  });
  EXPECT_EQ(result, 0);
  // Read by the parent, because the file on disk is what the two processes share.
  EXPECT_EQ(read("KV_DATA.DAT"), kConfiguration);
}

// A real full disk: a 64 KB tmpfs of its own, mounted in a mount namespace of the child.
TEST(SavingOnAFullDisk, EverySaveFailsWithAMessageAndLeavesItsFileAsItWas) {
  const TempDir mount_point("korvex-tmpfs-");
  const int result = run_in_child([&] {
    // The mount tree is made private before the tmpfs is mounted, so that the mount does not reach
    // the rest of the system; it goes away with the child. 90 says that this set-up was not
    // permitted.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mount_point.path.c_str(), "tmpfs", 0, "size=64k") != 0)
      return 90;
    Machine machine;
    TestHost host;
    Context ctx{machine, host};
    set_test_clock(machine, 0);
    dos_load_drives(machine.dos, mount_point.path.string());
    ctx.process.data_directory = (host_to_dos_path(machine.dos, mount_point.path.string()) + "\\").c_str();
    ctx.process.configuration_name = "KV_DATA.DAT";
    // Written after the mount, since anything put there earlier would be hidden under the tmpfs.
    write_file(mount_point / "KV_DATA.DAT", kConfiguration);
    write_file(mount_point / "KV_MEMO1.DAT", "old memo\n");
    if (!load_configuration(ctx)) return 1;
    MemoText text;
    read_memo(ctx, text, "KV_MEMO1.DAT");
    {
      std::ofstream filler(mount_point / "FILLER", std::ios::binary);
      const std::string block(1024, 'f');
      // 200 blocks of 1 KB are far more than the 64 KB available. The flush after each block
      // brings the write error into the stream's state, which ends the loop; the end of the scope
      // closes the file before the saves.
      for (int i = 0; i < 200 && filler; ++i) filler << block << std::flush;
    }
    ctx.model.page(1).title = "Changed";
    std::strcpy(text.line(0), "new memo");
    if (save_configuration(ctx) != SaveOutcome::failed) return 2;
    if (ctx.files.record.last_error != FileError::no_space) return 3;
    if (write_memo(ctx, text, "KV_MEMO1.DAT") != SaveOutcome::failed) return 4;
    if (read_file(mount_point / "KV_DATA.DAT") != kConfiguration) return 5;
    if (read_file(mount_point / "KV_MEMO1.DAT") != "old memo\n") return 6;
    // A failed save must take its temporary with it. rfind with position 0 tests whether the name
    // begins with .kvtmp.
    for (const auto& e : fs::directory_iterator(mount_point.path))
      if (e.path().filename().string().rfind(".kvtmp", 0) == 0) return 7;
    // Room again: the same saves go through.
    fs::remove(mount_point / "FILLER");
    // The result must be saved and not saved_beside: the failed attempts may not make the program
    // take its own file for a foreign one.
    if (save_configuration(ctx) != SaveOutcome::saved) return 8;
    if (write_memo(ctx, text, "KV_MEMO1.DAT") != SaveOutcome::saved) return 9;
    return read_file(mount_point / "KV_MEMO1.DAT").rfind("new memo\n", 0) == 0 ? 0 : 10;
  });
  // A skip and not a failure, because many systems refuse mounts to ordinary users. The other
  // codes each stand for one step in the child.
  if (result == 90) GTEST_SKIP() << "no mount namespace here to mount a small tmpfs in";
  EXPECT_EQ(result, 0);
}

TEST_F(Saving, ADirectoryGoneOrReplacedByAFileBetweenTwoSaves) {
  const fs::path memos = dir / "memos";
  fs::create_directories(memos);
  // The last character of the DOS path is cut off, so the setting holds the directory without its
  // closing separator.
  ctx.model.settings.memo_directory = dos_dir(memos).substr(0, dos_dir(memos).size() - 1).c_str();
  MemoText text;
  std::strcpy(text.line(0), "first");
  ASSERT_EQ(write_memo(ctx, text, "KV_MEMO3.DAT"), SaveOutcome::saved);

  fs::remove_all(memos);
  // The save does not create the missing directory again; it fails and tells the reason through
  // last_error.
  EXPECT_EQ(write_memo(ctx, text, "KV_MEMO3.DAT"), SaveOutcome::failed);
  EXPECT_EQ(ctx.files.record.last_error, FileError::no_directory);
  // With a file at the directory's name the host reports a different error, but the program has to
  // arrive at the same no_directory.
  write("memos", "a file where the directory was\n");
  EXPECT_EQ(write_memo(ctx, text, "KV_MEMO3.DAT"), SaveOutcome::failed);
  EXPECT_EQ(ctx.files.record.last_error, FileError::no_directory);
  EXPECT_EQ(read("memos"), "a file where the directory was\n");
  // ﾃﾞｨﾚｸﾄﾘｶﾞ ｱﾘﾏｾﾝ: KV_MEMO3.DAT ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ
  EXPECT_EQ(save_failure_text(ctx, "KV_MEMO3.DAT"),
            "\xc3\xde\xa8\xda\xb8\xc4\xd8\xb6\xde \xb1\xd8\xcf\xbe\xdd: KV_MEMO3.DAT \xa6 "
            "\xbe\xb0\xcc\xde\xc3\xde\xb7\xcf\xbe\xdd");

  // The data directory itself replaced by a file: the configuration's save fails the same way.
  ASSERT_TRUE(load_configuration(ctx));
  // A sibling of the directory, so the renames stay within one file system.
  const fs::path moved = dir.string() + ".moved";
  fs::rename(dir, moved);
  write_file(dir, "not a directory\n");
  EXPECT_EQ(save_configuration(ctx), SaveOutcome::failed);
  EXPECT_EQ(read_file(dir), "not a directory\n");
  // The original directory is moved back before the last check, which reads the configuration at
  // its usual path.
  fs::remove(dir);
  fs::rename(moved, dir);
  EXPECT_EQ(read("KV_DATA.DAT"), kConfiguration);
}

TEST_F(Saving, AWriteProtectedConfigurationIsToldAndLeftAlone) {
  ASSERT_TRUE(load_configuration(ctx));
  // The mode alone does not hinder a rename over the file, which needs write permission for the
  // directory, nor does it stop root. The save itself has to respect it.
  chmod(path("KV_DATA.DAT").c_str(), 0444);
  ctx.model.page(1).title = "Lost?";
  EXPECT_EQ(save_configuration(ctx), SaveOutcome::failed);
  EXPECT_EQ(read("KV_DATA.DAT"), kConfiguration);
  // KV_DATA.DAT ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ
  EXPECT_EQ(save_failure_text(ctx, "KV_DATA.DAT"),
            "KV_DATA.DAT \xca \xd7\xb2\xc4\xcc\xdf\xdb\xc3\xb8\xc4\xbb\xda\xc3\xb2\xcf\xbd");
}

TEST_F(Saving, TemporariesOfKilledSavesGoAtStartOnceADayOld) {
  const fs::path memos = dir / "memos", mirror = dir / "mirror";
  fs::create_directories(memos);
  fs::create_directories(mirror);
  ctx.model.settings.memo_directory = dos_dir(memos).substr(0, dos_dir(memos).size() - 1).c_str();
  ctx.model.settings.mirror_directory = dos_dir(mirror).substr(0, dos_dir(mirror).size() - 1).c_str();
  // The real time and not the test clock, because the host stamps the new file below with real
  // time.
  const std::time_t now = std::time(nullptr);
  for (const fs::path& p : {dir / ".kvtmpaaaaaa", memos / ".kvtmpbbbbbb", mirror / ".kvtmpcccccc"}) {
    write_file(p, "torn");
    // The two values are access and modification time, both set two days back and so beyond the
    // limit of one day.
    struct timespec old[2] = {{now - 2 * 86400, 0}, {now - 2 * 86400, 0}};
    utimensat(AT_FDCWD, p.c_str(), old, 0);
  }
  // Has the present time, as a save still running in another program would leave it, so the
  // clean-up must pass it over.
  write_file(dir / ".kvtmpdddddd", "a save in progress");
  remove_stale_save_files(ctx, now);
  EXPECT_FALSE(fs::exists(dir / ".kvtmpaaaaaa"));
  EXPECT_FALSE(fs::exists(memos / ".kvtmpbbbbbb"));
  EXPECT_FALSE(fs::exists(mirror / ".kvtmpcccccc"));
  EXPECT_TRUE(fs::exists(dir / ".kvtmpdddddd"));
}

}  // namespace
