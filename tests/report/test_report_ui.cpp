// The inspection report from the window and from the command line: the records' statistics
// in the PDF's text exactly as record navigation shows them, the page count the records
// imply, the menu item writing what the command line writes, and a full disk leaving nothing
// but the old file.
#include "charts/widgets/linechart.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

// Loads a CSV fixture into a live TForm1, has it write PDF reports and reads those back through
// the external pdftotext and pdfinfo tools, so the checks rest on the finished document. The
// fixture does the loading before each test and collects the window's messages in errors, which
// must still be empty when a test begins. Some tests also start the application binary through run
// to compare it with the window. A modal dialog blocks the action that opens it, so a timer
// started beforehand gives the answer.
struct ToolRun {
    int code = -1;
    QString out, err;
};

ToolRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

QString pdfText(const QString &pdf)
{
    // The -layout option keeps columns side by side, so a table row arrives as one line of text,
    // which the row pattern below depends on; the final dash sends the text to standard output.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
}

int pdfPages(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(run(QStringLiteral("pdfinfo"), {pdf}).out);
    // Without a Pages line, as when pdfinfo cannot read the file, the result is -1, which equals
    // no expected count.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Waits for the next file dialog and accepts `name` in it, reporting where it started.
void answerFileDialog(const QString &name, QString *dir, QString *suffix)
{
    // Allocated on the heap because this function returns before the dialog opens. The lambda
    // holds copies of both pointers, so the strings behind them must live until the dialog has
    // been answered.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before the key is sent, so a tick during the dialog's closing cannot answer
        // twice; deleteLater is needed because the timer's own signal is still being delivered.
        poll->stop();
        poll->deleteLater();
        *dir = d->directory().absolutePath();
        *suffix = d->defaultSuffix();
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    poll->start();
}

// A small tmpfs of its own: a real full disk.
class SmallDisk {
public:
    explicit SmallDisk(const QString &at) : at_(at)
    {
        // Mounting needs privileges, so the outcome is kept: the test can skip, and the destructor
        // unmounts only what was really mounted.
        mounted_ = ::mount("tmpfs", at.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") == 0;
    }
    ~SmallDisk()
    {
        // A lazy unmount detaches the folder even while a file in it is open, which leaves the
        // temporary folder around it removable.
        if (mounted_)
            ::umount2(at_.toLocal8Bit().constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    QString at_;
    bool mounted_ = false;
};

class Report : public ::testing::Test {
protected:
    TForm1 form;
    QStringList errors;
    QTemporaryDir out;
    const QString csv = QStringLiteral(KV_FIXTURES "/two_records.csv");
    void SetUp() override
    {
        QDir().mkpath(form.outputDir());
        form.messageSink = [this](const QString &t) { errors << t; };
        form.show();
        QApplication::processEvents();
        EXPECT_FALSE(form.N15->isEnabled()) << "no samples yet";
        form.LoadCsvFile(csv);
        QApplication::processEvents();
        // A fatal failure in SetUp keeps the test body from running on a window without data.
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    QString path(const char *name) const { return out.filePath(QString::fromUtf8(name)); }
};

} // namespace

TEST_F(Report, EachRecordsStatisticsAreThoseTheWindowShows)
{
    ASSERT_TRUE(form.writeReport(path("r.pdf"), nullptr));
    const QString text = pdfText(path("r.pdf"));
    ASSERT_FALSE(text.isEmpty());

    // The whole table, as the statistics label shows it after the file was opened.
    static const QRegularExpression value(QStringLiteral("=(\\S+) "));
    // The pattern takes the text between an equals sign and the next blank, so =1.5 followed by a
    // blank gives 1.5. The label lists maximum, average and minimum in that order, the order of
    // names below.
    QStringList whole;
    for (auto it = value.globalMatch(form.Chart1->Label2->text()); it.hasNext();)
        whole << it.next().captured(1);
    ASSERT_EQ(whole.size(), 3);
    const char *names[] = {"max", "avg", "min"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            text.contains(QRegularExpression(QStringLiteral("Br %1\\s+%2 мТл").arg(QLatin1String(names[i]), whole[i]))))
            << names[i] << " " << whole[i].toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("two_records.csv")));
    EXPECT_FALSE(text.contains(QStringLiteral("Заводской номер"))) << "a CSV file names no instrument";

    // Each record as record navigation shows it: its row range and its three values.
    form.N35->trigger();
    ASSERT_EQ(form.state.recordCount, 2);
    static const QRegularExpression length(QStringLiteral("L=(\\d+)"));
    for (int k = 1; k <= form.state.recordCount; ++k) {
        form.ScrollBar7->setValue(k);
        QApplication::processEvents();
        QStringList v;
        for (auto it = value.globalMatch(form.Chart1->Label2->text()); it.hasNext();)
            v << it.next().captured(1);
        ASSERT_EQ(v.size(), 3);
        const QString samples = length.match(form.Panel23->text()).captured(1);
        // The table runs minimum, average, maximum while the label runs the other way, hence v[2],
        // v[1], v[0]. The values are escaped because a decimal point would match any character,
        // and the line ends on both sides tie them all to one row.
        const QRegularExpression row(
            QStringLiteral("(^|\\n)\\s*%1\\s+%2\\s+\\d\\d:\\d\\d:\\d\\d\\s+\\d\\d:\\d\\d:\\d\\d\\s+"
                           "%3\\s+%4\\s+%5\\s*(\\n|$)")
                .arg(k)
                .arg(samples, QRegularExpression::escape(v[2]), QRegularExpression::escape(v[1]),
                     QRegularExpression::escape(v[0])));
        EXPECT_TRUE(text.contains(row)) << "record " << k << ": " << v.join(u' ').toStdString() << "\n"
                                        << text.toStdString();
    }
    // Title, one table page, the file's chart, one page of record charts, the polar diagram.
    EXPECT_EQ(pdfPages(path("r.pdf")), 5);
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 5 из 5")));

    // A map view whose grid the file fills adds the page of the contour map and the surface.
    form.N23->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(form.writeReport(path("maps.pdf"), nullptr));
    EXPECT_EQ(pdfPages(path("maps.pdf")), 6);
    EXPECT_TRUE(pdfText(path("maps.pdf")).contains(QStringLiteral("Контурная диаграмма, сетка 12 × 3")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(Report, TheMenuItemWritesWhatTheCommandLineWrites)
{
    ASSERT_TRUE(form.N15->isEnabled());
    ASSERT_EQ(form.N1->actions().indexOf(form.N15), form.N1->actions().indexOf(form.N13->menuAction()) + 1)
        << "right under «Сохранить в файл...»";
    QString dir, suffix;
    // Must come before the trigger, which does not return until the dialog is closed. The name has
    // no extension, so menu.pdf appears only if the default suffix is applied.
    answerFileDialog(path("menu"), &dir, &suffix);
    form.N15->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dir, QDir(form.outputDir()).absolutePath());
    EXPECT_EQ(suffix, QStringLiteral("pdf"));
    EXPECT_EQ(form.saveDialogDir, form.dataDir()) << "left set up for the CSV save";
    ASSERT_TRUE(QFile::exists(path("menu.pdf")));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    const ToolRun cli = run(QStringLiteral(KV_APP_BINARY), {QStringLiteral("--export"), QStringLiteral("report"),
                                                            QStringLiteral("--out"), path("cli.pdf"), csv});
    ASSERT_EQ(cli.code, 0) << cli.err.toStdString();
    EXPECT_TRUE(cli.err.isEmpty()) << cli.err.toStdString();
    EXPECT_EQ(pdfPages(path("cli.pdf")), pdfPages(path("menu.pdf")));
    const QString menuText = pdfText(path("menu.pdf"));
    // Two empty texts would be equal as well, so a minimum length is required before the
    // comparison. That covers the whole text, so nothing in it may vary with the output name or
    // the way the report was started.
    EXPECT_GT(menuText.size(), 500);
    EXPECT_EQ(pdfText(path("cli.pdf")), menuText);
}

TEST_F(Report, AFullDiskLeavesNothingBehindAndSaysWhy)
{
    const QString disk = path("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    SmallDisk small(disk);
    if (!small.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    {
        QFile old(disk + QStringLiteral("/r.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString error;
    EXPECT_FALSE(form.writeReport(disk + QStringLiteral("/r.pdf"), &error));
    EXPECT_TRUE(error.contains(disk + QStringLiteral("/r.pdf"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    // Hidden entries are listed too, so a leftover dot file would show.
    const auto listing = [&] { return QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    EXPECT_EQ(listing(), QStringList{QStringLiteral("r.pdf")}) << "no temporary file left";
    QFile kept(disk + QStringLiteral("/r.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old") << "the old report stays as it was";

    // This time the target does not exist beforehand, so a failed export must add no entry at all.
    // Exactly one newline on standard error means a one-line message.
    const ToolRun cli =
        run(QStringLiteral(KV_APP_BINARY), {QStringLiteral("--export"), QStringLiteral("report"),
                                            QStringLiteral("--out"), disk + QStringLiteral("/c.pdf"), csv});
    EXPECT_NE(cli.code, 0);
    EXPECT_EQ(cli.err.count(u'\n'), 1) << cli.err.toStdString();
    EXPECT_TRUE(cli.err.contains(QStringLiteral("No space left on device"))) << cli.err.toStdString();
    EXPECT_EQ(listing(), QStringList{QStringLiteral("r.pdf")});
}

TEST_F(Report, ChartsFollowTheWindowsOptionsAndSayWhenTheTrendIsRemoved)
{
    // The label's spelling may occur in a report without the option too, so this one is the
    // baseline and only the difference is counted: one for the file's chart and two for the
    // records gives 3.
    ASSERT_TRUE(form.writeReport(path("plain.pdf"), nullptr));
    EXPECT_FALSE(pdfText(path("plain.pdf")).contains(QStringLiteral("Тренд удалён")));
    form.N32->trigger(); // mean line and statistics label
    form.N33->trigger(); // trend removal
    QApplication::processEvents();
    ASSERT_TRUE(form.writeReport(path("trend.pdf"), nullptr));
    const QString text = pdfText(path("trend.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Тренд удалён"))) << text.toStdString();
    // The statistics label drawn on each record's chart, in record navigation's spelling.
    EXPECT_EQ(text.count(QStringLiteral("Br avg =")) - pdfText(path("plain.pdf")).count(QStringLiteral("Br avg =")),
              1 + 2)
        << "the file's chart and both records' charts carry the label";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
