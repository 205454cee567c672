#pragma once
// The program's fixed allocation budget (ctx.machine.heap).
#include <cstddef>

struct ScreenContext;

// A zero-filled block of count * size bytes from the budget. When the budget is exhausted: the
// screen is given back (hooks.release_screen), "ﾒﾓﾘｰｴﾗｰ!" goes to the standard error output and
// the process ends with exit code 1; it never returns null.
void* alloc_zeroed(ScreenContext& ctx, std::size_t count, std::size_t size);
inline void* alloc_zeroed(ScreenContext& ctx, std::size_t size) { return alloc_zeroed(ctx, 1, size); }
