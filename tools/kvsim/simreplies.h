#pragma once
// What the simulated instruments say: reply texts laid out at the positions the
// application reads, and a generator of realistic measurement files.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace kvsim {

enum class Kind { Indicator, Scanner };

int baudOf(Kind kind);       // 19200 / 115200
QString modelOf(Kind kind);  // "KV-37m" / "KV-52"
QString kindName(Kind kind); // "indicator" / "scanner"

inline constexpr char kPrompt[] = "Command:";

// "7\r\nKV-37m #00123\r\nCommand:": the model from character 4, the serial from 12
// (indicator) or 11 (scanner).
QByteArray identificationReply(Kind kind, const QString &serial);
// "1\r\nDate:\r\nДата:dd.mm.yyyy\r\nВремя:hh:mm:ss\r\nCommand:" in windows-1251.
QByteArray clockReply(const QDateTime &clock);

struct FileEntry {
    QString name;     // "20140203.CSV"
    qint64 replySize; // characters of its download reply
};
// "4\r\n", per file CR LF + name + "." + ext + 7 spaces + 15-character size, 141-character
// trailer holding the prompt.
QByteArray fileListReply(const QList<FileEntry> &files);
// The size field: the reply size in kilobytes with three decimals after a comma.
QString sizeField(qint64 replySize);
// 27-character head starting with "5", CR LF + each line of the file, a final CR LF,
// 136-character trailer holding the prompt. The file is lines ending in CR LF.
QByteArray contentReply(const QString &name, const QByteArray &file);
qint64 contentReplySize(qint64 fileSize);
QByteArray deletedReply();
QByteArray notFoundReply();

// Records of samples "hh:mm:ss dd.dd" one second apart, separated by a blank line (the
// indicator) or a line of 14 spaces (the scanner), CR LF; at least targetBytes long.
QByteArray generateMeasurementFile(qint64 targetBytes, Kind kind, quint32 seed, const QTime &start = QTime(9, 0));

// Replaces every prompt with the same number of dashes (the no-prompt fault).
QByteArray withoutPrompt(QByteArray reply);

} // namespace kvsim
