#pragma once
// Colours, FEP mode names, the maxim text held for the information box and the random
// generator behind the random maxim and the random saver command.
#include <array>
#include <cstdint>

#include "platform/fixed_text.h"
#include "platform/graphics.h"
#include "platform/sjis_literal.h"

struct ColourSettings {
  Palette palette = {{{0, 0, 0},
                      {2, 7, 7},
                      {1, 6, 7},
                      {1, 6, 7},
                      {2, 7, 7},
                      {2, 7, 7},
                      {1, 4, 6},
                      {0, 4, 6},
                      {6, 7, 7},
                      {0, 0, 0},
                      {0, 0, 0},
                      {10, 15, 12},
                      {0, 14, 0},
                      {14, 14, 0},
                      {1, 6, 7},
                      {14, 14, 14}}};
  std::array<int16_t, 15> role = {7, 7, 4, 6, 7, 7, 4, 5, 5, 5, 5, 4, 6, 2, 3};
};

// Colour roles: indices into ColourSettings::role.
enum ColourRole : int {
  kRoleMenu = 0,
  kRoleWindowText = 1,
  kRoleDateClock = 2,
  kRoleDriveBox = 3,
  kRoleInfoBox = 4,
  kRoleFunctionKeys = 5,
  kRoleVersion = 6,
  kRolePageTitle = 7,
  kRoleWindowTitle = 8,
  kRoleCalendarHeading = 9,
  kRoleHoliday = 10,
  kRoleMarkerA = 11,
  kRoleMarkerB = 12,
  kRoleMarkerC = 13,
  kRoleMarkerD = 14,
};

// The name of FEP mode 0, exactly 8 bytes.
inline constexpr auto& FEP_OFF_NAME = " ＯＦＦ "_sjis;

struct FepModeTable {
  std::array<FixedText<8>, 16> names;  // 0 = FEP_OFF_NAME, 1-15 from KV_FEP.DAT
  int16_t count = 0;                   // modes read from KV_FEP.DAT (0-15)
};

// A small generator (xorshift64*) seeded from the clock on first use.
struct RandomState {
  uint64_t state = 0;
  bool seeded = false;
};

struct SideFiles {
  ColourSettings colours;
  FepModeTable fep_modes;
  FixedText<56> maxim;
  RandomState random;
};
