#pragma once
// A hint that a large buffer about to be filled should be backed by huge pages, so that
// filling it takes a few hundred page faults instead of tens of thousands. A no-op where
// the system offers no such hint.
#include <cstddef>

namespace platform {
void adviseLargeBuffer(void *data, std::size_t bytes);
} // namespace platform
