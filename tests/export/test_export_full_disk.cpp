// Every export onto a disk that fills up during the write, from the window and from the
// command line: the cause is named, nothing is reported as done, and a file of that name stays
// as it was (or stays absent). The disk is a small tmpfs of the test's own.
#include "charts/exportnames.h"
#include "charts/widgets/linechart.h"
#include "modals.h"
#include "shell/form1.h"
#include "support/files.h"
#include "support/scratchdisk.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kv::ExportFormat;

struct Format {
    const char *name;
    ExportFormat format;
    QPushButton *TForm1::*button; // in the line view
};
const Format kFormats[] = {{"xls", ExportFormat::Xls, &TForm1::BitBtn1},
                           {"bmp", ExportFormat::Bmp, &TForm1::BitBtn2},
                           {"jpg", ExportFormat::Jpeg, &TForm1::BitBtn3},
                           {"pdf", ExportFormat::Pdf, &TForm1::BitBtn4}};

const QString kCsv = QStringLiteral(KV_FIXTURES "/map_grid.csv");
const QByteArray kOld(3000, 'o');
const qint64 kDiskSize = 32 << 20;

QString fileName(const Format &f)
{
    return QStringLiteral("chart.") + QLatin1String(f.name);
}

// The old file when asked for, then the disk filled so that half of what the export needs fits.
void prepare(const ScratchDisk &disk, const Format &f, bool withOld, qint64 needed)
{
    if (withOld)
        writeAll(disk.filePath(fileName(f)), kOld);
    disk.fillLeaving(needed / 2);
}

// The file is as it was before the export, and no temporary file is left beside it.
void expectUntouched(const ScratchDisk &disk, const Format &f, bool withOld)
{
    const QString target = disk.filePath(fileName(f));
    if (withOld)
        EXPECT_EQ(readAll(target), kOld) << f.name;
    else
        EXPECT_FALSE(QFileInfo::exists(target)) << f.name;
    QStringList expected{QStringLiteral("filler")};
    if (withOld)
        expected.prepend(fileName(f));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' ').toStdString(),
              expected.join(u' ').toStdString())
        << f.name;
}

struct Outcome {
    int code = -1;
    QString err;
};

Outcome exportFromCommandLine(const Format &f, const QString &out, const QString &instanceDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), instanceDir);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KV_APP_BINARY),
            {QStringLiteral("--export"), QLatin1String(f.name), QStringLiteral("--out"), out, kCsv});
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(ExportOnAFullDisk, CommandLine)
{
    QTemporaryDir inst, roomy;
    for (const Format &f : kFormats) {
        const QString measured = roomy.filePath(fileName(f));
        ASSERT_EQ(exportFromCommandLine(f, measured, inst.path()).code, 0) << f.name;
        const qint64 needed = QFileInfo(measured).size();
        for (const bool withOld : {false, true}) {
            ScratchDisk disk(kDiskSize);
            if (!disk.mounted())
                GTEST_SKIP() << disk.why();
            prepare(disk, f, withOld, needed);
            const Outcome r = exportFromCommandLine(f, disk.filePath(fileName(f)), inst.path());
            EXPECT_EQ(r.code, 1) << f.name << (withOld ? " over an old file" : "");
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("KV-37m: ")) &&
                        r.err.contains(QStringLiteral("No space left on device")))
                << r.err.toStdString();
            EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
            expectUntouched(disk, f, withOld);
        }
    }
}

TEST(ExportOnAFullDisk, Window)
{
    TForm1 form; // the real message box, no sink
    QDir().mkpath(form.outputDir());
    form.show();
    form.LoadCsvFile(kCsv);
    QApplication::processEvents();

    QStringList shown;
    QTimer poll; // the error box gets Enter; the file dialog's overwrite question gets "Yes"
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
            QTest::mouseClick(yes, Qt::LeftButton);
            return;
        }
        shown << box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(20);

    QTemporaryDir roomy;
    for (const Format &f : kFormats) {
        const QString measured = roomy.filePath(fileName(f));
        QString error;
        ASSERT_TRUE(form.writeChartExport(form.Chart1, int(f.format), measured, &error)) << error.toStdString();
        const qint64 needed = QFileInfo(measured).size();
        for (const bool withOld : {false, true}) {
            ScratchDisk disk(kDiskSize);
            if (!disk.mounted())
                GTEST_SKIP() << disk.why();
            prepare(disk, f, withOld, needed);
            shown.clear();
            DialogSeen seen;
            answerFileDialog(disk.filePath(fileName(f)), &seen);
            QTest::mouseClick(form.*f.button, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(seen.shown) << f.name;
            ASSERT_EQ(shown.size(), 1) << f.name << (withOld ? " over an old file" : "");
            EXPECT_TRUE(shown[0].contains(QStringLiteral("No space left on device")) &&
                        shown[0].contains(disk.filePath(fileName(f))))
                << shown[0].toStdString();
            expectUntouched(disk, f, withOld);
        }
    }
}
