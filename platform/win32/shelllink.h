#pragma once
// Shell links (.lnk) through the shell's link object (IShellLinkW and IPersistFile). Plain Win32.
#include <string>

namespace kv::win32 {

// The folder part of target up to and including its last backslash.
std::wstring linkWorkingDir(const std::wstring &target);

// Creates the link object, sets arguments, description, target path and working directory (in that
// order) and saves it to linkFile. Initialises COM on this thread when nobody has yet. True when the
// file was saved.
bool createShellLink(const std::wstring &target, const std::wstring &linkFile, const std::wstring &description,
                     const std::wstring &arguments);

// Loads linkFile and reads its target path and working directory back.
bool readShellLink(const std::wstring &linkFile, std::wstring &target, std::wstring &workingDir);

} // namespace kv::win32
