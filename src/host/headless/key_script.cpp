/*
 * Translates a key script into the list of steps that a headless run plays. parse_key_script walks
 * the text once: a braced part goes through parse_command and gives one step, and each character
 * outside braces gives a step of its own with its Shift-JIS bytes as keys. The small number
 * parsers accept only complete, unsigned text, so a typing error in a script is reported and not
 * half read.
 */
#include "host/headless/key_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/encoding.h"

namespace {

struct NamedKey {
  const char* name;
  MachineKey key;
};

constexpr NamedKey kNamedKeys[] = {
    {"ENTER", MachineKey::return_key},   {"ESC", MachineKey::esc},     {"TAB", MachineKey::tab},
    {"BS", MachineKey::backspace},       {"UP", MachineKey::up},       {"DOWN", MachineKey::down},
    {"LEFT", MachineKey::left},          {"RIGHT", MachineKey::right}, {"ROLLUP", MachineKey::roll_up},
    {"ROLLDOWN", MachineKey::roll_down}, {"INS", MachineKey::ins},     {"DEL", MachineKey::del},
    {"HOME", MachineKey::home_clr},      {"HELP", MachineKey::help},
};

ScriptStep key_step(std::vector<KeyPress> keys) {
  ScriptStep s;
  s.kind = ScriptStep::Kind::keys;
  s.keys = std::move(keys);
  return s;
}

// Typed text: every Shift-JIS byte as a character key.
ScriptStep typed_step(std::string_view bytes) {
  std::vector<KeyPress> keys;
  for (char c : bytes) keys.push_back(character_key(static_cast<uint8_t>(c)));
  return key_step(std::move(keys));
}

// A whole non-negative integer; false for anything else.
bool parse_int(const std::string& text, int* value) {
  // Six digits at most, so atoi stays within int.
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *value = std::atoi(text.c_str());
  return true;
}

// Works in whole microseconds, without floating point. For "1.25" the fraction adds 2 * 100000 and
// 5 * 10000, which gives 1250000; digits after the sixth are read but add nothing. ".5" and "5."
// are accepted, a lone "." is not.
bool parse_seconds(const std::string& text, int64_t* us) {
  if (text.empty()) return false;
  int64_t whole = 0, frac = 0, scale = 1000000;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    // Keeps the multiplication by 1000000 below far inside 64 bits.
    if (whole > 100000000) return false;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (scale > 1) {
        scale /= 10;
        frac += (text[i] - '0') * scale;
      }
    }
  }
  if (i != text.size() || text == ".") return false;
  *us = whole * 1000000 + frac;
  return true;
}

// Runs of spaces count as one separator and never give an empty word. There is no quoting, so no
// argument can contain a space.
std::vector<std::string> split_words(const std::string& body) {
  std::vector<std::string> words;
  std::string w;
  for (char c : body) {
    if (c == ' ') {
      if (!w.empty()) words.push_back(w), w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

// Key names are tried only for a single word, so "ENTER 2" ends as an unknown command. On failure
// the step may be partly filled and must not be used.
bool parse_command(const std::string& body, ScriptStep* step, std::string* error) {
  const std::vector<std::string> w = split_words(body);
  auto fail = [&](const char* why) {
    *error = std::string("key script: ") + why + ": {" + body + "}";
    return false;
  };
  if (w.empty()) return fail("empty command");
  const std::string& name = w[0];
  if (w.size() == 1) {
    for (const NamedKey& k : kNamedKeys) {
      if (name == k.name) {
        *step = key_step({machine_key(k.key)});
        return true;
      }
    }
    const bool shifted = name.rfind("S-F", 0) == 0;
    if (shifted || (name.size() >= 2 && name[0] == 'F')) {
      int n = 0;
      // "F10" leaves "10" and "S-F3" leaves "3". A number outside 1 to 10 falls through to the
      // unknown command error.
      if (parse_int(name.substr(shifted ? 3 : 1), &n) && n >= 1 && n <= 10) {
        // Relies on the ten function keys following each other in MachineKey: n = 3 gives f1 + 2.
        const auto key = static_cast<MachineKey>(static_cast<int>(MachineKey::f1) + n - 1);
        *step = key_step({machine_key(key, shifted)});
        return true;
      }
    }
    if (name == "SHIFT" || name == "/SHIFT") {
      step->kind = name == "SHIFT" ? ScriptStep::Kind::shift_down : ScriptStep::Kind::shift_up;
      return true;
    }
  }
  if (name == "WAIT") {
    if (w.size() != 2 || !parse_seconds(w[1], &step->wait_us)) return fail("WAIT needs seconds");
    step->kind = ScriptStep::Kind::wait;
    return true;
  }
  if (name == "MOVE" || name == "CLICK" || name == "RCLICK") {
    // Only the upper limits need a test, because parse_int refuses a minus sign.
    if (w.size() != 3 || !parse_int(w[1], &step->x) || !parse_int(w[2], &step->y) || step->x > 639 ||
        step->y > 399)
      return fail("needs a pixel position x 0-639, y 0-399");
    step->kind = name == "MOVE"    ? ScriptStep::Kind::move
                 : name == "CLICK" ? ScriptStep::Kind::click
                                   : ScriptStep::Kind::rclick;
    return true;
  }
  if (name == "DUMP") {
    if (w.size() != 2) return fail("DUMP needs one name");
    // The name is later combined with the dump directory, so separators and the two dot names are
    // refused to keep the files inside it.
    for (char c : w[1])
      if (c == '/' || c == '\\') return fail("a dump name holds no directory");
    if (w[1] == "." || w[1] == "..") return fail("a dump name holds no directory");
    step->kind = ScriptStep::Kind::dump;
    step->bytes = w[1];
    return true;
  }
  return fail("unknown command");
}

}  // namespace

// After a failure, the steps read before the error are still in the list.
bool parse_key_script(std::string_view script, std::vector<ScriptStep>* steps, std::string* error) {
  steps->clear();
  std::size_t pos = 0;
  while (pos < script.size()) {
    const char c = script[pos];
    if (c == '{') {
      // A doubled brace types one "{". A "}" outside a command needs no doubling and is typed as
      // it stands.
      if (pos + 1 < script.size() && script[pos + 1] == '{') {
        steps->push_back(typed_step("{"));
        pos += 2;
        continue;
      }
      const std::size_t close = script.find('}', pos + 1);
      if (close == std::string_view::npos) {
        *error = "key script: \"{\" without \"}\" (type \"{{\" for a brace)";
        return false;
      }
      ScriptStep step;
      if (!parse_command(std::string(script.substr(pos + 1, close - pos - 1)), &step, error)) return false;
      steps->push_back(step);
      pos = close + 1;
      continue;
    }
    const std::size_t start = pos;
    // Called only to move pos past one character; the slice is then converted as text. A character
    // of two Shift-JIS bytes becomes one step with two keys, so both arrive in the same poll: あ
    // gives 82h and A0h.
    decode_utf8(script, &pos);
    std::string bytes = typed_text_to_sjis(script.substr(start, pos - start));
    if (!bytes.empty()) steps->push_back(typed_step(bytes));
  }
  return true;
}
