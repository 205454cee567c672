#!/usr/bin/env python3
"""Terminal figures of korvex (or any full-screen program) in a pseudo-terminal of 80x25:
start to the first complete frame, key to flushed output (median of alternating Down/Up keys),
idle CPU share and idle output bytes per second, resident memory.
Usage: bench/terminal_figures.py [--idle SECONDS] [--dir DIR] -- COMMAND [ARGS...]"""
import argparse, fcntl, os, pty, select, shlex, shutil, signal, statistics, struct, sys, termios, time

def read_for(fd, seconds):
    """Reads what arrives within the given time; returns (bytes, time of the last byte)."""
    end, data, last = time.monotonic() + seconds, b"", None
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return data, last
        r, _, _ = select.select([fd], [], [], left)
        if r:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return data, last
            if not chunk:
                return data, last
            data += chunk
            last = time.monotonic()

def read_until_quiet(fd, quiet, limit=5.0):
    """Reads until no byte came for `quiet` seconds; returns (bytes, time of the last byte)."""
    data, last, start = b"", None, time.monotonic()
    while time.monotonic() - start < limit:
        r, _, _ = select.select([fd], [], [], quiet)
        if not r:
            break
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        data += chunk
        last = time.monotonic()
    return data, last

def cpu_ns(pid):
    """The run time of every thread of the process, in ns (/proc/PID/schedstat is its main thread's
    alone): the sum over /proc/PID/task/*/schedstat. A thread that ends between two readings takes
    its time with it."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended meanwhile
    return total

def peer_argv(command, directory):
    """The argv of a peer program given as one command line (--peer "COMMAND"), to be run in the
    empty directory given: {dir} in the command stands for it, for a program that is told where to
    keep its files. The program is looked up along PATH; None where the line is empty or the
    program is not found."""
    argv = [word.replace("{dir}", directory) for word in shlex.split(command)]
    if not argv:
        return None
    found = shutil.which(argv[0])
    return [found] + argv[1:] if found else None

def peer_of_option(parser, command, work):
    """The peer's argv and its directory (under work) for a --peer option, (None, directory)
    without one; a command whose program is not found ends the script through the parser, with
    work removed."""
    directory = os.path.join(work, "peer")
    if not command:
        return None, directory
    argv = peer_argv(command, directory)
    if argv is None:
        shutil.rmtree(work, ignore_errors=True)
        parser.error("--peer: no program found for %r" % command)
    return argv, directory

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--idle", type=float, default=20.0)
    ap.add_argument("--dir", default=".")
    ap.add_argument("--keys", type=int, default=40)
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    t0 = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(a.dir)
        os.environ["TERM"] = "xterm-256color"
        os.environ["COLORTERM"] = "truecolor"
        os.execvp(a.command[0], a.command)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    # The first frame is one burst of output; a later clock update is not part of it.
    first, last = read_until_quiet(fd, 0.03)
    start_ms = (last - t0) * 1000 if last else float("nan")
    time.sleep(1.0)
    read_for(fd, 0.2)
    lat = []
    for i in range(a.keys):
        key = b"\x1b[B" if i % 2 == 0 else b"\x1b[A"
        sent = time.monotonic()
        os.write(fd, key)
        _, lb = read_until_quiet(fd, 0.06, 1.0)
        if lb:
            lat.append((lb - sent) * 1000)
        time.sleep(0.05)
    read_for(fd, 1.0)
    c0 = cpu_ns(pid)
    idle, _ = read_for(fd, a.idle)
    c1 = cpu_ns(pid)
    with open(f"/proc/{pid}/status") as f:
        rss = next(l.split()[1] for l in f if l.startswith("VmRSS"))
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    print(f"{os.path.basename(a.command[0])}: start to first complete frame {start_ms:.1f} ms "
          f"({len(first)} bytes)")
    if lat:
        print(f"  key to flushed output: median {statistics.median(lat):.2f} ms over {len(lat)} keys "
              f"(includes up to one retrace of frame pacing)")
    print(f"  idle {a.idle:.0f} s: {(c1 - c0) / 1e6:.1f} ms CPU = {(c1 - c0) / (a.idle * 1e9) * 100:.3f}% of a core, "
          f"{len(idle)} bytes = {len(idle) / a.idle:.1f} B/s to the terminal")
    print(f"  resident memory {int(rss) / 1024:.1f} MB")

if __name__ == "__main__":
    main()
