// A second process for the Win32 tests.
//   kvwin32_helper hold NAME READY   takes the single-instance name, sets event READY, then
//                                    waits to be ended (exit 3 when the name is taken)
//   kvwin32_helper try NAME          exit 0 when the name could be taken, 1 when not
//   kvwin32_helper [ARGS...]         writes its working folder and ARGS, one per line in UTF-8,
//                                    to the file named by KV_HELPER_REPORT, then sets the event
//                                    named by KV_HELPER_DONE
#include "platform/win32/singleinstance.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring &s)
{
    if (s.empty())
        return {};
    std::string out(WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(), int(out.size()), nullptr, nullptr);
    return out;
}

std::wstring env(const wchar_t *name)
{
    wchar_t buf[32768];
    const DWORD n = GetEnvironmentVariableW(name, buf, 32768);
    return n > 0 && n < 32768 ? std::wstring(buf, n) : std::wstring();
}

int report(int argc, wchar_t **argv)
{
    // Tell a shell that waits for the started program's input idle that we are up.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    wchar_t cwd[MAX_PATH + 1];
    GetCurrentDirectoryW(MAX_PATH + 1, cwd);
    std::string text = utf8(cwd) + "\n";
    for (int i = 1; i < argc; ++i)
        text += utf8(argv[i]) + "\n";
    FILE *f = _wfopen(env(L"KV_HELPER_REPORT").c_str(), L"wb");
    if (!f)
        return 2;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    if (HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, env(L"KV_HELPER_DONE").c_str())) {
        SetEvent(done);
        CloseHandle(done);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"try" && argc == 3)
        return kv::win32::SingleInstance(argv[2]).acquire() ? 0 : 1;
    if (mode == L"hold" && argc == 4) {
        kv::win32::SingleInstance guard(argv[2]);
        if (!guard.acquire())
            return 3;
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
        if (!ready)
            return 4;
        SetEvent(ready);
        Sleep(120000); // the test ends us long before
        return 0;
    }
    return report(argc, argv);
}
