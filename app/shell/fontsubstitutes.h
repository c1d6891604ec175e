#pragma once
// The faces the windows are designed in (MS Sans Serif, Arial, Times New Roman, Impact) are
// Windows fonts. Elsewhere each is replaced, once for the whole program, by a face of the same
// or nearly the same widths, so that fixed columns, axis steps and labels keep their layout.
#include <QStringList>

struct FontSubstitute {
    const char *family;       // the name the windows ask for
    QStringList replacements; // first one installed wins
};

const QList<FontSubstitute> &fontSubstitutes();

// Registers the substitutes; faces already installed under their own name stay in use.
void installFontSubstitutes();
// The face to ask for in place of `family`: its stand-in where one was registered, else
// `family`. Asking for the stand-in by name spares the font lookup the search for a missing face.
QString designFamily(const char *family);
