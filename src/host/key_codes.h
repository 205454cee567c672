#pragma once
// The single bytes that the program's key definitions make each special key send. The frontends
// translate host keys into these.
#include <cstdint>

namespace host_keys {
constexpr uint8_t kEnter = 13, kEsc = 27, kTab = 9, kBackspace = 8;
constexpr uint8_t kUp = 0x05, kDown = 0x18, kLeft = 0x13, kRight = 0x04;
constexpr uint8_t kRollUp = 0x11, kRollDown = 0x12, kIns = 0x06, kDel = 0x07;
constexpr uint8_t kHome = 0x1C, kHelp = 0x1F;
// f･1 .. f･10 and SHIFT + f･1 .. f･10.
constexpr uint8_t kFunction[10] = {0x01, 0x02, 0x0F, 0x14, 0x15, 0x1E, 0xA6, 0xA7, 0xA8, 0xA9};
constexpr uint8_t kShiftFunction[10] = {0x16, 0x17, 0x1D, 0x1A, 0x19, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
}  // namespace host_keys
