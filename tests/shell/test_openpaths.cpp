// Every way a CSV file is opened (the open dialog, the command line, a second start's hand-over,
// the headless export) refuses what is not a regular file: a FIFO, a link to /dev/zero, a folder,
// and a file swapped for a FIFO between the look at its name and its open. The window stays
// alive, the table keeps what it showed and the message names the file and the reason.
#include "data/widgets/samplegrid.h"
#include "platform/regularfile.h"
#include "shell/commandline.h"
#include "shell/dialogs.h"
#include "shell/fileinbox.h"
#include "shell/form1.h"
#include "shell/headlessexport.h"
#include "shell/outsidefilequeue.h"
#include "support/eventloop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The stand-in for a rename loop in a shared folder: right after the name was looked at and
// found to be a regular file, a FIFO is renamed over it.
QByteArray gSwapTarget, gSwapFifo;
void swapForFifo(const QString &path)
{
    if (QFile::encodeName(path) != gSwapTarget || gSwapFifo.isEmpty())
        return;
    ::rename(gSwapFifo.constData(), gSwapTarget.constData());
    gSwapFifo.clear();
}

enum class Kind { Fifo, LinkToZero, Folder, SwappedForFifo };

struct Target {
    QString path;
    QString reason; // what the message says it is
};

// Makes what stands at the opened name; a swap is armed for the next open of it.
Target makeTarget(const QTemporaryDir &dir, Kind kind)
{
    switch (kind) {
    case Kind::Fifo: {
        const QString p = dir.filePath(QStringLiteral("канал.csv"));
        EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        return {p, QStringLiteral("канал (FIFO)")};
    }
    case Kind::LinkToZero: {
        const QString p = dir.filePath(QStringLiteral("zero.csv"));
        EXPECT_EQ(::symlink("/dev/zero", QFile::encodeName(p).constData()), 0);
        return {p, QStringLiteral("устройство")};
    }
    case Kind::Folder: {
        const QString p = dir.filePath(QStringLiteral("папка.csv"));
        EXPECT_EQ(::mkdir(QFile::encodeName(p).constData(), 0700), 0);
        return {p, QStringLiteral("папка")};
    }
    case Kind::SwappedForFifo: {
        const QString p = dir.filePath(QStringLiteral("swap.csv"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("10:00:00;01,00\r\n");
        f.close();
        gSwapFifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
        EXPECT_EQ(::mkfifo(gSwapFifo.constData(), 0600), 0);
        gSwapTarget = QFile::encodeName(p);
        return {p, QStringLiteral("канал (FIFO)")};
    }
    }
    return {};
}

enum class Path { Dialog, CommandLine, HandOver, Export };

const char *name(Path p)
{
    switch (p) {
    case Path::Dialog:
        return "dialog";
    case Path::CommandLine:
        return "command line";
    case Path::HandOver:
        return "hand-over";
    case Path::Export:
        return "export";
    }
    return "";
}

const char *name(Kind k)
{
    switch (k) {
    case Kind::Fifo:
        return "FIFO";
    case Kind::LinkToZero:
        return "link to /dev/zero";
    case Kind::Folder:
        return "folder";
    case Kind::SwappedForFifo:
        return "swapped for a FIFO";
    }
    return "";
}

class OpenPaths : public ::testing::TestWithParam<std::tuple<Path, Kind>> {
protected:
    void SetUp() override { platform::setBeforeOpenHook(swapForFifo); }
    void TearDown() override
    {
        platform::setBeforeOpenHook(nullptr);
        gSwapFifo.clear();
        gSwapTarget.clear();
    }
};

TEST_P(OpenPaths, WhatIsNotARegularFileIsRefusedWithItsNameAndReason)
{
    const auto [path, kind] = GetParam();
    SCOPED_TRACE(std::string(name(path)) + " x " + name(kind));
    QTemporaryDir dir, inst;
    qputenv("KV_INSTANCE_DIR", QFile::encodeName(inst.path()));
    const QString good = QStringLiteral(KV_FIXTURES "/two_records.csv");

    TForm1 form;
    QStringList messages;
    form.messageSink = [&](const QString &t) { messages << t; };
    form.show();

    QString message;
    if (path == Path::Export) {
        const Target t = makeTarget(dir, kind);
        const LaunchRequest r = parseLaunch({QStringLiteral("--export"), QStringLiteral("pdf"), QStringLiteral("--out"),
                                             dir.filePath(QStringLiteral("out.pdf")), t.path});
        ASSERT_EQ(r.mode, LaunchRequest::Mode::Export);
        message = exportView(form, r);
        EXPECT_TRUE(message.contains(QFileInfo(t.path).fileName())) << message.toStdString();
        EXPECT_TRUE(message.contains(t.reason)) << message.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
        return;
    }

    // A good file first: the refused one must leave it in the table.
    form.LoadCsvFile(good);
    ASSERT_TRUE(messages.isEmpty());
    const int rows = form.StringGrid1->RowCount();
    const QString status = form.statusText();
    const Target t = makeTarget(dir, kind);

    OutsideFileQueue outside([&](const QStringList &paths) { form.openCsvsFromOutside(paths); });
    FileInbox inbox([&](const QString &p) { outside.add(p); });
    switch (path) {
    case Path::Dialog:
        form.chooseOpenFile = [&] { return t.path; };
        form.N12Click();
        break;
    case Path::CommandLine:
        outside.add(t.path); // as the start does with its file
        break;
    case Path::HandOver: {
        ASSERT_TRUE(inbox.listen());
        bool taken = false;
        std::thread second([&] { taken = FileInbox::handOver(t.path); });
        spinUntil([&] { return !messages.isEmpty(); }, 10000);
        second.join();
        EXPECT_TRUE(taken);
        break;
    }
    case Path::Export:
        break;
    }
    spinUntil([&] { return !messages.isEmpty(); }, 10000);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QFileInfo(t.path).fileName())) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(t.reason)) << messages[0].toStdString();
    EXPECT_EQ(form.StringGrid1->RowCount(), rows);
    EXPECT_EQ(form.statusText(), status);

    // Still answering: the next file by the same path opens.
    messages.clear();
    if (path == Path::HandOver) {
        bool taken = false;
        std::thread second([&] { taken = FileInbox::handOver(QStringLiteral(KV_FIXTURES "/map_grid.csv")); });
        spinUntil([&] { return form.state.tableFileName == QStringLiteral("map_grid.csv"); }, 10000);
        second.join();
        EXPECT_TRUE(taken);
    } else {
        form.openCsvFromOutside(QStringLiteral(KV_FIXTURES "/map_grid.csv"));
    }
    EXPECT_EQ(form.state.tableFileName, QStringLiteral("map_grid.csv"));
    EXPECT_TRUE(messages.isEmpty());
    qunsetenv("KV_INSTANCE_DIR");
}

// Files handed over in one burst that cannot be opened give one message, not one each.
TEST(OpenPathsBurst, RefusedAndMissingFilesAreToldInOneMessage)
{
    QTemporaryDir dir;
    TForm1 form;
    QStringList messages;
    form.messageSink = [&](const QString &t) { messages << t; };
    form.show();
    const Target fifo = makeTarget(dir, Kind::Fifo), zero = makeTarget(dir, Kind::LinkToZero),
                 folder = makeTarget(dir, Kind::Folder);
    form.openCsvsFromOutside({fifo.path, dir.filePath(QStringLiteral("gone.csv")), zero.path, folder.path,
                              QStringLiteral(KV_FIXTURES "/two_records.csv")});
    ASSERT_EQ(messages.size(), 1);
    const QString &m = messages[0];
    EXPECT_TRUE(m.contains(QStringLiteral("gone.csv"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Не открыто файлов: 3."))) << m.toStdString();
    for (const Target *t : {&fifo, &zero, &folder}) {
        EXPECT_TRUE(m.contains(QFileInfo(t->path).fileName())) << m.toStdString();
        EXPECT_TRUE(m.contains(t->reason)) << m.toStdString();
    }
    EXPECT_EQ(form.state.tableFileName, QStringLiteral("two_records.csv")); // the good one opened
}

// A load that takes a while: the window goes on handling events while the file is read, shows
// the progress on the status bar, and a file handed over meanwhile is opened once it is done.
TEST(LongLoad, TheWindowAnswersAndAFileHandedOverWaitsItsTurn)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray lines;
        for (int i = 0; i < 20000; ++i)
            lines += "10:00:00;01,00\r\n";
        for (int i = 0; i < 10; ++i)
            f.write(lines);
    }
    TForm1 form;
    QStringList messages;
    form.messageSink = [&](const QString &t) { messages << t; };
    form.show();
    form.workerLoadBytes = 0; // every load takes the long road
    form.quietLoadMs = 0;
    QStringList seen;
    int ticks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++ticks;
        if (form.csvLoading() && seen.isEmpty()) {
            seen << form.statusText();
            form.openCsvFromOutside(QStringLiteral(KV_FIXTURES "/map_grid.csv")); // a second start's file
        }
    });
    watch.start(5);
    form.LoadCsvFile(big);
    EXPECT_GT(ticks, 0) << "events are handled during the load";
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Загрузка файла big.csv: "))) << seen[0].toStdString();
    EXPECT_EQ(form.state.tableFileName, QStringLiteral("big.csv"));
    EXPECT_EQ(form.StringGrid1->RowCount(), 200002);
    EXPECT_TRUE(form.statusText().startsWith(QStringLiteral("big.csv"))) << form.statusText().toStdString();
    // The file handed over during the load comes next.
    QElapsedTimer t;
    t.start();
    while (form.state.tableFileName != QStringLiteral("map_grid.csv") && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form.state.tableFileName, QStringLiteral("map_grid.csv"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// The real open dialog, a FIFO's path typed into it and Enter: the window refuses it at once.
TEST(OpenDialog, AFifoTypedIntoTheRealDialogIsRefused)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("typed.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TForm1 form;
    QStringList messages;
    form.messageSink = [&](const QString &t) { messages << t; };
    form.show();
    form.chooseOpenFile = [&] { return askOpenCsvFile(&form, dir.path()); };
    bool typed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            if (!dlg || !dlg->isVisible() || typed)
                continue;
            auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                continue;
            typed = true;
            name->setText(fifo);
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    watch.start(50);
    QElapsedTimer t;
    t.start();
    form.N12Click();
    EXPECT_TRUE(typed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("typed.csv"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("канал (FIFO)"))) << messages[0].toStdString();
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(form.StringGrid1->Cells(0, 0), QStringLiteral(" Имя файла")); // nothing loaded
}

INSTANTIATE_TEST_SUITE_P(
    , OpenPaths,
    ::testing::Combine(::testing::Values(Path::Dialog, Path::CommandLine, Path::HandOver, Path::Export),
                       ::testing::Values(Kind::Fifo, Kind::LinkToZero, Kind::Folder, Kind::SwappedForFifo)));

} // namespace
