#pragma once
// Run-time state of the keyboard tables, FEP switching and the line editor's edit_cursor (screen/).
struct InputState {};
