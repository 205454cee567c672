// TEMPORARY: replaced when the owner lands the real one
#include <cstddef>
#include <cstdlib>

struct Context;

void* alloc_zeroed(Context&, std::size_t count, std::size_t size) { return std::calloc(count ? count : 1, size ? size : 1); }
