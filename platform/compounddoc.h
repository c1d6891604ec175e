#pragma once
// Compound files (OLE2 structured storage, the container of Excel 97-2003 workbooks) holding one
// stream. On Windows the system's own structured storage writes them (ole32); elsewhere libgsf,
// loaded on the first call so that the program starts without it and the GLib libraries behind it.
//
// The file is whole or not there: the container goes to a temporary file in the same folder that
// takes the place of `path` only once every byte is written and committed. A failed write leaves
// an earlier file of that name as it was and no temporary file behind.
#include <QByteArray>
#include <QString>

namespace platform {

// Writes `bytes` as the stream `streamName` ("Workbook") of a new compound file at `path`. On
// failure returns false with `error` (may be null) = "Cannot create file "<path>". <cause>",
// naming `path` exactly as given, never the temporary file.
bool writeCompoundFile(const QString &path, const QString &streamName, const QByteArray &bytes, QString *error);

// The failure text both implementations give.
inline QString compoundFileError(const QString &path, const QString &cause)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, cause);
}

} // namespace platform
