// The designed faces, replaced by faces of their widths: the table's fixed columns and the
// axis label steps of the form size hold.
#include "charts/widgets/linechart.h"
#include "charts/widgets/polarchart.h"
#include "data/widgets/samplegrid.h"
#include "shell/fontsubstitutes.h"
#include "shell/form1.h"
#include "shell/qttranslations.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Fonts : public ::testing::Test {
protected:
    // Runs once, before the first test of this suite, so the substitutes are in place before a
    // font is looked up or the form is built.
    static void SetUpTestSuite() { installFontSubstitutes(); }
};

} // namespace

TEST_F(Fonts, EachDesignedFaceGetsItsStandIn)
{
    struct Case {
        const char *family;
        int pointSize;
        const char *expected;
    } cases[] = {
        {"MS Sans Serif", 8, "Liberation Sans"},
        {"Arial", 9, "Liberation Sans"},
        {"Times New Roman", 9, "Liberation Serif"},
        {"Impact", 20, "Nimbus Sans Narrow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        QFont f(QString::fromLatin1(c.family));
        f.setPointSize(c.pointSize);
        EXPECT_TRUE(QFontInfo(f).family().startsWith(QString::fromLatin1(c.expected)))
            << QFontInfo(f).family().toStdString();
        // Asked for by the stand-in's own name (the splash does), the same face comes.
        QFont direct(designFamily(c.family));
        direct.setPointSize(c.pointSize);
        EXPECT_EQ(QFontInfo(direct).family(), QFontInfo(f).family());
    }
}

TEST_F(Fonts, FiveDigitTimeCellFitsItsColumnAndAxesKeepTheirSteps)
{
    TForm1 form;
    form.messageSink = [](const QString &) {};
    form.show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray rows;
        // 12000 rows bring the sample number to five digits, the widest time cell tested here.
        for (int i = 0; i < 12000; ++i)
            rows += "12:19:55;10,50\r\n";
        f.write(rows);
    }
    form.LoadCsvFile(path);
    SampleGrid *g = form.StringGrid1;
    // Sample 12000 stands one row further down, at 12001; the next check confirms it before the
    // width is measured.
    const int row = 12001;
    ASSERT_EQ(g->Cells(0, row), QStringLiteral("12000) 12:19:55"));
    QStyleOptionViewItem opt;
    opt.initFrom(g);
    opt.font = g->font();
    opt.features |= QStyleOptionViewItem::HasDisplay;
    const QModelIndex cell = g->model()->index(row, 0);
    // Asks the delegate, so the width includes its margins and not just the text.
    const int needed = g->itemDelegate()->sizeHint(opt, cell).width();
    EXPECT_LE(needed, g->columnWidth(0)) << "the cell needs " << needed << " pixels";
    // Holds the column at its fixed width; otherwise a wider column would let the check above
    // pass.
    EXPECT_EQ(g->columnWidth(0), 88);

    // The form size, a table within the first 100 samples: value axis every 1, sample axis
    // every 5, polar radius every 2.
    {
        // Opening for writing empties the file, so 60 rows replace the 12000. The block closes it
        // before it is loaded again.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 60; ++i)
            f.write("12:19:55;10,50\r\n");
    }
    form.LoadCsvFile(path);
    // Lets the pending events of the load run before the axis steps are read.
    QApplication::processEvents();
    EXPECT_EQ(form.Chart1->leftLabelStep(), 1);
    EXPECT_EQ(form.Chart1->bottomLabelStep(), 5);
    form.N22->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.Chart2->radiusLabelStep(), 2);
}

TEST(QtTexts, StandardButtonsAndFileDialogsAreRussian)
{
    ASSERT_TRUE(installQtRussianTranslations(*QCoreApplication::instance()));
    // translate() gives back the source text when it finds no translation, so a missing catalogue
    // would yield "Cancel" and fail here.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
}
