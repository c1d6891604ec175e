#pragma once
// Saving table rows to a CSV file: file name, extension rule, the append/overwrite/retry
// prompt, and a write that never leaves the user without the old and the new data.
#include "data/sampletable.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace kv {

// What the save needs from the user; the window answers with real dialogs, tests with a script.
class CsvSaveUi {
public:
    virtual ~CsvSaveUi() = default;
    // The save dialog, starting with `name`; nullopt when cancelled.
    virtual std::optional<QString> chooseFile(const QString &name) = 0;
    enum class Answer { Yes, No, Retry, Closed };
    virtual Answer askOverwrite(const QString &title, const QString &text) = 0;
    virtual void showMessage(const QString &text) = 0;
};

// Today's date as ddMMyyyy, the proposed file name.
QString proposedCsvName(const QDate &today);
// A name whose extension is not exactly ".csv" or ".CSV" gets ".csv" appended.
QString withCsvExtension(const QString &path);
QString overwritePromptText(const QString &fileName);
inline QString overwritePromptTitle()
{
    return QStringLiteral("Сохранение...");
}
QString notSavedText(const QString &fileName);

enum class CsvSaveOutcome { Cancelled, Created, Appended, Overwritten, NotSaved, Failed };

struct CsvSaveResult {
    CsvSaveOutcome outcome = CsvSaveOutcome::Cancelled;
    QString path;
    QString error; // shown to the user already; kept for callers and tests
};

CsvSaveResult saveTableToCsv(const SampleTable &table, int first, int last, CsvSaveUi &ui, const QDate &today);

// Low-level writers. Replacing goes through a temporary file in the same folder that takes
// the old file's place only when complete; appending adds a separator line first.
bool writeCsvReplacing(const QString &path, const QByteArray &bytes, QString *error);
// A write that fails part way cuts the file back to the end of the last whole line written.
bool writeCsvAppending(const QString &path, const QByteArray &bytes, QString *error);
// The same with the text made a piece of whole lines at a time (`next` gives the next piece,
// false when there is none): a table of millions of rows is written without a copy of the file.
using CsvPieces = std::function<bool(QByteArray *)>;
bool writeCsvReplacing(const QString &path, const CsvPieces &next, QString *error);
bool writeCsvAppending(const QString &path, const CsvPieces &next, QString *error);
// The text of rows first..last (as csvBytesForRows) in pieces of `rowsPerPiece` rows.
CsvPieces csvPiecesForRows(const SampleTable &table, int first, int last, int rowsPerPiece = 65536);

// Under a file-size limit the system ends a writing process with SIGXFSZ; with the signal
// ignored the write fails with "File too large" and is reported like any other. Run once at start.
void reportFileSizeLimitAsError();

} // namespace kv
