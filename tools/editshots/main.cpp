// kv-editshots: pictures of sample editing for looking at them (run under Xvfb).
//   kv-editshots FILE.csv OUTDIR
// Writes OUTDIR/edit_popup.png (the grid's popup menu open over a selection, the screen
// around the window), OUTDIR/edit_stretched.png (the line chart after "Растянуть на графике"
// -> "Выбранные отсчеты") and OUTDIR/edit_highlights.png (highlights and a separator).
#include "charts/widgets/linechart.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>

namespace {
bool grabScreen(const TForm1 &form, const QString &path)
{
    // The popup menus are windows of their own: take the screen around the main window.
    QScreen *screen = form.screen();
    const QRect r = form.frameGeometry().adjusted(-10, -10, 10, 10);
    return screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(path);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: kv-editshots FILE.csv OUTDIR");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    TForm1 form;
    form.messageSink = [](const QString &text) { qWarning("message: %s", qPrintable(text)); };
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qWarning("window not exposed");
    form.LoadCsvFile(QString::fromLocal8Bit(argv[1]));
    SampleGrid *grid = form.StringGrid1;
    grid->selectRows(10, 20);
    grid->scrollTo(grid->model()->index(8, 0), QAbstractItemView::PositionAtTop);
    QTest::qWait(100);

    // Right click inside the selection, then open "Растянуть на графике" with the keys.
    const QPoint at = grid->visualRect(grid->model()->index(kv::SampleGridModel::viewRow(14), 0)).center();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &menuEvent);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    QTest::qWait(100);
    if (QWidget *menu = QApplication::activePopupWidget()) {
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
    }
    QTest::qWait(300);
    bool ok = grabScreen(form, out + QStringLiteral("edit_popup.png"));
    if (QWidget *menu = QApplication::activePopupWidget())
        QTest::keyClick(menu, Qt::Key_Return); // "Выбранные отсчеты"
    QTest::qWait(200);
    ok = form.grab().save(out + QStringLiteral("edit_stretched.png")) && ok;

    form.MenuItem12->trigger(); // show all again
    grid->selectRows(30, 40);
    form.MenuItem16->trigger(); // a separator above row 30
    grid->selectRows(12, 22);
    form.MenuItem13->trigger();
    grid->selectRows(45, 50);
    form.MenuItem13->trigger();
    QTest::qWait(200);
    ok = form.grab().save(out + QStringLiteral("edit_highlights.png")) && ok;
    return ok ? 0 : 1;
}
