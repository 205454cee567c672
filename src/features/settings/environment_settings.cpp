#include "features/settings/environment_settings.h"

#include <cstring>
#include <string>

#include "data/configuration.h"
#include "data/configuration_writer.h"
#include "data/kept_edits.h"
#include "data/launch_batch.h"
#include "data/schedule_files.h"
#include "data/side_files.h"
#include "features/context.h"
#include "features/header/header.h"
#include "features/loop_pass.h"
#include "features/main_screen/main_screen.h"
#include "features/menu/menu_page.h"
#include "features/mouse/mouse.h"
#include "features/session/file_messages.h"
#include "features/session/screen_session.h"
#include "features/session/unsaved_edits.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/allocation.h"
#include "screen/console_ops.h"
#include "screen/drawing.h"
#include "screen/key_reads.h"
#include "screen/line_editor.h"
#include "screen/panels.h"
#include "screen/text_screen.h"
#include "features/saver/screen_saver.h"

namespace {

constexpr int kLeft = 14, kTop = 4, kRight = 70, kBottom = 16;
constexpr KeyCode kKeySpace = ' ';

// Names the list of choices behind a value. list_size and value_label both switch on it, so a new
// kind needs its size and its labels there.
enum class ValueList {
  on_off,
  clock,
  archive_unit,
  function_keys,
  time,
  saver_kind,
  head_parking,
  upper_window,
  lower_window,
  left_box,
  fep_mode,
};

constexpr ScreenText kOnOff[] = {
    "ＯＦＦ"_tr,
    " ＯＮ "_tr,
};
constexpr ScreenText kClock[] = {
    " ２４ "_tr,
    " １２ "_tr,
};
constexpr ScreenText kArchiveUnit[] = {
    " 毎月 "_tr,
    " 毎日 "_tr,
};
constexpr ScreenText kFunctionKeys[] = {
    " ５個 "_tr,
    "１０個"_tr,
};
// The choices of a time setting; the last one stands for a number of seconds not in the list.
constexpr int kTimeChoices = 7;
constexpr int kAnyTime = 7;
constexpr ScreenText kTime[] = {
    "ＯＦＦ"_tr, " １分 "_tr, " ３分 "_tr, " ５分 "_tr,
    "１０分"_tr, "２０分"_tr, "３０分"_tr, " 任意 "_tr,
};
constexpr ScreenText kSaverKind[] = {
    " ＯＦＦ "_tr, "  内部  "_tr, "外部 × "_tr, "外部 ○ "_tr, "外部 ◎ "_tr,
};
constexpr ScreenText kHeadParking[] = {
    "ＯＦＦ"_tr,
    " ＯＮ "_tr,
    "終了時"_tr,
};
constexpr ScreenText kToday = "今日の予定"_tr;
constexpr ScreenText kTomorrow = "明日の予定"_tr;
constexpr ScreenText kCalendar = "カレンダー"_tr;
constexpr ScreenText kHelp = " ＨＥＬＰ "_tr;
constexpr ScreenText kLeftBox[] = {
    "  格言  "_tr,
    "ｼｽﾃﾑ情報"_tr,
};
constexpr ScreenText kStandardFepMode = "  標準  "_tr;
// The place is blanked to this width before a mode name is drawn, so that a shorter name leaves
// nothing of a longer one behind.
constexpr int kFepNameWidth = 8;

struct Label {
  int column, row;
  ScreenText text;
};

constexpr Label kPage1Labels[] = {
    {3, 3, "時  報"_tr},
    {21, 3, "ＦＥＰ切替"_tr},
    {39, 3, "終了ﾒﾆｭｰ"_tr},
    {3, 5, "マウス使用"_tr},
    {21, 5, "ＦＥＰﾍﾞﾙﾄ"_tr},
    {39, 5, "自動休日"_tr},
    {3, 7, "初期表示"_tr},
    {11, 7, "(1)"_tr},
    {27, 7, "(2)"_tr},
    {43, 7, "(3)"_tr},
    {30, 8, "←→:[TAB]"_tr},
    {3, 9, "焼付防止"_tr},
    {19, 9, "(表示)"_tr},
    {42, 9, "ﾘﾄﾗｸﾄ"_tr},
    {3, 11, "焼付外部PRG"_tr},
};
constexpr Label kPage2Labels[] = {
    {3, 3, "12/24表示"_tr},   {21, 3, "OLD ﾌｧｲﾙ"_tr},   {39, 3, "FKEY初期"_tr},
    {3, 5, "秒針表示"_tr},    {21, 5, "自動カラー"_tr}, {39, 5, "状態復帰"_tr},
    {3, 7, "検索ﾌｧｲﾙ"_tr},    {39, 7, "予定予鈴"_tr},   {3, 9, "起動時実行"_tr},
    {3, 11, "データ出力"_tr},
};
constexpr Label kStandardFepLabel = {34, 9, "標準_ＦＥＰ"_tr};

// A choice on the form: its cursor position, where its value is shown and its list.
struct ValueItem {
  // r and c are positions on the cursor grid, rows 0 to 4 and columns 0 to 2, while column and row
  // are text positions in the window. item_at finds a value by r and c alone, so no two items of a
  // page may share them.
  int r, c;
  int column, row;
  ValueList list;
};

// Page 1, in the order of the working values.
enum Page1Value {
  // These constants index both Form::value and kPage1Items, so the enum and the table must keep
  // the same order.
  kSignal,
  kFep,
  kEndMenu,
  kMouse,
  kFepBelt,
  kHoliday,
  kWindow1,
  kWindow2,
  kWindow3,
  kCrtShut,
  kCrtDisp,
  kRetract,
  kPage1Values
};
// Twelve values fill the cursor rows 0 to 3 completely. Row 4 is left for the text field.
constexpr ValueItem kPage1Items[kPage1Values] = {
    {0, 0, 14, 3, ValueList::on_off},       {0, 1, 32, 3, ValueList::on_off},
    {0, 2, 48, 3, ValueList::on_off},       {1, 0, 14, 5, ValueList::on_off},
    {1, 1, 32, 5, ValueList::on_off},       {1, 2, 48, 5, ValueList::on_off},
    {2, 0, 15, 7, ValueList::upper_window}, {2, 1, 31, 7, ValueList::lower_window},
    {2, 2, 47, 7, ValueList::left_box},     {3, 0, 12, 9, ValueList::time},
    {3, 1, 26, 9, ValueList::saver_kind},   {3, 2, 48, 9, ValueList::head_parking},
};

// Page 2.
enum Page2Value {
  kClock12,
  kOldByDay,
  kFkeysTen,
  kSeconds,
  kWeekColours,
  kResume,
  kFirstBell,
  kStartFep,
  kPage2Values
};
// Indexed by Page2Value. The grid places without an item, such as row 2, columns 0 and 1, belong
// to text fields, and field_at must cover exactly those.
constexpr ValueItem kPage2Items[kPage2Values] = {
    {0, 0, 14, 3, ValueList::clock},         {0, 1, 32, 3, ValueList::archive_unit},
    {0, 2, 48, 3, ValueList::function_keys}, {1, 0, 14, 5, ValueList::on_off},
    {1, 1, 32, 5, ValueList::on_off},        {1, 2, 48, 5, ValueList::on_off},
    {2, 2, 48, 7, ValueList::time},          {3, 2, 46, 9, ValueList::fep_mode},
};

// Page 1 has twelve values and page 2 eight, so the larger count serves both. If page 2 outgrows
// page 1, this must follow it.
constexpr int kMaxValues = kPage1Values;
constexpr int kMaxFields = 3;
// The largest capacity of a field. TextField::text has one byte more, so a full field still ends
// in a zero.
constexpr int kLongField = 37;

struct TextField {
  int column, row, capacity;
  char text[kLongField + 1];
};

// The working copy of one page.
struct Form {
  int page = 0;
  const ValueItem* items = nullptr;
  int item_count = 0;
  int value[kMaxValues] = {};
  // Seven as a rule; eight when the stored time matches no choice, which makes the additional
  // label reachable.
  int time_choices = kTimeChoices;
  // Nonzero when today's and tomorrow's schedule have changed places between the upper and the
  // lower window. TAB flips it on page 1.
  int w_change = 0;
  bool fep_shown = false;  // page 2 offers the standard FEP mode (FEP is ON)
  TextField field[kMaxFields] = {};
  int field_count = 0;
  // The cursor on the grid. It starts on the first value, and the arrow keys stop at the edges
  // instead of wrapping.
  int r = 0, c = 0;
};

// Clears the whole buffer, then copies at most capacity bytes, so a longer text is cut and still
// ends in a zero. capacity must not exceed kLongField.
void set_field(TextField& f, int column, int row, int capacity, const char* text) {
  f.column = column;
  f.row = row;
  f.capacity = capacity;
  std::memset(f.text, 0, sizeof f.text);
  std::memcpy(f.text, text, strnlen(text, static_cast<std::size_t>(capacity)));
}

// The three characters of a program reference "[" + page + separator + entry + "]".
void reference_field_text(const char* setting, char* out) {
  // out needs four bytes. "[2-5]" gives "2-5" and "[2]" gives "2", cut at the bracket. A setting
  // that does not begin with "[" gives an empty text.
  std::memset(out, 0, 4);
  if (setting[0] != '[') return;
  std::memcpy(out, setting + 1, strnlen(setting + 1, 3));
  char* end = std::strchr(out, ']');
  if (end != nullptr) *end = '\0';
}

void open_form(Context& ctx, Form& f, int page) {
  const Settings& s = ctx.model.settings;
  f.page = page;
  int time_index = 0;
  if (page == 0) {
    f.items = kPage1Items;
    f.item_count = kPage1Values;
    int* v = f.value;
    v[kSignal] = s.time_signal;
    v[kFep] = s.fep;
    v[kEndMenu] = s.confirm_quit;
    v[kMouse] = s.mouse;
    v[kFepBelt] = s.fep_belt;
    v[kHoliday] = s.holidays;
    v[kWindow1] = s.window1_calendar;
    v[kWindow2] = s.window2_help;
    v[kWindow3] = s.window3_sysinfo;
    // With 0 as its second argument the conversion turns seconds into the index of a choice;
    // time_seconds passes 1 for the way back. The index is also kept in time_index for the choice
    // count below.
    v[kCrtShut] = time_index = saver_timeout_seconds(s.saver_delay, 0);
    v[kCrtDisp] = s.saver_kind;
    v[kRetract] = s.retract;
    f.w_change = s.swap_schedule_windows;
    set_field(f.field[0], 15, 11, kLongField, s.saver_command.c_str());
    f.field_count = 1;
  } else {
    f.items = kPage2Items;
    f.item_count = kPage2Values;
    int* v = f.value;
    v[kClock12] = s.clock_12h;
    v[kOldByDay] = s.old_schedule_by_day;
    v[kFkeysTen] = s.fkeys_ten;
    v[kSeconds] = s.clock_seconds;
    v[kWeekColours] = s.weekday_colours;
    v[kResume] = s.resume;
    v[kFirstBell] = time_index = saver_timeout_seconds(s.advance_alarm, 0);
    v[kStartFep] = s.default_fep_mode;
    // Taken from the settings when the form opens. It decides whether the standard FEP mode can be
    // seen and reached on page 2.
    f.fep_shown = s.fep;
    char reference[4];
    reference_field_text(s.startup_reference.c_str(), reference);
    set_field(f.field[0], 15, 7, 12, s.search_file.c_str());
    set_field(f.field[1], 15, 9, 3, reference);
    set_field(f.field[2], 15, 11, kLongField, s.memo_directory.c_str());
    f.field_count = 3;
  }
  // The additional choice is offered only when the stored time needs it. An index of 7 gives eight
  // choices, anything else seven.
  f.time_choices = time_index == kAnyTime ? kTimeChoices + 1 : kTimeChoices;
}

// The text field at the cursor, or nullptr.
TextField* field_at(Form& f) {
  // On row 4 the field takes up the whole row, whatever the column.
  if (f.r == 4) return &f.field[f.page == 0 ? 0 : 2];
  if (f.page == 0) return nullptr;
  if (f.r == 2 && f.c < 2) return &f.field[0];
  // While the FEP mode is hidden, the startup reference also takes column 2. That way the cursor
  // has a field or a shown value at every place of the grid.
  if (f.r == 3 && (f.c < 2 || !f.fep_shown)) return &f.field[1];
  return nullptr;
}

// A hidden standard FEP mode is neither drawn nor stepped, but its value stays in the form and
// store_page2 writes it back unchanged.
bool item_shown(const Form& f, int i) { return !(f.page == 1 && i == kStartFep && !f.fep_shown); }

// The value at the cursor, or -1.
int item_at(const Form& f) {
  for (int i = 0; i < f.item_count; ++i)
    if (f.items[i].r == f.r && f.items[i].c == f.c && item_shown(f, i)) return i;
  return -1;
}

int list_size(const Context& ctx, const Form& f, ValueList list) {
  switch (list) {
    case ValueList::time:
      return f.time_choices;
    case ValueList::saver_kind:
      return 5;
    case ValueList::head_parking:
      return 3;
    case ValueList::fep_mode:
      // One more than the count, so with three modes the values 0 to 3 can be chosen.
      return ctx.side.fep_modes.count + 1;
    default:
      return 2;
  }
}

template <std::size_t N>
const char* pick(const Context& ctx, const ScreenText (&labels)[N], int value) {
  return tr(ctx, value >= 0 && value < static_cast<int>(N) ? labels[value] : labels[0]);
}

const char* value_label(const Context& ctx, const Form& f, ValueList list, int value) {
  switch (list) {
    case ValueList::on_off:
      return pick(ctx, kOnOff, value);
    case ValueList::clock:
      return pick(ctx, kClock, value);
    case ValueList::archive_unit:
      return pick(ctx, kArchiveUnit, value);
    case ValueList::function_keys:
      return pick(ctx, kFunctionKeys, value);
    case ValueList::time:
      return pick(ctx, kTime, value);
    case ValueList::saver_kind:
      return pick(ctx, kSaverKind, value);
    case ValueList::head_parking:
      return pick(ctx, kHeadParking, value);
    case ValueList::upper_window:
      return tr(ctx, value ? kCalendar : (f.w_change ? kTomorrow : kToday));
    case ValueList::lower_window:
      return tr(ctx, value ? kHelp : (f.w_change ? kToday : kTomorrow));
    case ValueList::left_box:
      return pick(ctx, kLeftBox, value);
    case ValueList::fep_mode:
      if (value < 0) return tr(ctx, kStandardFepMode);
      if (value < static_cast<int>(ctx.side.fep_modes.names.size()))
        return ctx.side.fep_modes.names[static_cast<std::size_t>(value)].c_str();
      return "";
  }
  return "";
}

void draw_values(Context& ctx, const Form& f) {
  const int current = item_at(f);
  for (int i = 0; i < f.item_count; ++i) {
    if (!item_shown(f, i)) continue;
    const ValueItem& item = f.items[i];
    // The value under the cursor is drawn with its attribute raised by 8. On a text field item_at
    // gives -1, so no value is marked.
    const int attribute = role(ctx, kRoleWindowText) + (i == current ? 8 : 0);
    // FEP mode names from the side file may be shorter than their place.
    if (item.list == ValueList::fep_mode)
      fill_blanks_in_window(ctx, item.column, item.row, attribute, kFepNameWidth);
    put_text_in_window(ctx, item.column, item.row, attribute, value_label(ctx, f, item.list, f.value[i]));
  }
}

void draw_form(Context& ctx, const Form& f) {
  const int title = role(ctx, kRoleWindowTitle);
  put_text_in_window(ctx, 20, 1, title, tr(ctx, "環境データ設定_"_tr));
  put_text_in_window(ctx, 35, 1, title, f.page == 0 ? "１"_sjis : "２"_sjis);  // １ / ２
  if (f.page == 0) {
    for (const Label& l : kPage1Labels) put_text_in_window(ctx, l.column, l.row, title, tr(ctx, l.text));
  } else {
    for (const Label& l : kPage2Labels) put_text_in_window(ctx, l.column, l.row, title, tr(ctx, l.text));
    if (f.fep_shown)
      put_text_in_window(ctx, kStandardFepLabel.column, kStandardFepLabel.row, title, tr(ctx, kStandardFepLabel.text));
  }
  for (int i = 0; i < f.field_count; ++i) {
    const TextField& t = f.field[i];
    draw_input_field(ctx, t.column, t.row, t.capacity);
    put_text_in_window(ctx, t.column + 1, t.row, role(ctx, kRoleWindowText), t.text);
  }
  draw_values(ctx, f);
}

// A left click: the key it stands for, with the cursor moved onto the value clicked.
int key_of_click(Form& f, int code) {
  // A click on a value moves the cursor there and answers with the space key, so one click both
  // selects the value and steps it.
  auto at = [&f](int r, int c) {
    f.r = r;
    f.c = c;
    return kKeySpace;
  };
  // The codes count along the rows, three to a row: 4 is row 1, column 1.
  if (code >= 0 && code <= 5) return at(code / 3, code % 3);
  if (code == -1) return kKeyReturn;
  if (f.page == 0) {
    if (code >= 9 && code <= 11) return at(2, code - 9);
    if (code >= 12 && code <= 14) return at(3, code - 12);
    if (code == -3) return kKeyTab;
  } else {
    // In rows 2 and 3 of this page just the last column holds a value. Clicks on the text fields
    // give 0 and do nothing.
    if (code == 11) return at(2, 2);
    if (code == 14) return at(3, 2);
  }
  return 0;
}

void step_value(const Context& ctx, Form& f) {
  const int i = item_at(f);
  if (i < 0) return;
  int& v = f.value[i];
  const int n = list_size(ctx, f, f.items[i].list);
  // Wraps to 0 after the last choice and also from any value out of range. With seven time choices
  // 6 goes to 0; with eight, 6 goes to 7 first.
  v = v < 0 || v + 1 >= n ? 0 : v + 1;
}

// Returns true for RETURN, false for ESC.
bool run_form(Context& ctx, Form& f) {
  // A pass reads a key, lets the text field under the cursor work on it, turns a click into a key
  // if there was none, and then acts on the result.
  for (;;) {
    int key = poll_key(ctx);
    if (TextField* t = field_at(f)) {
      set_cursor_shape(ctx, 1);
      // The editor changes the form's own buffer and its return value replaces the key, so what
      // follows sees what the editor left. A space that comes back has no effect, because
      // step_value finds no value on a text field.
      key = edit_line(ctx, static_cast<KeyCode>(key), t->text, t->capacity, t->column + 1, t->row, -1,
                      role(ctx, kRoleWindowText));
    } else {
      set_cursor_shape(ctx, 0);
    }
    if (key == 0 && ctx.model.settings.mouse && (ctx.mouse.left || ctx.mouse.right)) {
      if (ctx.mouse.right)
        key = kKeyEscape;
      else
        key = key_of_click(f, environment_settings_hit(ctx.model.view.mouse_x, ctx.model.view.mouse_y));
    }
    switch (key) {
      case kKeyDown:
        if (f.r < 4) ++f.r;
        break;
      case kKeyUp:
        if (f.r > 0) --f.r;
        break;
      case kKeyLeft:
        if (f.c > 0) --f.c;
        break;
      case kKeyRight:
        if (f.c < 2) ++f.c;
        break;
      case kKeySpace:
        step_value(ctx, f);
        break;
      case kKeyTab:
        // Swapping changes the labels of two windows at once, which is why draw_values below draws
        // the whole page's values and not just the current one.
        if (f.page == 0) f.w_change = !f.w_change;
        break;
      case kKeyReturn:
      case kKeyEscape:
        // The click that closed the form must not reach the menu as well.
        settle_mouse_click(ctx);
        return key == kKeyReturn;
      default:
        break;
    }
    draw_values(ctx, f);
    settle_mouse_click(ctx);
  }
}

int time_seconds(int index, int old_seconds) {
  // A stored time of 90 seconds is not among the choices, so it opens as index 7 and is kept as 90
  // unless another choice is taken.
  return index == kAnyTime ? old_seconds : saver_timeout_seconds(index, 1);
}

// What the caller must redraw once the window is closed.
struct Aftermath {
  bool reload_colours = false;
  bool redraw_header = false;
};

// The settings of page 1 as the form holds them.
void apply_page1(Settings& s, const Form& f) {
  const int* v = f.value;
  s.time_signal = v[kSignal];
  s.fep = v[kFep];
  s.confirm_quit = v[kEndMenu];
  s.mouse = v[kMouse];
  s.fep_belt = v[kFepBelt];
  s.holidays = v[kHoliday];
  s.window1_calendar = v[kWindow1];
  s.window2_help = v[kWindow2];
  s.window3_sysinfo = v[kWindow3];
  s.saver_kind = static_cast<int16_t>(v[kCrtDisp]);
  s.retract = static_cast<int16_t>(v[kRetract]);
  s.swap_schedule_windows = f.w_change;
  s.saver_command = f.field[0].text;
  s.saver_delay = time_seconds(v[kCrtShut], s.saver_delay);
}

// The settings of page 2 as the form holds them.
void apply_page2(Settings& s, const Form& f) {
  const int* v = f.value;
  s.clock_12h = v[kClock12];
  s.old_schedule_by_day = v[kOldByDay];
  s.fkeys_ten = v[kFkeysTen];
  s.clock_seconds = v[kSeconds];
  s.weekday_colours = v[kWeekColours];
  s.resume = v[kResume];
  s.default_fep_mode = static_cast<int16_t>(v[kStartFep]);
  s.advance_alarm = static_cast<int16_t>(time_seconds(v[kFirstBell], s.advance_alarm));
  s.search_file = f.field[0].text;
  const char* reference = f.field[1].text;
  if (reference[0] == '\0') {
    s.startup_reference.clear();
  } else {
    char stored[6] = "[   ]";
    std::memcpy(stored + 1, reference, std::strlen(reference));
    s.startup_reference = stored;
  }
  s.memo_directory = f.field[2].text;
}

bool form_changed(const Form& f, const Form& opened) {
  for (int i = 0; i < kMaxValues; ++i)
    if (f.value[i] != opened.value[i]) return true;
  for (int i = 0; i < kMaxFields; ++i)
    if (std::strcmp(f.field[i].text, opened.field[i].text) != 0) return true;
  return f.w_change != opened.w_change;
}

Aftermath store_page1(Context& ctx, const Form& f) {
  Settings& s = ctx.model.settings;
  const int* v = f.value;
  Aftermath after;
  if (s.mouse && !v[kMouse]) {
    draw_mouse_cursor(ctx, 1);
    release_mouse(ctx);
    ctx.mouse.left = ctx.mouse.right = false;
  } else if (!s.mouse && v[kMouse]) {
    init_mouse(ctx);
    set_mouse_position(ctx, 628, 0);
    ctx.model.view.mouse_x = 628;
    ctx.model.view.mouse_y = 0;
    draw_mouse_cursor(ctx, 2);
  }
  if (!s.fep && v[kFep]) load_fep_names(ctx);
  if (s.holidays != static_cast<bool>(v[kHoliday]) && ctx.model.view.window1_calendar)
    after.redraw_header = true;
  apply_page1(s, f);
  return after;
}

Aftermath store_page2(Context& ctx, const Form& f) {
  Settings& s = ctx.model.settings;
  const int* v = f.value;
  Aftermath after;
  if (s.weekday_colours != static_cast<bool>(v[kWeekColours])) after.reload_colours = true;
  // Without resuming, the next start must not find the state of this one.
  if (s.resume && !v[kResume]) delete_launch_file(ctx, "KV_EXE.BAT");
  apply_page2(s, f);

  draw_clock_panel(ctx);
  draw_clock(ctx, true);
  return after;
}

}  // namespace

void edit_environment(Context& ctx, int page) {
  open_window(ctx, kLeft, kTop, kRight, kBottom);
  Form f;
  open_form(ctx, f, page);
  draw_form(ctx, f);
  // A signal while the form is open keeps the configuration with the form's settings beside the
  // configuration file (KV_DATA.NEW); the settings in use stay as they are.
  const Form opened = f;
  const UnsavedEdit unsaved(ctx, [&f, &opened, page](Context& c) {
    if (!form_changed(f, opened)) return std::string();
    page == 0 ? apply_page1(c.model.settings, f) : apply_page2(c.model.settings, f);
    return keep_text_beside(c, c.process.configuration_name.c_str(), 1, configuration_text(c));
  });
  const bool store = run_form(ctx, f);
  set_cursor_shape(ctx, 0);

  Aftermath after;
  if (store) {
    after = page == 0 ? store_page1(ctx, f) : store_page2(ctx, f);
    tell_save_outcome(ctx, save_configuration(ctx), ctx.process.configuration_name.c_str());
    run_idle_tick(ctx, TickMode::activity);
  }
  close_window(ctx, kLeft, kTop, kRight, kBottom);

  if (after.reload_colours) {
    load_colours(ctx);
    load_day_lists(ctx);
    set_palette(ctx, ctx.side.colours.palette);
    show_menu_page(ctx, ctx.model.view.page, ctx.model.view.entry, false, role(ctx, kRoleMenu));
    draw_main_screen(ctx);
  } else if (after.redraw_header) {
    draw_main_screen(ctx);
  }
}

namespace {

// The page is a template argument because the dispatch rows call their handlers with just the
// context and the pass, which leaves no room for a page number.
template <int page>
void environment_row(Context& ctx, LoopPass&) {
  // Without this the click on the help panel that opened the form would be taken as a click inside
  // it.
  settle_mouse_click(ctx);
  edit_environment(ctx, page);
}

constexpr DispatchRow kEnvironmentRows[] = {
    {'E', kMouseHelpEnvironment, true, nullptr, environment_row<0>},
    {'R', kMouseHelpSecondEnvironmentPage, true, nullptr, environment_row<1>},
};

}  // namespace

bool dispatch_environment_keys(Context& ctx, LoopPass& pass) {
  return run_dispatch_rows(ctx, pass, kEnvironmentRows);
}
