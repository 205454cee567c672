#include "host/headless/key_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/encoding.h"
#include "host/key_codes.h"

namespace {

struct NamedKey {
  const char* name;
  uint8_t code;
};

constexpr NamedKey kNamedKeys[] = {
    {"ENTER", host_keys::kEnter},       {"ESC", host_keys::kEsc},     {"TAB", host_keys::kTab},
    {"BS", host_keys::kBackspace},      {"UP", host_keys::kUp},       {"DOWN", host_keys::kDown},
    {"LEFT", host_keys::kLeft},         {"RIGHT", host_keys::kRight}, {"ROLLUP", host_keys::kRollUp},
    {"ROLLDOWN", host_keys::kRollDown}, {"INS", host_keys::kIns},     {"DEL", host_keys::kDel},
    {"HOME", host_keys::kHome},         {"HELP", host_keys::kHelp},
};

ScriptStep key_step(std::string bytes) {
  ScriptStep s;
  s.kind = ScriptStep::Kind::keys;
  s.bytes = std::move(bytes);
  return s;
}

// A whole non-negative integer; false for anything else.
bool parse_int(const std::string& text, int* value) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *value = std::atoi(text.c_str());
  return true;
}

bool parse_seconds(const std::string& text, int64_t* us) {
  if (text.empty()) return false;
  int64_t whole = 0, frac = 0, scale = 1000000;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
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
        *step = key_step(std::string(1, static_cast<char>(k.code)));
        return true;
      }
    }
    const bool shifted = name.rfind("S-F", 0) == 0;
    if (shifted || (name.size() >= 2 && name[0] == 'F')) {
      int n = 0;
      if (parse_int(name.substr(shifted ? 3 : 1), &n) && n >= 1 && n <= 10) {
        const uint8_t code = shifted ? host_keys::kShiftFunction[n - 1] : host_keys::kFunction[n - 1];
        *step = key_step(std::string(1, static_cast<char>(code)));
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

bool parse_key_script(std::string_view script, std::vector<ScriptStep>* steps, std::string* error) {
  steps->clear();
  std::size_t pos = 0;
  while (pos < script.size()) {
    const char c = script[pos];
    if (c == '{') {
      if (pos + 1 < script.size() && script[pos + 1] == '{') {
        steps->push_back(key_step("{"));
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
    decode_utf8(script, &pos);
    std::string bytes = utf8_to_sjis(script.substr(start, pos - start));
    if (!bytes.empty()) steps->push_back(key_step(std::move(bytes)));
  }
  return true;
}
