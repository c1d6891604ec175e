/*
 * Saves table rows as CSV text, either replacing a file or adding to its end. saveTableToCsv asks
 * for a name, settles what happens to an existing file and hands a CsvPieces generator to one of
 * the writers. csvPiecesForRows builds the text only as the writer asks for it, so a large table
 * is not turned into one big array. A generator remembers its position and gives false once it is
 * used up, so it serves a single write.
 */
#include "data/csvsave.h"

#include "data/csvfile.h"
#include "platform/replacefile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>

namespace kv {

QString proposedCsvName(const QDate &today)
{
    return today.toString(QStringLiteral("ddMMyyyy"));
}

QString withCsvExtension(const QString &path)
{
    // Only the all-lower and all-upper spellings count: "a.Csv" becomes "a.Csv.csv".
    if (path.endsWith(QStringLiteral(".csv")) || path.endsWith(QStringLiteral(".CSV")))
        return path;
    return path + QStringLiteral(".csv");
}

QString overwritePromptText(const QString &fileName)
{
    return QStringLiteral("Файл с именем ") + fileName + QStringLiteral(" уже существует\r\n") +
           QStringLiteral("Дополнить его выбранными данными?\r\n") + QStringLiteral("\r\n") +
           QStringLiteral("Yes - файл будет дополнен данными;\r\n") +
           QStringLiteral("No - файл будет переписан заново;\r\n") + QStringLiteral("\r\n") +
           QStringLiteral("Нажмите Retry для выбора другого имени файла.");
}

QString notSavedText(const QString &fileName)
{
    return QStringLiteral("Файл ") + fileName + QStringLiteral(" не был сохранен");
}

namespace {

CsvPieces onePiece(const QByteArray &bytes)
{
    return [bytes, given = false](QByteArray *piece) mutable {
        if (given)
            return false;
        *piece = bytes;
        given = true;
        return true;
    };
}

} // namespace

CsvPieces csvPiecesForRows(const SampleTable &table, int first, int last, int rowsPerPiece)
{
    first = std::max(first, 2);
    // The table is held by reference, so it must outlive the generator and keep its rows until the
    // last piece is taken.
    return [&table, next = first, last, rowsPerPiece](QByteArray *piece) mutable {
        if (next > last)
            return false;
        // The sum is made in 64 bits so that it cannot overflow near the last possible row. Rows 2
        // to 10 at 4 per piece go out as 2-5, 6-9 and 10. rowsPerPiece must be at least 1, or next
        // would not advance.
        const int to = int(std::min<qint64>(last, qint64(next) + rowsPerPiece - 1));
        *piece = csvBytesForRows(table, next, to);
        next = to + 1;
        return true;
    };
}

bool writeCsvReplacing(const QString &path, const QByteArray &bytes, QString *error)
{
    return replaceFileWithPieces(path, onePiece(bytes), error);
}

bool writeCsvReplacing(const QString &path, const CsvPieces &next, QString *error)
{
    return replaceFileWithPieces(path, next, error);
}

bool writeCsvAppending(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeCsvAppending(path, onePiece(bytes), error);
}

bool writeCsvAppending(const QString &path, const CsvPieces &next, QString *error)
{
    QFile f(path);
    // Unbuffered, so that the count of bytes written does not include bytes still waiting in
    // QFile's own buffer.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = fileErrorText(f, errno);
        return false;
    }
    const qint64 start = f.isSequential() ? 0 : f.size();
    qint64 whole = 0; // bytes written up to the end of the last whole line
    // A separator line goes out before the first piece from next, setting the added rows apart
    // from those already in the file.
    QByteArray piece(kCsvSeparatorLine, 14);
    piece.append("\r\n", 2);
    bool more = true;
    while (more) {
        int savedErrno = 0;
        const qint64 done = writeAllBytes(f, piece, &savedErrno);
        if (done != piece.size()) {
            if (error)
                *error = fileErrorText(f, savedErrno);
            // The lines written stay; a torn last line would not read back, so it goes.
            const qsizetype lastEnd = done >= 2 ? piece.lastIndexOf("\r\n", done - 2) : -1;
            // The line end must lie whole within the written bytes, hence the search from done -
            // 2. With start 100, whole 16 and 20 bytes of a piece of 16-byte lines written, it is
            // found at 14 and the file is cut to 132.
            if (!f.isSequential())
                f.resize(start + whole + (lastEnd >= 0 ? lastEnd + 2 : 0));
            f.close();
            return false;
        }
        whole += done;
        more = next(&piece);
    }
    return true;
}

void reportFileSizeLimitAsError()
{
#ifdef SIGXFSZ
    // The signal's default action ends the process; ignored, a write past the size limit fails
    // with an error instead. This holds for the whole process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

CsvSaveResult saveTableToCsv(const SampleTable &table, int first, int last, CsvSaveUi &ui, const QDate &today)
{
    CsvSaveResult res;
    QString name = proposedCsvName(today);
    for (;;) {
        const auto chosen = ui.chooseFile(name);
        if (!chosen)
            return res; // cancelled: nothing written, no message
        // Kept without the added extension, so that Retry offers the name as it was chosen.
        name = *chosen;
        res.path = withCsvExtension(*chosen);
        const QString shortName = QFileInfo(res.path).fileName();
        QString error;
        bool ok = false;
        if (!QFileInfo::exists(res.path)) {
            ok = writeCsvReplacing(res.path, csvPiecesForRows(table, first, last), &error);
            res.outcome = CsvSaveOutcome::Created;
        } else {
            const auto answer = ui.askOverwrite(overwritePromptTitle(), overwritePromptText(shortName));
            if (answer == CsvSaveUi::Answer::Retry)
                continue;
            if (answer == CsvSaveUi::Answer::Closed) {
                res.outcome = CsvSaveOutcome::NotSaved;
                ui.showMessage(notSavedText(shortName));
                return res;
            }
            if (answer == CsvSaveUi::Answer::Yes) {
                ok = writeCsvAppending(res.path, csvPiecesForRows(table, first, last), &error);
                res.outcome = CsvSaveOutcome::Appended;
            } else {
                ok = writeCsvReplacing(res.path, csvPiecesForRows(table, first, last), &error);
                res.outcome = CsvSaveOutcome::Overwritten;
            }
        }
        if (!ok) {
            res.error = QStringLiteral("Не удалось записать файл %1:\n%2").arg(shortName, error);
            // The outcome still holds the attempted action here, so this test must come before
            // Failed replaces it. A failed append gets no such line, as whole lines already added
            // stay in the file.
            if (res.outcome == CsvSaveOutcome::Overwritten)
                res.error += QStringLiteral("\nПрежнее содержимое файла не изменено.");
            res.outcome = CsvSaveOutcome::Failed;
            ui.showMessage(res.error);
        }
        return res;
    }
}

} // namespace kv
