// The program's command line: --help, a headless export that leaves a running copy alone,
// one clear line for every mistake, and a file handed over to the running copy.
#include "platform/singleinstance.h"
#include "shell/commandline.h"
#include "shell/commandlinehelp.h"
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

struct Result {
    int code = -1;
    QString out, err;
};

// Starts from the test's own environment, so settings such as PATH still reach the child, and
// overrides only the instance directory. Tests that pass one directory to several processes make
// those processes look for each other there.
QProcessEnvironment envFor(const QString &instanceDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), instanceDir);
    return env;
}

// Runs the program to its end, for at most 60 seconds, and then collects both output streams,
// which QProcess has buffered meanwhile. The wait blocks and does not serve the test's own event
// loop, so a test that itself listens as the running copy starts its child directly and pumps
// events instead.
Result runAppAt(const QString &program, const QStringList &args, const QString &instanceDir)
{
    QProcess p;
    p.setProcessEnvironment(envFor(instanceDir));
    p.start(program, args);
    p.waitForFinished(60000);
    // An exit code means something only after a normal exit. A crash is mapped to -1, so it fails
    // a check for 0 and cannot pass for one of the program's own codes.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

Result runApp(const QStringList &args, const QString &instanceDir)
{
    return runAppAt(QStringLiteral(KV_APP_BINARY), args, instanceDir);
}

// Returns only the standard output. A tool that is not installed gives an empty string, so a
// caller that looks for a text in it fails instead of passing unnoticed.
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
    auto L = [](std::initializer_list<const char *> words) {
        QStringList l;
        for (const char *w : words)
            l << QString::fromUtf8(w);
        return l;
    };
    // The defaults are what the parser must report when an argument is absent: view 1, no file,
    // nothing for Qt. They are compared only for Export and Open, so the rows of the other modes
    // can leave them out.
    struct Case {
        QStringList args;
        M mode;
        int view = 1;
        QString file = {};
        QStringList qtArgs = {};
    } cases[] = {
        {{}, M::Normal},
        {L({"a.csv"}), M::Open, 1, "a.csv"},
        {L({"--export", "PDF", "--view", "7", "--out", "o.pdf", "a.csv"}), M::Export, 7, "a.csv"},
        {L({"a.csv", "--out", "o.xls", "--export", "xls"}), M::Export, 1, "a.csv"},
        {L({"--help"}), M::Help},
        {L({"--version"}), M::Version},
        {L({"--export", "png", "--out", "o", "a.csv"}), M::Invalid},
        {L({"--export", "bmp", "--view", "0", "--out", "o", "a.csv"}), M::Invalid},
        {L({"--export", "bmp", "a.csv"}), M::Invalid},
        {L({"--export", "bmp", "--out", "o"}), M::Invalid},
        {L({"--view", "2", "a.csv"}), M::Invalid},
        {L({"--out", "o.pdf", "-style", "fusion", "a.csv"}), M::Invalid}, // not a normal start opening o.pdf
        {L({"a.csv", "b.csv"}), M::Invalid},
        {L({"--frobnicate"}), M::Invalid},
        // In an export every argument is the program's: a value that looks like an option, an
        // unknown single-dash option (Qt's too) and a file name starting with "-" are mistakes.
        {L({"--export", "pdf", "--view", "-1", "--out", "o", "a.csv"}), M::Invalid},
        {L({"--export", "pdf", "--out", "-", "a.csv"}), M::Invalid},
        {L({"--export", "pdf", "--out", "o", "-style", "fusion", "a.csv"}), M::Invalid},
        {L({"--export", "pdf", "--out", "o", "-reverse", "a.csv"}), M::Invalid},
        {L({"--export", "pdf", "--out", "o", "-data.csv"}), M::Invalid},
        {L({"--export", "pdf", "--out", "a", "--out", "b", "a.csv"}), M::Invalid},
        {L({"--export", "pdf", "-platform", "--out", "o", "a.csv"}), M::Invalid},
        // "--" ends the options; Qt's options that only choose the window system pass.
        {L({"--export", "pdf", "--out", "o", "--", "-data.csv"}), M::Export, 1, "-data.csv"},
        {L({"--export", "pdf", "--out", "o", "--", "--view"}), M::Export, 1, "--view"},
        {L({"--export", "jpeg", "-platform", "offscreen", "--out", "o", "a.csv"}), M::Export, 1, "a.csv",
         L({"-platform", "offscreen"})},
        {L({"--export", "pdf", "--out", "o", "--", "a.csv", "b.csv"}), M::Invalid},
        // Without --export, single-dash options are Qt's and the normal start takes its file
        // once Qt has taken them.
        {L({"-style", "fusion", "a.csv"}), M::Normal},
        {L({"--", "-data.csv"}), M::Open, 1, "-data.csv"},
        {L({"-h"}), M::Help},
    };
    for (const Case &c : cases) {
        const LaunchRequest r = parseLaunch(c.args);
        const std::string args = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.mode, c.mode) << args;
        // In the other modes these fields are not compared. The row "-style fusion a.csv", for
        // instance, only has to give Normal; finding its file is the work of fileToOpen, checked
        // below.
        if (r.mode == M::Export || r.mode == M::Open) {
            EXPECT_EQ(r.view, c.view) << args;
            EXPECT_EQ(r.file, c.file) << args;
            EXPECT_EQ(r.qtArgs, c.qtArgs) << args;
        }
        if (r.mode == M::Invalid) {
            EXPECT_TRUE(r.error.startsWith(QStringLiteral("KV-37m: ")) && !r.error.contains(u'\n')) << args;
        }
    }
    // The normal start's file once Qt has taken its options.
    EXPECT_EQ(fileToOpen(L({"-unknown", "a.csv"})), QStringLiteral("a.csv"));
    EXPECT_EQ(fileToOpen(L({"--", "-data.csv"})), QStringLiteral("-data.csv"));
    // Nothing follows the "--", so there is no file. Qt compares a null and an empty string as
    // equal, so either answer passes.
    EXPECT_EQ(fileToOpen(L({"--"})), QString());
}

TEST(CommandLine, HelpListsTheExport)
{
    // A fresh instance directory of its own keeps this start apart from copies that use another
    // one.
    QTemporaryDir inst;
    const Result r = runApp({QStringLiteral("--help")}, inst.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("--export FORMAT --view N --out PATH FILE.csv"))) << r.out.toStdString();
}

// --help and the man page's options are made from the same entries: every option the parser
// knows is told in both, each format is named, and each Russian menu name carries a Latin
// transliteration, so a terminal without Cyrillic still shows which menu is meant.
TEST(CommandLine, HelpAndManPageTellEveryOption)
{
    // Entries without an option are skipped here, as the parser has no option name to match them
    // with. They are still checked in the loop over usage and roff below.
    QStringList told, known = launchOptionNames();
    for (const HelpEntry &e : helpEntries())
        if (!e.option.isEmpty())
            told << e.option;
    // Sorting makes the order of the entries irrelevant, while a missing, extra or doubled option
    // still makes the lists differ.
    told.sort();
    known.sort();
    EXPECT_EQ(told, known);

    const QString usage = usageText(), roff = manPageOptions();
    for (const HelpEntry &e : helpEntries()) {
        // Either part may be empty. The join then leaves a space at one end, "--help " for an
        // option without a value, and trimmed() removes it.
        const QString tag = QStringList{e.option, e.value}.join(u' ').trimmed();
        // The line break and two spaces in front and the two spaces behind pin the tag to its own
        // column. A mention inside a sentence does not count, and neither does "--view" followed
        // by one space and its value.
        EXPECT_TRUE(usage.contains(QStringLiteral("\n  ") + tag + QStringLiteral("  "))) << tag.toStdString();
        // Builds the tag line as roff needs it: option in bold, value in italics, each "-"
        // escaped. "--help" becomes \fB\-\-help\fR. Empty parts are never added, so the join
        // leaves no stray space.
        QStringList roffTag;
        if (!e.option.isEmpty())
            roffTag << QStringLiteral("\\fB") + QString(e.option).replace(u'-', QStringLiteral("\\-")) +
                           QStringLiteral("\\fR");
        if (!e.value.isEmpty())
            roffTag << QStringLiteral("\\fI") + e.value + QStringLiteral("\\fR");
        EXPECT_TRUE(roff.contains(QStringLiteral(".TP\n") + roffTag.join(u' ') + QStringLiteral("\n")))
            << tag.toStdString() << "\n"
            << roff.toStdString();
    }
    // Only formats marked as listed have to appear in the texts; the others are passed over.
    for (const ExportFormatName &f : exportFormatNames())
        if (f.listed) {
            EXPECT_TRUE(usage.contains(QLatin1String(f.name))) << f.name;
            EXPECT_TRUE(roff.contains(QLatin1String(f.name))) << f.name;
        }
    // Group 1 takes a run of Cyrillic letters and spaces, then comes an optional closing quote,
    // and group 2 holds up to two characters after it. For "Вид" (Vid) in quotes, group 2 is a
    // space and a bracket, which is what the check wants. Without the quotes group 1 would swallow
    // the space and the check would fail.
    static const QRegularExpression russian(QStringLiteral("(\\p{Cyrillic}[\\p{Cyrillic} ]*)\"?(.{0,2})"));
    int names = 0;
    for (const QString &text : {usage, roff})
        for (auto it = russian.globalMatch(text); it.hasNext(); ++names) {
            const auto m = it.next();
            EXPECT_TRUE(m.captured(2).startsWith(QStringLiteral(" ("))) << m.captured(1).toStdString();
        }
    // Without this count the loop would also pass if the expression matched nothing at all. Three
    // names in each of two texts make 6.
    EXPECT_GE(names, 6) << "\"Вид\", \"Файл\" and \"Открыть\" in both";
    // No roff line of an entry's text is taken for a request.
    for (const QString &line : roff.split(u'\n'))
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            EXPECT_EQ(line, QStringLiteral(".TP"));
}

TEST(CommandLine, ExportWhileACopyRunsLeavesItAlone)
{
    QTemporaryDir inst, out;
    QProcess running;
    running.setProcessEnvironment(envFor(inst.path()));
    running.start(QStringLiteral(KV_APP_BINARY), {});
    ASSERT_TRUE(running.waitForStarted());
    // waitForFinished returns false when its time runs out, so this asserts that the copy is still
    // alive after 2.5 seconds. It also gives the copy that long to start up before the exports
    // begin.
    ASSERT_FALSE(running.waitForFinished(2500)) << "the first copy runs";

    struct Case {
        const char *format, *view, *file;
    } cases[] = {
        {"pdf", "1", "line.pdf"}, {"xls", "2", "polar.xls"}, {"bmp", "3", "contour.bmp"}, {"jpg", "2", "polar.jpg"}};
    for (const Case &c : cases) {
        const QString target = out.filePath(QString::fromUtf8(c.file));
        const Result r = runApp({QStringLiteral("--export"), QString::fromUtf8(c.format), QStringLiteral("--view"),
                                 QString::fromUtf8(c.view), QStringLiteral("--out"), target, kCsv},
                                inst.path());
        EXPECT_EQ(r.code, 0) << c.file << ": " << r.err.toStdString();
        // A successful export must be silent on the error stream, not merely return 0.
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // A missing file has size 0 here, so this one check covers both an absent and an all but
        // empty file.
        EXPECT_GT(QFileInfo(target).size(), 100) << c.file;
    }
    EXPECT_TRUE(tool(QStringLiteral("pdfinfo"), {out.filePath(QStringLiteral("line.pdf"))})
                    .contains(QRegularExpression(QStringLiteral("PDF version:\\s+1\\.4"))));
    // QImage is null when the file cannot be decoded, so this proves a readable bitmap and not
    // just some bytes.
    EXPECT_FALSE(QImage(out.filePath(QStringLiteral("contour.bmp"))).isNull());
    EXPECT_EQ(running.state(), QProcess::Running) << "the open copy runs on";
    // Waiting after the kill makes sure the process is gone before the temporary directories are
    // removed at the end of the test.
    running.kill();
    running.waitForFinished();
}

// The export reads the settings file beside the program (here the installer's default, a
// 40 x 16 free grid) and leaves it byte for byte as it was.
TEST(CommandLine, ExportAppliesTheSavedSettingsAndLeavesThemAlone)
{
    // The program is copied into a directory of its own, because it takes its settings from the
    // file beside it. That way the test can add a Config.ini without touching the build directory.
    QTemporaryDir inst, prog, out;
    const QString program = prog.filePath(QStringLiteral("KV-37m"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_APP_BINARY), program));
    // Exports view 7 as XLS and returns the number of rows, added up over all sheets so that the
    // split into sheets does not matter. A different grid shows up as a different count.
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
    const int withDefaults = nodeRows(QStringLiteral("defaults.xls"));
    QFile::remove(prog.filePath(QStringLiteral("Config.ini"))); // none is written by the export
    // QFile::copy does not overwrite, so it would fail if a file of this name were still there;
    // hence the removal just before.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_SOURCE_DIR "/app/shell/Config.default.ini"),
                            prog.filePath(QStringLiteral("Config.ini"))));
    QFile ini(prog.filePath(QStringLiteral("Config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();
    const int withFile = nodeRows(QStringLiteral("saved.xls"));
    // Guards the comparison below: if the first export had given no rows, any other count would
    // look like an effect of the settings file.
    EXPECT_GT(withDefaults, 0);
    EXPECT_NE(withFile, withDefaults) << "the 40 x 16 grid of the settings file gives other nodes";
    // Opening the file again starts at its beginning and reads what is on the disk after the
    // export, to compare with the bytes taken before it.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
}

TEST(CommandLine, EveryMistakeGivesOneLineAndANonZeroCode)
{
    QTemporaryDir inst, out;
    // A regular file that some rows use as if it were a directory, as in "plain/x.pdf". Such a
    // path cannot be created whatever rights the test runs with, which a write-protected directory
    // would not ensure for root.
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
        // Exactly one line break: together with the prefix this rules out both a second message
        // and a line left unfinished.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
    // The first three rows name this target, with a wrong format, a wrong view and a missing
    // input. None of them may leave a file behind.
    EXPECT_FALSE(QFile::exists(target));
}

TEST(CommandLine, ASecondStartHandsItsFileToTheRunningCopy)
{
    QTemporaryDir inst;
    // Set before the guard and the inbox are made, so that this process and the child started with
    // envFor share one instance directory.
    qputenv("KV_INSTANCE_DIR", QFile::encodeName(inst.path()));
    // This test plays the running copy: it holds the guard and listens.
    platform::SingleInstanceGuard guard(QStringLiteral("MyOwnMutex"));
    ASSERT_TRUE(guard.acquire());
    QStringList received;
    // The callback holds a reference to the list, so the list has to be declared before the inbox
    // and outlive it.
    FileInbox inbox([&](const QString &p) { received << p; });
    ASSERT_TRUE(inbox.listen());

    QProcess second;
    second.setProcessEnvironment(envFor(inst.path()));
    // The file is passed as a bare name relative to this directory. The expected result is the
    // absolute path, since the receiving copy may run in another directory.
    second.setWorkingDirectory(QStringLiteral(KV_FIXTURES));
    second.start(QStringLiteral(KV_APP_BINARY), {QStringLiteral("map_grid.csv")});
    QElapsedTimer t;
    t.start();
    // Either side may finish last, so the loop goes on until the process has ended and the file
    // has arrived, or 20 seconds have passed. Events must be processed all the while: the inbox
    // lives in this thread and could not receive anything during one long blocking wait.
    while ((second.state() != QProcess::NotRunning || received.isEmpty()) && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(20);
    }
    EXPECT_EQ(second.exitCode(), 0);
    // Comparing the whole list also catches a file that is delivered twice.
    EXPECT_EQ(received, QStringList{QFileInfo(kCsv).absoluteFilePath()});
    // The directory is deleted when the test ends, so later tests in this process must not inherit
    // its name.
    qunsetenv("KV_INSTANCE_DIR");
}

// The test plays a running copy (guard and inbox): no export, right or wrong, hands it anything;
// a wrong argument is a usage error before any window exists, "--" lets a "-" file through, and
// a file without samples is said so.
TEST(CommandLine, AnExportNeverTalksToARunningCopy)
{
    QTemporaryDir inst, out;
    qputenv("KV_INSTANCE_DIR", QFile::encodeName(inst.path()));
    platform::SingleInstanceGuard guard(QStringLiteral("MyOwnMutex"));
    ASSERT_TRUE(guard.acquire());
    QStringList received;
    FileInbox inbox([&](const QString &p) { received << p; });
    ASSERT_TRUE(inbox.listen());

    // Put into the directory the children run in, so that they can be given the bare name, which
    // starts with "-".
    ASSERT_TRUE(QFile::copy(kCsv, out.filePath(QStringLiteral("-data.csv"))));
    QFile(out.filePath(QStringLiteral("empty.csv"))).open(QIODevice::WriteOnly);
    {
        // Not empty, yet without a sample: two lines of 14 blanks. The block closes the file, and
        // so flushes it, before a child reads it.
        QFile seps(out.filePath(QStringLiteral("separators.csv")));
        ASSERT_TRUE(seps.open(QIODevice::WriteOnly));
        seps.write(QByteArray(14, ' ') + "\r\n" + QByteArray(14, ' ') + "\r\n");
    }
    const QString pdf = out.filePath(QStringLiteral("x.pdf"));
    const QString exp = QStringLiteral("--export"), outOpt = QStringLiteral("--out");
    // In these rows 2 stands for rejected arguments, 1 for an input that holds no samples and 0
    // for a finished export. stderrHolds is the part of the message that tells which mistake was
    // noticed.
    struct Case {
        QStringList args;
        int code;
        const char *stderrHolds;
    } cases[] = {
        {{exp, QStringLiteral("pdf"), QStringLiteral("--view"), QStringLiteral("-1"), outOpt, pdf, kCsv}, 2, "--view"},
        {{exp, QStringLiteral("pdf"), outOpt, QStringLiteral("-"), kCsv}, 2, "--out"},
        {{exp, QStringLiteral("pdf"), outOpt, pdf, QStringLiteral("-style"), QStringLiteral("fusion"), kCsv},
         2,
         "-style"},
        {{exp, QStringLiteral("pdf"), outOpt, pdf, QStringLiteral("-data.csv")}, 2, "-data.csv"},
        {{exp, QStringLiteral("pdf"), outOpt, pdf, out.filePath(QStringLiteral("empty.csv"))}, 1, "holds no samples"},
        {{exp, QStringLiteral("pdf"), outOpt, pdf, out.filePath(QStringLiteral("separators.csv"))},
         1,
         "holds no samples"},
        {{exp, QStringLiteral("pdf"), QStringLiteral("-platform"), QStringLiteral("offscreen"), outOpt, pdf,
          QStringLiteral("--"), QStringLiteral("-data.csv")},
         0,
         ""},
    };
    for (const Case &c : cases) {
        // Removed before each run, so that the existence check below speaks of this run and not of
        // an earlier one.
        QFile::remove(pdf);
        QProcess p;
        p.setProcessEnvironment(envFor(inst.path()));
        p.setWorkingDirectory(out.path());
        p.start(QStringLiteral(KV_APP_BINARY), c.args);
        QElapsedTimer t;
        t.start();
        // Pumps events while the child runs, so that anything it sent to the inbox would really
        // end up in the list. With a plain blocking wait the list could stay empty for the wrong
        // reason.
        while (p.state() != QProcess::NotRunning && t.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(20);
        }
        const std::string args = c.args.join(u' ').toStdString();
        // Stops the test here, as the exit code and output of a process that is still running
        // would say nothing.
        ASSERT_EQ(p.state(), QProcess::NotRunning) << args << ": still running";
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.code) << args << ": " << err.toStdString();
        // Checks both directions: a finished export leaves the file, and a refused one leaves
        // none.
        EXPECT_EQ(QFile::exists(pdf), c.code == 0) << args;
        if (c.code != 0) {
            EXPECT_TRUE(err.startsWith(QStringLiteral("KV-37m: ")) && err.count(u'\n') == 1 &&
                        err.contains(QString::fromUtf8(c.stderrHolds)))
                << args << ": " << err.toStdString();
        }
    }
    // Handles events still queued after the last child has ended, so that a late delivery is
    // counted before the list is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(received.isEmpty()) << received.join(u' ').toStdString();
    qunsetenv("KV_INSTANCE_DIR");
}
