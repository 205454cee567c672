#pragma once
// The idle wait of the window on X11: a sleep on the X connection itself. SDL's own wait looks
// through its event sources first (a dozen reads of the socket, each time), which is most of
// what an idle window costs between the clock's frames.
struct SDL_Window;

enum class X11Wait { timed_out, events_waiting, not_x11 };

// When neither Xlib nor SDL holds a queued event, flushes what Xlib has to send and sleeps until
// the X connection has something to read or timeout_ms passed (timed_out: nothing arrived).
// events_waiting: the caller reads them through SDL. not_x11: the caller waits through SDL.
X11Wait wait_on_x11_connection(SDL_Window* window, int timeout_ms);
