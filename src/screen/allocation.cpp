#include "screen/allocation.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/encoding.h"
#include "platform/sjis_literal.h"
#include "screen/screen_context.h"

namespace {

// "ﾒﾓﾘｰｴﾗｰ!"
constexpr auto& kMemoryErrorText = "ﾒﾓﾘｰｴﾗｰ!"_sjis;
[[noreturn]] void memory_exhausted(ScreenContext& ctx) {
  if (ctx.hooks.release_screen != nullptr) ctx.hooks.release_screen(ctx);
  std::string message = sjis_to_utf8(kMemoryErrorText);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
  ctx.host.exit_process(ctx.machine, 1);
  std::abort();  // a host's exit_process never returns
}

}  // namespace

void* alloc_zeroed(ScreenContext& ctx, std::size_t count, std::size_t size) {
  HeapBudget& heap = ctx.machine.heap;
  std::size_t left = heap.limit > heap.used ? heap.limit - heap.used : 0;
  if (size != 0 && count > left / size) memory_exhausted(ctx);
  std::size_t bytes = count * size;
  heap.used += bytes;
  // A block of at least one byte, so that even an empty request gets a distinct pointer.
  heap.blocks.emplace_back(bytes == 0 ? 1 : bytes, '\0');
  return heap.blocks.back().data();
}
