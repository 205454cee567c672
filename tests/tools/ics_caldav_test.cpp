// The schedule on two machines through a real CalDAV server: Radicale on 127.0.0.1 with its
// storage in a temporary directory, and vdirsyncer between each machine's vdir and the server,
// both with configurations the test writes. Each machine syncs as a user would:
// vdirsyncer sync, korvex --sync, vdirsyncer sync.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "tools/ics_run.h"

using namespace ics_run;

namespace {

// The same fixed time goes to each korvex run, so the result does not depend on the day the test
// runs. The schedule entries below lie two to four days after it.
constexpr char kClock[] = "2026-12-20 09:00:00";
constexpr char kZone[] = "Europe/Berlin";

// The exit status of the shell's own lookup decides. The name goes into the command unquoted, so
// pass plain program names.
bool on_path(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// A port on 127.0.0.1 that nothing listens on now.
int free_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick an unused port, and getsockname then reads back which one. If
  // either call fails, port stays -1, which SetUp rejects.
  a.sin_port = 0;
  socklen_t n = sizeof a;
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

// A completed TCP connection is the whole test: it shows that something listens on the port, not
// that it answers CalDAV requests.
bool accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// Two machine directories, m1 and m2, share nothing but the server process: each has its own data,
// vdir and vdirsyncer status. A test edits a machine's schedule file, calls sync, and then
// compares the schedules and the number of items the server stores.
struct CalDavMachines : ::testing::Test {
  TempDir root{"korvex_caldav_"};
  int port = -1;
  // Stays -1 until the fork, so TearDown, which runs even after SetUp has failed, knows that there
  // is nothing to stop.
  pid_t server = -1;

  void SetUp() override {
#ifndef KORVEX_ICS_BUILT
    FAIL() << "korvex-ics was not built: libical-dev is missing (scripts/setup.sh installs it)";
#endif
    if (!on_path("radicale") || !on_path("vdirsyncer"))
      FAIL() << "radicale or vdirsyncer is missing (scripts/setup.sh --test installs them)";
    port = free_port();
    ASSERT_GT(port, 0);
    // A server of its own: no authentication to speak of, the storage in the temporary directory,
    // one calendar made in advance.
    const fs::path storage = root.path / "server";
    // Radicale's storage keeps collections by user and name. The user "test" here must match the
    // user name and the URL path in vdirsyncer.conf, because owner_only gives access by that first
    // path part.
    fs::create_directories(storage / "collection-root" / "test" / "cal");
    write_file(storage / "collection-root" / "test" / "cal" / ".Radicale.props", "{\"tag\": \"VCALENDAR\"}");
    write_file(root.path / "radicale.conf",
               "[server]\nhosts = 127.0.0.1:" + std::to_string(port) +
                   "\n[auth]\ntype = none\n[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = " +
                   storage.string() + "\n[web]\ntype = none\n[logging]\nlevel = warning\n");
    const std::string config = (root.path / "radicale.conf").string();
    const std::string log = (root.path / "radicale.log").string();
    server = fork();
    ASSERT_GE(server, 0);
    // The child sends its output to the log that the start-up failure message prints. If exec
    // fails it must leave through _exit, or it would carry on as a second copy of the test in the
    // same directory.
    if (server == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      setenv("HOME", root.path.c_str(), 1);
      execlp("radicale", "radicale", "--config", config.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!accepts(port) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(accepts(port)) << "radicale did not start: " << read_file(root.path / "radicale.log");
    // The status directory is where vdirsyncer remembers the last sync, which lets it tell a
    // deleted item from a new one, so the machines must not share it. With collections = null the
    // pair joins the two storages directly, and discover has to run before the first sync.
    for (const char* m : {"m1", "m2"}) {
      const fs::path dir = root.path / m;
      fs::create_directories(dir / "data");
      fs::create_directories(dir / "vdir");
      write_file(dir / "data" / "KV_DATA.DAT", "*** Switch ***\nFIRST_B  = 300\n");
      write_file(dir / "vdirsyncer.conf",
                 "[general]\nstatus_path = \"" + (dir / "status").string() +
                     "/\"\n\n[pair cal]\na = \"local\"\nb = \"server\"\ncollections = null\n\n"
                     "[storage local]\ntype = \"filesystem\"\npath = \"" +
                     (dir / "vdir").string() +
                     "/\"\nfileext = \".ics\"\n\n[storage server]\ntype = \"caldav\"\nurl = "
                     "\"http://127.0.0.1:" +
                     std::to_string(port) + "/test/cal/\"\nusername = \"test\"\npassword = \"x\"\n");
      vdirsyncer(m, "discover");
    }
  }

  // Allows about five seconds (100 waits of 50 ms) for a normal end before SIGKILL. The server is
  // reaped here, before root's destructor removes the directory it writes to.
  void TearDown() override {
    if (server <= 0) return;
    kill(server, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(server, nullptr, WNOHANG) == server) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
  }

  fs::path data(const char* m) { return root.path / m / "data"; }

  // Input from /dev/null keeps a question from waiting for an answer, and timeout turns a hang
  // into a nonzero exit code. The ASSERT leaves only this function: the caller goes on, with the
  // test marked as failed.
  void vdirsyncer(const char* m, const char* command) {
    const fs::path dir = root.path / m;
    const CommandRun r = run_in(dir, kZone,
                                "HOME=" + shell_quoted(root.path.string()) + " timeout 60 vdirsyncer -c " +
                                    shell_quoted((dir / "vdirsyncer.conf").string()) + " " + command +
                                    " </dev/null");
    ASSERT_EQ(r.exit_code, 0) << m << " vdirsyncer " << command << ":\n" << r.out << r.err;
  }

  // One machine's sync as a user runs it.
  std::string sync(const char* m) {
    // The first pass brings the server's changes into the vdir for korvex to merge; the second,
    // below, sends korvex's own changes up. The returned text is korvex's output alone.
    vdirsyncer(m, "sync");
    const CommandRun r =
        korvex(data(m), kZone, {"--sync", (root.path / m / "vdir").string(), "--clock", kClock});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    vdirsyncer(m, "sync");
    return r.out;
  }

  std::string schedule(const char* m) { return utf8_file(data(m) / "KV_SCHED.DAT"); }
  void set_schedule(const char* m, const std::string& utf8) {
    write_file(data(m) / "KV_SCHED.DAT", utf8_to_sjis(utf8));
  }
  // Counting by extension leaves out the .Radicale.props file in the same directory.
  std::size_t server_items() {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(root.path / "server" / "collection-root" / "test" / "cal"))
      n += e.path().extension() == ".ics" ? 1 : 0;
    return n;
  }
};

TEST_F(CalDavMachines, AddsChangesDeletesAndAConflictTravelThroughTheServer) {
  set_schedule("m1", "2026/12/22 10:00 Review*\n2026/12/23 ***** 買い物[A]\n2026/12/24 9:00* 歯医者**\n");
  sync("m1");
  EXPECT_EQ(server_items(), 3u);
  sync("m2");
  EXPECT_EQ(schedule("m2"), "2026/12/22 10:00 Review*\n2026/12/23 ***** 買い物[A]\n2026/12/24 9:00* 歯医者**\n");

  // Changed on the second machine: the first has the change.
  set_schedule("m2", "2026/12/22 14:30 Review (moved)*\n2026/12/23 ***** 買い物[A]\n2026/12/24 9:00* 歯医者**\n");
  // The machine with the change goes first, since the other can only fetch what is already on the
  // server.
  sync("m2");
  sync("m1");
  EXPECT_EQ(schedule("m1"), "2026/12/22 14:30 Review (moved)*\n2026/12/23 ***** 買い物[A]\n2026/12/24 9:00* 歯医者**\n");

  // Deleted on the first machine: gone from the server and from the second.
  set_schedule("m1", "2026/12/22 14:30 Review (moved)*\n2026/12/24 9:00* 歯医者**\n");
  sync("m1");
  EXPECT_EQ(server_items(), 2u);
  // The second machine still lists the shopping entry at this point; its sync must drop it, not
  // upload it again.
  sync("m2");
  EXPECT_EQ(schedule("m2"), "2026/12/22 14:30 Review (moved)*\n2026/12/24 9:00* 歯医者**\n");

  // Changed on both before either syncs: both versions on both machines.
  set_schedule("m1", "2026/12/22 14:30 Review (room A)*\n2026/12/24 9:00* 歯医者**\n");
  // Both edits touch only the schedule files. The first machine uploads room A, and the second
  // fetches it into an unchanged vdir, so it is korvex that meets the conflict there, not
  // vdirsyncer.
  set_schedule("m2", "2026/12/22 16:00 Review (room B)*\n2026/12/24 9:00* 歯医者**\n");
  sync("m1");
  const std::string told = sync("m2");
  EXPECT_NE(told.find("both versions are kept"), std::string::npos) << told;
  // Room B reached the server only with the second machine's sync, so the first needs another
  // round to get it.
  sync("m1");
  const std::string both =
      "2026/12/22 14:30 Review (room A)*\n2026/12/22 16:00 Review (room B)*\n2026/12/24 9:00* 歯医者**\n";
  EXPECT_EQ(schedule("m1"), both);
  EXPECT_EQ(schedule("m2"), both);
  // Two items before the conflict become three: room A, room B and the untouched entry of the
  // 24th.
  EXPECT_EQ(server_items(), 3u);
}

}  // namespace
