// The export dialog of a found list: the file name asked for, the writing done by the data layer.
#include "features/scheduler/export_dialog.h"

#include "data/schedule_files.h"
#include "features/context.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/line_editor.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// Asks for a file name in a small window and passes it with the list to write_export_file,
// repeating until the file is written or Escape is pressed.
constexpr int kLeft = 16, kTop = 6, kRight = 35, kBottom = 9;
constexpr int kNameBytes = 12;

}  // namespace

void export_lines(Context& ctx, const ScheduleTable& table, int count) {
  const auto& role = ctx.side.colours.role;
  open_window(ctx, kLeft, kTop, kRight, kBottom);
  put_text_in_window(ctx, 6, 1, role[kRoleWindowTitle], tr(ctx, "ファイル名"_tr));
  // Declared outside the loop, so that a refused name is still in the field to be corrected.
  char name[kNameBytes + 1] = {};
  for (;;) {
    draw_input_field(ctx, 3, 3, kNameBytes);
    put_text_in_window(ctx, 4, 3, role[kRoleWindowText], name);
    set_cursor_and_fep(ctx, 1, false, true);
    int result;
    do {
      // Each key goes through the line editor; only Return and Escape end the entry.
      result = edit_line(ctx, poll_key(ctx), name, kNameBytes, 4, 3, -1, role[kRoleWindowText]);
    } while (result != kEditReturn && result != kKeyEscape);
    set_cursor_and_fep(ctx, 0, false, true);
    if (result == kKeyEscape) break;
    if (write_export_file(ctx, table, count, name)) break;
    put_text_in_window(ctx, 3, 2, role[kRoleWindowTitle] + 16, tr(ctx, "書き込めません"_tr));
    console_write(ctx, "\a");
    wait_key(ctx, true);
    // Clears the message before the next try; the Japanese text is seven double-byte characters,
    // 14 columns.
    fill_blanks_in_window(ctx, 3, 2, role[kRoleWindowText], 14);
  }
  close_window(ctx, kLeft, kTop, kRight, kBottom);
}
