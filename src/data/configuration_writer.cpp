/*
 * Turns the model's settings, function keys, menu pages and commands into the configuration file's
 * text and saves it. configuration_text builds the bytes in a ConfigText, section by section in a
 * fixed order, with small helpers for the on/off words, launch marks and key titles.
 * save_configuration hands that text to save_text_file, and the outcome decides whether the mirror
 * copy and the parking of the disk heads follow.
 */
#include "data/configuration_writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/configuration.h"
#include "data/disk_heads.h"
#include "data/saving.h"
#include "data/side_files.h"

namespace {

// The file is built in memory and written at once.
class ConfigText {
 public:
  void write(const char* text) { bytes_ += text; }
  void write(const char* text, std::size_t n) { bytes_.append(text, n); }
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would need, not what it stored. One call
    // therefore adds at most 255 bytes: for a 300-byte result the count is held to 255, which
    // leaves out the terminating zero.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) bytes_.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
  }
  // A carriage return right before a line feed would be read as part of the line end, so a
  // text that ends in one would change at every save; such returns are left out.
  std::string finished() const {
    // Each line feed first strips the returns already at the end of the output, however many there
    // are, so "AB\r\r\n" comes out as "AB\n". A return followed by any other byte stays.
    std::string out;
    out.reserve(bytes_.size());
    for (char c : bytes_) {
      if (c == '\n')
        while (!out.empty() && out.back() == '\r') out.pop_back();
      out += c;
    }
    return out;
  }

 private:
  std::string bytes_;
};

const char* on_off(bool on) { return on ? "ON" : "OFF"; }

void write_number_or_off(ConfigText& out, const char* key, int value) {
  if (value != 0) {
    out.printf("%s%d\n", key, value);
  } else {
    out.printf("%sOFF\n", key);
  }
}

// Also ends the title line, so it must come right after the title, even for an entry with no
// marks. A FEP mode of -1 means none; mode 0 is a real one and is written as " -%0".
void write_marks(ConfigText& out, const LaunchFlags& flags) {
  if (flags.pause) out.write(" -@");
  if (flags.ask_options) out.write(" -?");
  if (flags.resident) out.write(" -$");
  if (flags.password) out.write(" -&");
  if (flags.fep_mode != -1) out.printf(" -%%%d", flags.fep_mode);
  out.write("\n");
}

// The bytes of text before its trailing blanks.
std::size_t trimmed_length(const char* text) {
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// A function key's title, recovered from its label.
void write_key_title(ConfigText& out, const FunctionKeyEntry& key) {
  char title[9];
  function_key_title(key, title);
  out.write(title, std::strlen(title));
}

}  // namespace

std::string configuration_text(const DataContext& ctx) {
  ConfigText out;
  const Settings& s = ctx.model.settings;

  out.write("*** Switch ***\n");
  const struct {
    const char* key;
    bool value;
  } switches[] = {
      {"MOUSE   ", s.mouse},           {"FEP     ", s.fep},         {"F_BELT  ", s.fep_belt},
      {"END_MENU", s.confirm_quit},    {"SIGNAL  ", s.time_signal}, {"HOLIDAY ", s.holidays},
      {"WEEK_COL", s.weekday_colours}, {"RESUME  ", s.resume},      {"W_CHANGE", s.swap_schedule_windows},
      {"CD_BACK ", s.cd_back}};
  for (const auto& sw : switches) out.printf("%s = %s\n", sw.key, on_off(sw.value));
  out.printf("RETRACT  = %s\n", s.retract >= 2 ? "END" : s.retract == 1 ? "ON" : "OFF");
  out.printf("SCH_OLD  = %c\n", s.old_schedule_by_day ? 'D' : 'M');
  out.printf("TM_12/24 = %s\n", s.clock_12h ? "12" : "24");
  out.printf("TM_SECON = %s\n", on_off(s.clock_seconds));
  write_number_or_off(out, "FIRST_B  = ", s.advance_alarm);
  write_number_or_off(out, "CRT_SHUT = ", s.saver_delay);
  static constexpr const char* kSaverKinds[] = {"OFF", "IN", "PRG_A", "PRG_B", "PRG_C"};
  // The range test keeps a value outside 0 to 4 from indexing past the table; such a value is
  // written as OFF.
  out.printf("CRT_DISP = %s\n", s.saver_kind >= 0 && s.saver_kind <= 4 ? kSaverKinds[s.saver_kind] : "OFF");
  out.printf("CRT_PRG  = %s\n", s.saver_command.c_str());
  out.printf("WINDOW_1 = %c\n", s.window1_calendar ? 'C' : 'S');
  out.printf("WINDOW_2 = %c\n", s.window2_help ? 'H' : 'S');
  out.printf("WINDOW_3 = %c\n", s.window3_sysinfo ? 'I' : 'M');
  out.printf("FUNC5/10 = %s\n", s.fkeys_ten ? "10" : "5");
  out.write("EJ_DISP  = ");
  for (bool english : s.english) out.write(english ? "E" : "J");
  out.write("\n");
  out.printf("ST_EXE   = %s\n", s.startup_reference.c_str());
  write_number_or_off(out, "ST_FEP   = ", s.default_fep_mode);
  out.printf("K_FILE   = %s\n", s.search_file.c_str());
  out.printf("D_MEMO   = %s\n", s.memo_directory.c_str());
  out.printf("DAT_PATH = %s\n", s.mirror_directory.c_str());
  out.printf("KV_PAL   = %s\n", s.colour_tool_directory.c_str());
  out.printf("P_WORD   = %s\n\n\n\n", s.password.c_str());

  out.write("*** Function_Key ***\n");
  // The key number takes two columns, as in "[ 1]" and "[10]". The directory line is left out when
  // empty, but the command line is always written, so a key without a command gets a bare "/".
  for (int key = 1; key <= 20; ++key) {
    const FunctionKeyEntry& entry = ctx.model.function_key(key);
    out.printf("[%2d]", key);
    write_key_title(out, entry);
    write_marks(out, entry.flags);
    if (!entry.directory.empty()) out.printf("<%s\n", entry.directory.c_str());
    out.printf("/%s\n", entry.command.c_str());
  }
  out.write("\n");

  for (int p = 1; p <= 14; ++p) {
    const MenuPage& page = ctx.model.page(p);
    out.printf("\n\n*** Page_%d ***\n", p);
    out.printf("(%s\n", page.title.c_str());
    // Holds the count within 0 to 9, whatever the model says, so an entry number stays a single
    // digit.
    int count = page.entry_count < 0 ? 0 : page.entry_count > 9 ? 9 : page.entry_count;
    for (int e = 1; e <= count; ++e) {
      const MenuEntry& entry = page.entry(e);
      out.printf("[%d]", e);
      out.write(entry.title.c_str(), trimmed_length(entry.title.c_str()));
      write_marks(out, entry.flags);
      if (!entry.comment.empty()) out.printf("{%s\n", entry.comment.c_str());
      if (!entry.directory.empty()) out.printf("<%s\n", entry.directory.c_str());
      out.printf("/%s\n", entry.command.c_str());
    }
  }

  out.write("\n\n\n*** COMMAND ***\n");
  for (int slot = 1; slot <= 9; ++slot) {
    // Empty slots are skipped and the others keep their numbers: with only slots 2 and 5 filled,
    // the lines begin "[2]" and "[5]".
    if (!ctx.model.command(slot).empty()) out.printf("[%d]%s\n", slot, ctx.model.command(slot).c_str());
  }
  return out.finished();
}

SaveOutcome save_configuration(DataContext& ctx) {
  const SaveOutcome outcome = save_text_file(ctx, ctx.process.configuration_name.c_str(), 1, configuration_text(ctx));
  if (outcome == SaveOutcome::failed) return outcome;
  // The copy is made only when the configuration file itself was rewritten; a model that went to a
  // side file is not mirrored.
  if (outcome == SaveOutcome::saved) mirror_data_file(ctx, ctx.process.configuration_name.c_str());
  // Comes last, so that the flush in retract_disk_heads follows the mirror copy too. Only the
  // value 1 parks here; 2, written as END, does not.
  if (ctx.model.settings.retract == 1) retract_disk_heads(ctx);
  return outcome;
}
