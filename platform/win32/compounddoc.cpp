#include "compounddoc.h"
#include "com.h"

#include <objbase.h>
#include <objidl.h>
#include <windows.h>

#include <algorithm>
#include <atomic>

namespace kv::win32 {
namespace {

// The system's sentence for an error code, without the line break it ends with.
std::wstring errorText(HRESULT hr)
{
    // Win32 errors wrapped in an HRESULT read better as themselves, and so do the storage errors
    // below 0x100, which are Win32 codes too (STG_E_MEDIUMFULL is ERROR_DISK_FULL): Wine has texts
    // for those only, and Windows' texts of some storage errors hold an unfilled "%1".
    const bool win32Code = HRESULT_FACILITY(hr) == FACILITY_WIN32 ||
                           (HRESULT_FACILITY(hr) == FACILITY_STORAGE && HRESULT_CODE(hr) < 0x100);
    const DWORD code = win32Code ? DWORD(HRESULT_CODE(hr)) : DWORD(hr);
    wchar_t *text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring s = n ? std::wstring(text, n) : std::wstring();
    LocalFree(text);
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' '))
        s.pop_back();
    if (s.empty()) {
        wchar_t hex[32];
        wsprintfW(hex, L"Error 0x%08lX.", static_cast<unsigned long>(hr));
        s = hex;
    }
    return s;
}

// A name beside the target that no other write in this or another process uses at the same time.
std::wstring temporaryBeside(const std::wstring &path)
{
    static std::atomic<unsigned> counter{0};
    return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
}

// Whether the disk that holds `file` is full, or as good as full: less than 64 KiB left.
bool diskFull(const std::wstring &file)
{
    const auto cut = file.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? L"." : file.substr(0, cut + 1);
    ULARGE_INTEGER free{};
    return GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr) && free.QuadPart < (64u << 10);
}

// Builds the container in `file`; S_OK or the first failure.
HRESULT writeContainer(const std::wstring &file, const std::wstring &streamName, const void *bytes, std::size_t size)
{
    IStorage *root = nullptr;
    HRESULT hr = StgCreateStorageEx(file.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, STGFMT_STORAGE,
                                    0, nullptr, nullptr, IID_IStorage, reinterpret_cast<void **>(&root));
    if (FAILED(hr))
        return hr;
    IStream *stream = nullptr;
    hr = root->CreateStream(streamName.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    // Pieces of at most 16 MiB: a Write takes a 32-bit count, the table may be larger.
    constexpr std::size_t kPiece = std::size_t(16) << 20;
    const auto *at = static_cast<const char *>(bytes);
    for (std::size_t left = size; SUCCEEDED(hr) && left > 0;) {
        ULONG written = 0;
        hr = stream->Write(at, ULONG(std::min(left, kPiece)), &written);
        if (SUCCEEDED(hr) && written == 0)
            hr = STG_E_WRITEFAULT; // no progress: stop rather than spin
        at += written;
        left -= std::min<std::size_t>(written, left);
    }
    if (SUCCEEDED(hr))
        hr = stream->Commit(STGC_DEFAULT);
    release(stream);
    if (SUCCEEDED(hr))
        hr = root->Commit(STGC_DEFAULT);
    release(root); // closes the file: it can be renamed now
    return hr;
}

} // namespace

bool writeCompoundFile(const std::wstring &path, const std::wstring &streamName, const void *bytes, std::size_t size,
                       std::wstring *cause)
{
    ComScope com;
    const std::wstring temp = temporaryBeside(path);
    HRESULT hr = writeContainer(temp, streamName, bytes, size);
    // Wine reports a full disk as a write fault: say which, it is what the user can mend.
    if (FAILED(hr) && hr != STG_E_MEDIUMFULL && diskFull(temp))
        hr = STG_E_MEDIUMFULL;
    if (SUCCEEDED(hr) && !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        hr = HRESULT_FROM_WIN32(GetLastError());
    if (SUCCEEDED(hr))
        return true;
    DeleteFileW(temp.c_str()); // nothing there when the container could not even be created
    if (cause)
        *cause = errorText(hr);
    return false;
}

} // namespace kv::win32
