/*
 * Classifies DOS drives, reports floppy readiness and switches the current drive. floppy_state
 * builds on drive_kind, and select_drive on floppy_state, so all three depend on the same
 * bounds-checked index.
 */
#include "data/disk_heads.h"

#include <unistd.h>

void retract_disk_heads(DataContext& ctx) {
  sync();
  ++ctx.machine.disk.parks;
}

namespace {

// The drive index (0 = A) of a drive number, or -1 when there is no such drive.
int drive_index(const DataContext& ctx, int drive) {
  const DosDrives& dos = ctx.machine.dos;
  int index = drive == 0 ? dos.current_drive : drive - 1;
  return index >= 0 && index < dos.count() ? index : -1;
}

}  // namespace

int drive_kind(DataContext& ctx, int drive) {
  int index = drive_index(ctx, drive);
  if (index < 0) return kDriveEtc;
  switch (dos_drive_kind(ctx.machine.dos, index)) {
    case DriveKind::none:
    case DriveKind::floppy_2hd:
      return kDrive2hd;
    case DriveKind::ram:
      return kDriveRam;
    case DriveKind::scsi:
      return kDriveScsi;
    case DriveKind::etc:
      return kDriveEtc;
  }
  return kDriveEtc;
}

int floppy_state(DataContext& ctx, int drive) {
  int kind = drive_kind(ctx, drive);
  // A drive number outside the table has the kind kDriveEtc and leaves here, so drive_index below
  // cannot return -1.
  if (kind == kDriveEtc || kind == kDriveSasi || kind == kDriveScsi || kind == kDriveRam) return -1;
  return dos_drive_state(ctx.machine.dos, drive_index(ctx, drive));
}

bool select_drive(DataContext& ctx, int drive) {
  DosDrives& dos = ctx.machine.dos;
  // The bounds test comes first; then + 1 turns the index into a drive number, since 0 would ask
  // about the current drive.
  if (drive < 0 || drive >= dos.count() || floppy_state(ctx, drive + 1) == 2) return false;
  dos.current_drive = drive;
  return true;
}
