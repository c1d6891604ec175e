// "Справка": the manuals beside the program and the about box.
#include "form1.h"

#include "appfolders.h"
#include "form2.h"
#include "platform/shellopen.h"

#include <QDir>

namespace {

// What the user reads when a manual did not open: the cause, and the file to open by hand.
QString cannotOpenText(platform::ShellOpenFailure why, const QString &path)
{
    QString cause;
    switch (why) {
    case platform::ShellOpenFailure::Missing:
        return QStringLiteral("Файл руководства не найден:\n%1").arg(path);
    case platform::ShellOpenFailure::NoOpener:
        cause = QStringLiteral("Не найдена программа xdg-open, которая открывает документы (в Debian это пакет "
                               "xdg-utils).");
        break;
    case platform::ShellOpenFailure::Failed:
        cause = QStringLiteral("В системе нет программы просмотра PDF, или она не смогла открыть файл.");
        break;
    }
    return QStringLiteral("Не удалось открыть руководство.\n%1\n\nОткройте файл программой просмотра PDF:\n%2")
        .arg(cause, path);
}

void openManual(TForm1 &form, const QString &name)
{
    // Beside the program, or in the install's share folder.
    const QString path = QDir::toNativeSeparators(appFolders().manuals + name);
    auto failed = [&form, path](platform::ShellOpenFailure why) { form.showError(cannotOpenText(why, path)); };
    if (!form.shellOpen)
        platform::shellOpenWatched(path, &form, failed);
    else if (!form.shellOpen(path))
        failed(platform::ShellOpenFailure::Failed);
}

} // namespace

void TForm1::N41Click()
{
    openManual(*this, QStringLiteral("Program manual.pdf"));
}

void TForm1::N42Click()
{
    openManual(*this, QStringLiteral("KV-37m manual.pdf"));
}

void TForm1::N43Click()
{
    openManual(*this, QStringLiteral("KV-52 manual.pdf"));
}

void TForm1::N44Click()
{
    if (!aboutBox)
        return;
    aboutBox->showCentredOn(this);
}
