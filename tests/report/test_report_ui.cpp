// The inspection report from the window and from the command line: the records' statistics
// in the PDF's text exactly as record navigation shows them, the page count the records
// imply, the menu item writing what the command line writes, and a full disk leaving nothing
// but the old file.
#include "charts/widgets/linechart.h"
#include "data/csvsave.h"
#include "data/statistics.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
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

// A code of -1 marks a process that did not exit normally, so a crash cannot pass for the exit
// code of a finished run.
struct ToolRun {
    int code = -1;
    QString out, err;
};

// Runs a program to its end, waiting at most two minutes, and hands back its exit code and both
// output streams. The pdftotext and pdfinfo helpers below and the tests of the command line rest
// on it.
ToolRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    // Standard output is read as UTF-8 because the tests search it for Cyrillic text; the error
    // stream is decoded with the system's own encoding.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The -layout option keeps the cells of a table row on one line, which the row patterns in the
// tests depend on, and the final dash sends the text to standard output. When nothing could be
// extracted the result is empty.
QString pdfText(const QString &pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
}

// Reads the number after "Pages:" in pdfinfo's output. Without such a line the result is -1, which
// no expected page count equals.
int pdfPages(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(run(QStringLiteral("pdfinfo"), {pdf}).out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A CSV file of records of the given values, one sample a second from 09:00:00.
QString writeCsv(const QString &path, const std::vector<std::vector<double>> &records)
{
    QByteArray bytes;
    // The clock runs on across records and a separator takes no second, so with records of 3
    // samples the second record starts at 09:00:03.
    int t = 9 * 3600;
    for (size_t r = 0; r < records.size(); ++r) {
        // A line of blanks goes between records but not before the first or after the last: n
        // records get n - 1 separators.
        if (r > 0)
            bytes += "              \r\n";
        for (double v : records[r]) {
            // Fields are padded with zeros and the decimal point becomes a comma: 5.88 as the
            // first sample gives "09:00:00;05,88".
            bytes += QStringLiteral("%1:%2:%3;%4\r\n")
                         .arg(t / 3600, 2, 10, QChar(u'0'))
                         .arg(t / 60 % 60, 2, 10, QChar(u'0'))
                         .arg(t % 60, 2, 10, QChar(u'0'))
                         .arg(QString::asprintf("%05.2f", v).replace(u'.', u','))
                         .toLatin1();
            ++t;
        }
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Every page of the PDF rendered at 96 dpi, one pixel a page unit.
std::vector<QImage> renderPages(const QString &pdf, const QString &dir)
{
    // At 96 dpi pdftoppm writes one numbered PNG a page. Pass a directory of its own, since the
    // listing below takes in any page*.png already there.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), pdf, dir + QStringLiteral("/page")});
    std::vector<QImage> pages;
    // pdftoppm pads page numbers to equal width, so order by name is page order and index 0 is the
    // first page.
    for (const QString &f : QDir(dir).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(dir + u'/' + f).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// Waits for the next file dialog and accepts `name` in it, reporting where it started.
void answerFileDialog(const QString &name, QString *dir, QString *suffix, QSize *size)
{
    // Call this before the action that opens the dialog: a modal dialog blocks its caller, and
    // only a timer firing in the dialog's own event loop can answer it. The timer lives on the
    // heap because it outlasts this function, and the three output pointers must stay valid until
    // the dialog is answered.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // With no modal window yet, or one that is not a file dialog, polling goes on.
        if (!d)
            return;
        // Stopped before the dialog is answered, so that no further tick can type into this dialog
        // or a later one.
        poll->stop();
        poll->deleteLater();
        *dir = d->directory().absolutePath();
        *suffix = d->defaultSuffix();
        *size = d->size();
        // This is the object name of the name field in Qt's own dialog, so the lookup relies on
        // the dialog not being the platform's native one.
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit->setText(name);
        // Return in the name field accepts the dialog, which lets the blocked caller continue.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    poll->start();
}

// A small tmpfs of its own: a real full disk.
class SmallDisk {
public:
    // The directory must exist already. A failed mount is only recorded, and the test asks
    // mounted() and skips itself when the process lacks the rights.
    explicit SmallDisk(const QString &at) : at_(at)
    {
        // 16 KiB holds the few bytes of an old file but is too little for the report the full-disk
        // test writes.
        mounted_ = ::mount("tmpfs", at.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH takes the mount out of the directory tree at once even if a file on it is
        // still open, so the temporary directory around it can be removed afterwards.
        if (mounted_)
            ::umount2(at_.toLocal8Bit().constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    QString at_;
    bool mounted_ = false;
};

// Each test gets a new window with the two-record file loaded, and a temporary directory that is
// deleted with the fixture.
class Report : public ::testing::Test {
protected:
    TForm1 form;
    // Texts the window would report land here, and most tests end by checking that none came.
    QStringList errors;
    QTemporaryDir out;
    const QString csv = QStringLiteral(KV_FIXTURES "/two_records.csv");
    void SetUp() override
    {
        // Created up front because the menu test expects the save dialog to start in this
        // directory.
        QDir().mkpath(form.outputDir());
        // Set before the file is loaded, so that a complaint about loading is collected as well.
        form.messageSink = [this](const QString &t) { errors << t; };
        form.show();
        QApplication::processEvents();
        EXPECT_FALSE(form.N15->isEnabled()) << "no samples yet";
        form.LoadCsvFile(csv);
        QApplication::processEvents();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // window whose file did not load.
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    QString path(const char *name) const { return out.filePath(QString::fromUtf8(name)); }
};

} // namespace

// Takes the expected numbers out of the window's label as text and looks for the same text in the
// PDF, so rounding and number format are compared along with the values.
TEST_F(Report, EachRecordsStatisticsAreThoseTheWindowShows)
{
    ASSERT_TRUE(form.writeReport(path("r.pdf"), nullptr));
    const QString text = pdfText(path("r.pdf"));
    // An empty extraction would let the EXPECT_FALSE checks below pass without showing anything.
    ASSERT_FALSE(text.isEmpty());

    // The whole table, as the statistics label shows it after the file was opened.
    static const QRegularExpression value(QStringLiteral("=(\\S+) "));
    QStringList whole;
    for (auto it = value.globalMatch(form.Chart1->Label2->text()); it.hasNext();)
        whole << it.next().captured(1);
    // The label gives its values in the order maximum, mean, minimum, and the names below are
    // matched to them by index.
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
    // The loop below takes its bounds from this count, so a wrong count has to stop the test here.
    ASSERT_EQ(form.state.recordCount, 2);
    static const QRegularExpression length(QStringLiteral("L=(\\d+)"));
    for (int k = 1; k <= form.state.recordCount; ++k) {
        // The scroll bar counts records from 1. The label and the panel are read only after
        // pending events have been handled.
        form.ScrollBar7->setValue(k);
        QApplication::processEvents();
        QStringList v;
        for (auto it = value.globalMatch(form.Chart1->Label2->text()); it.hasNext();)
            v << it.next().captured(1);
        ASSERT_EQ(v.size(), 3);
        // The panel's text carries the record's sample count after "L=".
        const QString samples = length.match(form.Panel23->text()).captured(1);
        // The row holds the record number, its sample count, two times and then v[2], v[1], v[0]:
        // minimum, mean, maximum, the reverse of the label's order. Escaping makes the decimal
        // point literal, and the line-start group keeps record 1 from matching the end of a longer
        // number.
        const QRegularExpression row(
            QStringLiteral("(^|\\n)\\s*%1\\s+%2\\s+\\d\\d:\\d\\d:\\d\\d\\s+\\d\\d:\\d\\d:\\d\\d\\s+"
                           "%3\\s+%4\\s+%5\\s*(\\n|$)")
                .arg(k)
                .arg(samples, QRegularExpression::escape(v[2]), QRegularExpression::escape(v[1]),
                     QRegularExpression::escape(v[0])));
        EXPECT_TRUE(text.contains(row)) << "record " << k << ": " << v.join(u' ').toStdString() << "\n"
                                        << text.toStdString();
    }
    // Title data, record table and file chart on one page; the two record charts on the next.
    EXPECT_EQ(pdfPages(path("r.pdf")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 2 из 2")));

    // A map view whose grid the file fills adds the page of the contour map and the surface,
    // named as the menu names the grid and saying which samples it shows.
    form.N23->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(form.writeReport(path("maps.pdf"), nullptr));
    EXPECT_EQ(pdfPages(path("maps.pdf")), 3);
    const QString maps = pdfText(path("maps.pdf"));
    EXPECT_TRUE(maps.contains(QStringLiteral("Контурная диаграмма 3х12"))) << maps.toStdString();
    // A grid of 3 by 12 shows 36 samples. The total leaves out the table's first two rows, the
    // ones the mean test also skips by starting at row 2.
    EXPECT_TRUE(maps.contains(QStringLiteral("№ 1–36 из 1–%1").arg(form.StringGrid1->RowCount() - 2)));
    EXPECT_TRUE(maps.contains(QStringLiteral("Номер линии")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(Report, TheMenuItemWritesWhatTheCommandLineWrites)
{
    ASSERT_TRUE(form.N15->isEnabled());
    ASSERT_EQ(form.N1->actions().indexOf(form.N15), form.N1->actions().indexOf(form.N13->menuAction()) + 1)
        << "right under «Сохранить в файл...»";
    QString dir, suffix;
    QSize size;
    // The name has no extension on purpose: menu.pdf exists afterwards only if the default suffix
    // was applied. The answer is set up before trigger(), which returns once the dialog has
    // closed.
    answerFileDialog(path("menu"), &dir, &suffix, &size);
    form.N15->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dir, QDir(form.outputDir()).absolutePath());
    EXPECT_EQ(suffix, QStringLiteral("pdf"));
    EXPECT_EQ(size, QSize(840, 440)) << "as every other file dialog";
    EXPECT_EQ(form.saveDialogDir, form.dataDir()) << "left set up for the CSV save";
    ASSERT_TRUE(QFile::exists(path("menu.pdf")));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // The command line gets the same CSV file the fixture loaded into the window, so both reports
    // are made from the same data.
    const ToolRun cli = run(QStringLiteral(KV_APP_BINARY), {QStringLiteral("--export"), QStringLiteral("report"),
                                                            QStringLiteral("--out"), path("cli.pdf"), csv});
    ASSERT_EQ(cli.code, 0) << cli.err.toStdString();
    EXPECT_TRUE(cli.err.isEmpty()) << cli.err.toStdString();
    EXPECT_EQ(pdfPages(path("cli.pdf")), pdfPages(path("menu.pdf")));
    const QString menuText = pdfText(path("menu.pdf"));
    // pdfText gives an empty string on failure, and two empty strings would compare equal in the
    // next check.
    EXPECT_GT(menuText.size(), 500);
    EXPECT_EQ(pdfText(path("cli.pdf")), menuText);
}

TEST_F(Report, AFullDiskLeavesNothingBehindAndSaysWhy)
{
    const QString disk = path("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    // Mounted over the directory just made, so everything written under it from here on counts
    // against the small disk.
    SmallDisk small(disk);
    if (!small.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    {
        // The inner scope closes the file, so its three bytes are on the disk before the report is
        // tried.
        QFile old(disk + QStringLiteral("/r.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString error;
    EXPECT_FALSE(form.writeReport(disk + QStringLiteral("/r.pdf"), &error));
    // The message has to name the target file as well as give the system's reason.
    EXPECT_TRUE(error.contains(disk + QStringLiteral("/r.pdf"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // would show up.
    const auto listing = [&] { return QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    EXPECT_EQ(listing(), QStringList{QStringLiteral("r.pdf")}) << "no temporary file left";
    QFile kept(disk + QStringLiteral("/r.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old") << "the old report stays as it was";

    // The command line writes to a new name, so the other half is tested: where no file was
    // before, none may remain.
    const ToolRun cli =
        run(QStringLiteral(KV_APP_BINARY), {QStringLiteral("--export"), QStringLiteral("report"),
                                            QStringLiteral("--out"), disk + QStringLiteral("/c.pdf"), csv});
    EXPECT_NE(cli.code, 0);
    // One line end means the failure is told in a single line.
    EXPECT_EQ(cli.err.count(u'\n'), 1) << cli.err.toStdString();
    EXPECT_TRUE(cli.err.contains(QStringLiteral("No space left on device"))) << cli.err.toStdString();
    EXPECT_EQ(listing(), QStringList{QStringLiteral("r.pdf")});
}

TEST_F(Report, ChartsFollowTheWindowsOptionsAndSayWhenTheTrendIsRemoved)
{
    // The report with the options untouched is the baseline that the one written after both
    // triggers is compared with.
    ASSERT_TRUE(form.writeReport(path("plain.pdf"), nullptr));
    EXPECT_FALSE(pdfText(path("plain.pdf")).contains(QStringLiteral("Тренд удалён")));
    form.N32->trigger(); // mean line and statistics label
    form.N33->trigger(); // trend removal
    QApplication::processEvents();
    ASSERT_TRUE(form.writeReport(path("trend.pdf"), nullptr));
    const QString text = pdfText(path("trend.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Тренд удалён"))) << text.toStdString();
    // Each record chart states its statistics once, in its heading, whatever the options;
    // the file's chart carries the window's label when the window shows it.
    EXPECT_EQ(pdfText(path("plain.pdf")).count(QStringLiteral("Br avg =")), 2);
    // The sum is the label on the file's chart plus the headings of the two record charts. The
    // title's table writes "Br avg" without an equals sign, so it is not counted.
    EXPECT_EQ(text.count(QStringLiteral("Br avg =")), 1 + 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(Report, TheTitlesMeanIsTheMeanOfTheSamples)
{
    // Three records of 9, 8 and 8 samples: the separators are no values.
    const QString csv3 =
        writeCsv(out.filePath(QStringLiteral("three.csv")), {{5.88, 7.30, 7.14, 6.20, 6.61, 6.55, 6.98, 7.20, 5.80},
                                                             {5.73, 7.40, 6.60, 7.25, 5.73, 6.62, 7.17, 6.20},
                                                             {6.65, 6.57, 4.81, 4.81, 5.85, 6.65, 5.52, 5.20}});
    form.LoadCsvFile(csv3);
    QApplication::processEvents();
    double sum = 0;
    int n = 0;
    // The expected mean is computed here from the window's own table, independently of the
    // statistics code.
    const kv::SampleTable &t = form.StringGrid1->table();
    for (int r = 2; r < t.rowCount(); ++r)
        if (const auto v = t.valueNumber(r)) {
            sum += *v;
            ++n;
        }
    // 9 + 8 + 8 = 25 samples add up to 158.42, a mean of about 6.337. Counting the two separators
    // as zeros would give 158.42 / 27, about 5.867, and averaging the three record means about
    // 6.325.
    ASSERT_EQ(n, 25);
    // The same formatter turns the number into text, so the comparison does not depend on how many
    // decimals are shown.
    const QString mean = kv::brValueText(sum / n);
    ASSERT_TRUE(form.writeReport(path("three.pdf"), nullptr));
    const QString text = pdfText(path("three.pdf"));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Br avg\\s+%1 мТл").arg(mean))))
        << mean.toStdString() << "\n"
        << text.toStdString();
    // The window's label says the same.
    form.N32->trigger();
    EXPECT_TRUE(form.Chart1->Label2->text().contains(QStringLiteral("Br avg =") + mean));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(Report, PagesFollowTheRecords)
{
    struct Case {
        // The last case makes 1 + 3 + 20 = 24 pages: 60 charts at three a page fill 20, so not all
        // of its 100 records get a chart.
        int records, samples, pages;
    } cases[] = {
        {1, 30, 2},           // title, table and file chart; the record's chart
        {3, 9, 2},            // three record charts share a page
        {100, 3, 1 + 3 + 20}, // a table of three pages; 60 record charts
    };
    for (const Case &c : cases) {
        std::vector<std::vector<double>> records(size_t(c.records));
        // The values are whole numbers from 5 to 15, and neighbouring samples differ. For r = 2
        // and i = 1, (14 + 3) % 11 = 6 gives 11.
        for (int r = 0; r < c.records; ++r)
            for (int i = 0; i < c.samples; ++i)
                records[size_t(r)].push_back(5 + (r * 7 + i * 3) % 11);
        // The record count in the name keeps the three cases from overwriting each other's files.
        const QString name = QStringLiteral("r%1").arg(c.records);
        form.LoadCsvFile(writeCsv(out.filePath(name + QStringLiteral(".csv")), records));
        QApplication::processEvents();
        ASSERT_EQ(form.state.recordCount, c.records);
        ASSERT_TRUE(form.writeReport(out.filePath(name + QStringLiteral(".pdf")), nullptr));
        EXPECT_EQ(pdfPages(out.filePath(name + QStringLiteral(".pdf"))), c.pages) << c.records;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(Report, DatesFieldsAndTheEditNote)
{
    // Fixing the report date at 3 January 2027, a day after the date in the file name, keeps the
    // two dates apart in the text.
    form.today = [] { return QDate(2027, 1, 3); };
    const QString named = out.filePath(QStringLiteral("02012027.csv"));
    // A copy gets the dated name, its eight digits being day, month and year: 02012027 reads as
    // 02.01.2027.
    ASSERT_TRUE(QFile::copy(csv, named));
    form.LoadCsvFile(named);
    QApplication::processEvents();
    ASSERT_TRUE(form.writeReport(path("named.pdf"), nullptr));
    QString text = pdfText(path("named.pdf"));
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("Дата измерения\\s+02\\.01\\.2027 \\(по имени файла\\)"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Дата отчёта\\s+03\\.01\\.2027"))));
    // The pattern joins the file name to the report date, so the bare file name elsewhere does not
    // count; one match a page is expected.
    EXPECT_EQ(text.count(QStringLiteral("02012027.csv · отчёт от 03.01.2027")), pdfPages(path("named.pdf")))
        << "every footer";
    for (const char *field : {"Объект контроля", "Контролёр", "Подпись"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(field))) << field;
    EXPECT_FALSE(text.contains(QStringLiteral("изменена"))) << "as read from the file";

    // An edit: the report says the file holds something else.
    form.StringGrid1->selectRows(5, 5);
    form.MenuItem16->trigger(); // «Вставить разделитель»
    QApplication::processEvents();
    ASSERT_TRUE(form.writeReport(path("edited.pdf"), nullptr));
    text = pdfText(path("edited.pdf"));
    // simplified() turns line breaks and runs of blanks into single blanks, so a note wrapped in
    // the layout is still found.
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Таблица изменена и не сохранена"))) << text.toStdString();

    // Saved in full under a name without a date: the note goes, the file's time gives the date.
    struct SaveTo : kv::CsvSaveUi {
        // Answers in place of the save dialogs: the preset path is chosen, an overwrite question
        // gets No and messages are dropped.
        QString path;
        std::optional<QString> chooseFile(const QString &) override { return path; }
        Answer askOverwrite(const QString &, const QString &) override { return Answer::No; }
        void showMessage(const QString &) override {}
    };
    auto ui = std::make_unique<SaveTo>();
    // The path is set first, because after the move below the window owns the object and ui is
    // null.
    ui->path = out.filePath(QStringLiteral("bridge.csv"));
    form.csvSaveUi = std::move(ui);
    form.N131Click();
    ASSERT_TRUE(QFile::exists(out.filePath(QStringLiteral("bridge.csv"))));
    ASSERT_TRUE(form.writeReport(path("saved.pdf"), nullptr));
    text = pdfText(path("saved.pdf"));
    EXPECT_FALSE(text.contains(QStringLiteral("изменена"))) << text.toStdString();
    // The file was written a moment ago, so this is the machine's real date and not the fixed one
    // that form.today returns.
    const QString mtime = QFileInfo(out.filePath(QStringLiteral("bridge.csv")))
                              .lastModified()
                              .date()
                              .toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(text.simplified().contains(mtime + QStringLiteral(" (по времени изменения файла)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("bridge.csv · отчёт от 03.01.2027")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(Report, ValuesUpTo45ShowInsideTheirFrames)
{
    // Two records of ten samples swinging between 5 and 45 mT, far enough apart that every
    // marker is a patch of its own.
    std::vector<std::vector<double>> records(2);
    // The first record becomes 5, 44, 7, 42 and so on, the second 2, 31, 4, 33, so consecutive
    // markers lie far apart in height.
    for (int i = 0; i < 10; ++i) {
        records[0].push_back(i % 2 ? 45.0 - i : 5.0 + i);
        records[1].push_back(i % 2 ? 30.0 + i : 2.0 + i);
    }
    form.LoadCsvFile(writeCsv(out.filePath(QStringLiteral("high.csv")), records));
    QApplication::processEvents();
    form.applyGraphColor(QColor(0, 255, 0)); // markers filled pure green, lines darker
    ASSERT_TRUE(form.writeReport(path("high.pdf"), nullptr));
    QTemporaryDir pngs;
    const std::vector<QImage> pages = renderPages(path("high.pdf"), pngs.path());
    // Fatal, because markers[0] and markers[1] are read at the end, one entry a page.
    ASSERT_EQ(pages.size(), 2u);

    // The limits leave room for smoothed edges yet keep out the darker green of the lines, so only
    // marker fill counts.
    const auto green = [](QRgb c) { return qGreen(c) > 200 && qRed(c) < 90 && qBlue(c) < 90; };
    const auto frame = [](QRgb c) { return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70; };
    // The chart panel around its back wall, told from the greys of the grid and of smoothed
    // text by its warm tint.
    const QColor face(212, 208, 200);
    // Within 3 steps in each channel still counts as the panel's colour.
    const auto panel = [&](QRgb c) {
        return std::abs(qRed(c) - face.red()) <= 3 && std::abs(qGreen(c) - face.green()) <= 3 &&
               std::abs(qBlue(c) - face.blue()) <= 3;
    };
    // Inside a frame: every way out meets the frame's black before the panel or the paper's edge.
    const auto framed = [&](const QImage &img, int x, int y) {
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &d : dirs) {
            // Walks one pixel at a time from the start, which is not itself tested. The first
            // black pixel settles this direction, while the panel's colour or the image's edge
            // first means the point lies outside.
            int cx = x, cy = y;
            for (;;) {
                cx += d[0], cy += d[1];
                if (!img.rect().contains(cx, cy))
                    return false;
                const QRgb c = img.pixel(cx, cy);
                if (frame(c))
                    break;
                if (panel(c))
                    return false;
            }
        }
        return true;
    };
    std::vector<int> markers;
    for (const QImage &img : pages) {
        // A one-bit mask of the page: a pixel set here already belongs to a counted patch.
        QImage seen(img.size(), QImage::Format_Mono);
        seen.fill(0);
        int patches = 0, outside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (!green(img.pixel(x, y)) || seen.pixelIndex(x, y))
                    continue;
                ++patches;
                // A flood fill with its own stack: starting from the first unseen green pixel, it
                // takes in the whole patch, so one marker counts once.
                std::vector<QPoint> todo{{x, y}};
                seen.setPixel(x, y, 1);
                while (!todo.empty()) {
                    const QPoint q = todo.back();
                    todo.pop_back();
                    // Each pixel of the patch is tested, not just its centre, so a marker only
                    // partly over the frame is caught too.
                    outside += framed(img, q.x(), q.y()) ? 0 : 1;
                    for (const QPoint n : {q + QPoint(1, 0), q - QPoint(1, 0), q + QPoint(0, 1), q - QPoint(0, 1)})
                        if (img.rect().contains(n) && !seen.pixelIndex(n) && green(img.pixel(n))) {
                            // Marked when pushed rather than when popped, so no pixel enters the
                            // stack twice.
                            seen.setPixel(n, 1);
                            todo.push_back(n);
                        }
                }
            }
        EXPECT_EQ(outside, 0) << "page " << markers.size() + 1;
        // Added after the check above, whose page number is the count of pages already done plus
        // one.
        markers.push_back(patches);
    }
    // Two records of ten samples make 20 patches. A missing marker or two that touch would change
    // the count.
    EXPECT_EQ(markers[0], 20) << "every sample on the file's chart, none cut away at 20 mT";
    // Each of the two records is drawn twice with ten markers, which makes 40 patches.
    EXPECT_EQ(markers[1], 2 * (10 + 10)) << "every sample on its record chart and its polar diagram";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
