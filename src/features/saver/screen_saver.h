#pragma once
// The screen saver: the built-in one (graphics off, text cleared, the moving logo with CRT_DISP
// IN) and the external program of CRT_DISP PRG_A (through the launch batch), PRG_B (a child
// program) and PRG_C (a child program that ends before the next alarm or the hourly signal).
struct Context;

// What a run of the saver left for its caller to do.
enum class SaverEnd {
  none,         // nothing ran (too little time before the next alarm, or the launch was refused)
  woken,        // the built-in saver gave the screen back: the header is to be drawn again
  child_ended,  // the external program ran and ended: the main screen is to be rebuilt
  launch,       // the launch batch of the external saver was written: the process is to end
};

// Chooses and runs the saver and returns when it is over. The external saver runs only while
// the main loop waits (loop_busy 0); from inside a dialog or editor the built-in one runs.
SaverEnd run_screen_saver(Context& ctx);
// One step of the moving logo: erase, bounce at the screen edges (each bounce advances the
// colour 1-7), move, draw, then two retraces.
void saver_step(Context& ctx);
// The external saver of modes 2 to 4: child_ended after the child program of modes 3 and 4,
// launch when the launch batch of mode 2 was written, none otherwise.
SaverEnd run_external_saver(Context& ctx);
// The interval timer's routine of mode 4: counts the finished interval off the remaining time
// and either tells the child to stop (fewer than 5 seconds left) or starts the next interval.
void saver_timer_tick(Context& ctx);

// The command of CRT_PRG by its form: plain, "?file" a random line of that data file, "$cmd"
// the command, a blank and today's weekday number (0 Sunday). out holds 58 bytes.
void build_saver_command(Context& ctx, char* out);
// Mode 4: the seconds from now to shortly before the next alarm, the next full hour or
// midnight; it also arms the first timer interval (saver_remaining_s, saver_interval_s).
long saver_time_left(Context& ctx);
// Mode 4: how long the child may run, as the timer's intervals add up from the armed state
// until saver_timer_tick tells it to stop.
long saver_run_time(Context& ctx);

// The saver's delays as the settings list them: with direction set, the seconds of list index
// value; clear, the index of value seconds in the list, 7 when absent.
int saver_timeout_seconds(int value, int direction);
