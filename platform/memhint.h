#pragma once
// Large buffers filled right after they are taken (a table of a million rows, a chart series):
// on Linux each is a mapping of its own whose pages are mapped ahead on another core while
// its owner fills it from the front, so that the kernel's zeroing of the pages happens there
// and not in the writes. Elsewhere these are plain allocations.
#include <cstddef>

namespace platform {

// Memory for `bytes`, aligned for any type; nullptr when there is none. Give it back with
// releaseLarge and the same size.
void *allocateLarge(std::size_t bytes);
void releaseLarge(void *data, std::size_t bytes);

// For a block of about `bytes` that a library is about to take with malloc on this thread
// (a view's record per row when a model of a million rows is reset): where the C library lets
// it, the block then comes from memory that is already mapped instead of a fresh mapping
// faulted in page by page. Only a hint: the library's allocation stays its own.
void prepareHeapRoom(std::size_t bytes);

} // namespace platform
