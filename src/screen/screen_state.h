#pragma once
// Run-time state of the panels, windows, message strip and text layer (screen/).
struct ScreenState {};
