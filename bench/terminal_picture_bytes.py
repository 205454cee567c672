#!/usr/bin/env python3
"""Bytes korvex writes to a terminal that shows pictures and to one that does not.

On a pseudo-terminal of 80x25 with the demo (the clock's second hand on): the first frame, what
follows a terminal's answers (the device attributes with sixels, the cell size), and the idle
output per second. Terminals: kitty named by the environment (KITTY_WINDOW_ID), a sixel terminal
with cells of 8x16 and of 10x20 pixels, and one that answers nothing.
Usage: bench/terminal_picture_bytes.py [--idle SECONDS] [--korvex PATH]"""
import argparse, fcntl, os, pty, select, shutil, struct, tempfile, termios, time

HERE = os.path.dirname(os.path.abspath(__file__))


def read_for(fd, seconds, out):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.1)
        if r:
            try:
                out += os.read(fd, 65536)
            except OSError:
                break
    return out


def run(korvex, demo, env_extra, answers, idle):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(demo)
        env = {"HOME": demo, "LANG": "C.UTF-8", "TERM": "xterm-256color"}
        env.update(env_extra)
        os.execve(korvex, [korvex, "KV_DATA.DAT"], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    out = b""
    while True:  # the first frame: everything up to the first pause
        r, _, _ = select.select([fd], [], [], 0.2 if out else 5.0)
        if not r:
            break
        out += os.read(fd, 65536)
    first = len(out)
    if answers:
        os.write(fd, answers)
    out = read_for(fd, 1.5, out)
    settled = len(out)
    out = read_for(fd, idle, out)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    return first, settled - first, (len(out) - settled) / idle


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--idle", type=float, default=60.0)
    parser.add_argument("--korvex", default=os.path.join(HERE, "..", "build", "korvex"))
    args = parser.parse_args()
    korvex = os.path.abspath(args.korvex)
    with tempfile.TemporaryDirectory() as tmp:
        demo = os.path.join(tmp, "demo")
        shutil.copytree(os.path.join(HERE, "..", "demo"), demo)
        terminals = [
            ("kitty (environment)", {"KITTY_WINDOW_ID": "1"}, b""),
            ("sixel, 8x16 cells", {}, b"\x1b[?63;1;4;22c\x1b[6;16;8t"),
            ("sixel, 10x20 cells", {}, b"\x1b[?63;1;4;22c\x1b[6;20;10t"),
            ("no answers", {}, b""),
        ]
        for name, env, answers in terminals:
            first, after, idle = run(korvex, demo, env, answers, args.idle)
            print(f"{name:22s} first frame {first:6d} B, after the answers {after:6d} B, idle {idle:7.0f} B/s")


if __name__ == "__main__":
    main()
