/*
 * Renders one description of the command line in two forms: plain text for the terminal and roff
 * for a manual page. usageForms() and helpEntries() hold the wording. usageText() wraps it into
 * columns, while manPageSynopsis() and manPageOptions() escape it and add fonts, so a change of
 * wording reaches both. The format names come from the kFormats table, which other code can read
 * through exportFormatNames().
 */
#include "commandlinehelp.h"

#include <QRegularExpression>

namespace {

const ExportFormatName kFormats[] = {{"xls", kv::ExportFormat::Xls, true},  {"bmp", kv::ExportFormat::Bmp, true},
                                     {"jpg", kv::ExportFormat::Jpeg, true}, {"jpeg", kv::ExportFormat::Jpeg, false},
                                     {"pdf", kv::ExportFormat::Pdf, true},  {"report", kv::ExportFormat::Report, true}};

// Leaves 79 - 19 = 60 characters for the text of each line.
constexpr int kHelpWidth = 79;
constexpr int kTextColumn = 19; // where the texts of the entries start

// `text` broken into lines of at most `width` characters (a longer word stands alone).
QStringList wrapped(const QString &text, int width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The + 1 is the space before the word: at width 10, "alpha" and "beta" still share a line
        // (5 + 1 + 4). An empty line skips the test, so a word longer than the width is taken
        // whole instead of leaving an empty line before it.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Text for roff: backslashes kept as text, a dash that starts an option typed as a minus (so
// that it can be copied into a terminal), no line taken for a request.
QString roffText(QString t)
{
    // Must come first: the later steps insert backslashes of their own, which would otherwise be
    // escaped as well.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    // Group 1 is what may stand before an option: the start of the text, white space, a quote, an
    // opening bracket or a bar. Group 2 is the run of dashes, so "--view" becomes "\-\-view" while
    // the dash inside "KV-37m" stays.
    static const QRegularExpression optionDashes(QStringLiteral("(^|[\\s\"(\\[|])(-+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = optionDashes.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        // Copies up to group 2 and not up to the whole match, which keeps the character caught by
        // group 1.
        out += t.mid(last, m.capturedStart(2) - last);
        out += QStringLiteral("\\-").repeated(m.capturedLength(2));
        last = m.capturedEnd(2);
    }
    out += t.mid(last);
    // A line that starts with a dot or an apostrophe is a request in roff; the zero-width \& in
    // front prevents that. Only the start of the string is checked, so the text must not contain
    // line breaks.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

QString bold(const QString &t)
{
    // Only the text goes through roffText(); the font escapes are added afterwards, or their
    // backslashes would be printed.
    return QStringLiteral("\\fB") + roffText(t) + QStringLiteral("\\fR");
}

QString italic(const QString &t)
{
    return QStringLiteral("\\fI") + roffText(t) + QStringLiteral("\\fR");
}

// One usage form in roff: the program and its options bold, the values italic, brackets and
// bars plain.
QString roffForm(const QString &form)
{
    QStringList words;
    for (const QString &word : form.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Cuts the brackets off so that they stay outside the font change: "[FILE.csv]" has 10
        // characters, from is 1 and to is 9, which leaves "FILE.csv" as the core.
        const qsizetype from = word.startsWith(QLatin1Char('[')) ? 1 : 0;
        const qsizetype to = word.endsWith(QLatin1Char(']')) ? word.size() - 1 : word.size();
        const QString core = word.mid(from, to - from);
        const QString before = word.left(from), after = word.mid(to);
        QString shown;
        if (core == QLatin1String("|"))
            shown = core;
        else if (core.startsWith(QLatin1Char('-')) || core == QLatin1String("KV-37m"))
            shown = bold(core);
        else
            shown = italic(core);
        words << before + shown + after;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

std::span<const ExportFormatName> exportFormatNames()
{
    // The span refers to the static table itself, so it stays valid for the whole run and callers
    // own nothing.
    return kFormats;
}

QString exportFormatList()
{
    QStringList names;
    for (const ExportFormatName &f : kFormats)
        if (f.listed)
            names << QLatin1String(f.name);
    // The last listed name is taken off to follow "or", giving "xls, bmp, jpg, pdf or report".
    // This needs at least one listed entry.
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

const QStringList &usageForms()
{
    // roffForm() splits these at spaces and sets each word that is not an option, a bar or the
    // program name in italics. Brackets must therefore touch their word, and a bar must stand
    // alone.
    static const QStringList forms = {
        QStringLiteral("KV-37m [FILE.csv]"),
        QStringLiteral("KV-37m --export FORMAT --view N --out PATH FILE.csv"),
        QStringLiteral("KV-37m --help | --version"),
    };
    return forms;
}

const QList<HelpEntry> &helpEntries()
{
    // The texts serve both outputs, so they are written without roff escapes. Either the option or
    // the value may be empty, as for FILE.csv and "--".
    static const QList<HelpEntry> entries = {
        {{},
         QStringLiteral("FILE.csv"),
         QStringLiteral("Start the program and open FILE.csv, as \"Открыть\" (Otkryt) in the menu \"Файл\" "
                        "(Fayl) does; when a copy of the program runs already, that copy opens it instead.")},
        {QStringLiteral("--export"), QStringLiteral("FORMAT"),
         QStringLiteral("Load FILE.csv with the saved settings, write it to PATH and end without showing a "
                        "window; the exit code is 0 on success. FORMAT is %1: xls, bmp, jpg and pdf write the "
                        "chart of view N, report writes the inspection report of the whole file (A4 PDF pages; "
                        "its maps follow the grid of view N, none for views 1 and 2).")
             .arg(exportFormatList())},
        {QStringLiteral("--view"), QStringLiteral("N"),
         QStringLiteral("The view as in the menu \"Вид\" (Vid): 1 line chart, 2 polar diagram, 3 contour 3x12, "
                        "4 contour 6x12, 5 surface 3x12, 6 surface 6x12, 7 contour (free grid), 8 surface (free "
                        "grid); 1 when left out.")},
        {QStringLiteral("--out"), QStringLiteral("PATH"),
         QStringLiteral("The file to write. An existing file is replaced only by a complete new one.")},
        {QStringLiteral("--"),
         {},
         QStringLiteral("Ends the options: what follows is the FILE.csv, even when its name starts with \"-\".")},
        {QStringLiteral("--help"), {}, QStringLiteral("Print this usage text.")},
        {QStringLiteral("--version"), {}, QStringLiteral("Print the program's version.")},
    };
    return entries;
}

QString usageText()
{
    QString out = QStringLiteral("Usage:\n");
    for (const QString &form : usageForms())
        out += QStringLiteral("  ") + form + QLatin1Char('\n');
    out += QLatin1Char('\n');
    for (const HelpEntry &e : helpEntries()) {
        const QString head =
            QStringLiteral("  ") +
            (e.option.isEmpty() || e.value.isEmpty() ? e.option + e.value : e.option + QLatin1Char(' ') + e.value);
        // An entry with an empty text would give no lines here, and its head would not be printed
        // either.
        const QStringList lines = wrapped(e.text, kHelpWidth - kTextColumn);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString lead = i == 0 ? head : QString();
            // "  --export FORMAT" is 17 characters and gets 2 spaces to reach column 19. A head of
            // 19 or more goes on a line of its own, with the text starting below it. Later lines
            // have an empty lead and so get the full 19 spaces.
            const QString pad = lead.size() < kTextColumn ? QString(kTextColumn - lead.size(), QLatin1Char(' '))
                                                          : QStringLiteral("\n") + QString(kTextColumn, u' ');
            out += lead + pad + lines[i] + QLatin1Char('\n');
        }
    }
    return out;
}

QString manPageSynopsis()
{
    QStringList lines;
    for (const QString &form : usageForms())
        lines << roffForm(form);
    // roff fills lines and would run the forms together; .br starts each one on a new line.
    return lines.join(QStringLiteral("\n.br\n")) + QLatin1Char('\n');
}

QString manPageOptions()
{
    QString out;
    for (const HelpEntry &e : helpEntries()) {
        QStringList tag;
        if (!e.option.isEmpty())
            tag << bold(e.option);
        if (!e.value.isEmpty())
            tag << italic(e.value);
        // .TP takes the next line as the tag and what follows as its indented text, so the tag
        // must stay on one line.
        out += QStringLiteral(".TP\n") + tag.join(QLatin1Char(' ')) + QLatin1Char('\n') + roffText(e.text) +
               QLatin1Char('\n');
    }
    return out;
}
