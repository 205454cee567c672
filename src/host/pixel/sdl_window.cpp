// The pixel-exact window: the composed 640 x 400 picture scaled by a whole factor, keys, typed
// text, SHIFT and the mouse fed into the machine, the beeper as a square wave. The only place
// that talks to SDL.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "host/posix/child_process.h"
#include "host/encoding.h"
#include "host/idle_wait.h"
#include "host/interactive_host.h"
#include "host/mouse_buttons.h"
#include "host/passthrough.h"
#include "host/pixel/compositor.h"
#include "host/pixel/held_keys.h"
#include "host/pixel/sdl_x11_wait.h"
#include "host/pixel/window_host.h"
#include "platform/machine.h"

namespace {

// SIGTERM or SIGHUP that came to the window program. A signal handler can reach nothing else, so
// this one flag is process-wide; the waits hand it to the machine (end_signal).
volatile sig_atomic_t g_end_signal = 0;

// Only noted: the program ends in its own time, after keeping what is being edited. A second
// signal ends the process at once.
void on_end_signal(int sig) {
  if (g_end_signal) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  g_end_signal = sig;
}

constexpr char kWindowTitle[] = "Korvex";
// A beep switched on and off between two looks of the window still sounds this long.
constexpr int kShortBeepMs = 40;
constexpr int kAudioRate = 48000;

struct SpecialKey {
  SDL_Keycode key;
  MachineKey machine;
  bool shiftable;  // SHIFT held makes the shifted key (f1-f10); the others ignore it
};

// The keys of the machine's keyboard as a PC keyboard has them, as in the terminal: PageDown is
// ROLL UP and PageUp ROLL DOWN, End and F11 both give HELP.
constexpr SpecialKey kSpecialKeys[] = {
    {SDLK_F1, MachineKey::f1, true},
    {SDLK_F2, MachineKey::f2, true},
    {SDLK_F3, MachineKey::f3, true},
    {SDLK_F4, MachineKey::f4, true},
    {SDLK_F5, MachineKey::f5, true},
    {SDLK_F6, MachineKey::f6, true},
    {SDLK_F7, MachineKey::f7, true},
    {SDLK_F8, MachineKey::f8, true},
    {SDLK_F9, MachineKey::f9, true},
    {SDLK_F10, MachineKey::f10, true},
    {SDLK_UP, MachineKey::up, false},
    {SDLK_DOWN, MachineKey::down, false},
    {SDLK_LEFT, MachineKey::left, false},
    {SDLK_RIGHT, MachineKey::right, false},
    {SDLK_PAGEDOWN, MachineKey::roll_up, false},
    {SDLK_PAGEUP, MachineKey::roll_down, false},
    {SDLK_INSERT, MachineKey::ins, false},
    {SDLK_DELETE, MachineKey::del, false},
    {SDLK_HOME, MachineKey::home_clr, false},
    {SDLK_END, MachineKey::help, false},
    {SDLK_F11, MachineKey::help, false},
    {SDLK_BACKSPACE, MachineKey::backspace, false},
    {SDLK_RETURN, MachineKey::return_key, false},
    {SDLK_KP_ENTER, MachineKey::return_key, false},
    {SDLK_ESCAPE, MachineKey::esc, false},
    {SDLK_TAB, MachineKey::tab, false},
};

// Number-lock keypad keys while text input is off (with it on, they come as text).
struct KeypadKey {
  SDL_Keycode key;
  char ch;
};
constexpr KeypadKey kKeypadKeys[] = {
    {SDLK_KP_0, '0'},     {SDLK_KP_1, '1'},        {SDLK_KP_2, '2'},      {SDLK_KP_3, '3'},
    {SDLK_KP_4, '4'},     {SDLK_KP_5, '5'},        {SDLK_KP_6, '6'},      {SDLK_KP_7, '7'},
    {SDLK_KP_8, '8'},     {SDLK_KP_9, '9'},        {SDLK_KP_PERIOD, '.'}, {SDLK_KP_PLUS, '+'},
    {SDLK_KP_MINUS, '-'}, {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_DIVIDE, '/'},
};

// What SHIFT makes of the unshifted symbol keys of a US keyboard, for typing while text input is
// off (the menu's own keys are digits and letters, which every layout gives the same).
constexpr char kShiftedSymbols[][2] = {
    {'1', '!'},  {'2', '@'}, {'3', '#'},  {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'},
    {'8', '*'},  {'9', '('}, {'0', ')'},  {'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'},
    {'\\', '|'}, {';', ':'}, {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'`', '~'},
};

// The byte a character key sends, -1 for none (with text input on, text input sends it).
int character_of(const SDL_Keysym& sym, bool text_input_on, bool shift) {
  const SDL_Keycode key = sym.sym;
  if ((sym.mod & KMOD_CTRL) != 0 && key >= 0x40 && key < 0x80) {
    // Control characters as a terminal sends them (Ctrl-\ is HOME CLR there too).
    if (key >= 'a' && key <= 'z') return key & 0x1F;
    if (key >= '[' && key <= '_') return key & 0x1F;
    return -1;
  }
  if (text_input_on || (sym.mod & (KMOD_ALT | KMOD_GUI)) != 0) return -1;
  if ((sym.mod & KMOD_NUM) != 0)
    for (const KeypadKey& k : kKeypadKeys)
      if (k.key == key) return static_cast<unsigned char>(k.ch);
  if (key < 0x20 || key > 0x7E) return -1;
  char ch = static_cast<char>(key);
  if (ch >= 'a' && ch <= 'z') {
    const bool caps = (sym.mod & KMOD_CAPS) != 0;
    if (shift != caps) ch = static_cast<char>(ch - 'a' + 'A');
  } else if (shift) {
    for (const auto& s : kShiftedSymbols)
      if (s[0] == ch) ch = s[1];
  }
  return static_cast<unsigned char>(ch);
}

// The machine key of a key press, none for a key that sends nothing (text input sends it).
std::optional<KeyPress> key_press_of(const SDL_Keysym& sym, bool text_input_on) {
  const bool shift = (sym.mod & KMOD_SHIFT) != 0;
  for (const SpecialKey& k : kSpecialKeys)
    if (k.key == sym.sym) return machine_key(k.machine, k.shiftable && shift);
  const int code = character_of(sym, text_input_on, shift);
  if (code < 0) return std::nullopt;
  return character_key(static_cast<uint8_t>(code));
}

// The square wave of the beeper, written by the audio thread from what the program thread sets.
struct ToneShared {
  std::atomic<bool> on{false};
  std::atomic<int> frequency_hz{2000};
  std::atomic<int> remaining_samples{0};  // a short beep still to play while off
  double phase = 0;                       // audio thread only
};

void fill_tone(void* user, Uint8* stream, int len) {
  auto* tone = static_cast<ToneShared*>(user);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int samples = len / static_cast<int>(sizeof(int16_t));
  const double step = std::clamp(tone->frequency_hz.load(), 20, 20000) / static_cast<double>(kAudioRate);
  int blip = tone->remaining_samples.load();
  const bool on = tone->on.load();
  for (int i = 0; i < samples; ++i) {
    int16_t v = 0;
    if (on || blip > 0) {
      v = tone->phase < 0.5 ? 6000 : -6000;
      tone->phase += step;
      if (tone->phase >= 1) tone->phase -= 1;
      if (!on) --blip;
    }
    out[i] = v;
  }
  tone->remaining_samples.store(std::max(blip, 0));
}

class WindowHost : public InteractiveHost {
 public:
  WindowHost(SDL_Window* window, DumpPaths dumps) : window_(window), dumps_(std::move(dumps)) {
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own arrow
    SDL_StopTextInput();
  }

  ~WindowHost() override { close(); }

  void present(Machine& m) override {
    update_tone(m);
    follow_text_input(m);
    const bool changed = m.text.generation != text_seen_ || m.graphics.generation != graphics_seen_ ||
                         m.console.full_screen != full_screen_seen_ || !composed_;
    if (!changed && !frame_deferred_) return;
    const uint64_t now = SDL_GetTicks64();
    if (composed_ && now - last_frame_ms_ < static_cast<uint64_t>(kRetraceMicros / 1000)) {
      // At most one frame per retrace; the wait that follows draws the rest.
      frame_deferred_ = true;
      return;
    }
    frame_deferred_ = false;
    last_frame_ms_ = now;
    text_seen_ = m.text.generation;
    graphics_seen_ = m.graphics.generation;
    full_screen_seen_ = m.console.full_screen;
    updater_.update(m, font_, &image_, &changed_);
    if (!composed_) {
      composed_ = true;
      show_frame();
    } else {
      show_changes();
    }
  }

  int run_child(Machine& m, const std::string& command, const std::string& dir) override {
    // The terminal the window was started from serves the child; keys typed into the window
    // meanwhile were meant for nobody.
    SDL_StopTextInput();
    text_input_on_ = false;
    std::fflush(stdout);
    const int status = run_host_command(command, dir, false, static_cast<long>(m.clock.child_time_limit_s));
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    m.keys.shift_held = (SDL_GetModState() & KMOD_SHIFT) != 0;
    composed_ = false;
    present(m);
    return status;
  }

  void passthrough(const char* sjis, std::size_t n) override {
    const std::string text = passthrough_.feed(sjis, n);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

  [[noreturn]] void exit_process(Machine& m, int code) override {
    write_dumps(m, dumps_);
    close();
    std::fflush(stdout);
    give_exit_notice(exit_notice, code, m.handed, m.heap.exhausted);
    std::exit(code);
  }

 private:
  void open_audio() {
    audio_tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound device: the beeper stays silent
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = fill_tone;
    want.userdata = &tone_;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }

  // The device runs only while a tone sounds, so a quiet window costs the audio thread nothing.
  void update_tone(const Machine& m) {
    // The sound device is opened at the first beep: a window that never beeps never holds one.
    if (!audio_tried_ && m.beeper.starts == 0 && !m.beeper.on) return;
    if (!audio_tried_) open_audio();
    if (audio_ == 0) return;
    tone_.frequency_hz.store(m.beeper.frequency_hz);
    tone_.on.store(m.beeper.on);
    if (m.beeper.starts != beeps_seen_) {
      beeps_seen_ = m.beeper.starts;
      if (!m.beeper.on) tone_.remaining_samples.store(kAudioRate * kShortBeepMs / 1000);
    }
    const bool sounding = m.beeper.on || tone_.remaining_samples.load() > 0;
    if (sounding != audio_running_) {
      SDL_PauseAudioDevice(audio_, sounding ? 0 : 1);
      audio_running_ = sounding;
    }
  }

  // Text input (and with it the host's input method) runs while the program has its FEP on.
  void follow_text_input(const Machine& m) {
    const bool want = m.fep.open && m.fep.on;
    if (want == text_input_on_) return;
    text_input_on_ = want;
    if (want)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

  // Where the picture sits in the window: the largest whole factor that fits, centred.
  void place_picture() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    scale_ = std::max(1, std::min(w / kGraphicsWidth, h / kGraphicsHeight));
    left_ = std::max(0, (w - kGraphicsWidth * scale_) / 2);
    top_ = std::max(0, (h - kGraphicsHeight * scale_) / 2);
  }

  // The whole window again (first frame, resize, uncovered).
  void show_frame() {
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) return;
    place_picture();
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    draw_pixels(0, 0, kGraphicsWidth - 1, kGraphicsHeight - 1);
    SDL_UpdateWindowSurface(window_);
  }

  // Only the rectangles composed anew: the idle clock changes a small corner once a second.
  void show_changes() {
    if (changed_.empty()) return;
    if (!surface_ && !(surface_ = SDL_GetWindowSurface(window_))) return;
    std::vector<SDL_Rect> rects;
    for (const PixelRect& c : changed_) {
      draw_pixels(c.x1, c.y1, c.x2, c.y2);
      rects.push_back({left_ + c.x1 * scale_, top_ + c.y1 * scale_, (c.x2 - c.x1 + 1) * scale_,
                       (c.y2 - c.y1 + 1) * scale_});
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }

  // Scales picture pixels x1..x2, y1..y2 (inclusive) into the window surface.
  void draw_pixels(int x1, int y1, int x2, int y2) {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const SDL_PixelFormat* f = surface_->format;
    const int bpp = f->BytesPerPixel;
    // The window's rows of one picture row are alike: the first is drawn, the others copied.
    const int wx1 = left_ + x1 * scale_;
    const int wx2 = std::min(surface_->w - 1, left_ + (x2 + 1) * scale_ - 1);
    if (wx1 <= wx2) {
      const std::size_t bytes = static_cast<std::size_t>(wx2 - wx1 + 1) * bpp;
      for (int y = y1; y <= y2; ++y) {
        const int wy0 = top_ + y * scale_;
        if (wy0 >= surface_->h) break;
        auto* first =
            static_cast<uint8_t*>(surface_->pixels) + static_cast<std::size_t>(wy0) * surface_->pitch;
        const uint8_t* src = image_.rgb.data() + (static_cast<std::size_t>(y) * kGraphicsWidth + x1) * 3;
        Uint32 v = 0;
        uint8_t last[3] = {};
        bool have = false;
        for (int x = x1; x <= x2; ++x, src += 3) {
          if (!have || std::memcmp(src, last, 3) != 0) {
            v = SDL_MapRGB(f, src[0], src[1], src[2]);
            std::memcpy(last, src, 3);
            have = true;
          }
          for (int dx = 0; dx < scale_; ++dx) {
            const int wx = left_ + x * scale_ + dx;
            if (wx > wx2) break;
            uint8_t* p = first + wx * bpp;
            if (bpp == 4)
              std::memcpy(p, &v, 4);
            else if (bpp == 2)
              std::memcpy(p, &v, 2);
            else
              p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8),
              p[2] = static_cast<uint8_t>(v >> 16);
          }
        }
        for (int dy = 1; dy < scale_ && wy0 + dy < surface_->h; ++dy)
          std::memcpy(first + static_cast<std::size_t>(dy) * surface_->pitch + wx1 * bpp, first + wx1 * bpp,
                      bytes);
      }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  }

  // Sleeps until an event or the time-out, then feeds every pending event into the machine.
  void wait_and_read(Machine& m, int64_t timeout_us) override {
    if (g_end_signal && !m.end_signal) m.end_signal = g_end_signal;
    if (m.end_signal) return;
    buttons_.apply_deferred(m.mouse);
    if (tone_.remaining_samples.load() > 0 || audio_running_) update_tone(m);
    const int ms = static_cast<int>((std::max<int64_t>(timeout_us, 0) + 999) / 1000);
    SDL_Event ev;
    switch (wait_on_x11_connection(window_, ms)) {
      case X11Wait::timed_out:
        return;
      case X11Wait::events_waiting:
        if (SDL_WaitEventTimeout(&ev, 0) == 0) return;
        break;
      case X11Wait::not_x11:
        if (SDL_WaitEventTimeout(&ev, ms) == 0) return;
        break;
    }
    do handle(m, ev);
    while (SDL_PollEvent(&ev));
    if (g_end_signal && !m.end_signal) m.end_signal = g_end_signal;
  }

  void handle(Machine& m, const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
        // Closing the window (or SIGTERM, which comes as the same event) is the terminal going
        // away: the program ends at its next wait for a key, after keeping what is being edited.
        if (!m.end_signal) m.end_signal = SIGHUP;
        return;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        m.keys.shift_held = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
        drop_text_ = held_.held_over(ev.key.keysym.scancode, ev.type == SDL_KEYDOWN, ev.key.repeat != 0,
                                     ev.key.timestamp);
        if (ev.type == SDL_KEYDOWN && !drop_text_) {
          if (const std::optional<KeyPress> key = key_press_of(ev.key.keysym, text_input_on_))
            press_key(m, *key);
        }
        break;
      case SDL_TEXTINPUT:
        if (drop_text_) {  // the text of a key press not taken
          drop_text_ = false;
          break;
        }
        for (char c : typed_text_to_sjis(ev.text.text)) press_key(m, character_key(static_cast<uint8_t>(c)));
        break;
      case SDL_MOUSEMOTION:
        move_mouse(m, ev.motion.x, ev.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        move_mouse(m, ev.button.x, ev.button.y);
        if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT)
          buttons_.feed(m.mouse, ev.button.button == SDL_BUTTON_LEFT ? MouseButton::left : MouseButton::right,
                        ev.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          m.keys.shift_held = false;
          buttons_.release_all(m.mouse);
        } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          surface_ = nullptr;  // a new size gets a new surface
          if (composed_) show_frame();
        }
        break;
      default:
        break;
    }
  }

  // Window positions to picture pixels.
  void move_mouse(Machine& m, int wx, int wy) {
    MouseDriver& d = m.mouse;
    const int x = (wx - left_) / scale_ - (wx < left_ ? 1 : 0),
              y = (wy - top_) / scale_ - (wy < top_ ? 1 : 0);
    if (move_mouse_to(d, x, y)) ++d.generation;
  }

  void close() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_), audio_ = 0;
    if (window_) SDL_DestroyWindow(window_), window_ = nullptr;
    SDL_Quit();
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // owned by the window
  int scale_ = 1, left_ = 0, top_ = 0;
  DumpPaths dumps_;
  GlyphFont font_;
  RgbImage image_;
  PictureUpdater updater_;
  std::vector<PixelRect> changed_;
  PassthroughDecoder passthrough_;
  MouseButtonFeed buttons_;
  ToneShared tone_;
  SDL_AudioDeviceID audio_ = 0;
  bool audio_tried_ = false;
  bool audio_running_ = false;
  uint64_t beeps_seen_ = 0;
  bool text_input_on_ = false;
  HeldKeys held_;
  bool drop_text_ = false;
  bool composed_ = false;
  bool full_screen_seen_ = false;
  uint64_t text_seen_ = 0, graphics_seen_ = 0;
  uint64_t last_frame_ms_ = 0;
};

// The largest whole factor at which the picture fits the usable part of the display.
int window_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int by_width = usable.w * 9 / 10 / kGraphicsWidth;
  const int by_height = usable.h * 9 / 10 / kGraphicsHeight;
  return std::max(1, std::min(by_width, by_height));
}

}  // namespace

std::unique_ptr<Host> make_window_host(Machine& machine, const DumpPaths& final_dumps,
                                       const std::vector<std::string>&, std::string* error) {
  // Ctrl-C in the terminal keeps its meaning, and a resident child gets it, not the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction end {};
  sigemptyset(&end.sa_mask);
  end.sa_handler = on_end_signal;
  for (int sig : {SIGTERM, SIGHUP}) sigaction(sig, &end, nullptr);
  // The window surface goes straight to the display: a changed corner costs a copy of that
  // corner, not a frame of a 3D pipeline (which without a graphics card is drawn by the CPU).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  const int scale = window_scale();
  SDL_Window* window =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kGraphicsWidth * scale,
                       kGraphicsHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window) {
    *error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kGraphicsWidth, kGraphicsHeight);
  machine.mouse.installed = true;
  return std::make_unique<WindowHost>(window, final_dumps);
}
