// The command line: arguments (NUL-separated in the input) into a launch request.
// Properties:
//  - an export has its format, a view 1..8, a non-empty output and CSV file, and only
//    "-platform"/"-display" with a value among the Qt options let through;
//  - an open has the file the normal start would open;
//  - a refusal is one line naming the problem; help and version carry nothing else.
#include "fuzzcheck.h"

#include "charts/exportnames.h"
#include "commandline.h"

// The export itself needs the window system; only its request is looked at here.
int runHeadlessExport(const char *, const LaunchRequest &)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList args;
    for (const QByteArray &a : fuzz::bytes(data, size).split('\0'))
        args << QString::fromUtf8(a);
    if (size == 0)
        args.clear();
    const LaunchRequest r = parseLaunch(args);
    using Mode = LaunchRequest::Mode;
    switch (r.mode) {
    case Mode::Export:
        FUZZ_CHECK(!r.out.isEmpty() && !r.file.isEmpty());
        FUZZ_CHECK(r.view >= 1 && r.view <= 8);
        FUZZ_CHECK(r.format == int(kv::ExportFormat::Xls) || r.format == int(kv::ExportFormat::Bmp) ||
                   r.format == int(kv::ExportFormat::Jpeg) || r.format == int(kv::ExportFormat::Pdf) ||
                   r.format == int(kv::ExportFormat::Report));
        FUZZ_CHECK(r.qtArgs.size() % 2 == 0);
        for (qsizetype i = 0; i + 1 < r.qtArgs.size(); i += 2) {
            FUZZ_CHECK(r.qtArgs[i] == QLatin1String("-platform") || r.qtArgs[i] == QLatin1String("-display"));
            FUZZ_CHECK(!r.qtArgs[i + 1].isEmpty() && !r.qtArgs[i + 1].startsWith(QLatin1Char('-')));
        }
        FUZZ_CHECK(args.contains(QStringLiteral("--export")));
        break;
    case Mode::Open:
        FUZZ_CHECK(!r.file.isEmpty());
        FUZZ_CHECK(r.file == fileToOpen(args));
        break;
    case Mode::Invalid:
        FUZZ_CHECK(r.error.startsWith(QStringLiteral("KV-37m: ")));
        for (const QChar c : r.error) // nothing that ends or breaks the line on stderr
            FUZZ_CHECK((!c.isSpace() || c == QLatin1Char(' ')) && c.category() != QChar::Other_Control);
        break;
    case Mode::Normal:
    case Mode::Help:
    case Mode::Version:
        FUZZ_CHECK(r.file.isEmpty() && r.out.isEmpty() && r.qtArgs.isEmpty());
        break;
    }
    FUZZ_CHECK(parseLaunch(args).mode == r.mode); // the same arguments, the same request
    return 0;
}
