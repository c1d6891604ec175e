/*
 * Turns the command line into a LaunchRequest and settles the requests that need no normal start.
 * runCommandLine() first leaves Qt's single-dash options alone, then has parseLaunch() check the
 * arguments and acts on the resulting mode: text on stdout, an error on stderr or an export. A
 * result of -1 is not an exit code but tells the caller to carry on.
 */
#include "commandline.h"

#include "charts/exportnames.h"
#include "headlessexport.h"

#include <QApplication>
#include <cstdio>

namespace {

// Ignores case, so "PDF" and "pdf" are the same; an unknown name leaves *format as it was.
bool formatOf(const QString &text, int *format)
{
    const QString t = text.toLower();
    if (t == QLatin1String("xls"))
        *format = int(kv::ExportFormat::Xls);
    else if (t == QLatin1String("bmp"))
        *format = int(kv::ExportFormat::Bmp);
    else if (t == QLatin1String("jpg") || t == QLatin1String("jpeg"))
        *format = int(kv::ExportFormat::Jpeg);
    else if (t == QLatin1String("pdf"))
        *format = int(kv::ExportFormat::Pdf);
    else if (t == QLatin1String("report"))
        *format = int(kv::ExportFormat::Report);
    else
        return false;
    return true;
}

LaunchRequest invalid(const QString &why)
{
    // A fresh request keeps options parsed before the error from reaching the caller.
    LaunchRequest r;
    r.mode = LaunchRequest::Mode::Invalid;
    r.error = QStringLiteral("KV-37m: %1 (see KV-37m --help)").arg(why);
    return r;
}

} // namespace

LaunchRequest parseLaunch(const QStringList &args)
{
    LaunchRequest r;
    bool exporting = false, haveFormat = false, haveView = false, haveOut = false;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Moves i onto the option's value, so the loop does not read it again as a file; at the
        // end of the list it returns false and leaves *v alone.
        auto value = [&](QString *v) {
            if (i + 1 >= args.size())
                return false;
            *v = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Returns at once, so later arguments go unchecked: "--help --view 9" shows the help,
            // while "--view 9 --help" is refused for the 9.
            r.mode = LaunchRequest::Mode::Help;
            return r;
        } else if (a == QLatin1String("--version")) {
            r.mode = LaunchRequest::Mode::Version;
            return r;
        } else if (a == QLatin1String("--export")) {
            exporting = true;
            if (!value(&v) || !formatOf(v, &r.format))
                return invalid(QStringLiteral("--export needs a format: xls, bmp, jpg, pdf or report"));
            haveFormat = true;
        } else if (a == QLatin1String("--view")) {
            bool ok = false;
            // With no value ok stays false, and toInt clears it for text such as "3x", so both are
            // refused just like 0 or 9.
            r.view = value(&v) ? v.toInt(&ok) : 0;
            if (!ok || r.view < 1 || r.view > 8)
                return invalid(QStringLiteral("--view needs a number from 1 to 8"));
            haveView = true;
        } else if (a == QLatin1String("--out")) {
            if (!value(&r.out) || r.out.isEmpty())
                return invalid(QStringLiteral("--out needs a file name"));
            haveOut = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return invalid(QStringLiteral("unknown option %1").arg(a));
        } else {
            files << a;
        }
    }
    if (files.size() > 1)
        return invalid(QStringLiteral("give one CSV file"));
    // value(0) yields an empty string when no file was named, and the mode then stays Normal
    // unless an export was asked for.
    r.file = files.value(0);
    // Checked only after the loop because options may come in any order: "--view 3" may stand
    // before "--export pdf".
    if (!exporting && (haveView || haveOut))
        return invalid(QStringLiteral("--view and --out go with --export"));
    if (exporting) {
        if (!haveFormat || !haveOut || r.file.isEmpty())
            return invalid(QStringLiteral("--export needs --out PATH and a CSV file"));
        if (!haveView)
            r.view = 1;
        r.mode = LaunchRequest::Mode::Export;
    } else if (!r.file.isEmpty()) {
        r.mode = LaunchRequest::Mode::Open;
    }
    return r;
}

QString usageText()
{
    // The formats and the view range repeat what formatOf() and parseLaunch() accept, so they have
    // to change together.
    return QStringLiteral(
        "Usage:\n"
        "  KV-37m                 start the program\n"
        "  KV-37m FILE.csv        start the program and open FILE.csv (a running copy opens it instead)\n"
        "  KV-37m --export FORMAT --view N --out PATH FILE.csv\n"
        "                         load FILE.csv with the saved settings, write the chart of view N\n"
        "                         to PATH and end without showing a window; exit code 0 on success\n"
        "      FORMAT  xls, bmp, jpg, pdf, or report: the inspection report of the whole file\n"
        "              (A4 PDF; its maps follow the grid of view N, none for views 1 and 2)\n"
        "      N       the view as in the menu \"Вид\": 1 line chart, 2 polar diagram,\n"
        "              3 contour 3x12, 4 contour 6x12, 5 surface 3x12, 6 surface 6x12,\n"
        "              7 contour (free grid), 8 surface (free grid); 1 when left out\n"
        "  KV-37m --help          this text\n"
        "  KV-37m --version       the program's version\n");
}

QString versionText()
{
    // KV_VERSION must expand to a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("KV-37m " KV_VERSION "\n");
}

int runCommandLine(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Qt's own options (-platform, -style ...) are the normal start's business.
    for (const QString &a : args)
        if (a.startsWith(QLatin1Char('-')) && !a.startsWith(QLatin1String("--")) && a != QLatin1String("-h"))
            return -1;
    // Parsing has to follow the check above: in "-style fusion a.csv" the word "fusion" would
    // count as a second file and the start would be refused.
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
        return runHeadlessExport(argc, argv, r);
    default:
        // Normal and Open both end here, and r is dropped, so the normal start has to take the
        // file from the arguments again.
        return -1;
    }
}
