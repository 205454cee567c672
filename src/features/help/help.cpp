/*
 * Shows key help in two forms, a full window of two pages and a six-line panel in the side window,
 * and turns a choice made in the window into an ordinary command key. A page waits for a key or
 * click and hands back the key, with clicks mapped to keys by their pixel position. The page loop
 * opens the other page when that key asks for it; otherwise it leaves the key in the loop pass for
 * the caller to act on. The panel is only switched on and off, and its state is kept in the view.
 */
#include "features/help/help.h"

#include "features/context.h"
#include "features/loop_pass.h"
#include "features/scheduler/day_window.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

constexpr int kLines = 15;

constexpr ScreenText kHelpLines[2][kLines] = {
    {
        "[ＥＳＣ][Ｑ]    ：Korvex終了"_tr,
        "[Ｐ][Ｓpace][０]：メニュ－ページ選択"_tr,
        "[Ｌ]            ：ドライブ変更"_tr,
        "[Ｉ]            ：ドライブ情報"_tr,
        "[Ｘ][Ｇ]        ：ＤＯＳコマンド実行"_tr,
        "[．]            ：画面焼付防止機能起動"_tr,
        "[Ｃ]　　　　　　：画面ｶﾗｰ変更  (ZOZAR)"_tr,
        "[Ｅ][Ｒ]        ：環境デ－タ設定 １,２"_tr,
        "[Ｄ][Ｆ]        ：プログラム登録・変更"_tr,
        "[＋][Ｔ][－]    ：データ追加・複写・削除"_tr,
        "[＠]            ：ﾌｧﾝｸｼｮﾝｷｰ表示切替(5 <-> 10)"_tr,
        "[ＴＡＢ]        ：ﾌｧﾝｸｼｮﾝｷｰ表示切替(5個表示時)"_tr,
        "[／]            ：格言/システム情報表示切替"_tr,
        "[ＨＥＬＰ]      ：簡単なキー説明表示"_tr,
        "[Ｊ]　　　　　　：機能一覧    (ｽｹｼﾞｭｰﾗ関係)"_tr,
    },
    {
        "[Ｓ]            ：スケジュールデータ編集"_tr,
        "[Ａ]            ：予定一覧表示 (ｶｰｿﾙｷｰでｽｸﾛｰﾙ)"_tr,
        "[￥][＾]        ：予定フル表示"_tr,
        "[＊][＝]        ：予定ページ切替   (more/back)"_tr,
        "[Ｋ]　　　　　　：デ－タ検索モ－ド"_tr,
        "[Ｍ][Ｎ][Ｂ][Ｖ]：ＭＥＭＯ_１～４"_tr,
        "[Ｚ]            ：ＭＥＭＯ_５    (For TOLVERA)"_tr,
        "[Ｗ]            ：デイリーメモ   (For VELDA)"_tr,
        "[HOME CLR]      ：予定/カレンダー表示切替"_tr,
        "[ROLL UP]       ：ｶﾚﾝﾀﾞｰ翌年表示"_tr,
        "[ROLL DOWN]     ：ｶﾚﾝﾀﾞｰ前年表示"_tr,
        "[ＩＮＳ]        ：ｶﾚﾝﾀﾞｰ翌月表示"_tr,
        "[ＤＥＬ]        ：ｶﾚﾝﾀﾞｰ前月表示"_tr,
        "[Ｙ]　　　　　　：ｶﾚﾝﾀﾞｰ  一覧    (４ヶ月分)"_tr,
        "[Ｈ]　　　　　　：機能一覧　      (ﾒﾆｭｰ関係)"_tr,
    },
};

const char* const kPageNames[2] = {
    "ＭＥＮＵ"_sjis,
    "Ｓcheduler"_sjis,
};

constexpr ScreenText kPanelLines[6] = {
    "[E][R]環境ﾃﾞｰﾀ   [S]予定編集"_tr,  "[D][F]PRGﾃﾞｰﾀ    [\\]予定全表示"_tr,
    "[I]ディスク情報  [A]予定一覧"_tr,  "[L]ドライブ変更  [K]予定検索"_tr,
    "[P]ページ変更    [H][J]ヘルプ"_tr, "[X]コマンド実行  [Y]カレンダー"_tr,
};

// The key of each line (its first bracket), then the keys of the second and third brackets
// where a line has them: the brackets start at screen column 16 (x 112), each two cells wide.
struct LineKeys {
  int first, second, third, fourth;
};
// Runs parallel to kHelpLines, so a line moved there must move here too. The first line shows ESC
// but is keyed Q, because an escape result would merely close the page.
constexpr LineKeys kLineKeys[2][kLines] = {
    {{'Q', 0, 0, 0},
     {'P', 0, 0, 0},
     {'L', 0, 0, 0},
     {'I', 0, 0, 0},
     {'X', 'G', 0, 0},
     {'.', 0, 0, 0},
     {'C', 0, 0, 0},
     {'E', 'R', 0, 0},
     {'D', 'F', 0, 0},
     {'+', 'T', '-', 0},
     {'@', 0, 0, 0},
     {kKeyTab, 0, 0, 0},
     {'/', 0, 0, 0},
     {kKeyHelp, 0, 0, 0},
     {'J', 0, 0, 0}},
    {{'S', 0, 0, 0},
     {'A', 0, 0, 0},
     {'\\', '^', 0, 0},
     {'*', '=', 0, 0},
     {'K', 0, 0, 0},
     {'M', 'N', 'B', 'V'},
     {'Z', 0, 0, 0},
     {'W', 0, 0, 0},
     {kKeyHomeClr, 0, 0, 0},
     {kKeyRollUp, 0, 0, 0},
     {kKeyRollDown, 0, 0, 0},
     {kKeyIns, 0, 0, 0},
     {kKeyDel, 0, 0, 0},
     {'Y', 0, 0, 0},
     {'H', 0, 0, 0}},
};

// Fifteen lines from window row 3 end on screen row 20, just above the bottom edge; a longer list
// needs a taller window.
constexpr int kPanelLeft = 14, kPanelTop = 4, kPanelRight = 64, kPanelBottom = 21;

constexpr auto& kHelpFor = "ＨＥＬＰ for"_sjis;

}  // namespace

int help_page_click_key(int page, int x, int y) {
  if (page < 0 || page > 1 || x < 112 || x > 478) return kKeyEscape;
  for (int n = 1; n <= kLines; ++n) {
    if (y < 16 * n + 65 || y > 16 * n + 80) continue;
    const LineKeys& k = kLineKeys[page][n - 1];
    // A zero entry means the line has no such bracket, so the click falls through to the first
    // key.
    if (x >= 144 && x <= 174 && k.second) return k.second;
    if (x >= 176 && x <= 206 && k.third) return k.third;
    if (x >= 208 && x <= 238 && k.fourth) return k.fourth;
    return k.first;
  }
  return kKeyEscape;
}

int show_help_page(Context& ctx, int page) {
  if (page != 1) page = 0;
  open_window(ctx, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
  const int text = role(ctx, kRoleWindowText);
  set_text_colour(ctx, text, 0);
  // The click bands in help_page_click_key assume this row offset and the window's top; change
  // them together.
  for (int n = 1; n <= kLines; ++n) put_text_in_window(ctx, 3, n + 2, text, tr(ctx, kHelpLines[page][n - 1]));
  const int title = role(ctx, kRoleWindowTitle);
  put_text(ctx, 27, 4, title, kHelpFor);
  put_text(ctx, 40, 4, title, kPageNames[page]);

  settle_mouse_click(ctx);
  int key = 0;
  while (key == 0) {
    key = fold_key(poll_command_key(ctx));
    if (ctx.model.settings.mouse) {
      // A left click replaces any key typed in the same pass. It always ends the wait, since each
      // line's first key is nonzero.
      if (ctx.mouse.left)
        key = help_page_click_key(page, ctx.model.view.mouse_x, ctx.model.view.mouse_y);
      else if (ctx.mouse.right)
        key = kKeyEscape;
    }
  }
  close_window(ctx, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
  // Escape becomes 0, so closing a page leaves no command behind.
  return key == kKeyEscape ? 0 : key;
}

// Takes the current state and returns the new one, which the caller must store.
int toggle_help_panel(Context& ctx, int shown) {
  if (shown) {
    draw_schedule_panel(ctx, 1);
    return 0;
  }
  select_side_window(ctx, 1, panel_title(ctx, PanelTitle::help));
  const int text = role(ctx, kRoleWindowText);
  for (int n = 1; n <= 6; ++n) put_text_in_window(ctx, 1, n + 1, text, tr(ctx, kPanelLines[n - 1]));
  select_menu_window(ctx);
  return 1;
}

// For example, H opens page 0, J there opens page 1, and S then ends the loop with S left in
// pass.key.
void run_help_pages(Context& ctx, LoopPass& pass) {
  bool clicked = true;  // the pointer opens only the first page
  for (;;) {
    const MouseCode code = clicked ? pass.mouse_code : kMouseNone;
    int page;
    if (is_command(ctx, pass.key, 'H', code, kMouseHelpMenuHelp) || code == kMouseClockUpperRight)
      page = 0;
    else if (is_command(ctx, pass.key, 'J', code, kMouseHelpSchedulerHelp) || code == kMouseClockLowerRight)
      page = 1;
    else
      return;
    pass.key = show_help_page(ctx, page);
    pass.mouse_code = kMouseNone;  // what the page returned stands for the click
    clicked = false;
  }
}

namespace {

void help_panel_row(Context& ctx, LoopPass&) {
  ViewState& v = ctx.model.view;
  v.window2_help = toggle_help_panel(ctx, v.window2_help) != 0;
}

// H and J have no row here because run_help_pages tests them itself.
constexpr DispatchRow kHelpRows[] = {
    {kKeyHelp, kMouseLowerPanelTitle, false, nullptr, help_panel_row},
};

}  // namespace

bool dispatch_help_keys(Context& ctx, LoopPass& pass) { return run_dispatch_rows(ctx, pass, kHelpRows); }
