#pragma once
// The shell's "Open" verb for a document: hands the file to the desktop's default viewer.
#include <QString>
#include <functional>

class QObject;

namespace platform {

// True when the open was handed on (Linux: xdg-open started). Setup's finish page does not
// examine the result; it is returned for tests.
bool shellOpen(const QString &path);

// Why an open did not happen.
enum class ShellOpenFailure {
    Missing,  // there is no such file
    NoOpener, // the desktop's opener itself is missing (Linux: xdg-open, package xdg-utils)
    Failed,   // the opener found no viewer for the file, or the viewer could not open it
};

// Opens as shellOpen does and calls `failed` when it becomes known that the file was not
// opened: at once for a missing file or a shell that answers at once (Windows); on Linux when
// xdg-open ends with an error, which may be only after the viewer it started has closed. Never
// called once `context` is gone; called on `context`'s thread.
void shellOpenWatched(const QString &path, QObject *context, std::function<void(ShellOpenFailure)> failed);

} // namespace platform
