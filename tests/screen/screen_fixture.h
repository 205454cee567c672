#pragma once
// A fresh machine and program context for the screen tests.
#include <gtest/gtest.h>

#include <memory>

#include "features/context.h"
#include "support/test_host.h"

class ScreenTest : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  TestHost host;
  std::unique_ptr<Context> owned = std::make_unique<Context>(*machine, host);
  Context& ctx = *owned;

  void SetUp() override {
    set_test_clock(*machine, 1000000000);
    machine->console.full_screen = true;
  }
  uint16_t code(int column, int row) const { return machine->text.code[TextVram::index(column, row)]; }
  uint8_t attr(int column, int row) const { return machine->text.attr[TextVram::index(column, row)]; }
  int pixel(int x, int y) const { return machine->graphics.at(x, y); }
  // The characters shown in a row from column, as single bytes (low bytes of the codes).
  std::string row_text(int column, int row, int count) const {
    std::string s;
    for (int c = column; c < column + count; ++c) s += static_cast<char>(code(c, row) & 0xFF);
    return s;
  }
  int count_pixels(int colour) const {
    int n = 0;
    for (uint8_t p : machine->graphics.pixel) n += p == colour;
    return n;
  }
};
