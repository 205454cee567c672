#pragma once
// Whole files and the lines of text dumps, as tests read and write them.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The bytes of a file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the bytes to a file, making the directories above it first.
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// Line `row` (1-based) of a text, such as a row of a text dump; empty past the end.
inline std::string text_row(const std::string& text, int row) {
  const std::vector<std::string> lines = lines_of(text);
  return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[row - 1] : std::string();
}
