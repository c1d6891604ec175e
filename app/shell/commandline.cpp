/*
 * Turns the argument list into one LaunchRequest and carries out the requests that end without the
 * normal start. parseLaunch() looks for help and version first, then walks the options from left
 * to right; the setters in kOptions fill the request and return a complaint when a value is bad.
 * Only after the walk does it check which options and files go together. runCommandLine() turns
 * the resulting mode into output and an exit code, or into -1 for the normal start, where
 * fileToOpen() picks the file from the arguments Qt has left.
 */
#include "commandline.h"

#include "charts/exportnames.h"
#include "headlessexport.h"

#include <QSet>
#include <algorithm>
#include <cstdio>

namespace {

// Also used as a prefix in parseLaunch(), where it tells this program's long options from Qt's
// single-dash ones.
const QString kEndOfOptions = QStringLiteral("--");

// The formats --export writes, by the names the command line gives them; `listed` names go
// into the usage and error texts, the others are accepted spellings.
struct FormatName {
    const char *name;
    kv::ExportFormat format;
    bool listed;
};
// "jpg" and "jpeg" lead to the same format, and only the first is shown to the user. At least one
// entry must be listed, because formatList() takes the last name without checking for an empty
// list.
const FormatName kFormats[] = {{"xls", kv::ExportFormat::Xls, true},  {"bmp", kv::ExportFormat::Bmp, true},
                               {"jpg", kv::ExportFormat::Jpeg, true}, {"jpeg", kv::ExportFormat::Jpeg, false},
                               {"pdf", kv::ExportFormat::Pdf, true},  {"report", kv::ExportFormat::Report, true}};

// "xls, bmp, jpg, pdf or report"
QString formatList()
{
    QStringList names;
    for (const FormatName &f : kFormats)
        if (f.listed)
            names << QLatin1String(f.name);
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Each setter takes the option's value, or a null string when none follows; it returns the
// complaint, or an empty string when the value is good.
QString setFormat(LaunchRequest &r, const QString &v)
{
    // A missing value arrives as a null string, matches no name and so ends in the complaint
    // below. Case does not matter: "XLS" works like "xls".
    for (const FormatName &f : kFormats)
        if (v.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            r.format = int(f.format);
            return {};
        }
    return QStringLiteral("--export needs a format: ") + formatList();
}

QString setView(LaunchRequest &r, const QString &v)
{
    bool ok = false;
    // toInt() gives 0 and clears ok for a missing value or for text such as "3a". r.view is
    // overwritten even then, but the caller drops this request and returns invalid() instead.
    r.view = v.toInt(&ok);
    return ok && r.view >= 1 && r.view <= 8 ? QString() : QStringLiteral("--view needs a number from 1 to 8");
}

QString setOut(LaunchRequest &r, const QString &v)
{
    r.out = v;
    return v.isEmpty() ? QStringLiteral("--out needs a file name") : QString();
}

// The options of the export; each takes one value.
struct Option {
    const char *name;
    QString (*set)(LaunchRequest &, const QString &);
};
const Option kOptions[] = {{"--export", setFormat}, {"--view", setView}, {"--out", setOut}};

// Qt's options an export accepts: they choose where the window system is, not what is drawn.
// Every other one (-style, -reverse, -stylesheet, -geometry ...) would change the picture.
const char *const kQtExportOptions[] = {"-platform", "-display"};

bool isOption(const QString &a)
{
    return a.startsWith(QLatin1Char('-'));
}

bool isHelp(const QString &a)
{
    return a == QLatin1String("--help") || a == QLatin1String("-h");
}

LaunchRequest invalid(const QString &why)
{
    // Starts from a fresh request, so nothing half filled in by the setters reaches the caller.
    // The complaint may quote an argument that contains line breaks, hence oneLine().
    LaunchRequest r;
    r.mode = LaunchRequest::Mode::Invalid;
    r.error = QStringLiteral("KV-37m: %1 (see KV-37m --help)").arg(oneLine(why));
    return r;
}

} // namespace

LaunchRequest parseLaunch(const QStringList &args)
{
    // Without "--" this is args.size(), and the mid() for `files` below starts past the end and
    // gives an empty list. For "--export xls -- -a.csv" it is 2, and files starts out with
    // "-a.csv".
    const qsizetype optionsEnd = args.contains(kEndOfOptions) ? args.indexOf(kEndOfOptions) : args.size();
    const QStringList options = args.mid(0, optionsEnd);
    LaunchRequest r;
    // Help wins over everything else before "--", even over arguments that would be refused
    // further down.
    if (std::any_of(options.begin(), options.end(), isHelp)) {
        r.mode = LaunchRequest::Mode::Help;
        return r;
    }
    if (options.contains(QStringLiteral("--version"))) {
        r.mode = LaunchRequest::Mode::Version;
        return r;
    }
    // Found before the loop, so that "-platform" is treated the same whether it stands before or
    // after "--export".
    const bool exporting = options.contains(QStringLiteral("--export"));
    QSet<QString> given;
    QStringList files = args.mid(optionsEnd + 1);
    for (qsizetype i = 0; i < optionsEnd; ++i) {
        // The reference stays bound to the option itself when takeValue() moves i on to the value,
        // so the messages below still name the option.
        const QString &a = args[i];
        if (!isOption(a)) {
            files << a;
            continue;
        }
        // A value is the next argument unless that is an option itself: "--out -" is a mistake,
        // a file named "-" is written "./-".
        auto takeValue = [&]() { return i + 1 < optionsEnd && !isOption(args[i + 1]) ? args[++i] : QString(); };
        const auto own = std::find_if(std::begin(kOptions), std::end(kOptions),
                                      [&](const Option &o) { return a == QLatin1String(o.name); });
        if (own != std::end(kOptions)) {
            // Only the export's own options are recorded in `given`; the checks after the loop
            // rely on it.
            if (given.contains(a))
                return invalid(QStringLiteral("%1 is given twice").arg(a));
            given.insert(a);
            if (const QString why = own->set(r, takeValue()); !why.isEmpty())
                return invalid(why);
            continue;
        }
        const bool qtForExport = std::any_of(std::begin(kQtExportOptions), std::end(kQtExportOptions),
                                             [&](const char *o) { return a == QLatin1String(o); });
        if (exporting && qtForExport) {
            const QString v = takeValue();
            if (v.isEmpty())
                return invalid(QStringLiteral("%1 needs a value").arg(a));
            r.qtArgs << a << v;
            continue;
        }
        // During an export any other option is refused, and without one only those with two
        // dashes: "--foo" is an error, "-style" is left to Qt.
        if (exporting || a.startsWith(kEndOfOptions))
            return invalid(QStringLiteral("unknown option %1").arg(a));
        // A normal start: Qt takes its own options, the start then looks for its file.
        return r;
    }
    // Counts the names before and after "--" together.
    if (files.size() > 1)
        return invalid(QStringLiteral("give one CSV file"));
    r.file = files.value(0);
    if (!exporting) {
        if (!given.isEmpty())
            return invalid(QStringLiteral("--view and --out go with --export"));
        if (!r.file.isEmpty())
            r.mode = LaunchRequest::Mode::Open;
        return r;
    }
    // --view may be left out, as the request starts with view 1. The format needs no check here: a
    // missing or unknown one has already returned from the loop.
    if (!given.contains(QStringLiteral("--out")) || r.file.isEmpty())
        return invalid(QStringLiteral("--export needs --out PATH and a CSV file"));
    r.mode = LaunchRequest::Mode::Export;
    return r;
}

QString fileToOpen(const QStringList &args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        // When "--" is the last argument, value() gives an empty string, which means no file.
        if (args[i] == kEndOfOptions)
            return args.value(i + 1);
        if (!isOption(args[i]))
            return args[i];
    }
    return {};
}

QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Tabs and line breaks are control characters too, so this test must come first or they
        // would turn into "?".
        if (c.isSpace()) // line and paragraph separators, tabs, CR and LF
            out += QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control)
            out += QLatin1Char('?');
        else
            out += c;
    }
    // Collapses the runs of spaces left by the loop and trims the ends: "a", CR, LF, "b" becomes
    // "a b".
    return out.simplified();
}

QString usageText()
{
    return QStringLiteral(
               "Usage:\n"
               "  KV-37m                 start the program\n"
               "  KV-37m FILE.csv        start the program and open FILE.csv (a running copy opens it instead)\n"
               "  KV-37m --export FORMAT --view N --out PATH FILE.csv\n"
               "                         load FILE.csv with the saved settings, write the chart of view N\n"
               "                         to PATH and end without showing a window; exit code 0 on success\n"
               "      FORMAT  %1; report: the inspection report of the whole file\n"
               "              (A4 PDF; its maps follow the grid of view N, none for views 1 and 2)\n"
               "      N       the view as in the menu \"Вид\": 1 line chart, 2 polar diagram,\n"
               "              3 contour 3x12, 4 contour 6x12, 5 surface 3x12, 6 surface 6x12,\n"
               "              7 contour (free grid), 8 surface (free grid); 1 when left out\n"
               "      --      ends the options: a FILE.csv that starts with \"-\" follows it\n"
               "  KV-37m --help          this text\n"
               "  KV-37m --version       the program's version\n")
        .arg(formatList());
}

QString versionText()
{
    // The literals are joined by the compiler, so KV_VERSION must be defined as a quoted string.
    return QStringLiteral("KV-37m " KV_VERSION "\n");
}

int runCommandLine(int argc, char **argv)
{
    QStringList args;
    // Starts at 1 because parseLaunch() expects no program name; the export gets argv[0]
    // separately.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const LaunchRequest r = parseLaunch(args);
    switch (r.mode) {
    case LaunchRequest::Mode::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case LaunchRequest::Mode::Version:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case LaunchRequest::Mode::Invalid:
        std::fprintf(stderr, "%s\n", r.error.toLocal8Bit().constData());
        return 2;
    case LaunchRequest::Mode::Export:
        return runHeadlessExport(argv[0], r);
    // Normal and Open both end here. The file found for Open is not passed on from this function.
    default:
        return -1;
    }
}
