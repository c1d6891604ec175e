#pragma once
// Starting a program as a new, independent process.
#include <QString>

namespace platform {

// Starts the program file at path with no arguments, detached: the installer neither waits for it
// nor watches it. The path is never split at spaces; the working directory is the path's folder.
// True when the process started.
bool startProgram(const QString &path);

} // namespace platform
