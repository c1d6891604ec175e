// Files handed to the program from outside: its command line, or a second start.
#include "form1.h"

#include <QDir>
#include <QFileInfo>

void TForm1::openCsvFromOutside(const QString &path)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (!QFileInfo(path).isFile()) {
        showError(QStringLiteral("Файл \"%1\" не найден.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // As "Открыть" after its dialog: the instrument connection ends, the file is loaded.
    state.selectedPort = kNoPortSelected;
    emit instrumentReleaseRequested();
    LoadCsvFile(path);
}
