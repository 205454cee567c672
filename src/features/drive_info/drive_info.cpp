#include "features/drive_info/drive_info.h"

#include <cstdio>

#include "data/disk_heads.h"
#include "features/context.h"
#include "features/header/header.h"
#include "features/loop_pass.h"
#include "features/main_screen/main_screen.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

constexpr const char* kTitle = "Ｄisk Ｉnformation"_sjis;
constexpr ScreenText kHeadings = "全容量    使用容量    残り容量  S/C  B/S"_tr;
constexpr const char* kKindNames[8] = {"etc", "SASI", "SCSI", "2HD", "2DD", "2D", "FD", "RAM"};
constexpr int kDiskNotReady = 2;  // the critical-error code of a drive that cannot be read

// Opening and closing both take the bottom row from here, so they name the same rectangle as long
// as drive_count stays the same while the window is up.
int window_bottom(const Context& ctx) { return ctx.process.drive_count + 8; }

}  // namespace

DriveSpace drive_space_record(uint64_t free_bytes, uint64_t total_bytes) {
  constexpr uint64_t kSector = 512, kMaxClusters = 65535;
  DriveSpace d;
  d.bytes_per_sector = kSector;
  uint64_t per_cluster = 1;
  while (per_cluster < 64 && total_bytes / (per_cluster * kSector) > kMaxClusters) per_cluster *= 2;
  const uint64_t cluster = per_cluster * kSector;
  const bool capped = total_bytes / cluster > kMaxClusters;
  const uint64_t total = capped ? kMaxClusters : total_bytes / cluster;
  // A disk larger than the counts can hold is shown at their limit with its free share kept, so
  // that the used figure and the bar still say how full it is.
  uint64_t available = capped ? free_bytes * kMaxClusters / total_bytes : free_bytes / cluster;
  if (available > total) available = total;
  d.sectors_per_cluster = static_cast<uint16_t>(per_cluster);
  d.total_clusters = static_cast<uint16_t>(total);
  d.available_clusters = static_cast<uint16_t>(available);
  d.total_bytes = total_bytes;
  d.free_bytes = free_bytes < total_bytes ? free_bytes : total_bytes;
  return d;
}

void drive_size_text(uint64_t bytes, char* out) {
  static constexpr char kUnits[] = "KMGTPE";
  char grouped[32];
  // Below a thousand million the grouped bytes take at most 11 characters ("999,999,999").
  if (bytes < 1000000000ull) {
    group_number_text(static_cast<long>(bytes), grouped);
    std::snprintf(out, 16, "%.11s", grouped);
    return;
  }
  uint64_t value = bytes;
  for (const char* unit = kUnits;; ++unit) {
    value /= 1024;
    // Below ten million the grouped count takes at most 9 characters, the unit makes 10; every
    // 64-bit size is below that in P.
    if (value < 10000000ull || unit[1] == 0) {
      group_number_text(static_cast<long>(value), grouped);
      std::snprintf(out, 16, "%.10s%c", grouped, *unit);
      return;
    }
  }
}

int critical_error_handler(Context& ctx, int /*error_code*/, int ax, int /*bp*/, int /*si*/) {
  if (ax & 0x8000) {
    console_write(ctx, "device errors");
    return -1;
  }
  return 0;
}

bool query_drive_space(Context& ctx, int drive, DriveSpace* space) {
  uint64_t free_bytes = 0, total_bytes = 0;
  *space = DriveSpace{};
  // Drives count from 1 here but from 0 in the DOS call and in AL, hence the minus one in both
  // places.
  if (dos_drive_space(ctx.machine.dos, drive - 1, &free_bytes, &total_bytes)) {
    *space = drive_space_record(free_bytes, total_bytes);
    return true;
  }
  // A disk error: AL names the drive (0 = A), bit 15 of AX is clear.
  critical_error_handler(ctx, kDiskNotReady, (drive - 1) & 0xFF, 0, 0);
  return false;
}

void draw_drive_line(Context& ctx, int i, int kind, int status, const DriveSpace& space) {
  const int row = i + 3;
  const int text = role(ctx, kRoleWindowText);
  const char letter[3] = {'\x82', static_cast<char>(0x5F + i), 0};  // Ａ .. Ｐ
  put_text_in_window(ctx, 3, row, role(ctx, kRoleWindowTitle), letter);
  put_text_in_window(ctx, 6, row, text, kKindNames[kind >= 0 && kind <= 7 ? kind : 0]);
  if (status == 1) put_text_in_window(ctx, 9, row, text, "_");
  if (status == 2) {
    put_text_in_window(ctx, 33, row, text, "empty");
    return;
  }
  // The host's own sizes where known, else the counts' products (at most 64 x 65535 x 512).
  const bool known = space.total_bytes != 0;
  const uint64_t total = known ? space.total_bytes
                               : uint64_t{space.sectors_per_cluster} * space.total_clusters * space.bytes_per_sector;
  uint64_t free_bytes = known ? space.free_bytes
                              : uint64_t{space.sectors_per_cluster} * space.available_clusters * space.bytes_per_sector;
  if (free_bytes > total) free_bytes = total;
  if (total == 0) {
    put_text_in_window(ctx, 31, row, text, "unformat");
    return;
  }
  draw_level_bar(ctx, i, static_cast<long>(total / 100), static_cast<long>((total - free_bytes) / 100));
  move_cursor(ctx, 16, row);
  set_text_colour(ctx, text, 0);
  for (const uint64_t figure : {total, total - free_bytes, free_bytes}) {
    char shown[16];
    drive_size_text(figure, shown);
    print_at_cursor(ctx, "%12s", shown);
  }
  print_at_cursor(ctx, "%4ld  %4ld", static_cast<long>(space.sectors_per_cluster),
                  static_cast<long>(space.bytes_per_sector));
}

void show_drive_information(Context& ctx) {
  open_window(ctx, 14, 4, 78, window_bottom(ctx));
  put_text_in_window(ctx, 25, 1, role(ctx, kRoleWindowTitle), kTitle);
  put_text_in_window(ctx, 22, 3, role(ctx, kRoleWindowTitle), tr(ctx, kHeadings));
  for (int i = 1; i <= ctx.process.drive_count; ++i) {
    const int status = floppy_state(ctx, i);
    DriveSpace space;
    // A drive without a medium is recognised first and never queried.
    if (status != 2) query_drive_space(ctx, i, &space);
    draw_drive_line(ctx, i, drive_kind(ctx, i), status, space);
  }
  if (ctx.model.settings.retract == 1) retract_disk_heads(ctx);
  wait_key(ctx, true);
  close_window(ctx, 14, 4, 78, window_bottom(ctx));
}

void change_drive(Context& ctx, int letter) {
  draw_drive_box(ctx, true);
  int key = letter;
  while (key == 0) key = poll_command_key(ctx);
  const int index = fold_key(key) - 'A';
  if (index >= 0 && index < ctx.process.drive_count) ctx.model.view.drive_shown = static_cast<int16_t>(index);
  draw_drive_box(ctx, false);
}

namespace {

void saver_row(Context& ctx, LoopPass&) {
  ctx.shell.loop_busy = 0;
  run_main_screen_saver(ctx);
}

void change_drive_row(Context& ctx, LoopPass& pass) { change_drive(ctx, pass.argument); }
void drive_information_row(Context& ctx, LoopPass&) { show_drive_information(ctx); }

// The last row has key 0 and a mouse area, so a click on the digital clock opens the same window
// as "I".
constexpr DispatchRow kMachineRows[] = {
    {'.', kMouseNone, false, nullptr, saver_row},
    {'L', kMouseNone, false, nullptr, change_drive_row},
    {'I', kMouseHelpDriveInformation, true, nullptr, drive_information_row},
    {0, kMouseDigitalClock, false, nullptr, drive_information_row},
};

}  // namespace

bool dispatch_machine_keys(Context& ctx, LoopPass& pass) {
  return run_dispatch_rows(ctx, pass, kMachineRows);
}
