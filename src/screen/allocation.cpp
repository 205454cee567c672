#include "screen/allocation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/encoding.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/screen_context.h"

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::size_t kBlockAlignment = alignof(std::max_align_t);

// "ﾒﾓﾘｰｴﾗｰ!"
constexpr ScreenText kMemoryErrorText = "ﾒﾓﾘｰｴﾗｰ!"_tr;
[[noreturn]] void memory_exhausted(ScreenContext& ctx) {
  if (ctx.hooks.release_screen != nullptr) ctx.hooks.release_screen(ctx);
  std::string message = sjis_to_utf8(tr(ctx, kMemoryErrorText));
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
  ctx.machine.heap.exhausted = true;
  ctx.host.exit_process(ctx.machine, 1);
  std::abort();  // a host's exit_process never returns
}

}  // namespace

void* alloc_zeroed(ScreenContext& ctx, std::size_t count, std::size_t size) {
  HeapBudget& heap = ctx.machine.heap;
  std::size_t left = heap.limit > heap.used ? heap.limit - heap.used : 0;
  if (size != 0 && count > left / size) memory_exhausted(ctx);
  std::size_t bytes = count * size;
  if (bytes > SIZE_MAX - kBlockAlignment) memory_exhausted(ctx);
  heap.used += bytes;
  // A block of at least one byte, so that even an empty request gets a distinct pointer, and
  // aligned for any type.
  const std::size_t taken = (std::max<std::size_t>(bytes, 1) + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
  if (taken > heap.rest_bytes) {
    // A chunk this large comes straight from the system, zeroed, and is not written to here.
    const std::size_t chunk_bytes = std::max(taken, kChunkBytes);
    char* chunk = static_cast<char*>(std::calloc(chunk_bytes, 1));
    if (chunk == nullptr) memory_exhausted(ctx);
    heap.chunks.emplace_back(chunk);
    heap.rest = chunk;
    heap.rest_bytes = chunk_bytes;
  }
  char* block = heap.rest;
  heap.rest += taken;
  heap.rest_bytes -= taken;
  return block;
}
