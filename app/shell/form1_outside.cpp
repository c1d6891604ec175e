// Files handed to the program from outside: its command line, or a second start.
#include "form1.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kNamesListed = 5;
constexpr int kLongName = 200;

QString shownName(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    if (name.size() <= kLongName)
        return name;
    return name.left(kLongName / 2) + QChar(0x2026) + name.right(kLongName / 2 - 1);
}

// One message for any number of missing files: a few names and the count.
QString missingFilesMessage(const QStringList &missing)
{
    if (missing.size() == 1)
        return QStringLiteral("Файл \"%1\" не найден.").arg(QDir::toNativeSeparators(missing.first()));
    QString text = QStringLiteral("Не найдено файлов: %1.").arg(missing.size());
    for (qsizetype i = 0; i < missing.size() && i < kNamesListed; ++i)
        text += QStringLiteral("\n\"%1\"").arg(shownName(missing[i]));
    if (missing.size() > kNamesListed)
        text += QStringLiteral("\nи ещё %1.").arg(missing.size() - kNamesListed);
    return text;
}

// One message for any number of files refused when opened: the first few reasons and the count.
QString refusedFilesMessage(const QStringList &errors)
{
    if (errors.size() == 1)
        return errors.first();
    QString text = QStringLiteral("Не открыто файлов: %1.").arg(errors.size());
    for (qsizetype i = 0; i < errors.size() && i < kNamesListed; ++i)
        text += QLatin1Char('\n') + errors[i].simplified();
    if (errors.size() > kNamesListed)
        text += QStringLiteral("\nи ещё %1.").arg(errors.size() - kNamesListed);
    return text;
}

} // namespace

void TForm1::openCsvFromOutside(const QString &path)
{
    openCsvsFromOutside({path});
}

void TForm1::openCsvsFromOutside(const QStringList &paths)
{
    if (csvLoading_) {
        csvWaiting_ << paths; // opened once the load under way is done
        return;
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    QStringList missing, refused;
    csvRefusals_ = &refused; // a burst of FIFOs or folders gives one message, as missing files do
    for (const QString &path : paths) {
        // Only a missing name is sorted out here; what stands at the name is judged when it is
        // opened, once (a FIFO, a device or a folder is refused there with its reason).
        if (!QFileInfo::exists(path)) {
            missing << path;
            continue;
        }
        // As "Открыть" after its dialog: a file that loads ends the instrument connection.
        LoadCsvFile(path);
    }
    csvRefusals_ = nullptr;
    QStringList parts;
    if (!missing.isEmpty())
        parts << missingFilesMessage(missing);
    if (!refused.isEmpty())
        parts << refusedFilesMessage(refused);
    if (!parts.isEmpty())
        showError(parts.join(QStringLiteral("\n\n")));
}
