#include "features/help/help.h"

#include "features/context.h"
#include "features/header/header.h"
#include "features/loop_pass.h"
#include "features/scheduler/day_window.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

constexpr int kLines = 15;

const char* const kHelpLines[2][kLines] = {
    {
        "[\x82"
        "d\x82r\x82"
        "b][\x82p]    \x81"
        "FKorvex\x8fI\x97\xb9",  // [ＥＳＣ][Ｑ]    ：Korvex終了
        "[\x82o][\x82rpace][\x82O]\x81"
        "F\x83\x81\x83j\x83\x85\x81|\x83y\x81[\x83W\x91I\x91\xf0",  // [Ｐ][Ｓpace][０]：メニュ－ページ選択
        "[\x82k]            \x81"
        "F\x83h\x83\x89\x83"
        "C\x83u\x95\xcf\x8dX",  // [Ｌ]            ：ドライブ変更
        "[\x82h]            \x81"
        "F\x83h\x83\x89\x83"
        "C\x83u\x8f\xee\x95\xf1",  // [Ｉ]            ：ドライブ情報
        "[\x82w][\x82"
        "f]        \x81"
        "F\x82"
        "c\x82n\x82r\x83R\x83}\x83\x93\x83h\x8e\xc0\x8ds",  // [Ｘ][Ｇ]        ：ＤＯＳコマンド実行
        "[\x81"
        "D]            \x81"
        "F\x89\xe6\x96\xca\x8f\xc4\x95t\x96h\x8e~\x8b@\x94\\\x8bN\x93\xae",  // [．] ：画面焼付防止機能起動
        "[\x82"
        "b]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
        "F\x89\xe6\x96\xca\xb6\xd7\xb0\x95\xcf\x8dX  (ZOZAR)",  // [Ｃ]　　　　　　：画面ｶﾗｰ変更  (ZOZAR)
        "[\x82"
        "d][\x82q]        \x81"
        "F\x8a\xc2\x8b\xab\x83"
        "f\x81|\x83^\x90\xdd\x92\xe8 \x82P,\x82Q",  // [Ｅ][Ｒ]        ：環境デ－タ設定 １,２
        "[\x82"
        "c][\x82"
        "e]        \x81"
        "F\x83v\x83\x8d\x83O\x83\x89\x83\x80\x93o\x98^\x81"
        "E\x95\xcf\x8dX",  // [Ｄ][Ｆ]        ：プログラム登録・変更
        "[\x81{][\x82s][\x81|]    \x81"
        "F\x83"
        "f\x81[\x83^\x92\xc7\x89\xc1\x81"
        "E\x95\xa1\x8e\xca\x81"
        "E\x8d\xed\x8f\x9c",  // [＋][Ｔ][－]    ：データ追加・複写・削除
        "[\x81\x97]            \x81"
        "F\xcc\xa7\xdd\xb8\xbc\xae\xdd\xb7\xb0\x95\\\x8e\xa6\x90\xd8\x91\xd6(5 <-> 10)",  // [＠]
                                                                                          // ：ﾌｧﾝｸｼｮﾝｷｰ表示切替(5
                                                                                          // <-> 10)
        "[\x82s\x82`\x82"
        "a]        \x81"
        "F\xcc\xa7\xdd\xb8\xbc\xae\xdd\xb7\xb0\x95\\\x8e\xa6\x90\xd8\x91\xd6("
        "5\x8c\xc2\x95\\\x8e\xa6\x8e\x9e)",  // [ＴＡＢ]        ：ﾌｧﾝｸｼｮﾝｷｰ表示切替(5個表示時)
        "[\x81^]            \x81"
        "F\x8ai\x8c\xbe/\x83V\x83X\x83"
        "e\x83\x80\x8f\xee\x95\xf1\x95\\\x8e\xa6\x90\xd8\x91\xd6",  // [／] ：格言/システム情報表示切替
        "[\x82g\x82"
        "d\x82k\x82o]      \x81"
        "F\x8a\xc8\x92P\x82\xc8\x83L\x81[\x90\xe0\x96\xbe\x95\\\x8e\xa6",  // [ＨＥＬＰ] ：簡単なキー説明表示
        "[\x82i]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
        "F\x8b@\x94\\\x88\xea\x97\x97    (\xbd\xb9\xbc\xde\xad\xb0\xd7\x8a\xd6\x8cW)",  // [Ｊ]　　　　　　：機能一覧
                                                                                        // (ｽｹｼﾞｭｰﾗ関係)
    },
    {
        "[\x82r]            \x81"
        "F\x83X\x83P\x83W\x83\x85\x81[\x83\x8b\x83"
        "f\x81[\x83^\x95\xd2\x8fW",  // [Ｓ]            ：スケジュールデータ編集
        "[\x82`]            \x81"
        "F\x97\\\x92\xe8\x88\xea\x97\x97\x95\\\x8e\xa6 "
        "(\xb6\xb0\xbf\xd9\xb7\xb0\x82\xc5\xbd\xb8\xdb\xb0\xd9)",  // [Ａ]            ：予定一覧表示
                                                                   // (ｶｰｿﾙｷｰでｽｸﾛｰﾙ)
        "[\x81\x8f][\x81O]        \x81"
        "F\x97\\\x92\xe8\x83t\x83\x8b\x95\\\x8e\xa6",  // [￥][＾]        ：予定フル表示
        "[\x81\x96][\x81\x81]        \x81"
        "F\x97\\\x92\xe8\x83y\x81[\x83W\x90\xd8\x91\xd6   (more/back)",  // [＊][＝]        ：予定ページ切替
                                                                         // (more/back)
        "[\x82j]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
        "F\x83"
        "f\x81|\x83^\x8c\x9f\x8d\xf5\x83\x82\x81|\x83h",  // [Ｋ]　　　　　　：デ－タ検索モ－ド
        "[\x82l][\x82m][\x82"
        "a][\x82u]\x81"
        "F\x82l\x82"
        "d\x82l\x82n_\x82P\x81`\x82S",  // [Ｍ][Ｎ][Ｂ][Ｖ]：ＭＥＭＯ_１～４
        "[\x82y]            \x81"
        "F\x82l\x82"
        "d\x82l\x82n_\x82T    (For TOLVERA)",  // [Ｚ]            ：ＭＥＭＯ_５    (For TOLVERA)
        "[\x82v]            \x81"
        "F\x83"
        "f\x83"
        "C\x83\x8a\x81[\x83\x81\x83\x82   (For VELDA)",  // [Ｗ]            ：デイリーメモ   (For VELDA)
        "[HOME CLR]      \x81"
        "F\x97\\\x92\xe8/\x83J\x83\x8c\x83\x93\x83_\x81[\x95\\\x8e\xa6\x90\xd8\x91\xd6",  // [HOME CLR]
                                                                                          // ：予定/カレンダー表示切替
        "[ROLL UP]       \x81"
        "F\xb6\xda\xdd\xc0\xde\xb0\x97\x82\x94N\x95\\\x8e\xa6",  // [ROLL UP]       ：ｶﾚﾝﾀﾞｰ翌年表示
        "[ROLL DOWN]     \x81"
        "F\xb6\xda\xdd\xc0\xde\xb0\x91O\x94N\x95\\\x8e\xa6",  // [ROLL DOWN]     ：ｶﾚﾝﾀﾞｰ前年表示
        "[\x82h\x82m\x82r]        \x81"
        "F\xb6\xda\xdd\xc0\xde\xb0\x97\x82\x8c\x8e\x95\\\x8e\xa6",  // [ＩＮＳ]        ：ｶﾚﾝﾀﾞｰ翌月表示
        "[\x82"
        "c\x82"
        "d\x82k]        \x81"
        "F\xb6\xda\xdd\xc0\xde\xb0\x91O\x8c\x8e\x95\\\x8e\xa6",  // [ＤＥＬ]        ：ｶﾚﾝﾀﾞｰ前月表示
        "[\x82x]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
        "F\xb6\xda\xdd\xc0\xde\xb0  \x88\xea\x97\x97    (\x82S\x83\x96\x8c\x8e\x95\xaa)",  // [Ｙ]　　　　　　：ｶﾚﾝﾀﾞｰ
                                                                                           // 一覧 (４ヶ月分)
        "[\x82g]\x81@\x81@\x81@\x81@\x81@\x81@\x81"
        "F\x8b@\x94\\\x88\xea\x97\x97\x81@      (\xd2\xc6\xad\xb0\x8a\xd6\x8cW)",  // [Ｈ]　　　　　　：機能一覧　
                                                                                   // (ﾒﾆｭｰ関係)
    },
};

const char* const kPageNames[2] = {
    "\x82l\x82"
    "d\x82m\x82t",    // ＭＥＮＵ
    "\x82rcheduler",  // Ｓcheduler
};

const char* const kPanelLines[6] = {
    "[E][R]\x8a\xc2\x8b\xab\xc3\xde\xb0\xc0   [S]\x97\\\x92\xe8\x95\xd2\x8fW",  // [E][R]環境ﾃﾞｰﾀ [S]予定編集
    "[D][F]PRG\xc3\xde\xb0\xc0    [\\]\x97\\\x92\xe8\x91S\x95\\\x8e\xa6",  // [D][F]PRGﾃﾞｰﾀ    [\]予定全表示
    ("[I]\x83"
     "f\x83"
     "B\x83X\x83N\x8f\xee\x95\xf1  [A]\x97\\\x92\xe8\x88\xea\x97\x97"),  // [I]ディスク情報  [A]予定一覧
    ("[L]\x83h\x83\x89\x83"
     "C\x83u\x95\xcf\x8dX  [K]\x97\\\x92\xe8\x8c\x9f\x8d\xf5"),     // [L]ドライブ変更  [K]予定検索
    "[P]\x83y\x81[\x83W\x95\xcf\x8dX    [H][J]\x83w\x83\x8b\x83v",  // [P]ページ変更    [H][J]ヘルプ
    "[X]\x83R\x83}\x83\x93\x83h\x8e\xc0\x8ds  [Y]\x83J\x83\x8c\x83\x93\x83_\x81[",  // [X]コマンド実行
                                                                                    // [Y]カレンダー
};

// The key of each line (its first bracket), then the keys of the second and third brackets
// where a line has them: the brackets start at screen column 16 (x 112), each two cells wide.
struct LineKeys {
  int first, second, third, fourth;
};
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

constexpr int kPanelLeft = 14, kPanelTop = 4, kPanelRight = 64, kPanelBottom = 21;

const char kHelpFor[] =
    "\x82g\x82"
    "d\x82k\x82o for";  // ＨＥＬＰ for

}  // namespace

int help_page_click_key(int page, int x, int y) {
  if (page < 0 || page > 1 || x < 112 || x > 478) return kKeyEscape;
  for (int n = 1; n <= kLines; ++n) {
    if (y < 16 * n + 65 || y > 16 * n + 80) continue;
    const LineKeys& k = kLineKeys[page][n - 1];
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
  for (int n = 1; n <= kLines; ++n) put_text_in_window(ctx, 3, n + 2, text, kHelpLines[page][n - 1]);
  const int title = role(ctx, kRoleWindowTitle);
  put_text(ctx, 27, 4, title, kHelpFor);
  put_text(ctx, 40, 4, title, kPageNames[page]);

  settle_mouse_click(ctx);
  int key = 0;
  while (key == 0) {
    key = fold_key(poll_key(ctx));
    if (ctx.model.settings.mouse) {
      if (ctx.mouse.left)
        key = help_page_click_key(page, ctx.model.view.mouse_x, ctx.model.view.mouse_y);
      else if (ctx.mouse.right)
        key = kKeyEscape;
    }
  }
  close_window(ctx, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
  return key == kKeyEscape ? 0 : key;
}

int toggle_help_panel(Context& ctx, int shown) {
  if (shown) {
    draw_schedule_panel(ctx, 1);
    return 0;
  }
  select_side_window(ctx, 1, panel_title(ctx, PanelTitle::help));
  const int text = role(ctx, kRoleWindowText);
  for (int n = 1; n <= 6; ++n) put_text_in_window(ctx, 1, n + 1, text, kPanelLines[n - 1]);
  select_menu_window(ctx);
  return 1;
}

void run_help_pages(Context& ctx, LoopPass& pass) {
  bool clicked = true;  // the pointer opens only the first page
  for (;;) {
    const int code = clicked ? pass.mouse_code : 0;
    int page;
    if (is_command(ctx, pass.key, 'H', code, 222) || code == 59)
      page = 0;
    else if (is_command(ctx, pass.key, 'J', code, 214) || code == 61)
      page = 1;
    else
      return;
    pass.key = show_help_page(ctx, page);
    pass.mouse_code = 0;  // what the page returned stands for the click
    clicked = false;
  }
}

bool dispatch_help_keys(Context& ctx, LoopPass& pass) {
  if (pass.key == kKeyHelp || pass.mouse_code == 54) {
    ViewState& v = ctx.model.view;
    v.window2_help = toggle_help_panel(ctx, v.window2_help) != 0;
    return true;
  }
  return false;
}
