#pragma once
// Run-time state of the main loop and dialogs (shell/).
struct ShellState {};
