#pragma once
// Stand-ins for korvex in the kv tests are shell scripts. kv runs a launch file only when the
// menu's exit word names it: these lines end such a script as the menu ends, with the exit
// word for code 0 that names the KV_EXE.BAT now in the directory.

// Names KV_EXE.BAT in the word and ends with code 0.
constexpr const char* kHandOverLaunchFile =
    "chmod go-w KV_EXE.BAT\n"
    "printf '\\000KV_EXE.BAT %s %s\\n' $(stat -c '%d %i' KV_EXE.BAT) >&\"$KORVEX_DONE_FD\"\n"
    "exit 0\n";
