// Writes the English catalogue of the program (a C++ header) from a PO file, once at build time,
// so that the program reads no catalogue when it starts: a table of the Japanese texts (the
// msgid, UTF-8 as the source writes its screen texts) and their English forms (the msgstr), in
// ascending byte order of the Japanese text, searched while compiling (platform/screen_text.h).
// An entry with an empty msgstr or marked fuzzy is left out (the text stays Japanese); a line
// the reader does not understand, or a text given twice, stops the build.
// Usage: catalogue_generator INPUT.po OUTPUT.h
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "po_reader.h"

namespace {

int fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
  return 1;
}

// The text as a C++ string literal (every byte beyond ASCII and every control as an octal escape).
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("catalogue_generator", "usage: catalogue_generator INPUT.po OUTPUT.h");
  const PoFile po = read_po_file(argv[1]);
  if (!po.error.empty()) return fail(argv[1], po.error);
  std::vector<PoEntry> entries;
  for (const PoEntry& e : po.entries)
    if (!e.fuzzy && !e.str.empty()) entries.push_back(e);
  std::sort(entries.begin(), entries.end(), [](const PoEntry& a, const PoEntry& b) { return a.id < b.id; });
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (entries[i].id == entries[i - 1].id)
      return fail(std::string(argv[1]) + ":" + std::to_string(entries[i].line),
                  "the text " + literal(entries[i].id) + " is there twice");

  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) return fail(argv[2], "cannot be written");
  std::fprintf(out,
               "#pragma once\n"
               "// Written at build time by tools/catalogue/catalogue_generator from the English\n"
               "// catalogue (PO file). Do not edit: edit the catalogue.\n\n"
               "namespace english_catalogue {\n\n"
               "struct Entry {\n"
               "  const char* japanese;  // UTF-8, as the source writes it\n"
               "  const char* english;   // UTF-8\n"
               "};\n\n"
               "// In ascending byte order of the Japanese text.\n"
               "inline constexpr Entry kEntries[] = {\n");
  for (const PoEntry& e : entries)
    std::fprintf(out, "    {%s, %s},\n", literal(e.id).c_str(), literal(e.str).c_str());
  if (entries.empty()) std::fprintf(out, "    {\"\", \"\"},\n");
  std::fprintf(out, "};\n\n}  // namespace english_catalogue\n");
  return std::fclose(out) == 0 ? 0 : fail(argv[2], "cannot be written");
}
