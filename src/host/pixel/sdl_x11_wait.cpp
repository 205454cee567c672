/*
 * Gets the window's X display from SDL and polls its socket, after ruling out events that are
 * already queued.
 */
#include "host/pixel/sdl_x11_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

X11Wait wait_on_x11_connection(SDL_Window* window, int timeout_ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr)
    return X11Wait::not_x11;
  Display* display = info.info.x11.display;
  // Events already read off the socket (during the frame's sync) are not seen by poll.
  if (QLength(display) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return X11Wait::events_waiting;
  XFlush(display);
  pollfd p{ConnectionNumber(display), POLLIN, 0};
  // Only a result of 0 is a time-out; an interrupted or failed poll also returns events_waiting,
  // and the caller then asks SDL.
  return poll(&p, 1, timeout_ms) == 0 ? X11Wait::timed_out : X11Wait::events_waiting;
#else
  (void)window;
  (void)timeout_ms;
  return X11Wait::not_x11;
#endif
}
