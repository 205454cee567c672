#pragma once
// The keyboard: the single-byte key codes every key sends once the program's definitions are
// installed, the three ways of reading a key (poll, wait, flush), the function-key slots, the
// short settle after a mouse click and the cursor/FEP switch around text entry.
#include <array>
#include <cstdint>

#include "platform/keyboard.h"
#include "screen/input_state.h"

struct ScreenContext;

// One byte per key; 0 = no key pending. Letters, digits, katakana and both bytes of a
// double-byte character arrive as themselves.
using KeyCode = uint8_t;

constexpr KeyCode kKeyNone = 0x00;
constexpr KeyCode kKeyBackspace = 0x08;
constexpr KeyCode kKeyTab = 0x09;
constexpr KeyCode kKeyReturn = 0x0D;
constexpr KeyCode kKeyEscape = 0x1B;

constexpr KeyCode kKeyF1 = 0x01;
constexpr KeyCode kKeyF2 = 0x02;
constexpr KeyCode kKeyF3 = 0x0F;
constexpr KeyCode kKeyF4 = 0x14;
constexpr KeyCode kKeyF5 = 0x15;
constexpr KeyCode kKeyF6 = 0x1E;
constexpr KeyCode kKeyF7 = 0xA6;
constexpr KeyCode kKeyF8 = 0xA7;
constexpr KeyCode kKeyF9 = 0xA8;
constexpr KeyCode kKeyF10 = 0xA9;
constexpr KeyCode kKeyShiftF1 = 0x16;
constexpr KeyCode kKeyShiftF2 = 0x17;
constexpr KeyCode kKeyShiftF3 = 0x1D;
constexpr KeyCode kKeyShiftF4 = 0x1A;
constexpr KeyCode kKeyShiftF5 = 0x19;
constexpr KeyCode kKeyShiftF6 = 0xAB;
constexpr KeyCode kKeyShiftF7 = 0xAC;
constexpr KeyCode kKeyShiftF8 = 0xAD;
constexpr KeyCode kKeyShiftF9 = 0xAE;
constexpr KeyCode kKeyShiftF10 = 0xAF;

constexpr KeyCode kKeyRollUp = 0x11;
constexpr KeyCode kKeyRollDown = 0x12;
constexpr KeyCode kKeyIns = 0x06;
constexpr KeyCode kKeyDel = 0x07;
constexpr KeyCode kKeyUp = 0x05;
constexpr KeyCode kKeyLeft = 0x13;
constexpr KeyCode kKeyRight = 0x04;
constexpr KeyCode kKeyDown = 0x18;
constexpr KeyCode kKeyHomeClr = 0x1C;
constexpr KeyCode kKeyHelp = 0x1F;

// Slot n (1-20) is entry n - 1: f1-f10, then SHIFT + f1-f10.
constexpr std::array<KeyCode, 20> kFunctionKeyCodes = {
    kKeyF1,      kKeyF2,      kKeyF3,      kKeyF4,      kKeyF5,      kKeyF6,      kKeyF7,
    kKeyF8,      kKeyF9,      kKeyF10,     kKeyShiftF1, kKeyShiftF2, kKeyShiftF3, kKeyShiftF4,
    kKeyShiftF5, kKeyShiftF6, kKeyShiftF7, kKeyShiftF8, kKeyShiftF9, kKeyShiftF10};

// The special keys in the order of the key-definition table (offset 320, 6 bytes each);
// the eleventh entry, SHIFT + HOME CLR, stays empty and sends nothing.
constexpr std::array<KeyCode, 10> kSpecialKeyCodes = {
    kKeyRollUp, kKeyRollDown, kKeyIns, kKeyDel, kKeyUp, kKeyLeft, kKeyRight, kKeyDown, kKeyHomeClr, kKeyHelp};

// A to-upper that only folds ASCII letters (key codes above 7Fh are left alone).
inline int fold_key(int key) { return key >= 'a' && key <= 'z' ? key - 32 : key; }

enum class KeyTableDirection { read, write };

// read: copies the console's current definitions of all programmable keys into table;
// write: makes table the console's definitions.
void exchange_key_definitions(ScreenContext& ctx, KeyTableDirection direction, KeyDefinitionTable& table);
// The program's own definitions: all zero but the first byte of each entry, its key code.
void fill_program_key_codes(KeyDefinitionTable& table);
// Fills the program's own table (fill_program_key_codes).
void install_key_codes(ScreenContext& ctx);
// One byte from the console. When the queue is empty the host gets one chance to deliver
// input (the only place the program waits for input); 0 when still nothing is pending.
KeyCode read_console_key(ScreenContext& ctx);
// The read of every input loop: read_console_key, a mouse poll when MOUSE is ON, then one idle
// tick given the key, so the clock, alarms and the saver time-out keep running.
KeyCode poll_key(ScreenContext& ctx);
// poll_key for the loops that take keys as commands rather than text (the menu, the day
// selection, the calendar, copy and delete ...): a double-byte character typed there (a kanji,
// the mark 〓) is no key, and both its bytes go, since its second byte could read as a key's
// code (ACh is SHIFT + f･7's). 0 then, as for no key.
KeyCode poll_command_key(ScreenContext& ctx);
// Waits for a key or a mouse click (after settling a click still recorded). With with_tick the
// idle tick runs on every pass. Returns the key (the first byte of a double-byte character,
// whose second byte is taken too), or 0 when a mouse button ended the wait.
KeyCode wait_key(ScreenContext& ctx, bool with_tick);
// An explicit wait of the program: the frontend presents and sleeps (or advances the virtual
// clock) until the machine clock reaches until_us; input arriving meanwhile is queued.
void wait_until(ScreenContext& ctx, int64_t until_us);
// Discards up to 15 pending bytes; never waits for input.
void flush_keys(ScreenContext& ctx);
// Sounds the beeper for frames - 1 retraces (waiting meanwhile), then 2000 Hz and silence.
void beep(ScreenContext& ctx, int frequency, int frames);
// The function-key slot 1-20 whose code is key; 0 when key is no function key.
int function_key_index(KeyCode key);
// When a button is recorded as pressed (the left one with MOUSE ON, or the right one), waits
// nine retraces so that one click is not taken twice; otherwise returns at once.
void settle_mouse_click(ScreenContext& ctx);
// Switches the FEP on or off around a text field (when the field allows it and F_BELT is ON)
// and sets the cursor shape: 0 hidden, 1 block, any other value underline.
void set_cursor_and_fep(ScreenContext& ctx, int cursor_shape, bool fep_wanted, bool fep_allowed);

// The FEP kit as the program uses it: open remembers the state found and switches the FEP
// off, close puts that state back, on/off switch conversion while the kit is open.
void fep_open(ScreenContext& ctx);
void fep_close(ScreenContext& ctx);
void fep_on(ScreenContext& ctx);
void fep_off(ScreenContext& ctx);
