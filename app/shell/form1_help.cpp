// "Справка": the manuals beside the program and the about box.
#include "form1.h"

#include "appfolders.h"
#include "form2.h"
#include "platform/shellopen.h"

#include <QDir>

namespace {
void openManual(const TForm1 &form, const QString &name)
{
    // Beside the program, or in the install's share folder; the shell's result is not examined.
    const QString path = QDir::toNativeSeparators(appFolders().manuals + name);
    if (form.shellOpen)
        form.shellOpen(path);
    else
        platform::shellOpen(path);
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
