#!/usr/bin/env python3
"""Bytes korvex writes to a terminal, beside a peer program of the user's choice in the same run.

For each colour mode: the demo's first frame, and the bytes of a frame that only writes what is
shown (a cursor position per row, each character, a colour change only where the colour
changes: the part that changed), read from the terminal state the first frame leaves; then the
idle output per second with the second hand off and on, and how many cells it writes. With
--peer "COMMAND" (one command line, looked up along PATH) that full-screen program is measured
the same way at 256 colours, in an empty directory of its own for which {dir} in the command
stands; without it korvex alone. Start to the first complete frame is the time to the last byte
of the first burst.
Usage: bench/terminal_frame_bytes.py [--idle SECONDS] [--korvex PATH] [--peer COMMAND]"""
import argparse, fcntl, os, pty, re, select, shutil, signal, struct, sys, tempfile, termios, time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_figures import peer_of_option  # noqa: E402

ROWS, COLUMNS = 25, 80


def run(command, cwd, env, idle):
    """Starts command in a pty of 80x25; returns (first frame, ms to its last byte, idle bytes)."""
    t0 = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ.update(env)
        os.execvp(command[0], command)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    first, last = b"", None
    while True:
        r, _, _ = select.select([fd], [], [], 0.05 if first else 5.0)
        if not r:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        first += chunk
        last = time.monotonic()
    start_ms = (last - t0) * 1000 if last else float("nan")
    time.sleep(1.0)
    drain(fd, 0.2)
    idle_bytes = drain(fd, idle)
    os.kill(pid, signal.SIGTERM)
    drain(fd, 0.2)
    os.waitpid(pid, 0)
    os.close(fd)
    return first, start_ms, idle_bytes


def drain(fd, seconds):
    end, data = time.monotonic() + seconds, b""
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return data
        r, _, _ = select.select([fd], [], [], left)
        if r:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return data
            if not chunk:
                return data
            data += chunk


def width(c):
    return 2 if unicodedata.east_asian_width(c) in "WF" else 1


class Screen:
    """The cursor movements, erases, colours and text korvex writes, on a grid of 80x25."""

    def __init__(self):
        self.pen = {"fg": "39", "bg": "49", "attrs": frozenset()}
        self.grid = [[(" ", dict(self.pen)) for _ in range(COLUMNS)] for _ in range(ROWS)]
        self.row, self.col = 1, 1
        self.written = 0

    def feed(self, data):
        text = data.decode("utf-8", "replace")
        i = 0
        while i < len(text):
            c = text[i]
            if c == "\x1b":
                m = re.match(r"\x1b\[([?0-9;: ]*)([@-~])", text[i:])
                if not m:
                    i += 2
                    continue
                self.control(m.group(1), m.group(2))
                i += len(m.group(0))
                continue
            if c in "\r\n\a":
                if c == "\r":
                    self.col = 1
                elif c == "\n":
                    self.row = min(self.row + 1, ROWS)
                i += 1
                continue
            self.put(c)
            i += 1

    def control(self, params, final):
        p = [int(x) if x.isdigit() else 0 for x in re.split("[;:]", params)] if params and params[0] != "?" else []
        arg = lambda k: p[k] if k < len(p) and p[k] > 0 else 1
        if final == "H":
            self.row, self.col = min(arg(0), ROWS), min(arg(1), COLUMNS)
        elif final == "G":
            self.col = min(arg(0), COLUMNS)
        elif final == "C":
            self.col = min(self.col + arg(0), COLUMNS)
        elif final == "J" and p and p[0] == 2:
            self.grid = [[(" ", dict(self.pen)) for _ in range(COLUMNS)] for _ in range(ROWS)]
        elif final == "m":
            self.sgr(p or [0])

    def sgr(self, p):
        k = 0
        attrs = set(self.pen["attrs"])
        while k < len(p):
            n = p[k]
            if n == 0:
                self.pen["fg"], self.pen["bg"], attrs = "39", "49", set()
            elif n in (38, 48) and k + 1 < len(p):
                take = 3 if p[k + 1] == 5 else 5
                self.pen["fg" if n == 38 else "bg"] = ";".join(map(str, p[k:k + take]))
                k += take - 1
            elif 30 <= n <= 37 or 90 <= n <= 97 or n == 39:
                self.pen["fg"] = str(n)
            elif 40 <= n <= 47 or 100 <= n <= 107 or n == 49:
                self.pen["bg"] = str(n)
            elif n in (4, 5, 7):
                attrs.add(n)
            elif n in (24, 25, 27):
                attrs.discard(n - 20)
            k += 1
        self.pen["attrs"] = frozenset(attrs)

    def put(self, c):
        w = width(c)
        if self.col + w - 1 > COLUMNS:
            return
        self.written += 1
        self.grid[self.row - 1][self.col - 1] = (c, dict(self.pen))
        if w == 2:
            self.grid[self.row - 1][self.col] = ("", dict(self.pen))
        self.col = min(self.col + w, COLUMNS)


def shown_only_bytes(screen):
    """A cursor position per row, each character, a colour change where the colour changes."""
    total = 0
    pen = None
    for r, row in enumerate(screen.grid):
        total += len(f"\x1b[{r + 1};1H")
        for c, cell in row:
            if c == "":
                continue
            parts = []
            if pen is None:
                parts = ["0", cell["fg"], cell["bg"]] + [str(a) for a in sorted(cell["attrs"])]
                pen = dict(cell)
            else:
                for a in cell["attrs"] - pen["attrs"]:
                    parts.append(str(a))
                for a in pen["attrs"] - cell["attrs"]:
                    parts.append(str(20 + a))
                if cell["bg"] != pen["bg"]:
                    parts.append(cell["bg"])
                if c != " " and cell["fg"] != pen["fg"]:
                    parts.append(cell["fg"])
                    pen["fg"] = cell["fg"]
                pen["bg"], pen["attrs"] = cell["bg"], cell["attrs"]
            if parts:
                total += len("\x1b[" + ";".join(parts) + "m")
            total += len(c.encode())
    return total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--idle", type=float, default=20.0)
    ap.add_argument("--korvex", default=os.path.join(os.path.dirname(__file__), "..", "build", "korvex"))
    ap.add_argument("--peer", metavar="COMMAND", default="",
                    help="a full-screen terminal program to measure beside korvex, as one command line "
                         "({dir} stands for its own empty directory)")
    a = ap.parse_args()
    korvex = os.path.abspath(a.korvex)
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo")
    work = tempfile.mkdtemp(prefix="korvex-bytes-")
    peer, peer_dir = peer_of_option(ap, a.peer, work)
    try:
        print(f"first frame at 80x25 (shown only = a cursor position per row, each character, a colour change "
              f"where the colour changes)")
        for label, env in [("truecolor", {"TERM": "xterm-256color", "COLORTERM": "truecolor"}),
                           ("256 colours", {"TERM": "xterm-256color", "COLORTERM": ""}),
                           ("TERM=linux", {"TERM": "linux", "COLORTERM": ""})]:
            data = os.path.join(work, label.replace(" ", "_").replace("=", "_"))
            shutil.copytree(demo, data)
            first, start_ms, _ = run([korvex, "KV_DATA.DAT"], data, env, 0.1)
            screen = Screen()
            screen.feed(first)
            ideal = shown_only_bytes(screen)
            print(f"  korvex {label:12s}: {len(first):6d} bytes, shown only {ideal:6d} bytes, "
                  f"ratio {len(first) / ideal:.2f}; start to first complete frame {start_ms:.1f} ms")
        if peer:
            os.mkdir(peer_dir)
            first, start_ms, idle = run(peer, peer_dir, {"TERM": "xterm-256color", "COLORTERM": ""}, a.idle)
            print(f"  peer ({os.path.basename(peer[0])}) 256 colours: {len(first):6d} bytes; "
                  f"start to first frame {start_ms:.1f} ms; idle {len(idle) / a.idle:.1f} B/s")
        print(f"idle output over {a.idle:.0f} s, 256 colours")
        for secon in ("OFF", "ON"):
            data = os.path.join(work, "idle_" + secon)
            shutil.copytree(demo, data)
            conf = os.path.join(data, "KV_DATA.DAT")
            with open(conf, "rb") as f:
                text = f.read()
            text = re.sub(rb"(?m)^TM_SECON *=.*$", b"TM_SECON = " + secon.encode(), text)
            with open(conf, "wb") as f:
                f.write(text)
            first, _, idle = run([korvex, "KV_DATA.DAT"], data, {"TERM": "xterm-256color", "COLORTERM": ""}, a.idle)
            screen = Screen()
            screen.feed(first)
            before = screen.written
            screen.feed(idle)
            cells = screen.written - before
            print(f"  korvex TM_SECON {secon:3s}: {len(idle) / a.idle:6.1f} B/s, {cells / a.idle:5.1f} cells/s written")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
