// Config.ini through the main window: read at start, written by a real close.
#include "charts/widgets/colorpanel.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/polarchart.h"
#include "charts/widgets/spinbar.h"
#include "platform/inifile.h"
#include "shell/form1.h"
#include "shell/settings.h"
#include "support/files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Takes a real main window through its settings life cycle: start points it at a Config.ini in a
// temporary folder, shows it and loads the settings, and closeWindow shuts it, which writes the
// file. The tests compare the widgets after the load with the bytes after the close, and several
// open a second window on the same file to show what survives. The messages list collects what the
// user would be told; where the real message box is wanted, a test builds the window itself.
class Settings : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Config.ini"));
    QStringList messages;

    // Start step 7 on a fresh main window.
    std::unique_ptr<TForm1> start(const QString &file, const QString &seed = QString())
    {
        // The sink, the file and the seed must be in place before LoadSettings runs. The sink
        // refers to this fixture, so the window must not outlive the test.
        auto form = std::make_unique<TForm1>();
        form->messageSink = [this](const QString &t) { messages << t; };
        form->settingsFile = file;
        form->settingsSeed = seed;
        form->show();
        form->LoadSettings();
        QApplication::processEvents();
        return form;
    }
    static void closeWindow(TForm1 &form)
    {
        EXPECT_TRUE(form.close());
        QApplication::processEvents();
    }
    static QColor panel(QWidget *p) { return static_cast<ColorPanel *>(p)->color(); }
    static QAction *view(TForm1 &f, int page)
    {
        QAction *v[] = {f.N21, f.N22, f.N23, f.N24, f.N25, f.N26, f.N27, f.N28};
        return v[page - 1];
    }
};

} // namespace

TEST_F(Settings, NoFileGivesTheStartStateAndCloseWritesAllTwentyKeys)
{
    auto form = start(path);
    EXPECT_TRUE(form->N21->isChecked());
    EXPECT_TRUE(form->Chart1->isVisible());
    EXPECT_FALSE(form->Chart2->isVisible());
    EXPECT_FALSE(form->Chart3->isVisible());
    // Colours are stored with red in the low byte: General=16711680 is 0xFF0000 and so pure blue,
    // Mean=255 is red, and 65535 is 0x00FFFF, yellow.
    EXPECT_EQ(panel(form->Panel8), QColor(0, 0, 255));
    EXPECT_EQ(form->Chart1->series1Color(), QColor(0, 0, 127)); // half-tone outline and line
    EXPECT_EQ(panel(form->Panel9), QColor(255, 0, 0));
    EXPECT_EQ(form->Chart1->meanColor(), QColor(255, 0, 0));
    EXPECT_EQ(form->Chart3->surface->startColour(), QColor(255, 255, 0));
    EXPECT_EQ(form->Chart3->surface->midColour(), QColor(255, 0, 0));
    EXPECT_EQ(form->Chart3->surface->endColour(), QColor(0, 0, 255));
    EXPECT_EQ(form->gridLength(), 10);
    EXPECT_EQ(form->gridWidth(), 5);
    EXPECT_EQ(form->gridStepX(), 1);
    EXPECT_EQ(form->gridStepY(), 1);
    EXPECT_TRUE(form->N31->isChecked());
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->openDialogDir, form->dataDir());
    EXPECT_EQ(form->saveDialogDir, form->dataDir());
    EXPECT_FALSE(QFile::exists(path)) << "nothing is written at start";

    closeWindow(*form);
    const QByteArray written = readAll(path);
    EXPECT_EQ(written.count('='), 20);
    // Twenty key lines and three section headers make 23 line ends, so there are no blank lines
    // between the sections.
    EXPECT_EQ(written.count("\r\n"), 23);
    EXPECT_TRUE(written.startsWith("[Polar]\r\nGeneral=16711680\r\nMean=255\r\n[Surface]\r\nHigh=65535\r\nMid=255\r\n"
                                   "Low=16711680\r\n[View]\r\nPage=1\r\nX=10\r\nY=5\r\ndX=1\r\ndY=1\r\nPoints=1\r\n"
                                   "Mean=0\r\nApproximate=0\r\nTranspose=0\r\nPages=0\r\nGrid3D=0\r\nSmooth3D=0\r\n"
                                   "Transparent3D=0\r\nFull=0\r\nDB="))
        << written.toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Settings, SingleKeys)
{
    struct Case {
        const char *file;
        std::function<void(TForm1 &)> check;
        const char *key; // in [View], written back at close
        int written;
    };
    // The bars for Y and dY run backwards: Y=16 puts ScrollBar5 at 101 - 16 = 85 and dY=2 puts
    // ScrollBar9 at 100 - 2 = 98, while the file keeps the plain 16 and 2. Page 0 and Page 9 both
    // fall back to the first view, and a value out of range is written back corrected, so 5000
    // becomes 999.
    const Case cases[] = {
        {"[View]\r\nY=16\r\n", [](TForm1 &f) { EXPECT_EQ(f.Chart3->ScrollBar5->value(), 85); }, "Y", 16},
        {"[View]\r\ndY=2\r\n", [](TForm1 &f) { EXPECT_EQ(f.Chart3->ScrollBar9->value(), 98); }, "dY", 2},
        {"[View]\r\nPoints=0\r\n", [](TForm1 &f) { EXPECT_FALSE(f.N31->isChecked()); }, "Points", 0},
        {"[Polar]\r\nMean=255\r\n[View]\r\nMean=1\r\n", [](TForm1 &f) { EXPECT_TRUE(f.N32->isChecked()); }, "Mean", 1},
        {"[View]\r\nPage=0\r\n", [](TForm1 &f) { EXPECT_TRUE(f.N21->isChecked() && f.Chart1->isVisible()); }, "Page",
         1},
        {"[View]\r\nPage=9\r\n", [](TForm1 &f) { EXPECT_TRUE(f.N21->isChecked() && !f.Chart3->isVisible()); }, "Page",
         1},
        {"[View]\r\nPage=2\r\n", [](TForm1 &f) { EXPECT_TRUE(f.N22->isChecked() && f.Chart2->isVisible()); }, "Page",
         2},
        // Out of range: clamped to the bar.
        {"[View]\r\nX=5000\r\n", [](TForm1 &f) { EXPECT_EQ(f.gridLength(), 999); }, "X", 999},
        {"[View]\r\nY=1\r\n", [](TForm1 &f) { EXPECT_EQ(f.gridWidth(), 2); }, "Y", 2},
        {"[View]\r\ndX=-3\r\n", [](TForm1 &f) { EXPECT_EQ(f.gridStepX(), 1); }, "dX", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        writeAll(path, c.file);
        auto form = start(path);
        c.check(*form);
        closeWindow(*form);
        // The fallback of -1000 matches no expected value, so a key missing from the file fails
        // the check.
        EXPECT_EQ(kv::IniFile::fromBytes(readAll(path)).intValue("View", c.key, -1000), c.written);
    }
}

TEST_F(Settings, TheInstallersDefaultFileStartsInTheFreeSurfaceView)
{
    QFile::copy(QStringLiteral(KV_DEFAULT_INI), path);
    auto form = start(path);
    EXPECT_TRUE(form->N28->isChecked());
    EXPECT_TRUE(form->Chart3->isVisible());
    EXPECT_TRUE(form->Chart3->threeD());
    EXPECT_FALSE(form->Chart1->isVisible());
    EXPECT_EQ(form->gridLength(), 40);
    EXPECT_EQ(form->gridWidth(), 16);
    EXPECT_EQ(form->gridStepY(), 2);
    EXPECT_EQ(form->Chart3->surface->startColour(), QColor(255, 0, 0)); // High=255
    EXPECT_EQ(form->Chart3->surface->midColour(), QColor(255, 0, 0));   // Mid absent: default
    EXPECT_TRUE(form->N31->isChecked());
    EXPECT_EQ(form->openDialogDir, QStringLiteral("C:\\Program Files\\Tarnell\\KV-37m\\Data"));
}

TEST_F(Settings, EverySettingSurvivesARestartAndForeignContentStays)
{
    // [Surface] is missing and most keys are absent, so the close has to add lines around the
    // foreign ones without disturbing them. The DB bytes are windows-1251 and must be decoded for
    // the window and encoded again on saving.
    const QByteArray foreign = "; Config.ini of KV-37m\r\n"
                               "[Polar]\r\n"
                               "General=255\r\n"
                               "Extra=keep\r\n"
                               "\r\n"
                               "[Installer]\r\n"
                               "; kept by hand\r\n"
                               "Root=C:\\KV\r\n"
                               "\r\n"
                               "[View]\r\n"
                               "DB=/srv/\xc4\xe0\xed\xed\xfb\xe5\r\n";
    writeAll(path, foreign);
    auto form = start(path);
    EXPECT_EQ(form->openDialogDir, QStringLiteral("/srv/Данные"));

    // Change every setting through the window.
    QColor next;
    // Stands in for the colour dialog. It holds next by reference, so each pass below must set
    // next before the click that asks for a colour.
    form->chooseColor = [&](const QColor &) { return next; };
    const std::pair<QColor, std::function<void()>> swatches[] = {{QColor(10, 20, 30), [&] { form->Panel8Click(); }},
                                                                 {QColor(40, 50, 60), [&] { form->Panel9Click(); }},
                                                                 {QColor(70, 80, 90), [&] { form->Panel6Click(); }},
                                                                 {QColor(1, 2, 3), [&] { form->Panel15Click(); }},
                                                                 {QColor(4, 5, 6), [&] { form->Panel5Click(); }}};
    for (const auto &[colour, click] : swatches) {
        next = colour;
        click();
    }
    // N31 starts ticked, so the trigger clears it, while the others go from off to on; the second
    // window is checked for exactly this.
    for (QAction *a : {form->N31, form->N32, form->N34, form->N35, form->N3D1, form->N8, form->G1})
        a->trigger();
    form->N33->setChecked(true); // trend removal: its tick is what is written
    form->Chart3->ScrollBar6->setValue(123);
    // These two bars are reversed: position 101 - 33 = 68 means a width of 33, and 100 - 9 = 91
    // below means a step of 9.
    form->Chart3->ScrollBar5->setValue(101 - 33);
    form->Chart3->ScrollBar8->setValue(7);
    form->Chart3->ScrollBar9->setValue(100 - 9);
    form->N27->trigger();
    form->setMaximised(true);
    closeWindow(*form);

    const QByteArray saved = readAll(path);
    // Foreign lines, comments and blank lines stay as they were, in their order.
    for (const char *line : {"; Config.ini of KV-37m\r\n[Polar]\r\nGeneral=", "Extra=keep\r\n",
                             "\r\n\r\n[Installer]\r\n; kept by hand\r\nRoot=C:\\KV\r\n\r\n[View]\r\n"})
        EXPECT_TRUE(saved.contains(line)) << line;
    EXPECT_TRUE(saved.contains("DB=/srv/\xc4\xe0\xed\xed\xfb\xe5\r\n"));
    EXPECT_TRUE(saved.contains("Approximate=1\r\n"));

    auto again = start(path);
    EXPECT_EQ(panel(again->Panel8), QColor(10, 20, 30));
    // The series takes half of each chosen component: 10, 20, 30 becomes 5, 10, 15.
    EXPECT_EQ(again->Chart1->series1Color(), QColor(5, 10, 15));
    EXPECT_EQ(panel(again->Panel9), QColor(40, 50, 60));
    EXPECT_EQ(again->Chart3->Panel6->colour(), QColor(70, 80, 90));
    EXPECT_EQ(again->Chart3->Panel15->colour(), QColor(1, 2, 3));
    EXPECT_EQ(again->Chart3->Panel5->colour(), QColor(4, 5, 6));
    EXPECT_EQ(again->Chart3->surface->startColour(), QColor(70, 80, 90));
    EXPECT_EQ(again->Chart3->surface->endColour(), QColor(4, 5, 6));
    EXPECT_FALSE(again->N31->isChecked());
    for (QAction *a : {again->N32, again->N34, again->N35, again->N3D1, again->N8, again->G1})
        EXPECT_TRUE(a->isChecked()) << a->objectName().toStdString();
    EXPECT_EQ(again->gridLength(), 123);
    EXPECT_EQ(again->gridWidth(), 33);
    EXPECT_EQ(again->gridStepX(), 7);
    EXPECT_EQ(again->gridStepY(), 9);
    EXPECT_TRUE(again->N27->isChecked());
    EXPECT_TRUE(again->Chart3->isVisible());
    EXPECT_TRUE(again->isMaximized());
    EXPECT_EQ(again->openDialogDir, QStringLiteral("/srv/Данные"));
    EXPECT_EQ(again->saveDialogDir, QStringLiteral("/srv/Данные"));
    // Approximate=1 runs the trend command at start (ApproximateRunsTheTrendCommandOnce); the
    // tick it leaves is that command's business, so it is set here as the user left it.
    again->N33->setChecked(true);
    closeWindow(*again);
    // The second close must reproduce the first file byte for byte, so loading and saving may not
    // reorder, duplicate or round anything.
    EXPECT_EQ(readAll(path).toStdString(), saved.toStdString()) << "an unchanged run writes the same file";
}

TEST_F(Settings, ApproximateRunsTheTrendCommandOnce)
{
    writeAll(path, "[View]\r\nApproximate=1\r\n");
    auto form = std::make_unique<TForm1>();
    form->settingsFile = path;
    form->show();
    // The spy has to be attached before LoadSettings, which is why the window is built by hand and
    // not through start. It counts triggered, which a mere change of the tick would not emit.
    QSignalSpy chosen(form->N33, &QAction::triggered);
    form->LoadSettings();
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(Settings, AFullDiskGivesOneMessageKeepsTheOldFileAndTheWindowStillCloses)
{
    writeAll(path, "[View]\r\nPage=1\r\n");
    auto form = std::make_unique<TForm1>(); // the real message box, no sink
    form->settingsFile = path;
    form->show();
    form->LoadSettings();

    QStringList shown;
    // The message box runs its own event loop inside close(), so the answer must come from a timer
    // already running. Each tick that finds a box records its text first, and the count later
    // shows whether there was more than one.
    QTimer poll; // answers the message box with a real key; dies with the test
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start(20);
    {
        // The old file has 16 bytes and fits within 40, while the full set of twenty keys does
        // not. The limit ends with the scope, before the files are examined.
        FileSizeLimit full(40); // the new file does not fit
        EXPECT_TRUE(form->close());
    }
    QApplication::processEvents();

    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Настройки не сохранены в файл "))) << shown[0].toStdString();
    EXPECT_EQ(readAll(path), QByteArray("[View]\r\nPage=1\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config.ini"}) << "no partial file left";
}

TEST_F(Settings, AProgramFolderThatCannotBeWrittenUsesTheUsersCopySeededFromIt)
{
    // The user folder is only named, not created, so it has to come into being by the time the
    // settings are saved.
    const QString program = dir.filePath("program/"), user = dir.filePath("user/kv37m/");
    ASSERT_TRUE(QDir().mkpath(program));
    EXPECT_TRUE(canWriteIn(program));
    EXPECT_FALSE(canWriteIn(dir.filePath("missing/")));
    const QByteArray seed = "[View]\r\nPage=2\r\nForeign=1\r\n";
    writeAll(program + "Config.ini", seed);

    // Writability is passed in as a flag, so the case can be tested without taking permissions
    // away, which would not stop a test run as root.
    const SettingsFiles where = locateSettings(program, user, false);
    EXPECT_EQ(where.file, user + "Config.ini");
    EXPECT_EQ(where.seed, program + "Config.ini");
    // No user file exists yet, so the seed is read: its Page=2 ticks N22. Closing writes Page=3
    // and the seed's Foreign key to the user's file, while the seed keeps its bytes.
    auto form = start(where.file, where.seed);
    EXPECT_TRUE(form->N22->isChecked());
    form->N23->trigger();
    closeWindow(*form);
    const kv::IniFile mine = kv::IniFile::fromBytes(readAll(where.file));
    EXPECT_EQ(mine.intValue("View", "Page", 0), 3);
    EXPECT_EQ(mine.intValue("View", "Foreign", 0), 1);
    EXPECT_EQ(readAll(where.seed), seed);

    // Once the user has a copy, it is the one read.
    auto again = start(where.file, where.seed);
    // The copy says 3 and the seed still says 2, so this tick proves which file was read.
    EXPECT_TRUE(again->N23->isChecked());

    const SettingsFiles writable = locateSettings(program, user, true);
    EXPECT_EQ(writable.file, program + "Config.ini");
    EXPECT_TRUE(writable.seed.isEmpty());
}

// A settings file that is a FIFO, a link to an endless device or a folder: the start goes on
// with the defaults at once, and the close says once that the settings were not saved.
TEST_F(Settings, ASettingsFileThatIsNoFileGivesDefaultsAndOneMessageAtClose)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo/Config.ini")),
                  zero = dir.filePath(QStringLiteral("zero/Config.ini")),
                  folder = dir.filePath(QStringLiteral("folder/Config.ini"));
    for (const QString &p : {fifo, zero, folder})
        ASSERT_TRUE(QDir().mkpath(QFileInfo(p).absolutePath()));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString &p : {fifo, zero, folder}) {
        messages.clear();
        // Opening the FIFO for reading would wait for a writer and the device would never end, so
        // merely getting past this line is part of the test.
        auto form = start(p);
        EXPECT_TRUE(form->N21->isChecked()) << p.toStdString();
        EXPECT_EQ(form->openDialogDir, form->dataDir());
        EXPECT_TRUE(messages.isEmpty()) << "nothing is said at start";
        closeWindow(*form);
        ASSERT_EQ(messages.size(), 1) << p.toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Настройки не сохранены в файл ")))
            << messages[0].toStdString();
    }
    // A save that renames a new file over the target would turn the FIFO into a regular file and
    // replace the link, so both are examined along with the folder.
    EXPECT_TRUE(QFileInfo::exists(fifo) && !QFileInfo(fifo).isFile() && QFileInfo(folder).isDir())
        << "each is left as it was";
    EXPECT_EQ(QFileInfo(zero).symLinkTarget(), QStringLiteral("/dev/zero"));
}

TEST_F(Settings, ADataFolderWithBlanksAtItsEndsSurvivesARestart)
{
    for (const QString &folder : {QStringLiteral("/srv/Замеры "), QStringLiteral(" /srv/data  ")}) {
        QFile::remove(path);
        auto form = start(path);
        form->openDialogDir = folder; // as the open dialog leaves it
        closeWindow(*form);
        auto again = start(path);
        // Blanks at the ends have to be protected by quotes in the file, as a plain value loses
        // them when it is read.
        EXPECT_EQ(again->openDialogDir, folder);
        EXPECT_EQ(again->saveDialogDir, folder);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
