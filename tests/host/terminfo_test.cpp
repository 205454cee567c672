// The terminal descriptions: compiled entries of both formats made here byte by byte, the
// directories searched, names that would leave them, and the capabilities the frontend takes
// from the system's own descriptions of the terminals users have.
#include "host/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "host/terminal/terminal_capabilities.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A compiled entry, written the way the terminfo compiler lays it out.
struct EntryBuilder {
  // Selects both the magic number and the width of the numbers in build(): two bytes each when
  // false, four when true. String offsets and header counts stay two bytes wide either way.
  bool wide_numbers = false;
  std::string names = "test|a terminal of the tests";
  std::vector<bool> flags;
  std::vector<int32_t> numbers;
  // Indexed by TerminfoString. An empty optional is a capability the terminal lacks, which build()
  // writes as offset -1, unlike an empty string, which gets a real offset.
  std::vector<std::optional<std::string>> strings;
  std::vector<std::pair<std::string, bool>> extended_flags;
  std::vector<std::pair<std::string, int32_t>> extended_numbers;
  std::vector<std::pair<std::string, std::string>> extended_strings;

  void set_string(TerminfoString s, const std::string& value) {
    const auto i = static_cast<std::size_t>(s);
    // The slots skipped over stay empty optionals, so setting one high index leaves the ones below
    // it absent rather than blank.
    if (strings.size() <= i) strings.resize(i + 1);
    strings[i] = value;
  }
  void set_number(TerminfoNumber n, int32_t value) {
    const auto i = static_cast<std::size_t>(n);
    // Skipped numbers are filled with -1, the format's mark for an absent number; a fill of 0
    // would read back as a real value.
    if (numbers.size() <= i) numbers.resize(i + 1, -1);
    numbers[i] = value;
  }

  // Lays out a header of six shorts, the names, the flags, the numbers, the string offsets and the
  // string table, then the extended block if there is one. Multi-byte values go out low byte
  // first: 256 becomes the bytes 00 01.
  std::string build() const {
    std::string out;
    const auto put_short = [&out](int v) {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>((v >> 8) & 0xFF);
    };
    const auto put_number = [&](int32_t v) {
      if (!wide_numbers) return put_short(v);
      // The shift is done on the unsigned value, so an absent number, -1, comes out as four FF
      // bytes.
      for (int k = 0; k < 4; ++k) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    };
    // Numbers must start at an even position counted from the start of the entry. With the default
    // names and no flags, 12 header bytes and 29 name bytes end at 41, so one pad byte moves the
    // numbers to 42.
    const auto align = [&out] {
      if (out.size() % 2) out += '\0';
    };
    // The string table is assembled before anything is written, because the header states its size
    // and the offsets into it precede it.
    std::string table;
    std::vector<int> offsets;
    for (const auto& s : strings) {
      offsets.push_back(s ? static_cast<int>(table.size()) : -1);
      // The '\0' is added as a char, which really stores the terminator; an offset alone tells
      // where a string starts, not where it ends.
      if (s) table += *s + '\0';
    }
    put_short(wide_numbers ? 01036 : 0432);
    // The size counts the closing NUL: the default names are 28 characters, so 29 is written.
    put_short(static_cast<int>(names.size() + 1));
    put_short(static_cast<int>(flags.size()));
    put_short(static_cast<int>(numbers.size()));
    put_short(static_cast<int>(strings.size()));
    put_short(static_cast<int>(table.size()));
    out += names + '\0';
    for (bool f : flags) out += f ? '\1' : '\0';
    align();
    for (int32_t n : numbers) put_number(n);
    for (int o : offsets) put_short(o);
    out += table;
    if (extended_flags.empty() && extended_numbers.empty() && extended_strings.empty()) return out;
    align();
    // Values and names are kept apart so that name offsets count from the first name, not from the
    // start of the joined table. The test below with Ss and Se has value offsets 0 and 10 and name
    // offsets 0, 3, 6 and 9.
    std::string values, name_table;
    std::vector<int> value_offsets, name_offsets;
    for (const auto& [n, v] : extended_strings) value_offsets.push_back(static_cast<int>(values.size())), values += v + '\0';
    const auto add_name = [&](const std::string& n) {
      name_offsets.push_back(static_cast<int>(name_table.size()));
      name_table += n + '\0';
    };
    // Names carry no type of their own: a reader pairs them with the values by position, so they
    // must go in the order flags, numbers, strings.
    for (const auto& f : extended_flags) add_name(f.first);
    for (const auto& n : extended_numbers) add_name(n.first);
    for (const auto& s : extended_strings) add_name(s.first);
    put_short(static_cast<int>(extended_flags.size()));
    put_short(static_cast<int>(extended_numbers.size()));
    put_short(static_cast<int>(extended_strings.size()));
    // This counts the offsets that follow, those of the values and those of the names together.
    // One flag, one number and two strings make 2 + 4 = 6.
    put_short(static_cast<int>(extended_strings.size() + name_offsets.size()));
    put_short(static_cast<int>(values.size() + name_table.size()));
    for (const auto& f : extended_flags) out += f.second ? '\1' : '\0';
    align();
    for (const auto& n : extended_numbers) put_number(n.second);
    for (int o : value_offsets) put_short(o);
    for (int o : name_offsets) put_short(o);
    out += values + name_table;
    return out;
  }
};

// A small but usable description that the tests alter to suit. Capabilities not set here, such as
// hpa, read back as absent.
EntryBuilder ansi_terminal() {
  EntryBuilder b;
  // %i makes the two parameters count from one, so row 0, column 0 becomes ESC [1;1H.
  b.set_string(TerminfoString::cup, "\x1b[%i%p1%d;%p2%dH");
  b.set_string(TerminfoString::smcup, "\x1b[?1049h");
  b.set_string(TerminfoString::rmcup, "\x1b[?1049l");
  b.set_string(TerminfoString::civis, "\x1b[?25l");
  b.set_string(TerminfoString::cnorm, "\x1b[?12l\x1b[?25h");
  b.set_string(TerminfoString::kcuu1, "\x1bOA");
  b.set_string(TerminfoString::setaf, "\x1b[3%p1%dm");
  b.set_number(TerminfoNumber::colors, 256);
  return b;
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before a lookup reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Null for all three settings leaves just the built-in directories, so the developer's own
// environment cannot change which descriptions are tested.
std::vector<std::string> system_directories() { return terminfo_directories(nullptr, nullptr, nullptr); }

}  // namespace

TEST(Terminfo, BothFormatsReadWithTheirExtendedCapabilities) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "32-bit numbers" : "16-bit numbers");
    EntryBuilder b = ansi_terminal();
    b.wide_numbers = wide;
    b.flags = {false, true, false};  // an odd count: the numbers start after a pad byte
    // 0x1000000 has its low 16 bits all zero, so a reader that took two bytes of the wide number
    // would get 0 instead.
    b.set_number(TerminfoNumber::colors, wide ? 0x1000000 : 256);
    b.strings[static_cast<std::size_t>(TerminfoString::hpa)] = std::nullopt;
    b.extended_flags = {{"AX", true}};
    b.extended_numbers = {{"U8", 1}};
    b.extended_strings = {{"Ss", "\x1b[%p1%d q"}, {"Se", "\x1b[2 q"}};
    TerminfoEntry e;
    // The built bytes are a temporary that is gone after this line, so what is read from the entry
    // below must not depend on them.
    ASSERT_TRUE(parse_terminfo(b.build(), &e));
    EXPECT_EQ(e.names, "test|a terminal of the tests");
    EXPECT_EQ(e.number(TerminfoNumber::colors), wide ? 0x1000000 : 256);
    EXPECT_EQ(e.string(TerminfoString::cnorm), "\x1b[?12l\x1b[?25h");
    EXPECT_EQ(e.string(TerminfoString::hpa), std::nullopt);
    EXPECT_EQ(e.string(TerminfoString::kmous), std::nullopt);  // beyond the entry's strings
    EXPECT_TRUE(e.has_extended("Ss"));
    EXPECT_TRUE(e.has_extended("AX"));
    EXPECT_FALSE(e.has_extended("Ms"));
    ASSERT_EQ(e.extended_strings.size(), 2u);
    EXPECT_EQ(e.extended_strings[1], (std::pair<std::string_view, std::string_view>{"Se", "\x1b[2 q"}));
    ASSERT_EQ(e.extended_numbers.size(), 1u);
    EXPECT_EQ(e.extended_numbers[0].second, 1);
  }
}

TEST(Terminfo, BrokenEntriesAreRefused) {
  const std::string good = ansi_terminal().build();
  std::string bad_magic = good;
  bad_magic[0] = 0x1B;
  std::string offset_past_table = good;
  // The first string offset (after the header, the names, the numbers) points far away.
  const std::size_t names_end = 12 + std::string("test|a terminal of the tests").size() + 1;
  // Names end at 41, padded to 42. The 14 is the count of numbers ansi_terminal() writes, since
  // colors has index 13; the offsets then begin at 42 + 28 = 70, and cup's own lies two bytes
  // further for each string before it. A change to the names, flags or numbers there moves this
  // position.
  const std::size_t offsets_at = names_end + (names_end % 2) + 2 * 14 + 2 * static_cast<int>(TerminfoString::cup);
  // 0x7F7F is 32639, well past the table yet positive as a signed short, so it cannot pass for the
  // -1 of an absent string.
  offset_past_table[offsets_at] = '\x7f';
  offset_past_table[offsets_at + 1] = '\x7f';
  TerminfoEntry e;
  EXPECT_FALSE(parse_terminfo("", &e));
  EXPECT_FALSE(parse_terminfo(bad_magic, &e));
  // The cuts lose the last byte of the string table, half of the entry, and all but the header and
  // one byte of the names.
  for (std::size_t cut : {good.size() - 1, good.size() / 2, std::size_t{13}})
    EXPECT_FALSE(parse_terminfo(good.substr(0, cut), &e)) << "cut at " << cut;
  // A string outside the table is no string; the rest of the entry stays readable.
  ASSERT_TRUE(parse_terminfo(offset_past_table, &e));
  EXPECT_EQ(e.string(TerminfoString::cup), std::nullopt);
  EXPECT_NE(e.string(TerminfoString::civis), std::nullopt);
}

TEST(Terminfo, DirectoriesAreSearchedInOrderAndNamesStayInsideThem) {
  // The first setting is used as it stands, the second gets /.terminfo added, and the third is
  // split at colons. The empty item between /a and /b stands for the system's directories, which
  // therefore come before /b.
  EXPECT_EQ(terminfo_directories("/t", "/home/u", "/a::/b"),
            (std::vector<std::string>{"/t", "/home/u/.terminfo", "/a", "/etc/terminfo", "/lib/terminfo",
                                      "/usr/share/terminfo", "/b"}));
  EXPECT_EQ(terminfo_directories(nullptr, nullptr, nullptr),
            (std::vector<std::string>{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));

  TempDir first("korvex-terminfo-"), second("korvex-terminfo-");
  EntryBuilder near = ansi_terminal(), far = ansi_terminal();
  near.names = "near";
  far.names = "far";
  write_file(second.path / "x" / "xt", far.build());
  // 'x' is 0x78. The other entry uses the plain letter folder but lies in the second directory, so
  // finding "near" shows that directory order outweighs the folder's form.
  write_file(first.path / "78" / "xt", near.build());  // the hexadecimal form of the letter's folder
  // Entries a crafted TERM would reach if it were taken as a path.
  write_file(first.path / ".hidden", near.build());
  // Under the letter folder "a", the name "a/b" would lead exactly here, and ".hidden" under the
  // folder "." would lead to the file above; both must still come back as not found.
  write_file(first.path / "a" / "a" / "b", near.build());
  write_file(first.path / "b" / "bad", "not an entry");
  const std::vector<std::string> dirs{first.path.string(), second.path.string()};
  TerminfoEntry e;
  ASSERT_EQ(find_terminfo("xt", dirs, &e), TerminfoLookup::found);
  EXPECT_EQ(e.names, "near");
  // A file that exists but cannot be parsed is told apart from a missing one.
  EXPECT_EQ(find_terminfo("bad", dirs, &e), TerminfoLookup::malformed);
  for (const char* name : {"", ".hidden", "a/b", "..", "nosuch"})
    EXPECT_EQ(find_terminfo(name, dirs, &e), TerminfoLookup::not_found) << name;
}

TEST(Terminfo, PaddingIsTakenOut) {
  EXPECT_EQ(without_padding("\x1b[7m$<2>"), "\x1b[7m");
  EXPECT_EQ(without_padding("\x1b[H$<5*/>\x1b[J$<50>"), "\x1b[H\x1b[J");
  // A dollar sign without a following "<" is ordinary text.
  EXPECT_EQ(without_padding("cost $5"), "cost $5");
}

TEST(TerminalCapabilities, TheSystemsDescriptionsGiveWhatEachTerminalHas) {
  TerminfoEntry e;
  // Every description is looked up before the first check, so the test skips as a whole instead of
  // stopping halfway.
  for (const char* term : {"dumb", "vt100", "vt52", "linux", "xterm-256color"})
    if (find_terminfo(term, system_directories(), &e) != TerminfoLookup::found)
      GTEST_SKIP() << "the terminfo description of " << term << " is not installed";

  TerminalCapabilities caps;
  std::string refusal;
  for (const char* term : {"dumb", "vt52"}) {
    SCOPED_TRACE(term);
    ASSERT_EQ(find_terminfo(term, system_directories(), &e), TerminfoLookup::found);
    EXPECT_FALSE(capabilities_from_entry(e, term, &caps, &refusal));
    EXPECT_NE(refusal.find(term), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
  }

  ASSERT_EQ(find_terminfo("vt100", system_directories(), &e), TerminfoLookup::found);
  ASSERT_TRUE(capabilities_from_entry(e, "vt100", &caps, &refusal)) << refusal;
  EXPECT_EQ(caps.enter_screen, "");
  EXPECT_EQ(caps.hide_cursor, "");
  EXPECT_EQ(caps.colours, 0);
  EXPECT_FALSE(caps.column_address);
  EXPECT_FALSE(caps.mouse);
  EXPECT_FALSE(caps.cursor_shape);
  EXPECT_EQ(caps.wrap_off, "\x1b[?7l");
  // A request for truecolor does not give colours to a terminal whose description has none.
  EXPECT_EQ(colour_mode_of(caps, "vt100", "truecolor", nullptr), ColourMode::monochrome);

  ASSERT_EQ(find_terminfo("linux", system_directories(), &e), TerminfoLookup::found);
  ASSERT_TRUE(capabilities_from_entry(e, "linux", &caps, &refusal)) << refusal;
  EXPECT_EQ(caps.enter_screen, "");
  EXPECT_EQ(caps.hide_cursor, "\x1b[?25l\x1b[?1c");
  EXPECT_FALSE(caps.cursor_shape);
  EXPECT_EQ(colour_mode_of(caps, "linux", nullptr, nullptr), ColourMode::ansi16);

  ASSERT_EQ(find_terminfo("xterm-256color", system_directories(), &e), TerminfoLookup::found);
  ASSERT_TRUE(capabilities_from_entry(e, "xterm-256color", &caps, &refusal)) << refusal;
  // Just the beginning is compared, because descriptions of xterm may put further sequences after
  // the switch to the alternate screen.
  EXPECT_EQ(caps.enter_screen.rfind("\x1b[?1049h", 0), 0u);
  EXPECT_TRUE(caps.column_address);
  EXPECT_TRUE(caps.mouse);
  EXPECT_TRUE(caps.cursor_shape);
  EXPECT_EQ(colour_mode_of(caps, "xterm-256color", nullptr, nullptr), ColourMode::palette256);
  EXPECT_EQ(colour_mode_of(caps, "xterm-256color", "truecolor", nullptr), ColourMode::truecolor);
  // The last argument takes colour away even from a terminal that has 256.
  EXPECT_EQ(colour_mode_of(caps, "xterm-256color", nullptr, "1"), ColourMode::monochrome);
  bool up = false;
  for (const auto& [sequence, key] : caps.keys) up = up || (sequence == "\x1bOA" && key.key == MachineKey::up);
  EXPECT_TRUE(up);
}

TEST(TerminalCapabilities, UnknownOrUnsetTerminalsAreRefusedInOneLine) {
  TempDir empty("korvex-terminfo-");
  TerminalCapabilities caps;
  std::string refusal;
  // Kept in a named string because the environments below are given its c_str(), which must stay
  // valid while they are in use.
  const std::string dir = empty.path.string();
  // TERMINFO_DIRS of one empty directory keeps the system's entries out of the search.
  const TerminalEnvironment unknown{"korvex-unknown", dir.c_str(), nullptr, dir.c_str()};
  EXPECT_FALSE(describe_terminal(unknown, &caps, &refusal));
  EXPECT_NE(refusal.find("\"korvex-unknown\""), std::string::npos) << refusal;
  const TerminalEnvironment unset{nullptr, nullptr, nullptr, nullptr};
  EXPECT_FALSE(describe_terminal(unset, &caps, &refusal));
  EXPECT_NE(refusal.find("TERM"), std::string::npos) << refusal;

  // A terminal of one's own in $TERMINFO is found and read.
  write_file(empty.path / "m" / "mine", ansi_terminal().build());
  // The same directory that gave nothing for the unknown name now holds m/mine, filed under the
  // first letter of the name.
  const TerminalEnvironment mine{"mine", dir.c_str(), nullptr, dir.c_str()};
  ASSERT_TRUE(describe_terminal(mine, &caps, &refusal)) << refusal;
  EXPECT_EQ(caps.colours, 256);
  // Both sequences of cnorm arrive unchanged, in their order.
  EXPECT_EQ(caps.show_cursor, "\x1b[?12l\x1b[?25h");
}
