#pragma once
// Run-time state of the panels, windows, message strip and text layer (screen/).
#include <array>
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

  // The screen saver: its copy of the text it blanks (75 x 23 cells of 4 bytes), taken from the
  // allocator the first time and kept, so that every later saver run reuses it.
  uint8_t* saver_buffer = nullptr;
  // The moving logo, kept for the whole run: position, steps and colour number 1-7.
  int logo_column = 2, logo_row = 2;
  int logo_column_step = 1, logo_row_step = 1;
  int logo_colour = 1;
  // The time limit of the external saver that must end before the next alarm: the seconds
  // still to run, the timer interval now running, and whether the child has been told to stop.
  long saver_remaining_s = 0;
  long saver_interval_s = 0;
  bool saver_stop = false;

  // The rectangle (text cells, 1-based, inclusive) of the framed dialog that is open.
  std::array<int, 4> dialog_rect = {16, 10, 78, 13};

  // The scratch buffer of the digit texts (digit_glyph).
  char number_scratch[32] = {};
};
