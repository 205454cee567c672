#pragma once
// Shared set-up for the shell tests: a fresh machine and context on a test host, and readers
// of what the text VRAM shows.
#include <cstdint>
#include <string>

#include "features/context.h"
#include "support/test_host.h"

struct ShellFixture {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};

  ShellFixture() { set_test_clock(machine, 0); }

  // The single-byte characters of cells column .. column + count - 1 of row; a double-byte
  // cell shows as '#'.
  std::string cells(int column, int row, int count) const {
    std::string out;
    for (int c = column; c < column + count; ++c) {
      uint16_t code = machine.text.code[TextVram::index(c, row)];
      out += code > 0xFF ? '#' : static_cast<char>(code);
    }
    return out;
  }
  uint8_t attr(int column, int row) const { return machine.text.attr[TextVram::index(column, row)]; }
  uint16_t code(int column, int row) const { return machine.text.code[TextVram::index(column, row)]; }
  void set_label(int slot, const char* label) { ctx.model.function_key(slot).label = label; }
};
