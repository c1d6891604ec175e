// "Справка": each item opens its manual beside the program, and the built manuals are real
// PDFs whose text (Cyrillic included) can be extracted.
#include "shell/form1.h"
#include "support/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The item is the object name by which the form's action is found, and the file is a name beside
// the program. The title is looked for twice, in the PDF's properties and in its text.
struct Manual {
    const char *item;
    const char *file;
    const char16_t *title;
    const char16_t *body; // a phrase from inside the text
};
const Manual kManuals[] = {
    {"N41", "Program manual.pdf", u"Руководство ПО КВ-37м связь", u"Окно «Выбор устройства»"},
    {"N42", "KV-37m manual.pdf", u"Руководство по эксплуатации индикатора КВ-37м", u"19200 бод"},
    {"N43", "KV-52 manual.pdf", u"Руководство по эксплуатации сканера КВ-52", u"115200 бод"},
};

// Native separators, because the result is compared as a string with the path the form hands to
// shellOpen.
QString besideProgram(const char *file)
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(file));
}

// Waits up to a minute and returns what the program printed, decoded as UTF-8. A bad exit code is
// recorded as a failure, but the caller goes on with whatever output there is.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Help, EachItemOpensItsManualBesideTheProgramWhateverTheCurrentFolder)
{
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // With the current folder moved to an empty one, a path built relative to it would not lead to
    // the manuals.
    QDir::setCurrent(elsewhere.path());
    TForm1 form;
    QStringList opened;
    // Stands in for the real opening, so no viewer starts and the path can be checked.
    form.shellOpen = [&](const QString &path) {
        opened << path;
        return true;
    };
    for (const Manual &m : kManuals) {
        // Emptied for each item, so that the size check below counts the openings of this trigger
        // alone.
        opened.clear();
        form.findChild<QAction *>(QLatin1String(m.item))->trigger();
        ASSERT_EQ(opened.size(), 1) << m.item;
        EXPECT_EQ(opened[0], besideProgram(m.file));
        EXPECT_TRUE(QFileInfo(opened[0]).isAbsolute());
        EXPECT_TRUE(QFileInfo::exists(opened[0])) << "the build puts the manual there";
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
}

// The real opener (xdg-open on PATH) behind the menu item: where it is missing or finds no
// viewer, a message box names the manual's path so that it can be opened by hand; where it
// opens the file, nothing is shown.
TEST(Help, AManualThatDoesNotOpenIsNamedInAMessage)
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    const QString argFile = bin.filePath(QStringLiteral("arg"));
    const struct {
        const char *name;
        const char *standIn; // the xdg-open on PATH, none when null
        const char16_t *cause;
    } cases[] = {
        {"no xdg-open", nullptr, u"xdg-utils"},
        {"no viewer", "echo \"$1\" >\"$0.arg\"; echo 'xdg-open: no method available' >&2; exit 3",
         u"нет программы просмотра PDF"},
        {"opened", "echo \"$1\" >\"$0.arg\"; exit 0", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        QFile::remove(opener);
        QFile::remove(opener + QStringLiteral(".arg"));
        if (c.standIn) {
            QFile f(opener);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n" + QByteArray(c.standIn) + "\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        TForm1 form;
        form.show();
        kvtest::BoxSeen seen;
        // KV_SCREENSHOT_DIR: the message as the manual shows it, with its title bar under a
        // window manager.
        const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        const QString shot = QStringLiteral("%1/manual_not_opened_%2.png").arg(shots, QString::fromUtf8(c.name));
        if (c.cause)
            kvtest::answerNextBox(
                [&](QMessageBox *box) {
                    if (!shots.isEmpty()) {
                        QTest::qWait(300);
                        const QRect r = box->frameGeometry();
                        QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(shot);
                    }
                    QTest::keyClick(box, Qt::Key_Return);
                },
                &seen);
        qputenv("PATH", bin.path().toLocal8Bit()); // the opener is looked up as it starts
        form.findChild<QAction *>(QStringLiteral("N42"))->trigger();
        qputenv("PATH", path);
        // The opener's answer comes back through the event loop.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && !seen.shown &&
               !(c.standIn && !c.cause && QFileInfo::exists(opener + QStringLiteral(".arg"))))
            QTest::qWait(20);
        QTest::qWait(200); // an answer that should not come has had its time
        const QString manual = besideProgram("KV-37m manual.pdf");
        if (c.standIn) {
            QFile arg(opener + QStringLiteral(".arg"));
            ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromLocal8Bit(arg.readAll()).trimmed(), manual) << "one argument, the manual";
        }
        if (!c.cause) {
            EXPECT_FALSE(seen.shown);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            continue;
        }
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.text.contains(QString::fromUtf16(c.cause))) << seen.text.toStdString();
        EXPECT_TRUE(seen.text.contains(manual)) << seen.text.toStdString();
        EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Не удалось открыть руководство"))) << seen.text.toStdString();
    }
}

// Without a desktop session xdg-open waits for the viewer it started. Closing the program
// meanwhile neither hangs nor shows a message, and the viewer stays open.
TEST(Help, AViewerStillOpenOutlivesTheProgram)
{
    QTemporaryDir bin;
    const QString opener = bin.filePath(QStringLiteral("xdg-open")), viewerPid = opener + QStringLiteral(".pid");
    {
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 60 &\necho $! >\"$0.pid\"\nwait\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    {
        TForm1 form;
        form.show();
        qputenv("PATH", (bin.path() + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
        form.findChild<QAction *>(QStringLiteral("N41"))->trigger();
        qputenv("PATH", path);
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && QFileInfo(viewerPid).size() == 0)
            QTest::qWait(20);
        ASSERT_GT(QFileInfo(viewerPid).size(), 0) << "the stand-in started its viewer";
        QTest::qWait(100);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    } // the window goes, and with it the xdg-open it waits for
    QFile f(viewerPid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString pid = QString::fromLatin1(f.readAll()).trimmed();
    EXPECT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-0"), pid}), 0) << "the viewer is still open";
    QProcess::execute(QStringLiteral("kill"), {pid});
}

TEST(Help, BuiltManualsAreValidPdfsWithSearchableRussianText)
{
    for (const Manual &m : kManuals) {
        SCOPED_TRACE(m.file);
        const QString pdf = besideProgram(m.file);
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QString title;
        // pdfinfo prints one property per line, with padding after the name. Skipping the 6
        // characters of "Title:" and trimming leaves the value; without such a line the title
        // stays empty and the comparison fails.
        for (const QString &line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Title:")))
                title = line.mid(6).trimmed();
        EXPECT_EQ(title, QString::fromUtf16(m.title)) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:")));
        const QString text = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // Line breaks and runs of blanks become single spaces, so a phrase that wraps in the PDF
        // is still found.
        const QString flat = text.simplified();
        EXPECT_TRUE(flat.contains(QString::fromUtf16(m.title))) << text.left(300).toStdString();
        EXPECT_TRUE(flat.contains(QString::fromUtf16(m.body)));
    }
}

// The manuals quote the menus as the program shows them, spelling and all: every caption of
// the main and popup menus and the export buttons' hints in the program manual, and the
// captions each instrument manual names.
TEST(Help, ManualsQuoteTheMenuCaptionsExactly)
{
    TForm1 form;
    QStringList all;
    std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (!a->text().isEmpty())
                all << a->text();
            if (a->menu())
                collect(a->menu()->actions());
        }
    };
    collect(form.menuBar()->actions());
    collect(form.PopupMenu1->actions());
    collect(form.PopupMenu2->actions());
    ASSERT_TRUE(all.contains(QStringLiteral("Линйеный график")));
    auto captions = [](const QList<QAction *> &actions) {
        QStringList l;
        for (const QAction *a : actions)
            l << a->text();
        return l;
    };
    // The program manual also names the export buttons by their hints (the 3D bar's among them).
    for (const QPushButton *b : {form.BitBtn9, form.BitBtn10, form.BitBtn11, form.BitBtn12})
        all << b->toolTip();
    const QList<QAction *> device = {form.N11, form.MenuItem21, form.MenuItem22, form.MenuItem23, form.N131};
    const struct {
        const char *file;
        QStringList captions;
    } cases[] = {
        {"Program manual.pdf", all},
        {"KV-37m manual.pdf", captions(device + QList<QAction *>{form.N21, form.N22, form.N32, form.N35})},
        {"KV-52 manual.pdf", captions(device + QList<QAction *>{form.N23, form.N24, form.N25, form.N26, form.N27,
                                                                form.N28, form.N33, form.N34})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // In content order, so a table cell's lines stay together.
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              besideProgram(c.file), QStringLiteral("-")})
                .simplified();
        for (const QString &caption : c.captions)
            EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
    }
}
