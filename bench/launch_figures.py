#!/usr/bin/env python3
"""Launch figures of korvex, each measured beside its peer or its floor in the same run.

A harness with its own pseudo-terminals (80x25), interleaving korvex, the floors and, where one is
given, a peer program over several rounds; it reports medians and ratios:
  - start to the first complete frame: korvex beside two floors, `cat` of korvex's own first
    frame and a static program that writes the same bytes (built here: exec and one write, the
    least any program can do to show them), and beside the peer;
  - the launch round trip through kv with the command `true` (key to the menu's next complete
    frame) beside its floor: `true` started directly, as kv starts it, plus one start of korvex;
  - the start with a 1500-record schedule beside the same with 10 records;
  - idle CPU (every thread of each process) and bytes per second to the terminal, korvex and
    the peer side by side.
The peer is any full-screen terminal program the user names with --peer "COMMAND" (one command
line, looked up along PATH); it runs in an empty directory of its own, for which {dir} in the
command stands. Without --peer the peer's rows are left out.

Usage: bench/launch_figures.py [--rounds N] [--idle SECONDS] [--build DIR] [--peer COMMAND] [--samples] [--write-readme]
"""
import argparse, datetime, os, select, shutil, signal, statistics, struct, subprocess, sys
import tempfile, termios, fcntl, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_figures import read_for, read_until_quiet, cpu_ns, peer_of_option  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QUIET = 0.03  # a frame is one burst: it is complete when no byte came for this long
ENV = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")


def spawn(argv, cwd):
    """Starts argv in a new 80x25 pseudo-terminal of its own session; returns (pid, master fd,
    start time). posix_spawn, so that the harness's own fork costs nothing of what is measured."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    actions = [(os.POSIX_SPAWN_DUP2, slave, 0), (os.POSIX_SPAWN_DUP2, slave, 1),
               (os.POSIX_SPAWN_DUP2, slave, 2), (os.POSIX_SPAWN_CLOSE, master)]
    here = os.getcwd()
    os.chdir(cwd)
    t0 = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, ENV, file_actions=actions, setsid=True)
    os.chdir(here)
    os.close(slave)
    return pid, master, t0


def stop(pid, fd):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        read_for(fd, 0.05)
    except OSError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)


def first_frame(argv, cwd):
    """Start to the last byte of the first complete frame in ms, and the frame's bytes."""
    pid, fd, t0 = spawn(argv, cwd)
    data, last = read_until_quiet(fd, QUIET)
    stop(pid, fd)
    return ((last - t0) * 1000 if last else float("nan")), data


def run_to_end(argv, cwd):
    """Start to the end of a short command in a pseudo-terminal, in ms (the last byte or its exit)."""
    pid, fd, t0 = spawn(argv, cwd)
    end = None
    while True:
        r, _, _ = select.select([fd], [], [], 2.0)
        if not r:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        end = time.monotonic()
    os.waitpid(pid, 0)
    os.close(fd)
    return ((end or time.monotonic()) - t0) * 1000


def spawn_and_wait_ms(argv):
    t0 = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, ENV)
    os.waitpid(pid, 0)
    return (time.monotonic() - t0) * 1000


def set_options(data_dir, replacements):
    path = os.path.join(data_dir, "KV_DATA.DAT")
    with open(path, "rb") as f:
        text = f.read()
    for old, new in replacements:
        assert old in text, old
        text = text.replace(old, new, 1)
    with open(path, "wb") as f:
        f.write(text)


def schedule(data_dir, count):
    """A schedule of count records from today on (none is old enough to be archived at the start)."""
    today = datetime.date.today()
    lines = [b"*** Korvex schedule ***\n", b"\n"]
    for i in range(count):
        day = today + datetime.timedelta(days=i * 3 // 4)
        text = ("item %d of the benchmark schedule" % i).encode()
        lines.append(b"%s %02d:%02d %s\n" % (day.strftime("%Y/%m/%d").encode(), 8 + i % 10, i % 60, text))
    with open(os.path.join(data_dir, "KV_SCHED.DAT"), "wb") as f:
        f.writelines(lines)


def data_copy(work, name):
    d = os.path.join(work, name)
    shutil.copytree(os.path.join(ROOT, "demo"), d)
    # The seconds hand would add a redraw every second to what is measured as one frame.
    set_options(d, [(b"TM_SECON = ON", b"TM_SECON = OFF")])
    return d


def static_writer(work, frame):
    """Builds a static program that writes frame to its standard output with one write and ends:
    the floor of a start that shows these bytes. None where no C compiler or static C library is."""
    source = os.path.join(work, "floor.c")
    program = os.path.join(work, "floor")
    with open(source, "w") as f:
        f.write("#include <unistd.h>\nstatic const unsigned char frame[] = {%s};\n" % ",".join(str(b) for b in frame))
        f.write("int main(void) {\n  const unsigned char *p = frame;\n  size_t n = sizeof frame;\n"
                "  while (n > 0) {\n    ssize_t k = write(1, p, n);\n    if (k <= 0) return 1;\n"
                "    p += k;\n    n -= (size_t)k;\n  }\n  return 0;\n}\n")
    cc = shutil.which("cc") or shutil.which("gcc")
    if cc is None:
        return None
    built = subprocess.run([cc, "-O2", "-static", "-o", program, source],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return program if built.returncode == 0 else None


def kv_round_trips(kv, data_dir, rounds, times):
    """Starts kv once; then each round presses 1 (entry 1 runs `true`) and measures to the end of
    the menu's next complete frame. Appends to times."""
    pid, fd, _ = spawn([kv], data_dir)
    read_until_quiet(fd, QUIET)
    for _ in range(rounds):
        time.sleep(0.05)
        read_for(fd, 0.01)
        sent = time.monotonic()
        os.write(fd, b"1")
        _, last = read_until_quiet(fd, QUIET)
        times.append((last - sent) * 1000 if last else float("nan"))  # a round without a frame
        yield
    stop(pid, fd)


def idle_side_by_side(programs, seconds):
    """Runs each (name, argv, cwd) at once in its own pseudo-terminal, waits for start-up, then
    measures CPU time and output bytes over the same idle seconds."""
    running = []
    for name, argv, cwd in programs:
        pid, fd, _ = spawn(argv, cwd)
        running.append([name, pid, fd, 0, 0])
    end = time.monotonic() + 2.0
    while time.monotonic() < end:
        for r in running:
            read_for(r[2], 0.01)
    for r in running:
        r[3] = cpu_ns(r[1])
    counts = {r[0]: 0 for r in running}
    end = time.monotonic() + seconds
    fds = {r[2]: r for r in running}
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select(list(fds), [], [], left)
        for fd in ready:
            try:
                counts[fds[fd][0]] += len(os.read(fd, 65536))
            except OSError:
                pass
    out = {}
    for name, pid, fd, c0, _ in running:
        out[name] = ((cpu_ns(pid) - c0) / (seconds * 1e9) * 100, counts[name] / seconds)
        stop(pid, fd)
    return out


def median(xs):
    xs = [x for x in xs if x == x]  # rounds that gave no figure (NaN) are left out
    return statistics.median(xs) if xs else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=21)
    ap.add_argument("--idle", type=float, default=20.0)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--write-readme", action="store_true")
    ap.add_argument("--peer", metavar="COMMAND", default="",
                    help="a full-screen terminal program to measure beside korvex, as one command line "
                         "({dir} stands for its own empty directory); without it korvex and the floors only")
    ap.add_argument("--samples", action="store_true", help="print every round's figures too")
    a = ap.parse_args()
    korvex = os.path.join(a.build, "korvex")
    kv = os.path.join(a.build, "kv")
    work = tempfile.mkdtemp(prefix="kv_launch_")
    peer, peer_dir = peer_of_option(ap, a.peer, work)
    try:
        menu = data_copy(work, "menu")
        launch = data_copy(work, "launch")
        # Entry 1 of page 1 runs `true` and comes straight back.
        set_options(launch, [("[1]ファイルの一覧 -@\n{詳しい形式で一覧を出す\n/ls -l\n".encode("cp932"),
                              b"[1]true\n/true\n")])
        small, large = data_copy(work, "sched10"), data_copy(work, "sched1500")
        schedule(small, 10)
        schedule(large, 1500)
        os.makedirs(peer_dir)
        frame_file = os.path.join(work, "frame.bin")
        true = shutil.which("true")  # found along PATH, as kv finds a launch file's command
        cat = shutil.which("cat")

        t = {k: [] for k in ["korvex", "cat", "static", "peer", "true", "korvex_launch", "kv", "s10", "s1500"]}
        # One start of each before the rounds: caches warm, the peer's files made.
        _, frame = first_frame([korvex], menu)
        with open(frame_file, "wb") as f:
            f.write(frame)
        floor = static_writer(work, frame)
        if peer:
            first_frame(peer, peer_dir)
        trips = kv_round_trips(kv, launch, a.rounds, t["kv"])
        for _ in range(a.rounds):
            ms, _ = first_frame([korvex], menu)
            t["korvex"].append(ms)
            t["cat"].append(run_to_end([cat, frame_file], work))
            if floor:
                t["static"].append(run_to_end([floor], work))
            if peer:
                t["peer"].append(first_frame(peer, peer_dir)[0])
            t["true"].append(spawn_and_wait_ms([true]))
            t["korvex_launch"].append(first_frame([korvex, "KV_DATA.DAT"], launch)[0])
            next(trips)
            t["s10"].append(first_frame([korvex], small)[0])
            t["s1500"].append(first_frame([korvex], large)[0])
        for _ in trips:
            pass
        idle_dir = os.path.join(work, "idle")  # the demo as it is, the seconds hand running
        shutil.copytree(os.path.join(ROOT, "demo"), idle_dir)
        programs = [("korvex", [korvex], idle_dir)]
        if peer:
            programs.append(("peer", peer, peer_dir))
        idle = idle_side_by_side(programs, a.idle)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    m = {k: median(v) for k, v in t.items()}
    # The ratios are the medians of each round's own ratio: a round's figures are taken moments
    # apart, so a change of the machine's load between rounds moves both sides of a ratio.
    n_trips = len(t["kv"])
    r = {
        "start_cat": median([a / b for a, b in zip(t["korvex"], t["cat"])]),
        "start_static": median([a / b for a, b in zip(t["korvex"], t["static"])]),
        "start_peer": median([a / b for a, b in zip(t["korvex"], t["peer"])]),
        "trip": median([a / (b + c) for a, b, c in zip(t["kv"], t["true"][:n_trips], t["korvex_launch"][:n_trips])]),
        "records": median([a / b for a, b in zip(t["s1500"], t["s10"])]),
    }
    if a.samples:
        for k, v in t.items():
            print(k, " ".join("%.1f" % x for x in v))
    trip_floor = m["true"] + m["korvex_launch"]
    rows = [
        ("Start to the first complete frame", "%.2f ms" % m["korvex"],
         "`cat` of the same %d bytes: %.2f ms" % (len(frame), m["cat"]), r["start_cat"], 1.5),
    ]
    if floor:
        rows.append(("Start to the first complete frame", "%.2f ms" % m["korvex"],
                     "a static program writing the same bytes: %.2f ms" % m["static"], r["start_static"], None))
    peer_name = "the peer (`%s`)" % os.path.basename(peer[0]) if peer else ""
    if peer:
        rows.append(("Start to the first complete frame", "%.2f ms" % m["korvex"],
                     "%s: %.2f ms" % (peer_name, m["peer"]), r["start_peer"], None))
    rows += [
        ("Launch round trip through kv, command `true`", "%.2f ms" % m["kv"],
         "`true` %.2f ms + one start %.2f ms = %.2f ms" % (m["true"], m["korvex_launch"], trip_floor),
         r["trip"], 1.2),
        ("Start with a 1500-record schedule", "%.2f ms" % m["s1500"],
         "with 10 records: %.2f ms" % m["s10"], r["records"], 1.2),
    ]
    kcpu, kbytes = idle["korvex"]
    if peer:
        pcpu, pbytes = idle["peer"]
        # Korvex's idle figures include its clock; a peer that draws none has less to do.
        rows.append(("Idle CPU, every thread (%.0f s)" % a.idle, "%.4f%% of a core" % kcpu,
                     "%s: %.4f%%" % (peer_name, pcpu), kcpu / pcpu if pcpu else float("nan"), None))
        rows.append(("Idle output to the terminal", "%.1f B/s" % kbytes, "%s: %.1f B/s" % (peer_name, pbytes),
                     kbytes / pbytes if pbytes else float("nan"), None))
    else:
        absent = "no peer measured (`--peer`)"
        rows.append(("Idle CPU, every thread (%.0f s)" % a.idle, "%.4f%% of a core" % kcpu, absent, float("nan"), None))
        rows.append(("Idle output to the terminal", "%.1f B/s" % kbytes, absent, float("nan"), None))

    lines = ["| Figure | korvex | Beside it (same run) | Ratio | Goal |", "|---|---|---|---|---|"]
    for name, ours, beside, ratio, goal in rows:
        goal_text = "-" if goal is None else ("within %.1fx: %s" % (goal, "met" if ratio <= goal else "NOT met"))
        ratio_text = "-" if ratio != ratio else "%.2fx" % ratio  # none where the peer's figure is 0
        lines.append("| %s | %s | %s | %s | %s |" % (name, ours, beside, ratio_text, goal_text))
    when = datetime.datetime.now().strftime("%Y-%m-%d")
    note = ("Medians of %d interleaved rounds (a ratio: the median of the rounds' own ratios), 80x25 pseudo-terminals, measured %s on %d cores at a load "
            "average of %.1f (`python3 bench/launch_figures.py --write-readme`)."
            % (a.rounds, when, os.cpu_count(), os.getloadavg()[0]))
    table = "\n".join(lines)
    print(table)
    print(note)
    if a.write_readme:
        path = os.path.join(ROOT, "README.md")
        with open(path) as f:
            text = f.read()
        begin, end = "<!-- launch figures -->", "<!-- /launch figures -->"
        block = "%s\n%s\n\n%s\n%s" % (begin, table, note, end)
        if begin in text and end in text:
            text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
        else:
            text = text.replace("## Layout", "### Launch figures\n\n%s\n\n## Layout" % block, 1)
        with open(path, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
