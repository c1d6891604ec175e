// Compound files on Windows: the Qt-facing edge of ole32's structured storage.
#include "platform/compounddoc.h"

#ifdef Q_OS_WIN

#include "platform/win32/compounddoc.h"

#include <QDir>

namespace platform {

bool writeCompoundFile(const QString &path, const QString &streamName, const QByteArray &bytes, QString *error)
{
    std::wstring cause;
    // Paths from Qt's file dialogs carry forward slashes; the message keeps the path as given.
    if (kv::win32::writeCompoundFile(QDir::toNativeSeparators(path).toStdWString(), streamName.toStdWString(),
                                     bytes.constData(), std::size_t(bytes.size()), &cause))
        return true;
    if (error)
        *error = compoundFileError(path, QString::fromStdWString(cause));
    return false;
}

} // namespace platform

#endif
