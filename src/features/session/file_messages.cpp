/*
 * Composes one-line texts for saves that failed or went elsewhere and shows them in the message
 * strip. The tell functions build a text and pass it to show, which beeps, blocks until a key and
 * closes the strip. tell_save_outcome chooses between them and stays silent for outcomes other
 * than saved_beside and failed. A failure's reason and path come from ctx.files.record, so the
 * text must be built before another rewrite changes that record.
 */
#include "features/session/file_messages.h"

#include "features/context.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// The file name of a host or DOS path.
std::string file_name_of(const std::string& path) {
  // The colon counts as a separator, so "A:MEMO.TXT" gives "MEMO.TXT".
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

constexpr const char* kCannotSave = " ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ"_sjis;
constexpr const char* kChanged = " ﾎｶﾃﾞ ﾍﾝｺｳ → "_sjis;

}  // namespace

std::string save_failure_text(const Context& ctx, const char* fallback_name) {
  const FileRecord& record = ctx.files.record;
  // The recorded path wins over fallback_name, because the rewrite that failed may have been of
  // another file.
  const std::string name =
      record.last_error == FileError::none ? std::string(fallback_name) : file_name_of(record.last_path);
  switch (record.last_error) {
    case FileError::read_only:
      return name + " ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ"_sjis;
    case FileError::no_space:
      return "ﾃﾞｨｽｸｶﾞ ｲｯﾊﾟｲﾃﾞｽ: "_sjis + name + kCannotSave;  // ﾃﾞｨｽｸｶﾞ ｲｯﾊﾟｲﾃﾞｽ: … ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ
    case FileError::no_directory:
      return "ﾃﾞｨﾚｸﾄﾘｶﾞ ｱﾘﾏｾﾝ: "_sjis + name + kCannotSave;  // ﾃﾞｨﾚｸﾄﾘｶﾞ ｱﾘﾏｾﾝ: … ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ
    case FileError::changed_on_disk:
      return name + kChanged + "ｾｰﾌﾞｼﾏｾﾝ"_sjis;  // … ﾎｶﾃﾞ ﾍﾝｺｳ → ｾｰﾌﾞｼﾏｾﾝ
    default:
      // FileError::none ends here too, with fallback_name as the name.
      return name + kCannotSave;
  }
}

void tell_save_failure(Context& ctx, const char* fallback_name) {
  show(ctx, save_failure_text(ctx, fallback_name));
}

void tell_saved_beside(Context& ctx, const char* name, const char* side_name) {
  show(ctx, file_name_of(name) + kChanged + file_name_of(side_name) + " ﾆ ｾｰﾌﾞ"_sjis);
}

void tell_merged(Context& ctx, const char* name) {
  show(ctx, file_name_of(name) + kChanged + "ｱﾜｾﾃ ｾｰﾌﾞ"_sjis);
}

void tell_save_outcome(Context& ctx, SaveOutcome outcome, const char* name) {
  if (outcome == SaveOutcome::saved_beside)
    tell_saved_beside(ctx, name, ctx.files.last_side_name.c_str());
  else if (outcome == SaveOutcome::failed)
    tell_save_failure(ctx, name);
}
