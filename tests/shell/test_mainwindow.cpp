// The main window's start state and the CSV commands, driven through the window.
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/polarchart.h"
#include "data/csvsave.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"
#include "shell/form2.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QValueAxis>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Both queues are used up from the front, one entry per call, so a test must queue its file names
// and answers in the order the save asks for them. A call on an empty queue has no entry to take.
struct ScriptUi : kv::CsvSaveUi {
    std::deque<std::optional<QString>> files;
    std::deque<Answer> answers;
    QStringList messages;
    std::optional<QString> chooseFile(const QString &) override
    {
        auto f = files.front();
        files.pop_front();
        return f;
    }
    Answer askOverwrite(const QString &, const QString &) override
    {
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void showMessage(const QString &text) override { messages << text; }
};

// Each test gets its own window and its own folder. Members are destroyed in reverse order, so the
// form goes before the folder that holds its files.
class MainWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TForm1 form;
    QStringList errors;
    // Borrowed pointer: form.csvSaveUi owns the object, so it is valid only while the form keeps
    // that one.
    ScriptUi *ui = nullptr;
    void SetUp() override
    {
        form.messageSink = [this](const QString &t) { errors << t; };
        auto script = std::make_unique<ScriptUi>();
        // Taken before the move, because script is null afterwards.
        ui = script.get();
        form.csvSaveUi = std::move(script);
        // A fixed date keeps the results independent of the day the tests run.
        form.today = [] { return QDate(2014, 2, 3); };
        form.show();
    }
    // The local QFile closes on return, so the bytes are written out before the caller opens the
    // path.
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
    // Builds n CSV lines whose time and value both follow from the index: samples(2, 3) gives
    // "10:00:03;03,50" and "10:00:04;04,50". The seconds repeat after 60 lines and the values
    // after 20, so no value exceeds 19,50.
    static QByteArray samples(int n, int from = 0)
    {
        QByteArray b;
        for (int i = from; i < from + n; ++i)
            b += QStringLiteral("10:00:%1;%2,50\r\n")
                     .arg(i % 60, 2, 10, QChar(u'0'))
                     .arg(i % 20, 2, 10, QChar(u'0'))
                     .toLatin1();
        return b;
    }
    QByteArray read(const QString &p)
    {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

TEST_F(MainWindow, StartState)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("КВ-37м связь"));
    EXPECT_EQ(form.centralWidget()->width(), 863);
    // The status bar lies outside the central widget, so the two heights are added to get the full
    // height.
    EXPECT_EQ(form.centralWidget()->height() + form.StatusBar1->height(), 353);
    EXPECT_FALSE(form.StringGrid1->isEnabled());
    EXPECT_EQ(form.StringGrid1->RowCount(), 32);
    EXPECT_EQ(form.StringGrid1->Cells(0, 0), QStringLiteral(" Имя файла"));
    EXPECT_EQ(form.StringGrid1->Cells(1, 0), QStringLiteral(" Размер, байт"));
    // Row 0 is the header, which leaves rows 1 .. 31 to be blank.
    for (int r = 1; r < 32; ++r)
        EXPECT_TRUE(form.StringGrid1->Cells(0, r).isEmpty() && form.StringGrid1->Cells(1, r).isEmpty());
    EXPECT_FALSE(form.N13->isEnabled());
    EXPECT_TRUE(form.Chart1->isVisible());
    EXPECT_FALSE(form.Chart2->isVisible());
    EXPECT_FALSE(form.Chart3->isVisible());
    EXPECT_TRUE(form.N21->isChecked());
    EXPECT_TRUE(form.N31->isChecked());
    EXPECT_FALSE(form.N32->isChecked());
    EXPECT_EQ(form.StringGrid1->popupMenu(), form.PopupMenu2);
    EXPECT_FALSE(form.state.tableMode);
    EXPECT_EQ(form.state.selectedPort, QStringLiteral("No port selected"));
    EXPECT_EQ(form.state.linkState, 2);
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 100);
    EXPECT_EQ(form.Chart1->leftAxis()->max(), 20);
}

TEST_F(MainWindow, OpeningACsvFileFillsTheTable)
{
    // Three samples, a separator line and two more samples: six lines in two records.
    const QString p = write("two.csv", samples(3) + "              \r\n" + samples(2, 3));
    form.chooseOpenFile = [&] { return p; };
    form.N12Click();
    const SampleGrid *g = form.StringGrid1;
    EXPECT_TRUE(g->isEnabled());
    // The header, the hidden row 1 and the six file lines make 8 rows. The samples start at row 2
    // and the separator takes row 5, so the sample after it sits in row 6. Its number is the row
    // less one, 6 - 1 = 5, which means the separator is counted too.
    EXPECT_EQ(g->RowCount(), 8);
    EXPECT_EQ(g->Cells(0, 0), QStringLiteral(" Время"));
    EXPECT_EQ(g->Cells(1, 0), QStringLiteral(" \u0412r, м\u0422л"));
    EXPECT_EQ(g->Cells(0, 1), QString());
    EXPECT_TRUE(g->returnRowHidden());
    EXPECT_EQ(g->Cells(0, 6), QStringLiteral("5) 10:00:03"));
    // Records are the blocks between separators, not the lines, so this file has 2.
    EXPECT_EQ(form.state.recordCount, 2);
    EXPECT_EQ(form.statusText(), QStringLiteral("two.csv    Количество записей: 2"));
    EXPECT_TRUE(form.state.tableMode);
    EXPECT_TRUE(form.N13->isEnabled());
    EXPECT_TRUE(g->rangeSelect());
    EXPECT_EQ(g->popupMenu(), form.PopupMenu1);
    EXPECT_TRUE(form.Chart1->Label2->text().startsWith(QStringLiteral("Br max =")));
    // Eight rows fit the start range, so the axis keeps its maximum of 100.
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 100);
    EXPECT_TRUE(errors.isEmpty());

    // A long table widens the sample axis to its last row.
    const QString longer = write("long.csv", samples(150));
    form.LoadCsvFile(longer);
    EXPECT_EQ(form.Chart1->bottomAxis()->min(), 0);
    // 150 samples fill rows 2 .. 151, so the last row index is 151.
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 151);
}

TEST_F(MainWindow, AnotherFileShowsFromTheTop)
{
    form.LoadCsvFile(write("long.csv", samples(500)));
    form.StringGrid1->scrollToBottom();
    // Without a scrolled start position the last check would pass for nothing.
    ASSERT_GT(form.StringGrid1->verticalScrollBar()->value(), 0);
    // The second file is long as well: a short table would bring the scroll bar back to 0 by
    // itself and prove nothing about the reset.
    form.LoadCsvFile(write("other.csv", samples(400)));
    EXPECT_EQ(form.StringGrid1->verticalScrollBar()->value(), 0);
}

TEST_F(MainWindow, CancelledOpenLeavesSavingOff)
{
    form.N13->setEnabled(true); // as if something had switched it on in file-list mode
    // An empty path is what a cancelled file dialog returns. N12Click must then still switch N13
    // off, although nothing is loaded.
    form.chooseOpenFile = [] { return QString(); };
    form.N12Click();
    EXPECT_FALSE(form.N13->isEnabled());
    EXPECT_FALSE(form.StringGrid1->isEnabled());
}

// A file that is no data file is refused with a message that names it, its line and what stood
// there, in Russian; the window stays as the load found it: the table with its rows, the panel's
// width, the charts' label, the status line.
TEST_F(MainWindow, AFileThatIsNoDataFileLeavesTheWindowAsItWas)
{
    form.LoadCsvFile(write("good.csv", samples(3)));
    ASSERT_TRUE(errors.isEmpty());
    const QString status = form.statusText();
    const QString label = form.Chart1->Label2->text();
    const int panelWidth = form.Panel1->width();
    ASSERT_EQ(status, QStringLiteral("good.csv    Количество записей: 1"));

    // Lines of text, some long: read by position they would make a wide time column.
    QByteArray prose;
    for (int i = 0; i < 200; ++i)
        prose += "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\r\n";
    QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct {
        const char *file;
        QByteArray bytes;
        const char16_t *message;
    } cases[] = {
        {"bad.csv", samples(2) + "10:00:09;ab,cd\r\n",
         u"Файл bad.csv не загружен: в строке 3 на месте значения Br стоит «ab,cd», а не число."},
        {"notes.txt", prose, u"Файл notes.txt не загружен: в строке 1 на месте значения Br стоит «WW,WW», а не число."},
        {"picture.png", binary, u"Файл picture.png не загружен: в строке 1 нет значения Br."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        errors.clear();
        form.LoadCsvFile(write(c.file, c.bytes));
        QApplication::processEvents();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], QString::fromUtf16(c.message));
        EXPECT_EQ(form.StringGrid1->RowCount(), 5);
        EXPECT_EQ(form.StringGrid1->Cells(0, 4), QStringLiteral("3) 10:00:02"));
        EXPECT_EQ(form.Panel1->width(), panelWidth);
        EXPECT_EQ(form.StringGrid1->columnWidth(0), SampleGrid::kTimeColumnWidth);
        EXPECT_EQ(form.statusText(), status);
        EXPECT_EQ(form.Chart1->Label2->text(), label);
        EXPECT_TRUE(form.state.tableMode);
        EXPECT_TRUE(form.N13->isEnabled());
        EXPECT_EQ(form.state.tableFileName, QStringLiteral("good.csv"));
    }
}

TEST_F(MainWindow, AMissingFileChangesNothing)
{
    // The path is never written, so opening it fails. Unlike a bad cell, this leaves even the
    // header and the 32 start rows as they were.
    form.LoadCsvFile(dir.filePath(QStringLiteral("gone.csv")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("gone.csv")));
    EXPECT_EQ(form.StringGrid1->Cells(0, 0), QStringLiteral(" Имя файла"));
    EXPECT_EQ(form.StringGrid1->RowCount(), 32);
}

TEST_F(MainWindow, SaveAllAndSaveWhatTheChartShows)
{
    // 30 rows while the bottom axis shows 0 .. 100: "Данные с графика" saves rows 2 .. 29.
    form.LoadCsvFile(write("t.csv", samples(28)));
    ASSERT_EQ(form.StringGrid1->RowCount(), 30);
    // The name has no suffix, yet the result is read from shown.csv: the save adds it. The targets
    // in this test do not exist beforehand, so no overwrite answer is queued.
    ui->files = {dir.filePath(QStringLiteral("shown"))};
    form.N132Click();
    EXPECT_EQ(read(dir.filePath(QStringLiteral("shown.csv"))), samples(28));

    // A narrower axis saves the rows behind it (a sample's row is its X + 1).
    form.Chart1->bottomAxis()->setRange(4.5, 7.4);
    ui->files = {dir.filePath(QStringLiteral("part.csv"))};
    form.N132Click();
    // Row r holds sample r - 2, so rows 5 .. 8 are samples 3 .. 6, which samples(4, 3) builds.
    // Rounding 4.5 up to 5 would start at row 6 and lose the first of them.
    EXPECT_EQ(read(dir.filePath(QStringLiteral("part.csv"))), samples(4, 3)); // R(4.5) = 4, R(7.4) = 7: rows 5 .. 8

    ui->files = {dir.filePath(QStringLiteral("all.csv"))};
    // The axis still shows 4.5 .. 7.4, so this also proves that N131Click ignores the visible
    // range.
    form.N131Click();
    EXPECT_EQ(read(dir.filePath(QStringLiteral("all.csv"))), samples(28));
}

TEST_F(MainWindow, AboutBoxHoldsTheMainWindowUntilClosed)
{
    TForm2 about;
    about.applyAboutLayout();
    form.aboutBox = &about;
    // The call returns while the box is still open, so the checks below see the window disabled.
    // Closing the box is what enables it again.
    form.N44Click();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(form.isEnabled());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_TRUE(about.Label1->text().startsWith(
        QStringLiteral("ПО для НК напряженного\nсостояния металла стальных\nизделий и конструкций\n\n")));
    about.close();
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(MainWindow, MaximiseAndRestoreToTheFormSize)
{
    // Taken before any change: it is the reference for both the minimum size and the restored
    // size.
    const QSize normal = form.size();
    EXPECT_EQ(form.minimumSize(), normal); // never smaller; a window manager may maximise it
    EXPECT_EQ(form.maximumWidth(), QWIDGETSIZE_MAX);
    // N22 with Chart2 is not the start view, so a layout that fell back to the start view would be
    // noticed.
    form.N22->trigger(); // the view survives both changes
    form.setMaximised(true);
    EXPECT_TRUE(form.isMaximized());
    form.setMaximised(false);
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(form.size(), normal);
    EXPECT_TRUE(form.N22->isChecked());
    EXPECT_TRUE(form.Chart2->isVisible());
}

// Sample numbers of six and seven digits keep their seconds: the time column widens to its
// longest text once the table needs it, the panel widens with it, and the value column
// stays whole beside it. Shorter tables keep the column's 88 pixels.
TEST_F(MainWindow, TimeColumnFitsItsLongestText)
{
    SampleGrid *grid = form.StringGrid1;
    // The panel's width while the column has its usual 88 pixels, the base for the sum below.
    const int panelWidth = form.Panel1->width();
    // Numbers up to 99999 fit 88 pixels in the program's font; where the test's font is wider
    // the column widens earlier, never less than its texts need.
    for (const int rows : {100001, 100002, 1000002, 40}) {
        SCOPED_TRACE(rows);
        form.gridModel->edit([&](kv::SampleTable &t) {
            t.clear();
            t.setRowCount(rows);
            // Only the last 300 rows at most get text, which covers the longest sample number
            // without filling a million rows. The lower bound of 2 keeps the first two rows out
            // when rows is 40, where rows - 300 is negative.
            for (int r = std::max(2, rows - 300); r < rows; ++r)
                t.setSampleRow(r, u"21:46:33", u"05,25");
        });
        // Lets queued events, layout requests among them, run before the widths are read.
        QApplication::processEvents();
        // The sample number is the row less one: 100001 rows end with 99999, 100002 with 100000
        // and 1000002 with 1000000, so five, six and seven digits are covered.
        const int last = rows - 1;
        const QString text = grid->Cells(0, last);
        // Qt's item views leave the focus frame margin plus one pixel on either side of a cell's
        // text.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        const int need = grid->fontMetrics().horizontalAdvance(text) + margins;
        EXPECT_GE(grid->columnWidth(0), need) << text.toStdString();
        if (need < 88) {
            EXPECT_EQ(grid->columnWidth(0), 88);
        }
        // The short table comes last, after the widest one, so the column must also shrink back.
        if (rows == 40) {
            EXPECT_EQ(grid->columnWidth(0), 88);
        }
        // The panel grows by exactly what the column gained: a column of 95 pixels makes it 7
        // wider, one of 88 leaves it alone.
        EXPECT_EQ(form.Panel1->width(), panelWidth + grid->columnWidth(0) - 88);
        // Both columns lie within the view: nothing is cut at the right.
        EXPECT_LE(grid->columnViewportPosition(1) + grid->columnWidth(1), grid->viewport()->width());
    }
}
