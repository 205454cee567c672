// The English catalogue (po/en.po) against the source: every screen text ("..."_tr) has an
// English form that fits the cells of its Japanese form, no Japanese text is left outside the
// catalogue, and the catalogue holds nothing that the program no longer shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "po_reader.h"
#include "support/files.h"
#include "support/japanese_text.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(KORVEX_SOURCE_DIR) / "src";
const fs::path kCatalogue = fs::path(KORVEX_SOURCE_DIR) / "po/en.po";

struct Literal {
  std::string text;   // UTF-8, escapes resolved
  std::string where;  // file:line
};

// The C escapes that screen texts use.
std::string unescaped(const std::string& body) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    const char c = body[++i];
    out += c == 'n' ? '\n' : c == 'a' ? '\a' : c == 't' ? '\t' : c;
  }
  return out;
}

// Every "..."_SUFFIX literal of the program's source.
std::vector<Literal> literals(const std::string& suffix) {
  std::vector<Literal> found;
  const std::regex pattern("\"((?:[^\"\\\\\\n]|\\\\.)*)\"_" + suffix + "\\b");
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string text = read_file(entry.path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
      const std::size_t line_start = text.rfind('\n', static_cast<std::size_t>(it->position()));
      const std::string before = text.substr(line_start + 1, static_cast<std::size_t>(it->position()) - line_start - 1);
      if (before.find("//") != std::string::npos) continue;  // a comment's example
      const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + it->position(), '\n'));
      found.push_back({unescaped((*it)[1].str()),
                       fs::relative(entry.path(), kSource).string() + ":" + std::to_string(line)});
    }
  }
  return found;
}

// The cells a text takes: one per Shift-JIS byte.
std::size_t cells(const std::string& utf8) { return utf8_to_sjis(utf8).size(); }

// The printf conversions of a text, in order ("%%" left out).
std::vector<std::string> conversions(const std::string& text) {
  std::vector<std::string> out;
  static const std::regex pattern("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?(?:hh|h|ll|l|z)?[diouxXcsfeEgGp%]");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    if (it->str() != "%%") out.push_back(it->str());
  return out;
}

std::map<std::string, PoEntry> catalogue() {
  const PoFile po = read_po_file(kCatalogue.string());
  EXPECT_EQ(po.error, "") << kCatalogue;
  std::map<std::string, PoEntry> by_id;
  for (const PoEntry& e : po.entries) EXPECT_TRUE(by_id.emplace(e.id, e).second) << "twice: " << e.id;
  return by_id;
}

TEST(Catalogue, EveryScreenTextHasAnEnglishFormThatFitsItsCells) {
  const std::map<std::string, PoEntry> po = catalogue();
  const std::vector<Literal> texts = literals("tr");
  ASSERT_GT(texts.size(), 100u) << "the walk did not reach the source";
  for (const Literal& t : texts) {
    SCOPED_TRACE(t.where + ": \"" + t.text + "\"");
    const auto it = po.find(t.text);
    if (it == po.end()) {
      // A text without kana or kanji (" ＯＮ ", "(1)") may stand for itself.
      EXPECT_FALSE(has_japanese(t.text)) << "no catalogue entry";
      continue;
    }
    const std::string& english = it->second.str;
    EXPECT_FALSE(english.empty() || it->second.fuzzy) << "no English form yet";
    EXPECT_FALSE(has_japanese(english)) << "the English form has Japanese in it: " << english;
    // The room is what the Japanese form takes, or what the catalogue says the screen has.
    const std::size_t room = it->second.cells > 0 ? static_cast<std::size_t>(it->second.cells) : cells(t.text);
    EXPECT_LE(cells(english), room) << "the English form \"" << english << "\" takes " << cells(english)
                                    << " cells, the room is " << room;
    EXPECT_EQ(conversions(english), conversions(t.text)) << "the English form \"" << english
                                                         << "\" has other printf conversions";
  }
}

TEST(Catalogue, EveryEntryIsATextOfTheProgram) {
  std::set<std::string> used;
  for (const Literal& t : literals("tr")) used.insert(t.text);
  for (const auto& [id, entry] : catalogue())
    EXPECT_TRUE(used.count(id)) << "po/en.po:" << entry.line << ": \"" << id << "\" is no text of the program";
}

// A Japanese text written as "..."_sjis would show in Japanese under English; the texts that
// only the Japanese display shows are written "..."_ja.
TEST(Catalogue, NoJapaneseTextIsOutsideTheCatalogue) {
  const std::vector<Literal> plain = literals("sjis");
  ASSERT_GT(plain.size(), 3u) << "the walk did not reach the source";
  for (const Literal& t : plain)
    EXPECT_FALSE(has_japanese(t.text)) << t.where << ": \"" << t.text << "\" has no English form";
}

// Nor as Shift-JIS bytes spelled out in escapes ("\x94\xe4").
TEST(Catalogue, NoJapaneseTextIsWrittenAsEscapedBytes) {
  int escaped = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string text = read_file(entry.path());
    static const std::regex literal("\"((?:[^\"\\\\\\n]|\\\\.)*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
      const std::string body = (*it)[1].str();
      if (body.find("\\x") == std::string::npos) continue;
      std::string bytes;
      for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 3 < body.size() + 1 && body[i + 1] == 'x') {
          bytes += static_cast<char>(std::stoi(body.substr(i + 2, 2), nullptr, 16));
          i += 3;
        } else {
          bytes += body[i];
        }
      }
      ++escaped;
      EXPECT_FALSE(has_japanese(sjis_to_utf8(bytes)))
          << fs::relative(entry.path(), kSource).string() << ": \"" << body << "\" is a Japanese text in escapes";
    }
  }
  EXPECT_GT(escaped, 0) << "the walk found no escaped bytes at all";
}

TEST(Catalogue, ConversionsAndWidthsAreCountedAsTheScreenDoes) {
  EXPECT_EQ(cells("予定 ab"), 7u);
  EXPECT_EQ(cells("ｾｰﾌﾞ"), 4u);  // half-width katakana take one cell each
  EXPECT_EQ(conversions("%s%s～%s 100%% %2d"), (std::vector<std::string>{"%s", "%s", "%s", "%2d"}));
  EXPECT_TRUE(has_japanese("ﾃﾞｰﾀ"));
  EXPECT_FALSE(has_japanese("[f･1] Ｓchedule ～ 《》"));
}

TEST(Catalogue, ThePoReaderTakesContinuationsEscapesFlagsAndRoom) {
  const TempDir dir("korvex-po-");
  write_file(dir / "ok.po",
             "msgid \"\"\nmsgstr \"\"\n\"Language: en\\n\"\n\n"
             "#. cells: 12\nmsgid \"\\n何か\"\n\"キー\"\nmsgstr \"\\nAny \\\"key\\\"\"\n\n"
             "#, fuzzy\nmsgid \"曖昧\"\nmsgstr \"Vague\"\n");
  const PoFile ok = read_po_file((dir / "ok.po").string());
  ASSERT_EQ(ok.error, "");
  ASSERT_EQ(ok.entries.size(), 2u);  // the header entry is left out
  EXPECT_EQ(ok.entries[0].id, "\n何かキー");
  EXPECT_EQ(ok.entries[0].str, "\nAny \"key\"");
  EXPECT_EQ(ok.entries[0].cells, 12);
  EXPECT_FALSE(ok.entries[0].fuzzy);
  EXPECT_TRUE(ok.entries[1].fuzzy);
  EXPECT_EQ(ok.entries[1].cells, 0);

  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"msgid \"a\"\nmsgid \"b\"\n", "2: a second msgid without a msgstr"},
      {"msgstr \"a\"\n", "1: msgstr without its msgid"},
      {"msgid \"a\nmsgstr \"b\"\n", "1: msgid is not a quoted string"},
      {"msgid \"a\\q\"\nmsgstr \"b\"\n", "1: msgid is not a quoted string"},
      {"msgid \"a\"\nmsgstr \"b\"\nstray\n", "3: not a line of a PO file: stray"},
  };
  for (const auto& c : bad) {
    write_file(dir / "bad.po", c.text);
    EXPECT_EQ(read_po_file((dir / "bad.po").string()).error, c.error) << c.text;
  }
  EXPECT_EQ(read_po_file((dir / "missing.po").string()).error, "0: cannot be read");
}

}  // namespace
