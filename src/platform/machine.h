#pragma once
// The emulated machine: one of each facility. Plain state that the program reads and writes
// and that the frontends present.
#include "platform/beeper.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/disk_bios.h"
#include "platform/dos_state.h"
#include "platform/fep.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/text_vram.h"

class Host;

// Every member has an initializer of its own: the program builds the machine without zeroing
// it first.
struct Machine {
  TextVram text;
  ConsoleState console;
  GraphicsPlanes graphics;
  KeyQueue keys;
  MouseDriver mouse;
  Clock clock;
  Beeper beeper;
  FepKit fep;
  DiskBios disk;
  DosDrives dos;
  HeapBudget heap;
  HandedFiles handed;  // the launch files written for kv
  // A signal that asks the program to end (SIGHUP when its terminal closed, SIGTERM), set by the
  // frontend; the next key read ends the program after keeping what is being edited. 0: none.
  int end_signal = 0;
};

// A frontend's key press, through the key definitions the console holds now.
inline void press_key(Machine& m, const KeyPress& key) { m.keys.press(key, m.console.key_definitions); }
