#pragma once
// Memory for one large read that is filled once and then only read, such as a whole file.
//
// Where the system offers huge pages, a large buffer comes whole from them, aligned to their
// size, so that filling 50 MB takes a few dozen page faults instead of some ten thousand.
#include <cstddef>
#include <memory>

namespace platform {

// Uninitialised room for `bytes` bytes (at least one), freed with the last copy of the
// pointer; null when the memory cannot be had.
std::shared_ptr<char> allocateLargeBuffer(std::size_t bytes);

} // namespace platform
