#pragma once
// Drive kinds and floppy states as the disk BIOS reports them, and head parking.
#include <cstdint>

enum class DriveKind : uint8_t { none, ram, floppy_2hd, scsi, etc };

struct DiskBios {
  uint64_t parks = 0;  // how often the heads were parked (sync() on this host)
};
