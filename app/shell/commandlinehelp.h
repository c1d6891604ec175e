#pragma once
// What the command line offers, told once: `KV-37m --help` and the OPTIONS and SYNOPSIS of
// the man page (tools/manpage writes them into packaging/deb/KV-37m.1.in) are made from the
// tables here. Plain QtCore, so the man page tool builds without the windows.
#include "charts/exportnames.h"

#include <QString>
#include <QStringList>
#include <span>

// A name --export takes; `listed` names go into the help texts, the others are accepted
// spellings.
struct ExportFormatName {
    const char *name;
    kv::ExportFormat format;
    bool listed;
};
std::span<const ExportFormatName> exportFormatNames();
// "xls, bmp, jpg, pdf or report"
QString exportFormatList();

// One argument of the command line as the help tells it: an option and its value, or the
// file (no option). Menu names in Russian carry a transliteration beside them, so that they
// still say something where a terminal cannot show Cyrillic.
struct HelpEntry {
    QString option; // "--export", "--"; empty for the file
    QString value;  // "FORMAT", "FILE.csv"; empty for none
    QString text;   // one paragraph
};
const QList<HelpEntry> &helpEntries();
// How the program is called, one line each: "KV-37m [FILE.csv]", ...
const QStringList &usageForms();

// The --help text: the forms, then the entries in two columns, wrapped at 79 characters.
QString usageText();

// The same in roff for the man page: the synopsis lines, and one tagged paragraph (.TP) per
// entry.
QString manPageSynopsis();
QString manPageOptions();
