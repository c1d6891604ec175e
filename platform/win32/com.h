#pragma once
// COM helpers shared by the Win32 services that use COM objects (shell links, structured storage).
#include <windows.h>

namespace kv::win32 {

// COM for the duration of one call when the thread has none; an existing apartment is used as it is.
class ComScope {
public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(hr_))
            CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;

private:
    HRESULT hr_;
};

template <class T> void release(T *&p)
{
    if (p)
        p->Release();
    p = nullptr;
}

} // namespace kv::win32
