#pragma once
// Starting a program as a new process without waiting for it. Plain Win32.
#include <string>

namespace kv::win32 {

// Starts the program at path: the path is the program to run (never split at spaces) and, quoted,
// its command line; its folder is the working directory; inheritable handles are inherited; the new
// process gets the default error mode and is asked to show its window without activating it.
// Handles are closed at once; true when the process was created.
bool startProgram(const std::wstring &path);

} // namespace kv::win32
