/*
 * Builds the main window, centres it on the screen and handles its status text, error messages,
 * size and closing. The constructor first creates the table, the three charts and the status bar,
 * then runs the builders and connectors that use them, and takes the window size once the menu bar
 * has its entries. The layouts decide which parts give way when a chart is shown or the time
 * column widens. Closing always goes through closeEvent, whichever way it was started.
 */
#include "form1.h"

#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/polarchart.h"
#include "common/widgets/framepictures.h"
#include "data/csvfile.h"
#include "data/widgets/samplegrid.h"
#include "dialogs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QValueAxis>

namespace {
constexpr int kClientWidth = 863;
constexpr int kClientHeight = 353;
constexpr int kPanel1Width = 217;
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("КВ-37м связь"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    today = [] { return QDate::currentDate(); };
    csvSaveUi = std::make_unique<DialogCsvSaveUi>(this, &saveDialogDir);
    // The lambda reads openDialogDir when it is called, so the assignment on the next line and
    // later changes of the directory take effect.
    chooseOpenFile = [this] { return askOpenCsvFile(this, openDialogDir); };
    saveDialogDir = openDialogDir = dataDir();

    // Must come first: it creates gridModel, the charts and the status bar, and
    // writeFileListHeaders below already dereferences gridModel.
    buildPanels();
    buildMenus();
    buildPopupMenus();
    initDeviceLink();
    connectFileOps();
    buildChartOverlays();
    connectChartMenus();
    connectEditMenus();
    connectMapControls();
    buildExportButtons();
    writeFileListHeaders();

    // The client area (everything below the menu) is 863 x 353. It never gets smaller; X11
    // window managers offer maximise only to a window whose border may be dragged as well.
    normalSize_ = QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // The menu bar lies outside the client area, so its height is added: a 21 pixel menu gives a
    // window of 863 x 374.
    resize(normalSize_);
    setMinimumSize(normalSize_);
    if (const QScreen *scr = screen()) {
        const QRect av = scr->availableGeometry();
        move(av.center() - QPoint(width() / 2, height() / 2));
    }
}

// Defined here and not in the header because csvSaveUi's unique_ptr needs the complete
// kv::CsvSaveUi to delete it, and the header only declares that class.
TForm1::~TForm1() = default;

void TForm1::buildPanels()
{
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Panel1: the table in its frame of four pictures.
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Valid for a time column of kTimeColumnWidth; the connection below adds the difference, so a
    // column 10 pixels wider makes the panel 227.
    Panel1->setFixedWidth(kPanel1Width);
    Panel1->setAutoFillBackground(true);
    auto *frame = new QGridLayout(Panel1);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    const auto bar = frameart::frameBarLabel;
    frame->addWidget(bar(Qt::Horizontal, 12), 0, 0, 1, 3); // Image3, top
    frame->addWidget(bar(Qt::Vertical, 12), 1, 0);         // Image1, left
    gridModel = new kv::SampleGridModel(this);
    StringGrid1 = new SampleGrid(gridModel, Panel1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEnabled(false);
    frame->addWidget(StringGrid1, 1, 1);
    // A wider time column (sample numbers of six digits and more) widens the panel with it.
    connect(StringGrid1, &SampleGrid::timeColumnWidthChanged, Panel1,
            [this](int w) { Panel1->setFixedWidth(kPanel1Width + w - SampleGrid::kTimeColumnWidth); });
    frame->addWidget(bar(Qt::Vertical, 12), 1, 2);         // Image2, right
    frame->addWidget(bar(Qt::Horizontal, 12), 2, 0, 1, 3); // Image4, bottom
    row->addWidget(Panel1);

    // The chart area: Chart1 and Chart3 fill it, Chart2 docks right.
    chartArea = new QWidget(central);
    auto *charts = new QHBoxLayout(chartArea);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->setSpacing(0);
    Chart1 = new LineChart(chartArea);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart2 = new PolarChart(chartArea);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setFixedWidth(322);
    Chart2->hide();
    Chart3 = new MapChart(chartArea);
    Chart3->setObjectName(QStringLiteral("Chart3"));
    Chart3->hide();
    // Hidden widgets take no room in the layout, so Chart1 or Chart3 alone gets the full width.
    // With Chart2 shown at its fixed 322, 646 - 322 = 324 pixels remain for it at the form size.
    charts->addWidget(Chart1, 1);
    charts->addWidget(Chart3, 1);
    charts->addWidget(Chart2);
    row->addWidget(chartArea, 1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(19); // leaves the chart area 646 x 334 at the form size
    auto *text = new QLabel(StatusBar1);
    // setStatusText and statusText find the label by this name and use the result unchecked, so
    // the name must match theirs.
    text->setObjectName(QStringLiteral("statusText"));
    StatusBar1->addWidget(text, 1);
    Panel11 = new QWidget(StatusBar1);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    Panel11->setFixedSize(68, 17);
    Panel11->hide();
    StatusBar1->addPermanentWidget(Panel11);
    setStatusBar(StatusBar1);
}

void TForm1::setStatusText(const QString &text)
{
    StatusBar1->findChild<QLabel *>(QStringLiteral("statusText"))->setText(text);
}

QString TForm1::statusText() const
{
    return StatusBar1->findChild<QLabel *>(QStringLiteral("statusText"))->text();
}

void TForm1::writeFileListHeaders()
{
    // The table only grows here: 10 rows become 32, while 500 stay 500. Cells other than the two
    // headers are not cleared.
    gridModel->edit([](kv::SampleTable &t) {
        if (t.rowCount() < 32)
            t.setRowCount(32);
        t.setCell(0, 0, kv::fileListHeader(0));
        t.setCell(1, 0, kv::fileListHeader(1));
    });
}

void TForm1::showError(const QString &text)
{
    if (messageSink) {
        messageSink(text);
        return;
    }
    QMessageBox::critical(this, windowTitle(), text);
}

void TForm1::setMaximised(bool on)
{
    if (on) {
        showMaximized();
    } else {
        // The window leaves the maximised state first, so that the resize applies to the normal
        // window and undoes an earlier enlargement by dragging.
        showNormal();
        resize(normalSize_);
    }
}

void TForm1::N14Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    // The instrument is released and the settings are written before closing() is emitted, so its
    // listeners run after both. The event is accepted in every case.
    ExitInstrument();
    SaveSettings();
    emit closing();
    e->accept();
}
