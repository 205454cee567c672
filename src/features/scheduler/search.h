#pragma once
// The data search (K) and the schedule list (A): lines of the schedule file, the event file or
// the personal data file named by K_FILE, found by date, period or text and shown in a list
// window that scrolls and can be written to a file.
struct Context;

// Sources of search_by_text and kinds of show_result_list.
enum SearchSource : int {
  kSearchEvents = 0,
  kSearchSchedule = 1,
  kSearchPersonalData = 2,
  kSearchScheduleList = 3,  // the whole schedule file, old records archived first
};

// The search menu of seven kinds. Runs the chosen one and puts the screen back. Returns the
// kind (1-7), or 0 when the menu was cancelled.
int search_data(Context& ctx);

// Asks for a date (or a period) of the schedule file (schedule set) or of the event file, and
// lists the lines in it. Returns 1 when the search ran, 0 when the dialog was cancelled.
int search_by_date(Context& ctx, int period, int schedule);

// Asks for a text (not for kSearchScheduleList, which lists every line) and lists the lines of
// the kind's file that contain it. Returns 1 when the search ran, 0 when cancelled.
int search_by_text(Context& ctx, int kind);

// The list window over ctx.scheduler.search.results: scrolling, file output with "F", closed by
// any other key or a right click. close: the window puts back the screen under it itself.
void show_result_list(Context& ctx, const char* title, int kind, int close);

// Scrolls the 18-row lines area forward by up to n lines of the results; top is the index of
// the first line shown, last the index of the last line. Returns the new top.
int scroll_list_forward(Context& ctx, int n, int top, int last);
// Scrolls back by up to n lines. Returns the new top.
int scroll_list_back(Context& ctx, int n, int top);
