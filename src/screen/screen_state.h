#pragma once
// Run-time state of the panels, windows, message strip and text layer (screen/).
#include <cstddef>
#include <cstdint>

struct ScreenState {
  // 1 while no window opened by open_window covers the main screen.
  int main_screen_clear = 1;
  // Nesting of the drawing operations that keep the mouse pointer hidden.
  int pointer_hide_depth = 0;

  // The one window save buffer (4 bytes per cell). The block is taken from the allocator the
  // first time and kept at full-screen size, so repeated saves never eat into the budget.
  uint8_t* save_buffer = nullptr;
  bool save_in_use = false;
  int save_columns = 0;
  int save_rows = 0;

  // The message strip's own copy of the cells it covers (50 columns x 3 rows x 4 bytes).
  uint8_t* message_buffer = nullptr;
  bool message_open = false;

  // Console output that arrived in pieces: an escape sequence or a lead byte still open.
  char escape[16] = {};
  int escape_length = 0;
  int pending_lead = -1;

  // The shared scratch number buffer of number_text, number_at and the digit texts.
  char number_scratch[32] = {};
};
