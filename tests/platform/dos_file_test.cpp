/*
 * Checks DosFile against real files in a fresh directory under /tmp, which TempDir removes when
 * the test ends. The reading tests put exact bytes on disk with an ofstream and compare what
 * DosFile hands back. The rewriting tests start from an existing file, write through DosFile and
 * look at the disk after close(), whose result tells whether the new contents took the old file's
 * place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/posix/dos.h"

namespace {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char templ[] = "/tmp/korvex-dosfile-XXXXXX";
    path = mkdtemp(templ);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string file(const char* name) const { return (path / name).string(); }
};

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(DosFile, ReadsCrLfAsLfAndStopsAtCtrlZ) {
  TempDir d;
  // The literal is split after \x1a because a hex escape swallows every hex digit that follows,
  // and "after" begins with two of them.
  std::ofstream(d.file("A.DAT"), std::ios::binary) << "one\r\ntwo\rx\n\x1a"
                                                      "after\n";
  DosFile f;
  ASSERT_TRUE(f.open(d.file("A.DAT"), DosFile::Mode::read));
  char line[80];
  ASSERT_TRUE(f.read_line(line, sizeof line));
  EXPECT_STREQ(line, "one\n");
  ASSERT_TRUE(f.read_line(line, sizeof line));
  EXPECT_STREQ(line, "two\rx\n") << "a lone CR stays";
  EXPECT_FALSE(f.read_line(line, sizeof line)) << "Ctrl-Z ends the file";
}

TEST(DosFile, ALineEndAtTheEdgeOfARead) {
  // The file is read in large pieces: a CR LF, a lone CR or a Ctrl-Z right where one piece ends
  // reads as it does anywhere else, whatever the size of the pieces.
  TempDir d;
  const struct {
    const char* after;
    const char* expected;
  } ends[] = {{"\r\nnext\n", "\nnext\n"},
              {"\rnext\n", "\rnext\n"},
              {"\x1a"
               "after\n",
               ""}};
  for (int bits = 9; bits <= 17; ++bits) {
    for (const auto& end : ends) {
      // One byte short of a power of two: with bits = 9, 511 letters fill offsets 0 to 510, the CR
      // lands on 511 and its LF on 512, the first byte of the next 512-byte piece.
      const std::string before((std::size_t{1} << bits) - 1, 'a');
      SCOPED_TRACE(before.size());
      SCOPED_TRACE(end.after);
      std::ofstream(d.file("A.DAT"), std::ios::binary) << before << end.after;
      DosFile f;
      ASSERT_TRUE(f.open(d.file("A.DAT"), DosFile::Mode::read));
      std::string text;
      // Far shorter than the run of letters, so one long line has to come back over several calls
      // without losing a byte.
      char line[100];
      while (f.read_line(line, sizeof line)) text += line;
      EXPECT_EQ(text, before + end.expected);
      EXPECT_EQ(f.read_byte(), -1);
      // Runs of plain bytes, with read_byte for the rest, read the same.
      ASSERT_TRUE(f.open(d.file("A.DAT"), DosFile::Mode::read));
      std::string runs;
      for (;;) {
        const std::string_view plain = f.read_plain_bytes();
        EXPECT_EQ(plain.find_first_of("\r\n\x1a"), std::string_view::npos);
        runs += plain;
        if (!plain.empty()) continue;
        // An empty run means a CR, an LF or the end comes next; read_byte gets past it, so the
        // loop always advances or stops.
        const int c = f.read_byte();
        if (c < 0) break;
        runs += static_cast<char>(c);
      }
      EXPECT_EQ(runs, before + end.expected);
    }
  }
}

TEST(DosFile, ARewriteKeepsThePermissionsOfTheFileItReplaces) {
  TempDir d;
  const std::string p = d.file("KV_DATA.DAT");
  std::ofstream(p) << "old\n";
  chmod(p.c_str(), 0640);
  DosFile f;
  ASSERT_TRUE(f.open(p, DosFile::Mode::write));
  f.write("new\n");
  ASSERT_TRUE(f.close());
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(slurp(p), "new\n");
}

TEST(DosFile, AFailedRewriteLeavesTheOldFileAndNoTemporary) {
  TempDir d;
  const std::string p = d.file("KV_SCHED.DAT");
  std::ofstream(p) << "kept\n";
  DosFile f;
  ASSERT_TRUE(f.open(p, DosFile::Mode::write));
  f.write("lost\n");
  // A directory where the file should land makes the rename fail, as a full or broken disk would.
  std::filesystem::remove(p);
  // This has to come between open and close: a file cannot be renamed over a directory, even an
  // empty one.
  std::filesystem::create_directory(p);
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(std::filesystem::is_directory(p));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(d.path))
    entries += e.path().filename() != "KV_SCHED.DAT";
  EXPECT_EQ(entries, 0) << "the temporary file is removed";
}
