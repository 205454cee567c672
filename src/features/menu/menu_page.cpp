/*
 * Draws one page of the menu and moves the selection bar on it. show_menu_page paints the title
 * bar, the unselected entries and their comments, then leaves the selected line to
 * highlight_entry. The bar's place is kept in ctx.shell.highlighted_entry, which highlight_entry
 * reads to restore the old line before it marks the new one.
 */
#include "features/menu/menu_page.h"

#include <cstring>

#include "features/context.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

bool page_has(const Context& ctx, int page, int entry) {
  return entry >= 1 && entry <= ctx.model.page(page).entry_count;
}

// The comment is shown as "(comment)" in the 26 cells from column 21 to the window's right
// edge; a longer one would run on into the next entry's row, so it is cut at 24 bytes without
// splitting a double-byte character.
constexpr std::size_t kCommentCells = 24;

// Copies whole characters while they fit, so out needs 25 bytes. After 23 single bytes a
// double-byte character would make 25, so the copy stops at 23; a lead byte right before the NUL
// counts as one byte, which keeps the scan inside the string.
void cut_comment(const char* comment, char* out) {
  std::size_t i = 0;
  while (comment[i] != '\0') {
    unsigned char c = static_cast<unsigned char>(comment[i]);
    bool lead = (c >= 0x81 && c <= 0x9F) || c >= 0xE0;
    std::size_t n = (lead && comment[i + 1] != '\0') ? 2 : 1;
    if (i + n > kCommentCells) break;
    i += n;
  }
  std::memcpy(out, comment, i);
  out[i] = '\0';
}

}  // namespace

void draw_entry_line(Context& ctx, int entry, int page, int attribute) {
  const int row = 2 * entry + 2;
  put_text(ctx, 15, row, attribute, " 【 】 "_sjis);
  const char digit[2] = {static_cast<char>('0' + entry), '\0'};
  put_text(ctx, 18, row, attribute, digit);
  put_text(ctx, 22, row, attribute, ctx.model.page(page).entry(entry).title.c_str());
}

// The old line is redrawn first, so that the bar survives when entry equals the one shown. An
// entry the page lacks takes the bar away but leaves highlighted_entry as it was.
void highlight_entry(Context& ctx, int entry, int page, int attribute) {
  int& shown = ctx.shell.highlighted_entry;
  if (page_has(ctx, page, shown)) draw_entry_line(ctx, shown, page, attribute);
  if (entry != 0 && page_has(ctx, page, entry)) {
    draw_entry_line(ctx, entry, page, attribute + 8);
    shown = entry;
  }
}

void show_menu_page(Context& ctx, int page, int selected, bool clear, int attribute) {
  const MenuPage& p = ctx.model.page(page);
  const int title = role(ctx, kRolePageTitle);
  fill_blanks(ctx, 19, 2, title, 15);
  put_text(ctx, 19, 2, title, p.title.c_str());
  put_text(ctx, 35, 2, title, "《"_sjis);
  // Pages above 9 are shown as letters: 10 + 55 is 65, 'A', and page 14 becomes 'E'.
  const char number[2] = {static_cast<char>(page <= 9 ? '0' + page : page + 55), '\0'};
  put_text(ctx, 37, 2, title, number);
  put_text(ctx, 38, 2, title, "》"_sjis);

  set_text_colour(ctx, attribute & 7, 0);
  select_menu_window(ctx);
  if (clear) clear_window(ctx);

  for (int e = 1; e <= p.entry_count && e <= 9; ++e) {
    if (e != selected) draw_entry_line(ctx, e, page, attribute);
    fill_blanks_in_window(ctx, 7, 2 * e + 1, attribute, 24);
    const MenuEntry& entry = p.entry(e);
    if (!entry.comment.empty()) {
      char shown[kCommentCells + 1];
      cut_comment(entry.comment.c_str(), shown);
      set_text_colour(ctx, attribute & 7, 0);
      move_cursor(ctx, 7, 2 * e + 1);
      print_at_cursor(ctx, "(%s)", shown);
    }
  }
  highlight_entry(ctx, selected, page, attribute);
}
