#pragma once
// The shell's "Open" verb for a document: hands the file to the desktop's default viewer.
// The result is not examined by callers; it is returned for tests.
#include <QString>

namespace platform {
bool shellOpen(const QString &path);
}
