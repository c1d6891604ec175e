// Sample editing and trend removal in the main window: the popup menu driven with the
// mouse and keys, the edits' effect on records, captions and charts, and the files on disk.
#include "charts/widgets/linechart.h"
#include "charts/widgets/polarchart.h"
#include "data/csvsave.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Stands in for the save dialogs so that a save runs without waiting for a user. The test sets
// path before each save, because chooseFile returns whatever it holds at that moment.
struct SaveTo : kv::CsvSaveUi {
    QString path;
    std::optional<QString> chooseFile(const QString &) override { return path; }
    Answer askOverwrite(const QString &, const QString &) override { return Answer::No; } // replace
    void showMessage(const QString &) override {}
};

// Gives each test its own window and temporary folder. Because dir is declared before form, it is
// destroyed after it, so the folder outlives the window that reads files from it.
class Edit : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TForm1 form;
    QStringList errors;
    // Not owned: the window holds the object through csvSaveUi, and this pointer only lets a test
    // change the path later.
    SaveTo *save = nullptr;
    QString csvPath;
    // The exact bytes load wrote last. Tests compare the file with them after an edit to show that
    // it was not rewritten.
    QByteArray csvBytes;

    void SetUp() override
    {
        // Messages are collected instead of shown. The list is not cleared between loads, so one
        // message also fails the later checks in the same test.
        form.messageSink = [this](const QString &t) { errors << t; };
        auto ui = std::make_unique<SaveTo>();
        // The pointer must be taken before the move below, which leaves ui empty.
        save = ui.get();
        form.csvSaveUi = std::move(ui);
        form.show();
        QApplication::processEvents();
    }
    // One line per value ("" for a separator line); loaded into the window.
    void load(const std::vector<QString> &values)
    {
        // Some tests load several tables into one window, so the bytes of the previous table must
        // go first.
        csvBytes.clear();
        int s = 0;
        for (const QString &v : values) {
            // A separator takes no second: s moves on only for values. With a blank fourth entry,
            // the rows read 09:00:00, 09:00:01, 09:00:02, blank, 09:00:03.
            if (v.isEmpty()) {
                csvBytes += "              \r\n";
                continue;
            }
            // One sample per second from 09:00:00, with minutes and seconds padded to two digits:
            // s = 65 gives 09:01:05.
            csvBytes += QStringLiteral("09:%1:%2;%3\r\n")
                            .arg(s / 60, 2, 10, QChar(u'0'))
                            .arg(s % 60, 2, 10, QChar(u'0'))
                            .arg(v)
                            .toLatin1();
            ++s;
        }
        csvPath = dir.filePath(QStringLiteral("in.csv"));
        QFile f(csvPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csvBytes);
        // Closing flushes the buffered bytes, which must be on disk before the window opens the
        // same path.
        f.close();
        form.LoadCsvFile(csvPath);
        // A failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    // Two decimals, zero-padded to five characters, with a decimal comma: 4.4 becomes 4.40, then
    // 04.40, then 04,40.
    static QString val(double v) { return QString::number(v, 'f', 2).rightJustified(5, u'0').replace(u'.', u','); }
    static std::vector<QString> constant(int n, double v = 5) { return std::vector<QString>(size_t(n), val(v)); }
    kv::SampleGridModel *model() { return form.StringGrid1->gridModel(); }
    QString cell(int c, int r) { return form.StringGrid1->Cells(c, r); }
    QByteArray fileBytes(const QString &p)
    {
        QFile f(p);
        // A file that cannot be opened reads as empty, so a caller comparing two files must also
        // check that one has content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList allCells()
    {
        QStringList l;
        for (int r = 0; r < form.StringGrid1->RowCount(); ++r)
            l << cell(0, r) << cell(1, r);
        return l;
    }
    // The centre of a grid row on the view's viewport.
    QPoint rowPos(int gridRow)
    {
        // Tests count rows as the grid does, with the first value in row 2. viewRow turns that
        // into the row of the model behind the view.
        return form.StringGrid1->visualRect(model()->index(kv::SampleGridModel::viewRow(gridRow), 0)).center();
    }
    void click(int gridRow, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(form.StringGrid1->viewport(), b, mods, rowPos(gridRow));
    }
    // Right click on a row opens PopupMenu1; then the keys walk it.
    void popupKeys(int gridRow, const std::vector<Qt::Key> &keys)
    {
        // The right button press, then the context menu event the window system sends with it.
        QWidget *vp = form.StringGrid1->viewport();
        QTest::mousePress(vp, Qt::RightButton, {}, rowPos(gridRow));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, rowPos(gridRow), vp->mapToGlobal(rowPos(gridRow)));
        QApplication::sendEvent(vp, &menuEvent);
        QTest::mouseRelease(vp, Qt::RightButton, {}, rowPos(gridRow));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), form.PopupMenu1);
        for (Qt::Key k : keys) {
            // The active popup is looked up again for each key, because Right opens a submenu and
            // the next key must go there. The check after it stops the walk if an earlier key has
            // already closed the menu.
            QWidget *menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, k);
            QApplication::processEvents();
        }
        // The key list must end by triggering an item. A menu left open fails here and would
        // otherwise catch the input of the next step.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
};

// The order of the captions matters as well as their text: the key walks in the next test reach an
// item by its position.
TEST_F(Edit, PopupMenuCaptions)
{
    auto captions = [](QMenu *m) {
        QStringList l;
        for (QAction *a : m->actions())
            l << a->text();
        return l.join(u'|');
    };
    EXPECT_EQ(captions(form.PopupMenu1),
              QStringLiteral("Растянуть на графике|Выделить на графике|Вставить разделитель|Удалить отсчеты"));
    EXPECT_EQ(captions(form.N5), QStringLiteral("Выбранные отсчеты|Отобразить всё"));
    EXPECT_EQ(captions(form.N6), QStringLiteral("Выбранные отсчеты|Снять выделение|Снять выделение со всех"));
    EXPECT_EQ(form.N33->text(), QStringLiteral("Удалить тренд"));
}

TEST_F(Edit, PopupMenuWithMouseAndKeys)
{
    load(constant(30));
    // The plain click sets the anchor and the Shift click extends from it. Later right clicks land
    // on row 4, inside the selection, so they leave rows 3 to 5 selected.
    click(3);
    click(5, Qt::ShiftModifier); // rows 3..5 selected
    ASSERT_EQ(form.StringGrid1->selectionTop(), 3);
    ASSERT_EQ(form.StringGrid1->selectionBottom(), 5);

    // "Выделить на графике" -> "Выбранные отсчеты", twice: three points, not six.
    const std::vector<Qt::Key> highlight = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return};
    // The menu opens with nothing highlighted, so the first Down takes item one and the second
    // item two. Right enters the submenu at its first entry, and Return triggers it.
    popupKeys(4, highlight);
    popupKeys(4, highlight);
    const kv::ChartSeries &s3 = form.Chart1->data.Series3();
    ASSERT_EQ(s3.count(), 3);
    // A point's x is its grid row minus one, so rows 3 to 5 give x from 2 to 4.
    EXPECT_EQ(s3[0].x, 2);
    EXPECT_EQ(s3[2].x, 4);
    EXPECT_TRUE(s3.active);

    // "Снять выделение со всех": empty but still active.
    popupKeys(4, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_TRUE(s3.empty());
    EXPECT_TRUE(s3.active);

    // "Вставить разделитель" above row 3.
    popupKeys(4, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(cell(0, 3), QString());
    // The number in column 0 is the row minus one, and a separator uses one up: the sample at
    // 09:00:01 was 2) in row 3 and is now 3) in row 4.
    EXPECT_EQ(cell(0, 4), QStringLiteral("3) 09:00:01"));
    EXPECT_EQ(form.state.recordCount, 2);

    // "Удалить отсчеты" on rows 3..5 (the selection kept its rows): the separator goes too.
    popupKeys(4, {Qt::Key_Up, Qt::Key_Return});
    // Up from an unhighlighted menu wraps to the last item, the deletion. With the separator gone
    // the two records are one again.
    EXPECT_EQ(form.state.recordCount, 1);
    // 30 values and 2 rows above them, plus the inserted separator, minus the 3 deleted rows,
    // leave 30.
    EXPECT_EQ(form.StringGrid1->RowCount(), 30 + 2 + 1 - 3);
    EXPECT_EQ(cell(0, 3), QStringLiteral("2) 09:00:03"));
    EXPECT_EQ(fileBytes(csvPath), csvBytes); // editing never writes the file
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Edit, SeparatorsAndDeletions)
{
    auto sep = [](std::vector<QString> v, int row) {
        v[size_t(row - 2)] = QString();
        return v;
    };
    struct Case {
        const char *name;
        std::vector<QString> values;
        bool records; // record navigation on
        QAction *item;
        int top, bottom;
        int recordsAfter;
        int row;
        QString time; // column 0 of `row` after the edit
        double bottomMax;
    } cases[] = {
        {"separator at row 6 of one record", constant(10), false, form.MenuItem16, 6, 8, 2, 7, "6) 09:00:04", 100},
        {"separator at row 2", constant(10), false, form.MenuItem16, 2, 2, 2, 3, "2) 09:00:00", 100},
        {"delete rows 4-6 across a separator", sep(constant(10), 5), false, form.MenuItem17, 4, 6, 1, 4, "3) 09:00:04",
         100},
        {"delete the only separator", sep(constant(10), 5), true, form.MenuItem17, 5, 5, 1, 5, "4) 09:00:03", 100},
        {"delete 10 rows of a long table", constant(150), false, form.MenuItem17, 20, 29, 1, 20, "19) 09:00:28", 140},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.values);
        if (c.records != form.N35->isChecked())
            form.N35->trigger();
        form.StringGrid1->selectRows(c.top, c.bottom);
        c.item->trigger();
        EXPECT_EQ(form.state.recordCount, c.recordsAfter);
        EXPECT_EQ(form.Panel21->text(), QStringLiteral(" Запись                   из %1").arg(c.recordsAfter));
        EXPECT_EQ(form.ScrollBar7->maximum(), c.recordsAfter);
        EXPECT_EQ(cell(0, c.row), c.time);
        // The charts follow the table: a point at X = row - 1 for every sample, a gap at every
        // separator (one for separators that follow each other, the hidden row 1 among them),
        // nothing else.
        const kv::ChartSeries &s1 = form.Chart1->data.Series1();
        int i = 0;
        for (int r = 1; r < form.StringGrid1->RowCount(); ++r) {
            const bool gap = r == 1 || cell(1, r).isEmpty();
            if (gap && r > 1 && (r == 2 || cell(1, r - 1).isEmpty()))
                continue; // shares the gap before it
            ASSERT_LT(i, s1.count()) << r;
            EXPECT_EQ(s1[i].x, r - 1) << r;
            EXPECT_EQ(s1[i].isNull(), gap) << r;
            ++i;
        }
        EXPECT_EQ(i, s1.count());
        if (c.records)
            EXPECT_EQ(form.Panel23->text(), QStringLiteral("Диапазон [1..9]  L=9")); // the records joined
        else
            EXPECT_EQ(form.Chart1->bottomAxis()->max(), c.bottomMax);
        EXPECT_EQ(fileBytes(csvPath), csvBytes);
        EXPECT_TRUE(errors.isEmpty());
    }
    // The row helpers refuse an index outside the grid and leave it as it is.
    const QStringList before = allCells();
    EXPECT_FALSE(form.DeleteTableRow(form.StringGrid1->RowCount()));
    EXPECT_FALSE(form.InsertTableRow(-1));
    EXPECT_EQ(allCells(), before);
}

// After any edit the status line, the record panel and the statistics label tell what the
// table now holds, not what it held at load.
TEST_F(Edit, StatusAndStatisticsFollowEveryEdit)
{
    std::vector<QString> rising;
    for (int i = 1; i <= 10; ++i)
        rising.push_back(val(i));
    std::vector<QString> twoRecords = rising;
    twoRecords[3] = QString(); // row 5 a separator: 1, 2, 3 | 5 .. 10
    struct Case {
        const char *name;
        std::vector<QString> values;
        QAction *item;
        int top, bottom;
        int records;
        QStringList label; // empty: no values left
    } cases[] = {
        {"delete every row", rising, form.MenuItem17, 2, 11, 1, {}},
        // A separator is no sample: the mean of 1 .. 10 stays 5,50.
        {"insert a separator", rising, form.MenuItem16, 6, 6, 2, {"Br max =10,00", "Br avg =5,50", "Br min =1,00"}},
        {"delete across records",
         twoRecords,
         form.MenuItem17,
         4,
         6,
         1,
         {"Br max =10,00", "Br avg =6,14", "Br min =1,00"}},
    };
    form.N32->trigger(); // the label shows with the mean line
    ASSERT_TRUE(form.N32->isChecked());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(c.values);
        form.StringGrid1->selectRows(c.top, c.bottom);
        c.item->trigger();
        EXPECT_EQ(form.statusText(), QStringLiteral("in.csv    Количество записей: %1").arg(c.records));
        EXPECT_EQ(form.Panel21->text(), QStringLiteral(" Запись                   из %1").arg(c.records));
        EXPECT_EQ(form.state.recordCount, c.records);
        const QString label = form.Chart1->Label2->text();
        if (c.label.isEmpty()) {
            EXPECT_EQ(label, QString());
        }
        for (const QString &line : c.label)
            EXPECT_TRUE(label.contains(line)) << label.toStdString();
        EXPECT_TRUE(errors.isEmpty());
        if (const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QApplication::processEvents();
            form.grab().save(shots + QStringLiteral("/after_edit_%1.png").arg(&c - cases));
        }
    }
}

TEST_F(Edit, StretchSelectedAndShowAll)
{
    auto values = constant(30, 9);
    for (int i = 0; i <= 10; ++i)
        values[size_t(8 + i)] = val(4.4 + 0.22 * i); // rows 10..20: 4,40 .. 6,60
    load(values);
    // Navigation is switched on first so that the check after the stretch proves it was switched
    // off.
    form.N35->trigger(); // stretching ends record navigation
    form.StringGrid1->selectRows(10, 20);
    form.MenuItem11->trigger();
    EXPECT_FALSE(form.N35->isChecked());
    EXPECT_FALSE(form.Panel21->isVisible());
    // Rows 10 to 20 are x from 9 to 19, and the bottom axis fits them exactly.
    EXPECT_EQ(form.Chart1->bottomAxis()->min(), 9);
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 19);
    EXPECT_EQ(form.Chart1->leftAxis()->min(), 3);
    EXPECT_EQ(form.Chart1->leftAxis()->max(), 8);
    EXPECT_EQ(form.Chart1->Label2->text(), QStringLiteral("Br max =6,60 мTл\nBr avg =5,50 мTл\nBr min =4,40 мTл"));
    const kv::ChartSeries &p1 = form.Chart2->data.PolarSeries1();
    ASSERT_EQ(p1.count(), 11);
    // The eleven selected samples share the full circle in whole degrees: point 1 is at 32.7,
    // rounded to 33, and point 10 at 327.3, rounded to 327.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(p1[i].x, std::nearbyint(i * 360.0 / 11)) << i;
    EXPECT_EQ(p1.label(10), QStringLiteral("06,60"));
    // The mean circle at the mean FillLineChart left: the last (here the only) record's.
    EXPECT_NEAR(form.Chart2->data.PolarSeries2()[0].y, (19 * 9 + 60.5) / 30, 1e-9);

    form.MenuItem12->trigger();
    EXPECT_EQ(form.Chart1->bottomAxis()->min(), 0);
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 100);
    EXPECT_EQ(form.Chart1->leftAxis()->min(), 0);
    EXPECT_EQ(form.Chart1->leftAxis()->max(), 20);
    EXPECT_EQ(form.Chart2->data.PolarSeries1().count(), 30);

    // Outside the line and polar views both stop before touching the axes.
    form.N23->trigger();
    form.MenuItem11->trigger();
    // Had the stretch acted on rows 10 to 20 again, the maximum would be 19.
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 100);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Edit, TrendRemovalDrawsALinearRecordFlatAndLeavesTheDataAlone)
{
    std::vector<QString> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(val(5 + 0.1 * i)); // 5,00 .. 8,90: mean 6,95
    // The separator ends the first record. The trend is taken out record by record, so the short
    // one after it neither bends the first nor gets flattened with it.
    values.push_back(QString());
    for (int i = 0; i < 3; ++i)
        values.push_back(val(12 + i)); // too short for a cubic: drawn unchanged
    load(values);
    const QStringList cellsBefore = allCells();
    save->path = dir.filePath(QStringLiteral("off.csv"));
    // The first save, made with trend removal off, is the reference for the two later ones.
    form.N131Click();

    form.N33->trigger();
    EXPECT_TRUE(form.N33->isChecked());
    // These references stay in use across both toggles, so the checks below see each redraw
    // without fetching the series again.
    const kv::ChartSeries &s1 = form.Chart1->data.Series1(), &s2 = form.Chart1->data.Series2();
    // Removing the trend keeps the record's mean: a straight line loses its whole slope and every
    // point lands on 6,95. The tolerance allows for rounding in the fit.
    for (int x = 1; x <= 40; ++x)
        EXPECT_NEAR(s1[x].y, 6.95, 1e-9) << x;
    EXPECT_NEAR(s2[39].y, 6.95, 1e-9);
    // Point 41 is the separator, so 42 is the first value of the short record.
    EXPECT_NEAR(s1[42].y, 12, 1e-12);
    EXPECT_NEAR(form.Chart2->data.PolarSeries1()[0].y, 6.95, 1e-9); // the polar diagram reads Series1

    save->path = dir.filePath(QStringLiteral("on.csv"));
    form.N131Click();
    form.N33->trigger();
    EXPECT_FALSE(form.N33->isChecked());
    // Switching off brings back the last value of the first record, 5 + 0.1 * 39 = 8.9.
    EXPECT_NEAR(s1[40].y, 8.9, 1e-12);
    save->path = dir.filePath(QStringLiteral("off_again.csv"));
    form.N131Click();

    EXPECT_EQ(allCells(), cellsBefore);
    const QByteArray off = fileBytes(dir.filePath(QStringLiteral("off.csv")));
    // Without this check three failed saves would all read as empty and compare equal. Equal bytes
    // with removal off, on and off again show that saving does not take the flattened values from
    // the chart.
    EXPECT_FALSE(off.isEmpty());
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("on.csv"))), off);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("off_again.csv"))), off);
    EXPECT_EQ(fileBytes(csvPath), csvBytes);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
