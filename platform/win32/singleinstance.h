#pragma once
// Single-instance guard as a named mutex. The mutex object exists while any process holds a
// handle to it, and the system closes a process's handles when it ends, so a crashed copy
// never blocks the next start. Ownership of the mutex plays no part.
#include <string>

namespace kv::win32 {

class SingleInstance {
public:
    explicit SingleInstance(std::wstring name) : name_(std::move(name)) {}
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process now holds the name, false when another process does. Where the
    // mutex can be neither opened nor created the start is not refused.
    bool acquire();
    const std::wstring &name() const { return name_; }

private:
    std::wstring name_;
    void *handle_ = nullptr; // HANDLE of the mutex, kept until destruction
    bool held_ = false;
};

} // namespace kv::win32
