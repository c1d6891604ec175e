#pragma once
// Putting a finished temporary file in place: one step that replaces whatever stands at the
// name (a file, or a link without following it). POSIX rename() does that; on Windows a plain
// rename refuses an existing name, so MoveFileEx is asked to replace it.
#include <QString>

namespace platform {

// False with the system's cause in `error` when the move failed.
bool moveReplacing(const QString &from, const QString &to, QString *error);

} // namespace platform
