#pragma once
// Disk head parking and the drive classification used by the parking and the drive screens.
#include "data/data_context.h"

// Drive kinds as the drive-information screen names them.
enum DriveKindCode : int {
  kDriveEtc = 0,
  kDriveSasi = 1,
  kDriveScsi = 2,
  kDrive2hd = 3,
  kDrive2dd = 4,
  kDrive2d = 5,
  kDriveFd = 6,
  kDriveRam = 7,
};

// Parks the heads of the fixed disks: on this host, flushes everything written to the disks
// (sync) and counts the park in ctx.machine.disk.parks.
void retract_disk_heads(DataContext& ctx);
// The kind 0-7 of drive (0 the current drive, 1 A:, 2 B:, ...). A letter that the drive table
// leaves out, or whose directory is missing, is a removable drive without a medium (2HD).
int drive_kind(DataContext& ctx, int drive);
// -1 when the drive is not a floppy drive (kinds 0, 1, 2 and 7); otherwise 0 ready,
// 1 write-protected, 2 no medium.
int floppy_state(DataContext& ctx, int drive);
// Makes drive (0 = A:) the current drive; false when there is no such drive or no medium in it.
bool select_drive(DataContext& ctx, int drive);
