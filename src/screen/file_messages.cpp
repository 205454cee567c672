/*
 * Builds the messages about the outcome of saving a file and shows them in the message area. The
 * failure text depends on the error kept in ctx.files.record; the other texts use the names passed
 * in. Each message goes through one modal helper that beeps, waits for a key or click and then
 * closes the area.
 */
#include "screen/file_messages.h"

#include "app/context.h"
#include "screen/console_ops.h"
#include "screen/keyboard.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// The file name of a host or DOS path.
std::string file_name_of(const std::string& path) {
  // The colon counts as a separator too, so "B:NOTE.TXT" gives "NOTE.TXT". A path that ends in a
  // separator gives an empty name.
  const std::size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

void show(Context& ctx, const std::string& text) {
  // The area stays open until wait_key returns, and the idle tick runs during that wait.
  open_message_area(ctx);
  // The strip holds 47 cells from column 15.
  put_text(ctx, 15, 2, ctx.side.colours.role[kRoleInfoBox] + 16, text.substr(0, 47).c_str());
  console_write(ctx, "\a");
  wait_key(ctx, true);
  close_message_area(ctx);
}

constexpr const char* kCannotSave = " \xa6 \xbe\xb0\xcc\xde\xc3\xde\xb7\xcf\xbe\xdd";  // ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ
constexpr const char* kChanged = " \xce\xb6\xc3\xde \xcd\xdd\xba\xb3 \x81\xa8 ";  // ﾎｶﾃﾞ ﾍﾝｺｳ →

}  // namespace

std::string save_failure_text(const Context& ctx, const char* fallback_name) {
  const FileRecord& record = ctx.files.record;
  // Without a recorded error, last_path is not used: the fallback name is taken as passed, path
  // included, and the default text below applies. It must not be null in that case.
  const std::string name =
      record.last_error == FileError::none ? std::string(fallback_name) : file_name_of(record.last_path);
  switch (record.last_error) {
    case FileError::read_only:
      return name +
             " \xca \xd7\xb2\xc4\xcc\xdf\xdb\xc3\xb8\xc4\xbb\xda\xc3\xb2\xcf\xbd";  // ﾊ ﾗｲﾄﾌﾟﾛﾃｸﾄｻﾚﾃｲﾏｽ
    case FileError::no_space:
      // The fixed parts take 18 and 13 cells, so a 12-character name makes 43 of the 47 that
      // show() keeps; a name over 16 loses the end of the message.
      return "\xc3\xde\xa8\xbd\xb8\xb6\xde \xb2\xaf\xca\xdf\xb2\xc3\xde\xbd: " + name +
             kCannotSave;  // ﾃﾞｨｽｸｶﾞ ｲｯﾊﾟｲﾃﾞｽ: … ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ
    case FileError::no_directory:
      return "\xc3\xde\xa8\xda\xb8\xc4\xd8\xb6\xde \xb1\xd8\xcf\xbe\xdd: " + name +
             kCannotSave;  // ﾃﾞｨﾚｸﾄﾘｶﾞ ｱﾘﾏｾﾝ: … ｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ
    case FileError::changed_on_disk:
      return name + kChanged + "\xbe\xb0\xcc\xde\xbc\xcf\xbe\xdd";  // … ﾎｶﾃﾞ ﾍﾝｺｳ → ｾｰﾌﾞｼﾏｾﾝ
    default:
      return name + kCannotSave;
  }
}

void tell_save_failure(Context& ctx, const char* fallback_name) {
  show(ctx, save_failure_text(ctx, fallback_name));
}

void tell_saved_beside(Context& ctx, const char* name, const char* side_name) {
  show(ctx, file_name_of(name) + kChanged + file_name_of(side_name) + " \xc6 \xbe\xb0\xcc\xde");  // ﾆ ｾｰﾌﾞ
}

void tell_merged(Context& ctx, const char* name) {
  show(ctx, file_name_of(name) + kChanged + "\xb1\xdc\xbe\xc3 \xbe\xb0\xcc\xde");  // ｱﾜｾﾃ ｾｰﾌﾞ
}

void tell_save_outcome(Context& ctx, SaveOutcome outcome, const char* name) {
  // Any other outcome returns at once, with no message and no wait.
  if (outcome == SaveOutcome::saved_beside)
    tell_saved_beside(ctx, name, ctx.files.last_side_name.c_str());
  else if (outcome == SaveOutcome::failed)
    tell_save_failure(ctx, name);
}
