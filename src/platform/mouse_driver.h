#pragma once
// The mouse driver's registers as the frontends feed them: position in pixels, buttons,
// the pointer's visibility counter and the movement ranges (interrupt 33h functions).
#include <cstdint>

struct MouseDriver {
  bool installed = false;  // a frontend that can report a pointer sets this
  // The program works with the mouse (MOUSE ON): a frontend that has to ask for reports (a
  // terminal's mouse tracking) asks only while this is set, and takes no report otherwise.
  bool in_use = false;
  int x = 0, y = 0;
  bool left = false, right = false;
  int visible = -1;  // driver's show counter: > -1... the pointer shows at 0
  int min_x = 0, max_x = 639, min_y = 0, max_y = 399;
  uint64_t generation = 0;

  // The program's own arrow, drawn on the graphics planes: where it stands and the pixels it
  // covers (11 columns by 18 rows, row by row). A frontend that does not show the arrow (the
  // terminal, which has a pointer of its own) reads the planes through these pixels.
  static constexpr int kArrowWidth = 11;
  static constexpr int kArrowHeight = 18;
  bool arrow_drawn = false;
  int arrow_x = 0, arrow_y = 0;
  uint8_t arrow_under[kArrowWidth * kArrowHeight] = {};
};

// A position reported by a frontend: kept inside the movement ranges. True when the position
// changed.
bool move_mouse_to(MouseDriver& driver, int x, int y);

// The register block of a driver call: function number in AX on entry, results back in the
// same registers.
struct MouseRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t es = 0, ds = 0;
};

// One call of interrupt 33h. Without a driver the registers come back unchanged (so a reset
// returns AX 0). Functions: 0 reset (AX FFFFh, BX 2 buttons), 1 show, 2 hide, 3 position and
// buttons (AX left, BX right, each FFFFh when pressed; CX x, DX y), 4 set position (CX, DX),
// 7 and 10h horizontal range, 8 and 11h vertical range (CX min, DX max).
void mouse_interrupt(MouseDriver& driver, MouseRegisters& regs);
