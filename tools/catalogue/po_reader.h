#pragma once
// Reads the entries of a PO file: msgid and msgstr (each a quoted string with C escapes,
// continued on further quoted lines), the fuzzy flag and the room a text has ("#. cells: N").
// Used by the build's catalogue generator and by the test that checks the catalogue against
// the source.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct PoEntry {
  std::string id, str;
  bool fuzzy = false;
  int line = 0;   // of the msgid
  int cells = 0;  // "#. cells: N": the room the screen has for the text, where it is more
                  // than its Japanese form takes (0 when not given)
};

struct PoFile {
  std::vector<PoEntry> entries;  // the header entry (empty msgid) left out
  std::string error;             // "LINE: what", empty when the file was read
};

namespace po_reader {

// The text of a quoted string at line[pos]; false when it is not one.
inline bool read_string(const std::string& line, std::size_t pos, std::string* out) {
  while (pos < line.size() && line[pos] == ' ') ++pos;
  if (pos >= line.size() || line[pos] != '"') return false;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      for (++pos; pos < line.size(); ++pos)
        if (line[pos] != ' ' && line[pos] != '\t') return false;
      return true;
    }
    if (c == '\\') {
      if (++pos >= line.size()) return false;
      switch (line[pos]) {
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case 'a': c = '\a'; break;
        case '\\': c = '\\'; break;
        case '"': c = '"'; break;
        default: return false;
      }
    }
    *out += c;
  }
  return false;
}

}  // namespace po_reader

inline PoFile read_po_file(const std::string& path) {
  PoFile file;
  std::ifstream in(path);
  if (!in) {
    file.error = "0: cannot be read";
    return file;
  }
  PoEntry current;
  std::string* open = nullptr;  // the string that continuation lines extend
  bool have_id = false, have_str = false, fuzzy = false;
  int cells = 0;
  auto finish = [&]() {
    if (have_id && have_str && !current.id.empty()) {
      current.fuzzy = fuzzy;
      current.cells = cells;
      file.entries.push_back(current);
    }
    current = PoEntry{};
    open = nullptr;
    have_id = have_str = fuzzy = false;
    cells = 0;
  };
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    auto fail = [&](const std::string& what) {
      file.error = std::to_string(number) + ": " + what;
      return file;
    };
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) {
      finish();
    } else if (line[0] == '#') {
      if (have_str) finish();
      if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) fuzzy = true;
      if (const std::size_t at = line.find("cells: "); line.rfind("#.", 0) == 0 && at != std::string::npos)
        cells = std::atoi(line.c_str() + at + 7);
    } else if (line.rfind("msgid ", 0) == 0) {
      if (have_str) finish();
      if (have_id) return fail("a second msgid without a msgstr");
      if (!po_reader::read_string(line, 6, &current.id)) return fail("msgid is not a quoted string");
      have_id = true;
      current.line = number;
      open = &current.id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      if (!have_id || have_str) return fail("msgstr without its msgid");
      if (!po_reader::read_string(line, 7, &current.str)) return fail("msgstr is not a quoted string");
      have_str = true;
      open = &current.str;
    } else if (line[0] == '"' && open != nullptr) {
      if (!po_reader::read_string(line, 0, open)) return fail("a continuation is not a quoted string");
    } else {
      return fail("not a line of a PO file: " + line);
    }
  }
  finish();
  return file;
}
