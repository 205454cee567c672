/*
 * Keeps a chain of the open editors, so that an end on a signal can save what they hold. The chain
 * starts at ctx.unsaved_edit with the innermost editor and follows outer_ outwards.
 */
#include "features/session/unsaved_edits.h"

#include <cstdio>
#include <vector>

#include "data/kept_edits.h"
#include "features/context.h"
#include "features/session/screen_session.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

UnsavedEdit::UnsavedEdit(Context& ctx, Keep keep) : ctx_(ctx), keep_(std::move(keep)), outer_(ctx.unsaved_edit) {
  ctx.unsaved_edit = this;
}

// Puts the enclosing editor back at the head, so objects must go in the reverse order of their
// making, as nested locals do.
UnsavedEdit::~UnsavedEdit() { ctx_.unsaved_edit = outer_; }

void end_on_signal(Context& ctx) {
  const int signal_number = ctx.machine.end_signal;
  // Keeping a text never asks anything; should it wait for a key all the same, the end goes on.
  UnsavedEdit* open = ctx.unsaved_edit;
  // The chain and the hook are cleared before keeping starts, so a key wait inside keep_ cannot
  // start this end again.
  ctx.unsaved_edit = nullptr;
  ctx.hooks.end_requested = nullptr;
  for (; open; open = open->outer_) {
    const std::string side = open->keep_(ctx);
    if (!side.empty()) note_kept_edit(ctx, side);
  }
  // SIGTERM, 15, gives exit code 143.
  quit_program(ctx, 128 + signal_number);
}

void tell_kept_edits(Context& ctx) {
  const std::vector<std::string> kept = take_kept_edits(ctx);
  for (const std::string& path : kept) {
    const std::size_t cut = path.find_last_of("/\\:");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    char text[96];
    std::snprintf(text, sizeof text, tr(ctx, "ｾｰﾌﾞｼﾃｲﾅｲ ﾍﾝｼｭｳ → %s ﾆ ｾｰﾌﾞ"_tr), name.c_str());
    open_message_area(ctx);
    // The strip holds 47 cells from column 15.
    put_text(ctx, 15, 2, ctx.side.colours.role[kRoleInfoBox] + 16, std::string(text).substr(0, 47).c_str());
    console_write(ctx, "\a");
    wait_key(ctx, true);
    close_message_area(ctx);
  }
}
