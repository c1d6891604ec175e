#pragma once
// Large buffers filled right after they are taken (a table of a million rows, a chart series):
// where the system offers huge pages they are backed by them, so that filling one takes a
// few hundred page faults instead of tens of thousands. Elsewhere these are plain allocations.
#include <cstddef>

namespace platform {

// Memory for `bytes`, aligned for any type; nullptr when there is none. Give it back with
// releaseLarge and the same size.
void *allocateLarge(std::size_t bytes);
void releaseLarge(void *data, std::size_t bytes);

// For a block of about `bytes` that a library is about to take with malloc on this thread
// (a view's record per row when a model of a million rows is reset): where the C library lets
// it, the block then comes from memory that is already mapped, in huge pages, instead of a
// fresh mapping faulted in page by page. Only a hint: the library's allocation stays its own.
void prepareHeapRoom(std::size_t bytes);

} // namespace platform
