#pragma once
// Run-time state of the mouse pointer and click regions (mouse/).
struct MouseState {};
