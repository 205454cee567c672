/*
 * Builds one-line notices about the outcome of a save and shows them on the message strip. The
 * tell functions cut a path down to its file name, put it into a translated format and pass the
 * text to show, which returns only after its key wait. The wording of a failure comes from the
 * error and path held in ctx.files.record, so it must be told before another file operation
 * changes that record.
 */
#include "features/session/file_messages.h"

#include <cstdio>

#include "features/context.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// The file name of a host or DOS path.
std::string file_name_of(const std::string& path) {
  // "C:\DATA\A.TXT" has its last separator at index 7, so "A.TXT" is returned. A path that ends in
  // a separator gives an empty name.
  const std::size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

void show(Context& ctx, const std::string& text) {
  open_message_area(ctx);
  // The strip holds 47 cells from column 15.
  put_text(ctx, 15, 2, ctx.side.colours.role[kRoleInfoBox] + 16, text.substr(0, 47).c_str());
  console_write(ctx, "\a");
  wait_key(ctx, true);
  close_message_area(ctx);
}

// A message with the names put into its format.
std::string formatted(const char* format, const std::string& first, const std::string& second = "") {
  // The first call only measures. n leaves out the terminating zero, so the buffer gets n + 1
  // bytes and pop_back drops the zero again. Formats with a single %s ignore the second argument.
  const int n = std::snprintf(nullptr, 0, format, first.c_str(), second.c_str());
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, first.c_str(), second.c_str());
  out.pop_back();
  return out;
}

}  // namespace

std::string save_failure_text(const Context& ctx, const char* fallback_name) {
  const FileRecord& record = ctx.files.record;
  const std::string name =
      record.last_error == FileError::none ? std::string(fallback_name) : file_name_of(record.last_path);
  // FileError::none and errors without a wording of their own take the general text in default.
  switch (record.last_error) {
    case FileError::read_only:
      return formatted(tr(ctx, "%s ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ"_tr), name);
    case FileError::no_space:
      return formatted(tr(ctx, "ﾃﾞｨｽｸｶﾞ ｲｯﾊﾟｲﾃﾞｽ: %s ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ"_tr), name);
    case FileError::no_directory:
      return formatted(tr(ctx, "ﾃﾞｨﾚｸﾄﾘｶﾞ ｱﾘﾏｾﾝ: %s ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ"_tr), name);
    case FileError::changed_on_disk:
      return formatted(tr(ctx, "%s ﾎｶﾃﾞ ﾍﾝｺｳ → ｾｰﾌﾞｼﾏｾﾝ"_tr), name);
    case FileError::link_refused:
      return formatted(tr(ctx, "%s ﾉ ﾘﾝｸｻｷﾆﾊ ｾｰﾌﾞｼﾏｾﾝ"_tr), name);
    default:
      return formatted(tr(ctx, "%s ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ"_tr), name);
  }
}

void tell_save_failure(Context& ctx, const char* fallback_name) {
  show(ctx, save_failure_text(ctx, fallback_name));
}

void tell_saved_beside(Context& ctx, const char* name, const char* side_name) {
  show(ctx, formatted(tr(ctx, "%s ﾎｶﾃﾞ ﾍﾝｺｳ → %s ﾆ ｾｰﾌﾞ"_tr), file_name_of(name), file_name_of(side_name)));
}

void tell_merged(Context& ctx, const char* name) {
  show(ctx, formatted(tr(ctx, "%s ﾎｶﾃﾞ ﾍﾝｺｳ → ｱﾜｾﾃ ｾｰﾌﾞ"_tr), file_name_of(name)));
}

void tell_records_left(Context& ctx, const char* name) {
  show(ctx, formatted(tr(ctx, "%s ﾉ 1500ｹﾝｲｺｳﾊ ﾋｮｳｼﾞｾｽﾞ ﾌｧｲﾙﾆ ﾉｺｼﾏｽ"_tr), file_name_of(name)));
}

// Other outcomes show nothing, so callers can pass the result of a save on unchecked.
void tell_save_outcome(Context& ctx, SaveOutcome outcome, const char* name) {
  if (outcome == SaveOutcome::saved_beside)
    tell_saved_beside(ctx, name, ctx.files.last_side_name.c_str());
  else if (outcome == SaveOutcome::failed)
    tell_save_failure(ctx, name);
}
