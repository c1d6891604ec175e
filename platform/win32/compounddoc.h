#pragma once
// Compound files (OLE2 structured storage) of one stream, written with ole32's
// StgCreateStorageEx / IStorage / IStream. The container is built in a temporary file in the
// target's folder and renamed over the target only when complete; on failure the temporary file
// is deleted and an existing target is left as it was.
#include <cstddef>
#include <string>

namespace kv::win32 {

// False with `cause` (may be null) = the system's text for what failed ("There is not enough
// space on the disk."), which never names the temporary file.
bool writeCompoundFile(const std::wstring &path, const std::wstring &streamName, const void *bytes, std::size_t size,
                       std::wstring *cause);

} // namespace kv::win32
