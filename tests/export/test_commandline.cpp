// The program's command line: --help, a headless export that leaves a running copy alone,
// one clear line for every mistake, and a file handed over to the running copy.
#include "platform/singleinstance.h"
#include "shell/commandline.h"
#include "shell/fileinbox.h"
#include "xlsread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the built program as a child process and checks its exit code, its output and the files it
// writes; only the argument parser is called directly. A child finds its instance directory in
// KV_INSTANCE_DIR, and its outcome comes back in a Result. Where a copy is already running, that
// copy and the later start get the same directory, so the later one meets it and must either work
// alone or hand its file over. The temporary directories keep the tests apart from each other.
struct Result {
    int code = -1;
    QString out, err;
};

// Only KV_INSTANCE_DIR is replaced. The rest of the system environment is passed on, since the
// child still needs its search paths and display settings.
QProcessEnvironment envFor(const QString &instanceDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), instanceDir);
    return env;
}

Result runAppAt(const QString &program, const QStringList &args, const QString &instanceDir)
{
    QProcess p;
    p.setProcessEnvironment(envFor(instanceDir));
    p.start(program, args);
    p.waitForFinished(60000);
    // A crash leaves no usable exit code, so it becomes -1 and cannot pass for success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

Result runApp(const QStringList &args, const QString &instanceDir)
{
    return runAppAt(QStringLiteral(KV_APP_BINARY), args, instanceDir);
}

// A tool that cannot be started gives an empty string, so the caller's check of the text fails
// rather than this call.
QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QString kCsv = QStringLiteral(KV_FIXTURES "/map_grid.csv");

} // namespace

TEST(CommandLine, Parsing)
{
    using M = LaunchRequest::Mode;
    // The view is compared for Export rows only; the 1 in the Invalid, Help and Version rows is
    // never looked at. The Export row without --view shows that 1 is the default, and the two
    // Export rows show that the file may come before or after the options.
    struct Case {
        QStringList args;
        M mode;
        int view;
    } cases[] = {
        {{}, M::Normal, 1},
        {{QStringLiteral("a.csv")}, M::Open, 1},
        {{QStringLiteral("--export"), QStringLiteral("PDF"), QStringLiteral("--view"), QStringLiteral("7"),
          QStringLiteral("--out"), QStringLiteral("o.pdf"), QStringLiteral("a.csv")},
         M::Export,
         7},
        {{QStringLiteral("a.csv"), QStringLiteral("--out"), QStringLiteral("o.xls"), QStringLiteral("--export"),
          QStringLiteral("xls")},
         M::Export,
         1},
        {{QStringLiteral("--help")}, M::Help, 1},
        {{QStringLiteral("--version")}, M::Version, 1},
        {{QStringLiteral("--export"), QStringLiteral("png"), QStringLiteral("--out"), QStringLiteral("o"),
          QStringLiteral("a.csv")},
         M::Invalid,
         1},
        {{QStringLiteral("--export"), QStringLiteral("bmp"), QStringLiteral("--view"), QStringLiteral("0"),
          QStringLiteral("--out"), QStringLiteral("o"), QStringLiteral("a.csv")},
         M::Invalid,
         1},
        {{QStringLiteral("--export"), QStringLiteral("bmp"), QStringLiteral("a.csv")}, M::Invalid, 1},
        {{QStringLiteral("--export"), QStringLiteral("bmp"), QStringLiteral("--out"), QStringLiteral("o")},
         M::Invalid,
         1},
        {{QStringLiteral("--view"), QStringLiteral("2"), QStringLiteral("a.csv")}, M::Invalid, 1},
        {{QStringLiteral("a.csv"), QStringLiteral("b.csv")}, M::Invalid, 1},
        {{QStringLiteral("--frobnicate")}, M::Invalid, 1},
    };
    for (const Case &c : cases) {
        const LaunchRequest r = parseLaunch(c.args);
        EXPECT_EQ(r.mode, c.mode) << c.args.join(u' ').toStdString();
        if (r.mode == M::Export) {
            EXPECT_EQ(r.view, c.view);
        }
        if (r.mode == M::Invalid) {
            // The message itself holds no line break. The run of the whole program further down
            // expects exactly one on stderr, the one that ends the line.
            EXPECT_TRUE(r.error.startsWith(QStringLiteral("KV-37m: ")) && !r.error.contains(u'\n'));
        }
    }
}

TEST(CommandLine, HelpListsTheExport)
{
    QTemporaryDir inst;
    const Result r = runApp({QStringLiteral("--help")}, inst.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("--export FORMAT --view N --out PATH FILE.csv"))) << r.out.toStdString();
}

TEST(CommandLine, ExportWhileACopyRunsLeavesItAlone)
{
    QTemporaryDir inst, out;
    QProcess running;
    running.setProcessEnvironment(envFor(inst.path()));
    running.start(QStringLiteral(KV_APP_BINARY), {});
    ASSERT_TRUE(running.waitForStarted());
    // False is the wanted result here: after 2.5 seconds the copy is still running. The wait also
    // gives it time to start up before the exports begin.
    ASSERT_FALSE(running.waitForFinished(2500)) << "the first copy runs";

    struct Case {
        const char *format, *view, *file;
    } cases[] = {
        {"pdf", "1", "line.pdf"}, {"xls", "2", "polar.xls"}, {"bmp", "3", "contour.bmp"}, {"jpg", "2", "polar.jpg"}};
    for (const Case &c : cases) {
        const QString target = out.filePath(QString::fromUtf8(c.file));
        // The export gets the instance directory of the running copy. Handing the file over, as a
        // plain start does, would leave no target file and fail the size check.
        const Result r = runApp({QStringLiteral("--export"), QString::fromUtf8(c.format), QStringLiteral("--view"),
                                 QString::fromUtf8(c.view), QStringLiteral("--out"), target, kCsv},
                                inst.path());
        EXPECT_EQ(r.code, 0) << c.file << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_GT(QFileInfo(target).size(), 100) << c.file;
    }
    EXPECT_TRUE(tool(QStringLiteral("pdfinfo"), {out.filePath(QStringLiteral("line.pdf"))})
                    .contains(QRegularExpression(QStringLiteral("PDF version:\\s+1\\.4"))));
    EXPECT_FALSE(QImage(out.filePath(QStringLiteral("contour.bmp"))).isNull());
    EXPECT_EQ(running.state(), QProcess::Running) << "the open copy runs on";
    // The copy would run on without end, so it is killed and waited for before the temporary
    // directories are removed.
    running.kill();
    running.waitForFinished();
}

// The export reads the settings file beside the program (here the installer's default, a
// 40 x 16 free grid) and leaves it byte for byte as it was.
TEST(CommandLine, ExportAppliesTheSavedSettingsAndLeavesThemAlone)
{
    QTemporaryDir inst, prog, out;
    // The program is copied to a directory of its own, so the test decides whether a Config.ini
    // lies beside it.
    const QString program = prog.filePath(QStringLiteral("KV-37m"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_APP_BINARY), program));
    // Exports view 7 as XLS and returns the number of rows, which stands for the number of map
    // nodes. The rows are summed over the sheets, so the count holds however many sheets there
    // are.
    auto nodeRows = [&](const QString &name) {
        const QString target = out.filePath(name);
        const Result r = runAppAt(program,
                                  {QStringLiteral("--export"), QStringLiteral("xls"), QStringLiteral("--view"),
                                   QStringLiteral("7"), QStringLiteral("--out"), target, kCsv},
                                  inst.path());
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        int rows = 0;
        for (const QJsonValue &sheet : readXlsSheets(target))
            rows += sheet.toObject().value(QStringLiteral("rows")).toArray().size();
        return rows;
    };
    // This count has to come first, while no settings file lies beside the program.
    const int withDefaults = nodeRows(QStringLiteral("defaults.xls"));
    // QFile::copy refuses to replace an existing file, so the name is cleared first.
    QFile::remove(prog.filePath(QStringLiteral("Config.ini"))); // none is written by the export
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_SOURCE_DIR "/app/shell/Config.default.ini"),
                            prog.filePath(QStringLiteral("Config.ini"))));
    QFile ini(prog.filePath(QStringLiteral("Config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();
    const int withFile = nodeRows(QStringLiteral("saved.xls"));
    EXPECT_GT(withDefaults, 0);
    EXPECT_NE(withFile, withDefaults) << "the 40 x 16 grid of the settings file gives other nodes";
    // The file is closed during the export and opened again, so this reads what is on the disk
    // afterwards.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
}

TEST(CommandLine, EveryMistakeGivesOneLineAndANonZeroCode)
{
    QTemporaryDir inst, out;
    // An ordinary file used as a folder: a path such as plain/x.pdf cannot be created below it,
    // whatever rights the user has.
    QFile plain(out.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString target = out.filePath(QStringLiteral("x.pdf"));
    const QStringList cases[] = {
        {QStringLiteral("--export"), QStringLiteral("gif"), QStringLiteral("--out"), target, kCsv},
        {QStringLiteral("--export"), QStringLiteral("pdf"), QStringLiteral("--view"), QStringLiteral("9"),
         QStringLiteral("--out"), target, kCsv},
        {QStringLiteral("--export"), QStringLiteral("pdf"), QStringLiteral("--out"), target,
         out.filePath(QStringLiteral("missing.csv"))},
        {QStringLiteral("--export"), QStringLiteral("pdf"), QStringLiteral("--out"),
         out.filePath(QStringLiteral("plain/x.pdf")), kCsv},
        {QStringLiteral("--export"), QStringLiteral("xls"), QStringLiteral("--out"),
         out.filePath(QStringLiteral("plain/x.xls")), kCsv},
        {QStringLiteral("--bogus")},
    };
    for (const QStringList &args : cases) {
        const Result r = runApp(args, inst.path());
        EXPECT_NE(r.code, 0) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("KV-37m: "))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
    // Three of the cases above name this target, among them the one with a missing input file.
    // None of them may leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(target));
}

TEST(CommandLine, ASecondStartHandsItsFileToTheRunningCopy)
{
    QTemporaryDir inst;
    // The guard and the inbox live in this process, so its own environment must name the directory
    // before they are created. The variable is removed at the end, so later tests do not inherit
    // it.
    qputenv("KV_INSTANCE_DIR", QFile::encodeName(inst.path()));
    // This test plays the running copy: it holds the guard and listens.
    platform::SingleInstanceGuard guard(QStringLiteral("MyOwnMutex"));
    ASSERT_TRUE(guard.acquire());
    // Declared before the inbox, whose callback writes into it, so it is destroyed after the
    // inbox.
    QStringList received;
    FileInbox inbox([&](const QString &p) { received << p; });
    ASSERT_TRUE(inbox.listen());

    QProcess second;
    second.setProcessEnvironment(envFor(inst.path()));
    // The child gets a bare file name relative to this folder. The running copy may have another
    // working directory, so the path must arrive as an absolute one.
    second.setWorkingDirectory(QStringLiteral(KV_FIXTURES));
    second.start(QStringLiteral(KV_APP_BINARY), {QStringLiteral("map_grid.csv")});
    QElapsedTimer t;
    t.start();
    // Delivery needs this process to handle events, so it cannot simply block until the child
    // ends. The loop goes on until the child has ended and a file has arrived, or until 20 seconds
    // are over.
    while ((second.state() != QProcess::NotRunning || received.isEmpty()) && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(20);
    }
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(received, QStringList{QFileInfo(kCsv).absoluteFilePath()});
    qunsetenv("KV_INSTANCE_DIR");
}
