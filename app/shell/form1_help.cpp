// "Справка": the manuals beside the program and the about box.
#include "form1.h"

#include "form2.h"
#include "platform/shellopen.h"

void TForm1::N41Click()
{
    platform::shellOpen(programDir() + QStringLiteral("Program manual.pdf"));
}

void TForm1::N42Click()
{
    platform::shellOpen(programDir() + QStringLiteral("KV-37m manual.pdf"));
}

void TForm1::N43Click()
{
    platform::shellOpen(programDir() + QStringLiteral("KV-52 manual.pdf"));
}

void TForm1::N44Click()
{
    if (!aboutBox)
        return;
    aboutBox->showCentredOn(this);
}
