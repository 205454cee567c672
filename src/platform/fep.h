#pragma once
// The input-method kit: open, close, on and off only track state here; a terminal's own input
// method delivers text, and the SDL window starts and stops text input from this flag.
struct FepKit {
  bool open = false;
  bool on = false;
};
