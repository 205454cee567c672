#include "host/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/posix/child_process.h"
#include "host/idle_wait.h"
#include "host/interactive_host.h"
#include "host/mouse_buttons.h"
#include "host/passthrough.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/screen_writer.h"
#include "host/terminal/terminal_pictures.h"
#include "host/terminal/terminal_capabilities.h"
#include "platform/machine.h"

namespace {

// Mouse reports of any motion, in the SGR form.
constexpr char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l";
// How long a lone ESC waits for the rest of a key's sequence unless ESCDELAY says otherwise:
// long enough for a key whose bytes come in pieces over a remote link.
constexpr int64_t kDefaultEscDelayUs = 100000;
// The row of the width question: not row 1, whose cursor report would read as Shift+F3.
constexpr int kProbeRow = 2;
constexpr int64_t kBellGapUs = 250000;
constexpr int64_t kContinueWatchUs = 1000000, kContinueCheckUs = 20000;

void write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pfd{fd, POLLOUT, 0};
        ::poll(&pfd, 1, 100);
        continue;
      }
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

int64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// A sequence kept where a signal handler can write it.
struct FixedSequence {
  char bytes[256] = {};
  std::size_t size = 0;
  void set(const std::string& text) {
    size = std::min(text.size(), sizeof bytes);
    std::memcpy(bytes, text.data(), size);
  }
  void write_to(int fd) const { write_all(fd, bytes, size); }
};

// What the signal handlers need to put the terminal back. Signal handlers can reach nothing
// else, so this one record is process-wide; only the terminal host that owns the terminal sets it.
struct SignalShared {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t raw = 0;
  volatile sig_atomic_t in_screen = 0;
  volatile sig_atomic_t mouse_on = 0;
  volatile sig_atomic_t end_signal = 0;  // SIGHUP or SIGTERM came: the program is to end
  int wake_fd = -1;                      // write end of the self-pipe that wakes the input wait
  termios cooked{};
  termios raw_mode{};
  FixedSequence enter, leave;  // the terminal's own sequences, made at the start
};
SignalShared g_signal;

void restore_from_signal() {
  if (!g_signal.active) return;
  if (g_signal.in_screen) {
    if (g_signal.mouse_on) write_all(1, kMouseOff, sizeof kMouseOff - 1);
    g_signal.leave.write_to(1);
  }
  if (g_signal.raw) tcsetattr(0, TCSADRAIN, &g_signal.cooked);
}

// Blocks SIGTTOU while it lives, so that a process outside the terminal's foreground group may
// set the terminal's modes.
struct BlockedTtou {
  sigset_t old{};
  BlockedTtou() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTTOU);
    sigprocmask(SIG_BLOCK, &set, &old);
  }
  ~BlockedTtou() { sigprocmask(SIG_SETMASK, &old, nullptr); }
  BlockedTtou(const BlockedTtou&) = delete;
  BlockedTtou& operator=(const BlockedTtou&) = delete;
};

void wake(char why) {
  if (g_signal.wake_fd >= 0) (void)!::write(g_signal.wake_fd, &why, 1);
}

void on_fatal_signal(int sig) {
  const int saved = errno;
  restore_from_signal();
  g_signal.active = 0;
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved;
}

// SIGHUP (the terminal closed) and SIGTERM: only noted here and the input wait woken, so that the
// program ends in its own time, after keeping what is being edited. A second one ends the process
// at once, as if the program did not answer.
void on_end_signal(int sig) {
  if (g_signal.end_signal) {
    on_fatal_signal(sig);
    return;
  }
  const int saved = errno;
  g_signal.end_signal = sig;
  wake('e');
  errno = saved;
}

// The parent, process group and session of a process, from /proc; false when it is gone. Only
// calls that a signal handler may make.
bool process_links(pid_t pid, pid_t* parent, pid_t* group, pid_t* session) {
  char path[32] = "/proc/";
  char digits[12];
  int n = 0;
  for (unsigned v = static_cast<unsigned>(pid); n == 0 || v > 0; v /= 10)
    digits[n++] = static_cast<char>('0' + v % 10);
  int at = 6;
  while (n > 0) path[at++] = digits[--n];
  for (const char* tail = "/stat"; *tail;) path[at++] = *tail++;
  path[at] = '\0';
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char line[512];
  const ssize_t got = ::read(fd, line, sizeof line - 1);
  ::close(fd);
  if (got <= 0) return false;
  // "pid (name) state ppid pgrp session ...": the name may hold blanks and parentheses.
  const char* p = nullptr;
  for (ssize_t i = 0; i < got; ++i)
    if (line[i] == ')') p = &line[i + 1];
  if (!p) return false;
  const char* end = line + got;
  long field[4] = {};
  for (int k = 0; k < 4; ++k) {
    while (p < end && *p == ' ') ++p;
    if (p >= end) return false;
    if (k == 0) {
      ++p;  // the state letter
      continue;
    }
    long v = 0;
    bool negative = *p == '-';
    if (negative) ++p;
    while (p < end && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
    field[k] = negative ? -v : v;
  }
  *parent = static_cast<pid_t>(field[1]), *group = static_cast<pid_t>(field[2]),
  *session = static_cast<pid_t>(field[3]);
  return true;
}

// True when a stop would be undone by somebody: the process group is not orphaned, i.e. some
// member's parent sits in another group of the same session (a shell with job control). The
// kernel discards Ctrl-Z's stop for an orphaned group, and nobody would continue it anyway (a
// window or a tmux pane running the program directly, a shell without job control).
bool stop_can_be_undone() {
  const pid_t group = getpgrp(), session = getsid(0);
  pid_t pid = getpid();
  for (int depth = 0; depth < 64; ++depth) {
    pid_t parent = 0, parent_group = 0, parent_session = 0, unused = 0;
    if (!process_links(pid, &parent, &unused, &unused) || parent <= 0) return false;
    if (!process_links(parent, &unused, &parent_group, &parent_session)) return false;
    if (parent_group != group) return parent_session == session;
    pid = parent;
  }
  return false;
}

// Ctrl-Z: the terminal as the shell had it while stopped (the continue handler brings the
// screen back). Where nobody could continue the process, nothing changes: the menu stays in
// raw mode on its screen.
void on_stop_signal(int) {
  const int saved = errno;
  if (!stop_can_be_undone()) {
    errno = saved;
    return;
  }
  {
    // The shell may have the terminal already (it saw the rest of the job stop first): the
    // modes are put back all the same instead of stopping the process for SIGTTOU.
    const BlockedTtou blocked;
    restore_from_signal();
  }
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued: SIGCONT has put the terminal back in order.
  signal(SIGTSTP, on_stop_signal);
  errno = saved;
}

void on_continue_signal(int) {
  const int saved = errno;
  if (g_signal.active) {
    const BlockedTtou blocked;
    if (g_signal.raw) tcsetattr(0, TCSADRAIN, &g_signal.raw_mode);
    if (g_signal.in_screen) {
      g_signal.enter.write_to(1);
      if (g_signal.mouse_on) write_all(1, kMouseOn, sizeof kMouseOn - 1);
    }
    wake('c');
  }
  errno = saved;
}

void on_resize_signal(int) {
  const int saved = errno;
  wake('w');
  errno = saved;
}

void restore_at_exit() { restore_from_signal(); }

class TerminalHost : public InteractiveHost {
 public:
  TerminalHost(Machine& m, DumpPaths dumps, const TerminalCapabilities& caps)
      : dumps_(std::move(dumps)),
        caps_(caps),
        decoder_(terminal_family(std::getenv("TERM"))),
        writer_(colour_mode_of(caps, std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR")),
                caps),
        esc_delay_us_(escape_delay_us(std::getenv("ESCDELAY"))) {
    (void)m;
    decoder_.set_terminal_keys(caps.keys);
    writer_.set_palette(known_palette(std::getenv("TERM"), std::getenv("VTE_VERSION")));
    {
      const char* term = std::getenv("TERM");
      writer_.set_bright_backgrounds(caps.colours >= 16 && !(term && std::strcmp(term, "linux") == 0));
    }
    // Entering: the alternate screen where there is one, no wrap, no cursor, a clear screen.
    // Leaving: the terminal as it was; without an alternate screen the menu is wiped away.
    g_signal.enter.set(caps.enter_screen + caps.wrap_off + caps.hide_cursor + "\x1b[0m\x1b[2J");
    g_signal.leave.set("\x1b[0m" + caps.wrap_on + (caps.cursor_shape ? "\x1b[0 q" : "") + caps.show_cursor +
                       (caps.leave_screen.empty() ? caps.clear : caps.leave_screen));
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) wake_read_ = fds[0], wake_write_ = fds[1];
    tcgetattr(0, &cooked_);
    raw_ = cooked_;
    // Keys arrive byte by byte without echo; Ctrl-C and Ctrl-Z keep their meaning (the handlers
    // restore the terminal first); output processing stays, so passthrough text keeps its lines.
    raw_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw_.c_lflag |= ISIG;
    raw_.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl-\ is HOME CLR
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;
    g_signal.cooked = cooked_;
    g_signal.raw_mode = raw_;
    g_signal.wake_fd = wake_write_;
    g_signal.active = 1;
    install_handlers();
    std::atexit(restore_at_exit);
    enter_raw();
    read_size();
  }

  ~TerminalHost() override {
    restore();
    g_signal.active = 0;
    if (wake_read_ >= 0) close(wake_read_), close(wake_write_);
  }

  void present(Machine& m) override {
    sound_bell(m);
    if (!m.console.full_screen) {
      if (in_screen_) leave_screen();
      return;
    }
    if (!in_screen_) enter_screen();
    track_mouse(m.mouse.in_use && caps_.mouse);
    const int64_t now = monotonic_us();
    if (now - last_frame_us_ < kRetraceMicros && !frame_deferred_) {
      // At most one frame per retrace; the wait that follows draws the rest.
      frame_deferred_ = true;
      return;
    }
    frame_deferred_ = false;
    last_frame_us_ = now;
    if (too_small()) {
      if (!small_message_shown_) {
        char msg[160];
        const int n =
            std::snprintf(msg, sizeof msg,
                          "\x1b[0m\x1b[2J\x1b[H\x1b[?25lKorvex needs a terminal of at least 80 x 25;"
                          "\r\nthis one is %d x %d. Please make it larger.",
                          columns_, rows_);
        write_all(1, msg, static_cast<std::size_t>(n));
        small_message_shown_ = true;
        writer_.invalidate();
      }
      return;
    }
    if (small_message_shown_) {
      write_all(1, "\x1b[0m\x1b[2J", 8);
      small_message_shown_ = false;
    }
    compose_terminal_frame(m, &frame_);
    out_.clear();
    const PictureProtocol pictures = picture_protocol();
    std::optional<CellBox> box = picture_box(frame_, m.text, last_box_);
    if (box && box != last_box_) box = without_frame(m.graphics, *box);
    last_box_ = box;
    if (pictures == PictureProtocol::none) {
      // No pictures: the clock face in dots at their finest, its second hand in its own colour.
      if (box) dot_picture_cells(m.graphics, *box, &frame_);
      writer_.update(frame_, &out_);
      if (!out_.empty()) write_all(1, out_.data(), out_.size());
      return;
    }
    writer_.set_picture_box(box);
    writer_.update(frame_, &out_);
    add_picture(m, pictures, box);
    if (!out_.empty()) write_all(1, out_.data(), out_.size());
  }

  // The protocol pictures go by: kitty's where the environment names it, sixels where the
  // terminal said it has them and the size of its cells is known.
  PictureProtocol picture_protocol() const {
    if (environment_pictures_ == PictureProtocol::kitty) return PictureProtocol::kitty;
    if (sixels_ && cell_width_ > 0 && cell_height_ > 0) return PictureProtocol::sixel;
    return PictureProtocol::none;
  }

  // Draws the picture over its cells when it changed or its cells were painted over; takes the
  // kitty picture away when the box is gone.
  void add_picture(const Machine& m, PictureProtocol pictures, const std::optional<CellBox>& box) {
    if (!box) {
      if (kitty_shown_) out_ += kitty_picture_removal(), kitty_shown_ = false;
      picture_shown_ = false;
      return;
    }
    const uint64_t hash = picture_hash(m.graphics, *box);
    if (picture_shown_ && hash == picture_hash_ && !writer_.repainted_all()) return;
    picture_hash_ = hash;
    picture_shown_ = true;
    if (pictures == PictureProtocol::kitty) {
      out_ += kitty_picture(m.graphics, *box, writer_.column_offset(), writer_.row_offset());
      kitty_shown_ = true;
    } else {
      out_ += sixel_picture(m.graphics, *box, cell_width_, cell_height_, writer_.column_offset(),
                            writer_.row_offset());
    }
    // The cursor is elsewhere now: put back where the screen wants it.
    writer_.forget_cursor();
    writer_.update(frame_, &out_);
  }

  int run_child(Machine& m, const std::string& command, const std::string& dir) override {
    const bool was_in_screen = in_screen_;
    if (in_screen_) leave_screen();
    leave_raw();
    std::fflush(stdout);
    const int status = run_host_command(command, dir, false, static_cast<long>(m.clock.child_time_limit_s));
    enter_raw();
    read_size();
    if (was_in_screen && m.console.full_screen) enter_screen();
    writer_.invalidate();
    return status;
  }

  void passthrough(const char* sjis, std::size_t n) override {
    const std::string text = passthrough_.feed(sjis, n);
    if (!in_screen_) write_all(1, text.data(), text.size());
  }

  [[noreturn]] void exit_process(Machine& m, int code) override {
    write_dumps(m, dumps_);
    restore();
    g_signal.active = 0;
    std::fflush(stdout);
    give_exit_notice(exit_notice, code, m.handed, m.heap.exhausted);
    std::exit(code);
  }

 private:
  // ESCDELAY in milliseconds, as terminal programs read it; the default when unset or not a number.
  static int64_t escape_delay_us(const char* text) {
    if (!text || !*text) return kDefaultEscDelayUs;
    int64_t ms = 0;
    for (const char* p = text; *p; ++p) {
      if (*p < '0' || *p > '9') return kDefaultEscDelayUs;
      ms = std::min<int64_t>(ms * 10 + (*p - '0'), 10000);
    }
    return ms * 1000;
  }

  static void install_handlers() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_fatal_signal;
    for (int sig : {SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_end_signal;
    for (int sig : {SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_stop_signal;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = on_continue_signal;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = on_resize_signal;
    sigaction(SIGWINCH, &sa, nullptr);
  }

  void enter_raw() {
    tcsetattr(0, TCSADRAIN, &raw_);
    g_signal.raw = 1;
  }
  void leave_raw() {
    g_signal.raw = 0;
    tcsetattr(0, TCSADRAIN, &cooked_);
  }
  void enter_screen() {
    g_signal.enter.write_to(1);
    if (!asked_) ask_terminal();
    in_screen_ = true;
    g_signal.in_screen = 1;
    writer_.invalidate();
    small_message_shown_ = false;
  }
  // Questions to the terminal, asked once before the first frame and never waited for: the
  // answers come with the keys (or never). Where a character of ambiguous width puts the cursor
  // (the first frame paints over it); the palette, so that the colours are chosen against the
  // terminal's own.
  void ask_terminal() {
    asked_ = true;
    std::string ask = "\x1b[" + std::to_string(kProbeRow) + ";1H\u2580\x1b[6n";
    // The Linux console has its palette known and would show the question.
    const char* term = std::getenv("TERM");
    if (!(term && std::strcmp(term, "linux") == 0))
      for (int n = 0; n < 16; ++n) ask += "\x1b]4;" + std::to_string(n) + ";?\x1b\\";
    // What the terminal is (sixels among its features) and, where the size of a cell is not
    // known, that size.
    ask += "\x1b[c";
    if (cell_width_ <= 0) ask += "\x1b[16t";
    write_all(1, ask.data(), ask.size());
  }

  void take_reply(const TerminalReply& r) {
    if (r.kind == ReplyKind::cursor_position && r.a == kProbeRow && !probe_answered_) {
      probe_answered_ = true;
      writer_.set_ambiguous_wide(r.b >= 3);
      frame_deferred_ = true;
    } else if (r.kind == ReplyKind::device_attributes) {
      sixels_ = std::find(r.values.begin() + (r.values.empty() ? 0 : 1), r.values.end(), 4) != r.values.end();
      frame_deferred_ = true;
    } else if (r.kind == ReplyKind::cell_size && r.a > 0 && r.b > 0) {
      cell_height_ = r.a, cell_width_ = r.b;
    } else if (r.kind == ReplyKind::palette_colour && r.a >= 0 && r.a < 16) {
      // The terminal's own palette, once all 16 colours are known.
      palette_[static_cast<std::size_t>(r.a)] = r.rgb;
      palette_known_ |= 1u << r.a;
      if (palette_known_ == 0xFFFF) {
        writer_.set_palette(palette_);
        frame_deferred_ = true;
      }
    }
  }

  void leave_screen() {
    track_mouse(false);
    g_signal.in_screen = 0;
    g_signal.leave.write_to(1);
    in_screen_ = false;
  }
  // Mouse reports are asked for only while the program works with the mouse (MOUSE ON), so that
  // the terminal's own selection works without Shift otherwise.
  void track_mouse(bool on) {
    if (on == static_cast<bool>(g_signal.mouse_on)) return;
    if (on)
      write_all(1, kMouseOn, sizeof kMouseOn - 1);
    else
      write_all(1, kMouseOff, sizeof kMouseOff - 1);
    g_signal.mouse_on = on;
  }
  void restore() {
    if (in_screen_) leave_screen();
    if (g_signal.raw) leave_raw();
  }
  void read_size() {
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
      columns_ = ws.ws_col;
      rows_ = ws.ws_row;
      if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0 && ws.ws_row > 0) {
        cell_width_ = ws.ws_xpixel / ws.ws_col;
        cell_height_ = ws.ws_ypixel / ws.ws_row;
      }
    }
    writer_.set_terminal_size(columns_, rows_);
  }

  void sound_bell(const Machine& m) {
    if (m.beeper.starts == bell_starts_seen_) return;
    bell_starts_seen_ = m.beeper.starts;
    ring_bell();
  }

  // The terminal bell, at most a few times a second.
  void ring_bell() {
    const int64_t now = monotonic_us();
    if (now - last_bell_us_ < kBellGapUs) return;
    last_bell_us_ = now;
    write_all(1, "\a", 1);
  }

  // Waits up to timeout_us for input or a signal, then feeds whatever came into the machine.
  void wait_and_read(Machine& m, int64_t timeout_us) override {
    if (decoder_.pending()) timeout_us = std::min(timeout_us, esc_delay_us_);
    if (continued_until_us_ > 0) {
      keep_modes_after_continue();
      timeout_us = std::min(timeout_us, kContinueCheckUs);
    }
    buttons_.apply_deferred(m.mouse);
    pollfd fds[2] = {{0, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    const int ms = static_cast<int>((std::max<int64_t>(timeout_us, 0) + 999) / 1000);
    const int n = ::poll(fds, wake_read_ >= 0 ? 2 : 1, ms);
    if (n > 0 && (fds[1].revents & POLLIN)) {
      char buf[64];
      for (ssize_t got; (got = ::read(wake_read_, buf, sizeof buf)) > 0;)
        if (std::memchr(buf, 'c', static_cast<std::size_t>(got)))
          continued_until_us_ = monotonic_us() + kContinueWatchUs;
      read_size();
      writer_.invalidate();
      small_message_shown_ = false;
      frame_deferred_ = true;
    }
    if (g_signal.end_signal) {
      m.end_signal = g_signal.end_signal;
      return;
    }
    DecodedInput input;
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[4096];
      const ssize_t got = ::read(0, buf, sizeof buf);
      if (got > 0) {
        decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)), &input);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone: nobody can answer any more. The program ends as on the hang-up
        // signal that comes with it.
        m.end_signal = SIGHUP;
        return;
      }
    } else if (n == 0 && decoder_.pending()) {
      decoder_.flush_pending(&input);
    }
    for (const TerminalReply& r : input.replies) take_reply(r);
    if (too_small()) {
      // Nothing acts on a screen nobody sees: keys and clicks are dropped, with the bell.
      bool dropped = !input.keys.empty();
      for (const MouseReport& r : input.mouse) dropped = dropped || (!r.motion && r.press);
      if (dropped) ring_bell();
      return;
    }
    for (const KeyPress& key : input.keys) press_key(m, key);
    // Reports that come while the program does not work with the mouse are no clicks of its.
    if (m.mouse.in_use)
      for (const MouseReport& r : input.mouse) feed_mouse(m, r);
  }

  // Continued after a stop: the shell that continued the job may set the terminal modes it
  // saved at the stop after the continue handler has set raw mode. For a short while the modes
  // are looked at on every wait, and put back with a whole new frame when they were changed.
  void keep_modes_after_continue() {
    if (monotonic_us() > continued_until_us_) {
      continued_until_us_ = 0;
      return;
    }
    termios now{};
    if (!g_signal.raw || tcgetattr(0, &now) != 0) return;
    if (now.c_lflag == raw_.c_lflag && now.c_iflag == raw_.c_iflag) return;
    enter_raw();
    if (in_screen_) {
      enter_screen();
      if (g_signal.mouse_on) write_all(1, kMouseOn, sizeof kMouseOn - 1);
    }
    frame_deferred_ = true;
  }

  bool too_small() const { return columns_ < kTextColumns || rows_ < kTextRows; }

  void feed_mouse(Machine& m, const MouseReport& r) {
    MouseDriver& d = m.mouse;
    if (r.button == 4) return;  // the wheel is no button of the machine
    // The screen may sit centred in a larger terminal.
    const int column = r.column - writer_.column_offset(), row = r.row - writer_.row_offset();
    const bool outside = column < 1 || column > kTextColumns || row < 1 || row > kTextRows;
    if (outside && r.press && !r.motion) return;  // a click on the margin
    const int x = (column - 1) * 8 + 4, y = (row - 1) * 16 + 8;
    move_mouse_to(d, x, y);
    if (!r.motion && (r.button == 0 || r.button == 2)) {
      buttons_.feed(d, r.button == 0 ? MouseButton::left : MouseButton::right, r.press);
      return;
    }
    ++d.generation;
  }

  DumpPaths dumps_;
  TerminalCapabilities caps_;
  KeyDecoder decoder_;
  TerminalWriter writer_;
  int64_t esc_delay_us_;
  PassthroughDecoder passthrough_;
  TermFrame frame_;
  std::string out_;
  termios cooked_{}, raw_{};
  int wake_read_ = -1, wake_write_ = -1;
  bool in_screen_ = false;
  bool asked_ = false, probe_answered_ = false;
  TerminalPalette palette_{};
  PictureProtocol environment_pictures_ = picture_protocol_from_environment(
      std::getenv("TERM"), std::getenv("TERM_PROGRAM"), std::getenv("KITTY_WINDOW_ID"));
  bool sixels_ = false;                     // the terminal said it has them
  int cell_width_ = 0, cell_height_ = 0;    // in pixels; 0 unknown
  bool picture_shown_ = false, kitty_shown_ = false;
  uint64_t picture_hash_ = 0;
  std::optional<CellBox> last_box_;
  unsigned palette_known_ = 0;  // bit n: colour n answered
  bool small_message_shown_ = false;
  int64_t last_frame_us_ = -1000000;
  int64_t continued_until_us_ = 0;  // while set, the terminal modes are watched (see above)
  int columns_ = 80, rows_ = 25;
  uint64_t bell_starts_seen_ = 0;
  int64_t last_bell_us_ = -1000000;
  MouseButtonFeed buttons_;
};

}  // namespace

std::unique_ptr<Host> make_terminal_host(Machine& machine, const DumpPaths& final_dumps, std::string* error) {
  if (!isatty(0) || !isatty(1)) {
    *error = "standard input and output must be a terminal (or run with --headless)";
    return nullptr;
  }
  if (g_signal.active) {
    *error = "the terminal is already in use";
    return nullptr;
  }
  const TerminalEnvironment env{std::getenv("TERM"), std::getenv("TERMINFO"), std::getenv("HOME"),
                                std::getenv("TERMINFO_DIRS")};
  TerminalCapabilities caps;
  if (!describe_terminal(env, &caps, error)) return nullptr;
  machine.mouse.installed = true;
  return std::make_unique<TerminalHost>(machine, final_dumps, caps);
}
