// Rewrites under faults: links, write protection, missing directories, full disks, changes made
// elsewhere, and a kill at every file system call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>

#include "host/posix/dos.h"
#include "support/child_run.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

bool rewrite(const std::string& path, const std::string& text, FileRecord* record = nullptr,
             FileCare care = FileCare::durable, FileError* error = nullptr) {
  DosFile f(record);
  const bool ok = f.open(path, DosFile::Mode::write, care) && (f.write(text.c_str()), f.close());
  if (error != nullptr) *error = f.error();
  return ok;
}

void read_whole(const std::string& path, FileRecord& record) {
  DosFile f(&record);
  char line[200];
  if (f.open(path, DosFile::Mode::read))
    while (f.read_line(line, sizeof line)) {
    }
}

// The names in a directory other than the ones given.
int temporaries_in(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(".kvtmp", 0) == 0;
  return n;
}

}  // namespace

TEST(DosFileLinks, ALinkedFileIsRewrittenAtItsTargetAndStaysALink) {
  TempDir d;
  fs::create_directories(d / "synced" / "deep");
  fs::create_directories(d / "data");
  write_file(d / "synced" / "deep" / "KV_SCHED.DAT", "old\n");
  chmod((d / "synced" / "deep" / "KV_SCHED.DAT").c_str(), 0604);
  // A relative link to a relative link, as a synced folder is often set up.
  fs::create_symlink("../synced/hop", d / "data" / "KV_SCHED.DAT");
  fs::create_symlink("deep/KV_SCHED.DAT", d / "synced" / "hop");

  ASSERT_TRUE(rewrite((d / "data" / "KV_SCHED.DAT").string(), "new\n"));
  EXPECT_TRUE(fs::is_symlink(d / "data" / "KV_SCHED.DAT"));
  EXPECT_TRUE(fs::is_symlink(d / "synced" / "hop"));
  EXPECT_EQ(read_file(d / "synced" / "deep" / "KV_SCHED.DAT"), "new\n");
  struct stat st {};
  ASSERT_EQ(stat((d / "synced" / "deep" / "KV_SCHED.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(temporaries_in(d / "data") + temporaries_in(d / "synced" / "deep"), 0);

  // A file not there yet is never made through a link that stands under its name: the link
  // may have been put there to make the program write where it points.
  fs::create_symlink(d / "synced" / "KV_MEMO1.DAT", d / "data" / "KV_MEMO1.DAT");
  FileError error = FileError::none;
  EXPECT_FALSE(rewrite((d / "data" / "KV_MEMO1.DAT").string(), "memo\n", nullptr, FileCare::durable, &error));
  EXPECT_EQ(error, FileError::link_refused);
  EXPECT_TRUE(fs::is_symlink(d / "data" / "KV_MEMO1.DAT"));
  EXPECT_FALSE(fs::exists(d / "synced" / "KV_MEMO1.DAT"));
  EXPECT_EQ(temporaries_in(d / "data") + temporaries_in(d / "synced"), 0);
}

// A data directory that other accounts may write to (sticky and world-writable, as /tmp): a
// link another account puts under a data file's name is followed by no read and no write, so
// that the user's own files elsewhere are neither shown nor changed; a link of the user, of the
// superuser or of the directory's owner is followed.
TEST(DosFileLinks, ALinkOfAnotherAccountIsFollowedByNoReadAndNoWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can make a link of another owner";
  TempDir d;
  fs::create_directories(d / "shared");
  fs::create_directories(d / "home");
  chmod((d / "shared").c_str(), 01777);
  const fs::path victim = d / "home" / ".profile";
  write_file(victim, "the user's own\n");
  chmod(victim.c_str(), 0600);
  const fs::path link = d / "shared" / "KV_SCHED.DAT";
  fs::create_symlink(victim, link);
  ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherGroup), 0);
  const std::string name = link.string();

  FileRecord record;
  DosFile reader(&record);
  EXPECT_FALSE(reader.open(name, DosFile::Mode::read));
  for (const DosFile::Mode mode : {DosFile::Mode::write, DosFile::Mode::append}) {
    DosFile writer(&record);
    EXPECT_FALSE(writer.open(name, mode));
    EXPECT_EQ(writer.error(), FileError::link_refused);
  }
  bool created = true;
  EXPECT_FALSE(dos_append_synced(name, "x\n", 2, &created));
  EXPECT_FALSE(created);
  EXPECT_FALSE(dos_truncate_synced(name, 0));
  EXPECT_EQ(dos_read_end(name, 64), "");
  const DosFileStamp stamp = dos_file_stamp(name);
  EXPECT_TRUE(stamp.exists && stamp.link && !stamp.regular);
  EXPECT_EQ(read_file(victim), "the user's own\n");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(temporaries_in(d / "shared") + temporaries_in(d / "home"), 0);

  // The same link made by the user, or by the owner of the directory it stands in, is followed.
  ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
  ASSERT_TRUE(rewrite(name, "mine\n"));
  EXPECT_EQ(read_file(victim), "mine\n");
  fs::create_directories(d / "theirs");
  ASSERT_EQ(chown((d / "theirs").c_str(), kOtherUser, kOtherGroup), 0);
  write_file(d / "home" / "synced.dat", "old\n");
  fs::create_symlink(d / "home" / "synced.dat", d / "theirs" / "KV_SCHED.DAT");
  ASSERT_EQ(lchown((d / "theirs" / "KV_SCHED.DAT").c_str(), kOtherUser, kOtherGroup), 0);
  EXPECT_TRUE(rewrite((d / "theirs" / "KV_SCHED.DAT").string(), "new\n"));
  EXPECT_EQ(read_file(d / "home" / "synced.dat"), "new\n");
}

TEST(DosFileLinks, AFileReadThroughALinkIsCheckedAtItsTarget) {
  TempDir d;
  write_file(d / "synced" / "KV_DATA.DAT", "first\n");
  fs::create_symlink("synced/KV_DATA.DAT", d / "KV_DATA.DAT");
  const std::string link = (d / "KV_DATA.DAT").string();
  FileRecord record;
  read_whole(link, record);
  ASSERT_TRUE(rewrite(link, "ours\n", &record, FileCare::checked));
  EXPECT_TRUE(fs::is_symlink(link));

  // A change made at the target, where the link leads, is seen.
  read_whole(link, record);
  ASSERT_TRUE(rewrite((d / "synced" / "KV_DATA.DAT").string(), "theirs\n"));
  FileError error = FileError::none;
  EXPECT_FALSE(rewrite(link, "lost\n", &record, FileCare::checked, &error));
  EXPECT_EQ(error, FileError::changed_on_disk);
  EXPECT_EQ(read_file(d / "synced" / "KV_DATA.DAT"), "theirs\n");

  // So is a file made at the target of a link that led nowhere when it was read.
  fs::create_symlink(d / "synced" / "KV_MEMO1.DAT", d / "KV_MEMO1.DAT");
  read_whole((d / "KV_MEMO1.DAT").string(), record);
  write_file(d / "synced" / "KV_MEMO1.DAT", "made elsewhere\n");
  EXPECT_FALSE(rewrite((d / "KV_MEMO1.DAT").string(), "lost\n", &record, FileCare::checked));
  EXPECT_EQ(read_file(d / "synced" / "KV_MEMO1.DAT"), "made elsewhere\n");
}

TEST(DosFileLinks, TheOwnerOfAFileStaysItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can make a file of another owner";
  TempDir d;
  const std::string p = (d / "KV_DATA.DAT").string();
  write_file(p, "old\n");
  ASSERT_EQ(chown(p.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_TRUE(rewrite(p, "new\n"));
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
}

// Each case as the superuser and, where one is there, as another user.
TEST(DosFileProtection, AWriteProtectedFileOrDirectoryIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* what;
    mode_t file_mode, dir_mode;
  } cases[] = {
      {"read-only file", 0444, 0755},
      {"file without any write bit in a writable directory", 0555, 0777},
      {"read-only directory", 0644, 0555},
  };
  for (const Case& c : cases) {
    for (bool other_user : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (other_user ? " as another user" : " as this user"));
      if (other_user && geteuid() != 0) continue;  // this user is already not the superuser
      TempDir d;
      fs::create_directories(d / "data");
      const fs::path p = d / "data" / "KV_MEMO1.DAT";
      write_file(p, "kept\n");
      chmod(p.c_str(), c.file_mode);
      chmod((d / "data").c_str(), c.dir_mode);
      chmod(d.path.c_str(), 0755);
      if (other_user) {
        ASSERT_EQ(chown((d / "data").c_str(), kOtherUser, kOtherGroup), 0);
        ASSERT_EQ(chown(p.c_str(), kOtherUser, kOtherGroup), 0);
      }
      const int result = run_in_child([&] {
        if (other_user && !become_other_user()) return 90;
        FileError error = FileError::none;
        if (rewrite(p.string(), "lost\n", nullptr, FileCare::durable, &error)) return 1;
        return error == FileError::read_only ? 0 : 2;
      });
      EXPECT_EQ(result, 0) << "1: written anyway, 2: another reason, 90: no other user";
      EXPECT_EQ(read_file(p), "kept\n");
      EXPECT_EQ(temporaries_in(d / "data"), 0);
    }
  }
}

TEST(DosFileProtection, AMissingDirectoryOrAFileInItsPlaceIsNoDirectory) {
  TempDir d;
  FileError error = FileError::none;
  EXPECT_FALSE(rewrite((d / "gone" / "KV_DATA.DAT").string(), "x\n", nullptr, FileCare::durable, &error));
  EXPECT_EQ(error, FileError::no_directory);
  write_file(d / "data", "a file where the directory was\n");
  EXPECT_FALSE(rewrite((d / "data" / "KV_DATA.DAT").string(), "x\n", nullptr, FileCare::durable, &error));
  EXPECT_EQ(error, FileError::no_directory);
  EXPECT_EQ(read_file(d / "data"), "a file where the directory was\n");
}

TEST(DosFileFullDisk, AFileSizeLimitLeavesTheOldTextAndSaysTheDiskIsFull) {
  TempDir d;
  const std::string p = (d / "KV_SCHED.DAT").string();
  write_file(p, "old text\n");
  const int result = run_in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    FileRecord record;
    FileError error = FileError::none;
    if (rewrite(p, std::string(10000, 'x') + "\n", &record, FileCare::checked, &error)) return 1;
    if (record.last_error != FileError::no_space || record.last_path != p) return 3;
    return error == FileError::no_space ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_file(p), "old text\n");
  EXPECT_EQ(temporaries_in(d.path), 0);
}

TEST(DosFileChanges, ACheckedRewriteNeverReplacesAChangeMadeSinceTheRead) {
  TempDir d;
  const std::string p = (d / "KV_DATA.DAT").string();
  write_file(p, "first\n");
  FileRecord record;
  read_whole(p, record);
  // Our own saves follow each other without a complaint.
  ASSERT_TRUE(rewrite(p, "ours 1\n", &record, FileCare::checked));
  ASSERT_TRUE(rewrite(p, "ours 2\n", &record, FileCare::checked));

  struct Change {
    const char* what;
    void (*make)(const std::string& path);
  } changes[] = {
      {"an editor that saves by rename",
       [](const std::string& path) { ASSERT_TRUE(rewrite(path, "theirs\n")); }},
      {"an editor that writes in place, same size",
       [](const std::string& path) {
         struct timespec pause = {0, 20000000};  // past the file system's clock tick
         nanosleep(&pause, nullptr);
         std::FILE* f = std::fopen(path.c_str(), "r+");
         ASSERT_NE(f, nullptr);
         std::fputs("THEIRS\n", f);
         std::fclose(f);
       }},
      {"a file deleted elsewhere", [](const std::string& path) { fs::remove(path); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    write_file(p, "ours 3\n");
    read_whole(p, record);
    c.make(p);
    const std::string theirs = read_file(p);
    FileError error = FileError::none;
    EXPECT_FALSE(rewrite(p, "lost\n", &record, FileCare::checked, &error));
    EXPECT_EQ(error, FileError::changed_on_disk);
    EXPECT_EQ(read_file(p), theirs);
    EXPECT_EQ(temporaries_in(d.path), 0);
    // Without the check (a mirror copy, the archive) the rewrite goes through.
    EXPECT_TRUE(rewrite(p, "durable\n", &record, FileCare::durable));
  }

  // A file that was not there when it was read and was made elsewhere meanwhile.
  const std::string memo = (d / "KV_MEMO2.DAT").string();
  read_whole(memo, record);
  write_file(memo, "made elsewhere\n");
  EXPECT_FALSE(rewrite(memo, "lost\n", &record, FileCare::checked));
  EXPECT_EQ(read_file(memo), "made elsewhere\n");
}

TEST(DosFileChanges, ScratchFilesAreNeitherCheckedNorSynced) {
  TempDir d;
  const std::string p = (d / "KV_EXE.BAT").string();
  write_file(p, "ECHO OFF\n");
  FileRecord record;
  read_whole(p, record);
  fs::remove(p);  // kv deleted it after running it
  // A scratch rewrite makes two file system calls fewer: no sync of the file, none of the directory.
  int calls[2] = {};
  const FileCare cares[2] = {FileCare::scratch, FileCare::durable};
  for (int i = 0; i < 2; ++i) {
    record.faults = {FileFaultPlan::Kind::fail, 1000000, 0};
    ASSERT_TRUE(rewrite(p, "KV KV_DATA.DAT\n", &record, cares[i]));
    calls[i] = record.faults.calls;
  }
  EXPECT_EQ(calls[1] - calls[0], 2);
  EXPECT_EQ(read_file(p), "KV KV_DATA.DAT\n");
}

// The fault plan fails or kills each call of a save in turn; the file is always either its old
// or its new text, never a mixture, and a failure is always reported.
TEST(DosFileFaults, EveryFileSystemCallOfARewriteCanFailOrBeKilled) {
  TempDir d;
  const std::string p = (d / "KV_SCHED.DAT").string();
  const std::string old_text = "2026/12/20 10:00 old\n", new_text = std::string(9000, 'n') + "\n";
  // A save in three writes, as the writers make it.
  auto save = [&](FileRecord& record, FileError* error) {
    DosFile f(&record);
    bool ok = f.open(p, DosFile::Mode::write, FileCare::checked);
    for (int i = 0; ok && i < 3; ++i)
      f.write(new_text.substr(i * 3000, i == 2 ? std::string::npos : 3000).c_str());
    ok = f.close() && ok;
    *error = f.error();
    return ok;
  };
  int points = 0;
  for (int at = 1;; ++at) {
    write_file(p, old_text);
    FileRecord record;
    read_whole(p, record);
    record.faults = {FileFaultPlan::Kind::fail, at, 0};
    FileError error = FileError::none;
    const bool ok = save(record, &error);
    const std::string now = read_file(p);
    if (record.faults.calls < at) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(now, new_text);
      break;
    }
    ++points;
    SCOPED_TRACE("failure at call " + std::to_string(at));
    // The last call, the sync of the directory, comes after the rename.
    EXPECT_TRUE(now == old_text || now == new_text);
    if (now == old_text) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, FileError::no_space);
    }
    EXPECT_EQ(temporaries_in(d.path), 0);
  }
  EXPECT_GE(points, 7);

  // The same with a kill: only the temporary file may stay behind, for the clean-up at start.
  int kills = 0;
  for (int at = 1; at < 100; ++at) {
    write_file(p, old_text);
    const int result = run_in_child([&] {
      FileRecord record;
      read_whole(p, record);
      record.faults = {FileFaultPlan::Kind::crash, at, 0};
      FileError error = FileError::none;
      return save(record, &error) ? 0 : 1;
    });
    const std::string now = read_file(p);
    EXPECT_TRUE(now == old_text || now == new_text) << "kill at call " << at;
    if (result == 0) {
      EXPECT_EQ(now, new_text);
      break;
    }
    EXPECT_EQ(result, -SIGKILL);
    ++kills;
    for (const auto& e : fs::directory_iterator(d.path))
      if (e.path().filename().string().rfind(".kvtmp", 0) == 0) fs::remove(e.path());
  }
  EXPECT_EQ(kills, points);
}

TEST(DosFileTemporaries, OnlyTemporariesADayOldAreRemoved) {
  TempDir d;
  const std::time_t now = std::time(nullptr);
  auto make = [&](const char* name, std::time_t age_s) {
    write_file(d / name, "x\n");
    struct timespec times[2] = {{now - age_s, 0}, {now - age_s, 0}};
    utimensat(AT_FDCWD, (d / name).c_str(), times, 0);
  };
  make(".kvtmpAbC123", 90000);  // left by a killed save yesterday
  make(".kvtmpXyZ789", 600);    // a save in progress
  make(".kvtmpshort", 90000);   // not one of ours
  make("KV_SCHED.DAT", 90000);
  EXPECT_EQ(remove_stale_temporaries(d.path.string(), now), 1);
  EXPECT_FALSE(fs::exists(d / ".kvtmpAbC123"));
  EXPECT_TRUE(fs::exists(d / ".kvtmpXyZ789"));
  EXPECT_TRUE(fs::exists(d / ".kvtmpshort"));
  EXPECT_TRUE(fs::exists(d / "KV_SCHED.DAT"));
  EXPECT_EQ(remove_stale_temporaries((d / "missing").string(), now), 0);
}

namespace {

// A FIFO under a file's name: every file service answers at once (the child is stopped by an
// alarm if one waits for a writer or a reader) and the FIFO stays.
TEST(DosFileSpecial, NoFileServiceWaitsOnAFifo) {
  TempDir d;
  const std::string fifo = (d / "KV_MAXIM.DAT").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int code = run_in_child([&] {
    alarm(5);
    FileRecord record;
    DosFile f(&record);
    if (f.open(fifo, DosFile::Mode::read)) return 1;
    if (f.open(fifo, DosFile::Mode::append)) return 2;
    if (!dos_read_end(fifo, 64).empty()) return 3;
    bool created = false;
    if (dos_append_synced(fifo, "x\n", 2, &created)) return 4;
    if (dos_truncate_synced(fifo, 0)) return 5;
    if (dos_file_stamp(fifo).regular) return 6;
    DosJournal journal;
    std::string text;
    if (journal.take(fifo, &text) != DosJournal::Found::none) return 7;
    DosDrives drives;
    if (mkfifo((d / "KV_DRIVE.DAT").c_str(), 0600) != 0) return 8;
    dos_load_drives(drives, d.path.string());
    return drives.count() == 1 && drives.drives[0].host_root == "/" ? 0 : 9;
  });
  EXPECT_EQ(code, 0);
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
