#pragma once
// The shell's folders that the installer places things in: the desktop and the Start-menu
// programs folder shared by all users, and the programs folder. The installer reads them from
// the registry ("Shell Folders", "ProgramFilesDir"); these are the shell's own answers.
#include <string>

namespace kv::win32 {

enum class ShellFolder { CommonDesktop, CommonPrograms, ProgramFiles };

// The folder without a trailing backslash; empty when the shell cannot tell.
std::wstring shellFolder(ShellFolder which);

} // namespace kv::win32
