/*
 * Saves a range of table rows to a CSV file the user picks, with the dialogs behind CsvSaveUi.
 * saveTableToCsv asks for a name and, if the file exists, whether to extend or rewrite it; Retry
 * starts the round again. New and rewritten files go through replaceFileWith, while appending
 * works on the file itself and has to cut off a torn end after a failure. Nothing is written
 * before the questions are answered.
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

// Just these two spellings count: "a.Csv" becomes "a.Csv.csv".
QString withCsvExtension(const QString &path)
{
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

bool writeCsvReplacing(const QString &path, const QByteArray &bytes, QString *error)
{
    return replaceFileWith(path, bytes, error);
}

bool writeCsvAppending(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = fileErrorText(f, errno);
        return false;
    }
    // The old length is the base for cutting back after a failed write; a sequential target is not
    // cut.
    const qint64 start = f.isSequential() ? 0 : f.size();
    QByteArray all;
    all.reserve(bytes.size() + 16);
    all.append(kCsvSeparatorLine, 14);
    all.append("\r\n", 2);
    all.append(bytes);
    int savedErrno = 0;
    const qint64 done = writeAllBytes(f, all, &savedErrno);
    if (done == all.size())
        return true;
    // Built before the resize below, which may change the error state of f.
    if (error)
        *error = fileErrorText(f, savedErrno);
    // The lines written stay; a torn last line would not read back, so it goes.
    const qsizetype lastEnd = done >= 2 ? all.lastIndexOf("\r\n", done - 2) : -1;
    // With done = 40, the separator line fills bytes 0-15, a 14-character row 16-31, and 8 torn
    // bytes follow; the last whole line end is at 30, so 32 new bytes stay. When no line end was
    // written, the file returns to its old length.
    if (!f.isSequential())
        f.resize(start + (lastEnd >= 0 ? lastEnd + 2 : 0));
    f.close();
    return false;
}

// Exceeding the file size limit raises this signal, whose default action ends the process. With it
// ignored, the write fails with an error code instead and takes the usual error path. The setting
// covers the whole process, so it has to be made before saving.
void reportFileSizeLimitAsError()
{
#ifdef SIGXFSZ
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
        name = *chosen;
        res.path = withCsvExtension(*chosen);
        const QString shortName = QFileInfo(res.path).fileName();
        QString error;
        bool ok = false;
        if (!QFileInfo::exists(res.path)) {
            ok = writeCsvReplacing(res.path, csvBytesForRows(table, first, last), &error);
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
            const QByteArray bytes = csvBytesForRows(table, first, last);
            if (answer == CsvSaveUi::Answer::Yes) {
                ok = writeCsvAppending(res.path, bytes, &error);
                res.outcome = CsvSaveOutcome::Appended;
            } else {
                ok = writeCsvReplacing(res.path, bytes, &error);
                res.outcome = CsvSaveOutcome::Overwritten;
            }
        }
        if (!ok) {
            res.error = QStringLiteral("Не удалось записать файл %1:\n%2").arg(shortName, error);
            // The outcome still names what was tried; setting Failed any earlier would lose this
            // line of the message.
            if (res.outcome == CsvSaveOutcome::Overwritten)
                res.error += QStringLiteral("\nПрежнее содержимое файла не изменено.");
            res.outcome = CsvSaveOutcome::Failed;
            ui.showMessage(res.error);
        }
        return res;
    }
}

} // namespace kv
