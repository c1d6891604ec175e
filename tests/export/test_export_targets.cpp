// What the headless export writes onto, and how it fails: a device node or a FIFO at the target's
// name is refused and left as it was, a link to a regular file is written through; a window
// system that cannot start ends the export with one line; every error is one line naming the file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct Result {
    int code = -1;
    QString err;
};

Result runExport(const QStringList &args, const QString &instanceDir, const QMap<QString, QString> &env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("KV_INSTANCE_DIR"), instanceDir);
    for (auto it = env.begin(); it != env.end(); ++it) {
        if (it.value().isNull())
            e.remove(it.key());
        else
            e.insert(it.key(), it.value());
    }
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(KV_APP_BINARY), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

const QString kCsv = QStringLiteral(KV_FIXTURES "/map_grid.csv");
const char *const kFormats[] = {"xls", "bmp", "jpg", "pdf", "report"};

} // namespace

TEST(ExportTargets, ANodeOrAFifoIsRefusedAndALinkIsWrittenThrough)
{
    QTemporaryDir inst, scratch;
    const QByteArray node = QFile::encodeName(scratch.filePath(QStringLiteral("null-node")));
    const QByteArray fifo = QFile::encodeName(scratch.filePath(QStringLiteral("fifo")));
    // The same device as /dev/null, made here: never the system's own node.
    const bool haveNode = ::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);

    for (const char *format : kFormats) {
        const QString f = QString::fromUtf8(format);
        // A link to a regular file: the file behind it takes the export, the link stays a link.
        const QString real = scratch.filePath(f + QStringLiteral("-real"));
        const QString link = scratch.filePath(f + QStringLiteral("-link"));
        {
            QFile old(real);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ASSERT_TRUE(QFile::link(real, link));
        Result r = runExport({QStringLiteral("--export"), f, QStringLiteral("--out"), link, kCsv}, inst.path());
        EXPECT_EQ(r.code, 0) << format << ": " << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << format;
        EXPECT_GT(QFileInfo(real).size(), 100) << format;

        for (const QByteArray &target : {node, fifo}) {
            if (target == node && !haveNode)
                continue; // no right to make nodes here: the FIFO stands for them
            struct stat before {};
            ASSERT_EQ(::lstat(target.constData(), &before), 0);
            const QString path = QFile::decodeName(target);
            r = runExport({QStringLiteral("--export"), f, QStringLiteral("--out"), path, kCsv}, inst.path());
            EXPECT_EQ(r.code, 1) << format << " onto " << target.constData();
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("KV-37m: ")) && r.err.count(u'\n') == 1 &&
                        r.err.contains(QStringLiteral("Is not a regular file")) && r.err.contains(path))
                << r.err.toStdString();
            struct stat after {};
            ASSERT_EQ(::lstat(target.constData(), &after), 0) << format;
            EXPECT_EQ(after.st_ino, before.st_ino) << format << ": the node was replaced";
            EXPECT_EQ(after.st_mode, before.st_mode) << format;
            EXPECT_EQ(after.st_rdev, before.st_rdev) << format;
        }
    }
    // Nothing was left beside the targets (no temporary file of a refused write).
    QStringList expected{QStringLiteral("fifo")};
    if (haveNode)
        expected << QStringLiteral("null-node");
    for (const char *format : kFormats)
        expected << QString::fromUtf8(format) + QStringLiteral("-link")
                 << QString::fromUtf8(format) + QStringLiteral("-real");
    expected.sort();
    EXPECT_EQ(QDir(scratch.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
    if (!haveNode)
        GTEST_SKIP() << "mknod is not allowed here: the device node row did not run";
}

// An unknown platform and a display that is not there: Qt cannot start its window system, and
// the export says so in one line that names the file it was to write, with 1, not a core dump.
TEST(ExportTargets, AWindowSystemThatCannotStartEndsWithOneLine)
{
    QTemporaryDir inst, out;
    const QString target = out.filePath(QStringLiteral("x.pdf"));
    struct Case {
        QStringList extra;
        QMap<QString, QString> env;
    } cases[] = {
        {{QStringLiteral("-platform"), QStringLiteral("nosuch")}, {}},
        {{},
         {{QStringLiteral("DISPLAY"), QStringLiteral(":4711")},
          {QStringLiteral("QT_QPA_PLATFORM"), QString()},
          {QStringLiteral("WAYLAND_DISPLAY"), QString()}}},
    };
    for (const Case &c : cases) {
        const Result r = runExport(QStringList{QStringLiteral("--export"), QStringLiteral("pdf")} + c.extra +
                                       QStringList{QStringLiteral("--out"), target, kCsv},
                                   inst.path(), c.env);
        EXPECT_EQ(r.code, 1) << c.extra.join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("KV-37m: ")) && r.err.count(u'\n') == 1 && r.err.contains(target))
            << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
}

// A UTF-16 file (its text full of NULs), an option with a line break in it: one whole line each,
// naming the file concerned.
TEST(ExportTargets, EveryErrorIsOneWholeLine)
{
    QTemporaryDir inst, out;
    const QString utf16 = out.filePath(QStringLiteral("utf16.csv"));
    {
        QFile in(kCsv), f(utf16);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly));
        const QString text = QString::fromLatin1(in.readAll());
        f.write("\xFF\xFE");
        f.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    const QString target = out.filePath(QStringLiteral("x.pdf"));
    struct Case {
        QStringList args;
        QString names;
    } cases[] = {
        {{QStringLiteral("--export"), QStringLiteral("pdf"), QStringLiteral("--out"), target, utf16}, utf16},
        {{QStringLiteral("--export"), QStringLiteral("pdf"), QStringLiteral("--out\nx"), target, kCsv},
         QStringLiteral("--out x")},
        {{QStringLiteral("--export"), QStringLiteral("xls"), QStringLiteral("--out"),
          out.filePath(QStringLiteral("missing/x.xls")), kCsv},
         out.filePath(QStringLiteral("missing/x.xls"))},
    };
    for (const Case &c : cases) {
        const Result r =
            runExport(c.args, inst.path(), {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("KV-37m: ")) && r.err.endsWith(u'\n') && r.err.count(u'\n') == 1 &&
                    !r.err.contains(QChar(0)) && r.err.contains(c.names))
            << r.err.toStdString();
        // No temporary file of the XLS writer is named in place of the file asked for.
        EXPECT_FALSE(r.err.contains(QStringLiteral(".xls."))) << r.err.toStdString();
    }
}
