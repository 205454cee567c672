#pragma once
// The drive information window, the drive change of the drive box and the handler that turns
// a failing drive query into a failed call.
#include <cstdint>

struct Context;
struct LoopPass;

// What the DOS free-space query reports for a drive: four 16-bit numbers.
struct DriveSpace {
  uint16_t sectors_per_cluster = 0;
  uint16_t available_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
  // The disk's own sizes where the host knows them (0: only the counts above are known). The
  // window shows these, so that a disk larger than the counts can describe shows its real size.
  uint64_t total_bytes = 0;
  uint64_t free_bytes = 0;
};

// The record a DOS of 16-bit cluster counts gives for a disk of these sizes: 512-byte sectors,
// the smallest cluster (up to 64 sectors) that keeps the count within 65535, and the counts
// cut there, so that a large host disk shows as the largest disk DOS can describe; the real
// sizes are kept beside the counts.
DriveSpace drive_space_record(uint64_t free_bytes, uint64_t total_bytes);

// A size as the window's 12-cell columns show it (out holds 16 bytes): the grouped bytes
// ("81,920,000") while they fit 11 characters, else the grouped count of the smallest unit that
// fits, K, M, G or T of 1024 ("1,907,348M" for 2 TB), so that a blank always parts the columns.
void drive_size_text(uint64_t bytes, char* out);

// The free-space query of drive (1 = A:). A drive that cannot be read returns through
// critical_error_handler as a failed call with every number 0; returns false then.
bool query_drive_space(Context& ctx, int drive, DriveSpace* space);

// The DOS critical-error convention: bit 15 of ax set means the error did not come from a disk
// ("device errors" on the console, result -1); otherwise the result is 0. The failing call
// returns with that result; the user is never asked and the program never stops.
int critical_error_handler(Context& ctx, int error_code, int ax, int bp, int si);

// The window of every drive: kind, an "_" for a write-protected medium, "empty" for a drive
// without a medium, "unformat" when the query gives no size, else the usage bar, the total, used
// and free bytes and the cluster geometry. Parks the heads with RETRACT ON, then waits for a key
// or click.
void show_drive_information(Context& ctx);
// Line i (drive i, window row i + 3) of the open drive information window.
void draw_drive_line(Context& ctx, int i, int kind, int status, const DriveSpace& space);

// Sets drive_shown from letter ("A" = index 0), or when letter is 0 from the next key typed
// (upper-cased); a letter of no existing drive changes nothing. The drive box letter shows
// reversed meanwhile.
void change_drive(Context& ctx, int letter);

// The main loop's rows for "." (the screen saver), "L" (drive change with the macro argument)
// and "I", the digital clock (58) and panel 202 (drive information).
bool dispatch_machine_keys(Context& ctx, LoopPass& pass);
