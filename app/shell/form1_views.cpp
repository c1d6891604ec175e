// The line and polar views: the View menu's radio group, the two layouts and the overlays
// on Chart1 (title, axis caption, statistics label, record panel, radius zoom strip).
#include "form1.h"

#include "charts/widgets/colorpanel.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/polarchart.h"
#include "data/records.h"
#include "common/widgets/framepictures.h"

#include <QAction>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>

namespace {
constexpr int kOverlayWidth = 289;
constexpr int kOverlayHeight = 27;

void setPanelLook(QLabel *panel, bool lineView)
{
    // Line view: flat grey; other views: button face with a raised bevel.
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, lineView ? QColor(178, 178, 178) : QColor(212, 208, 200));
    panel->setPalette(pal);
    panel->setFrameStyle(lineView ? QFrame::NoFrame : (QFrame::Panel | QFrame::Raised));
}
} // namespace

// Creates the strips as children of Chart1, hidden and not yet in their final place;
// PlaceChartOverlays() moves them, and the two Show functions decide which are seen. Chart1,
// StatusBar1, Panel11 and N21 must exist by now.
void TForm1::buildChartOverlays()
{
    // Radius zoom strip: colour panels, room for the polar export buttons, radius zoom.
    Panel2 = new QFrame(Chart1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedSize(kOverlayWidth, kOverlayHeight);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setAutoFillBackground(true);
    auto *strip = new QHBoxLayout(Panel2);
    strip->setContentsMargins(5, 3, 5, 3);
    strip->setSpacing(3);
    auto *p8 = new ColorPanel(Panel2);
    auto *p9 = new ColorPanel(Panel2);
    Panel8 = p8;
    Panel9 = p9;
    for (auto *cp : {p8, p9})
        cp->setFixedSize(17, 17);
    p8->setObjectName(QStringLiteral("Panel8"));
    p9->setObjectName(QStringLiteral("Panel9"));
    p8->setToolTip(QStringLiteral("Graph color"));
    p9->setToolTip(QStringLiteral("Average line color"));
    p8->setColor(Qt::blue);
    p9->setColor(Qt::red);
    strip->addWidget(p8);
    strip->addWidget(p9);
    strip->addSpacing(6);
    auto *exportSlot = new QWidget(Panel2); // the polar view's export buttons go here
    exportSlot->setObjectName(QStringLiteral("Panel2Export"));
    exportSlot->setLayout(new QHBoxLayout);
    exportSlot->layout()->setContentsMargins(0, 0, 0, 0);
    exportSlot->layout()->setSpacing(1);
    // The stretch of 1 gives this slot the spare width, which keeps the zoom buttons at the right
    // end.
    strip->addWidget(exportSlot, 1);
    auto button = [&](const QString &caption, const QString &hint, const char *name) {
        auto *b = new QPushButton(caption, Panel2);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(25, 19);
        if (!hint.isEmpty())
            b->setToolTip(hint);
        strip->addWidget(b);
        return b;
    };
    Button5 = button(QStringLiteral("-"), QStringLiteral("Zoom out"), "Button5");
    Button6 = button(QStringLiteral("x1"), QString(), "Button6");
    Button7 = button(QStringLiteral("+"), QStringLiteral("Zoom in"), "Button7");
    Panel2->hide();

    Panel24 = new QLabel(Chart1);
    Panel24->setObjectName(QStringLiteral("Panel24"));
    Panel24->setFixedSize(kOverlayWidth, kOverlayHeight);
    Panel24->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel24->setScaledContents(true);
    Panel24->setPixmap(frameart::frameBar(kOverlayWidth, kOverlayHeight, Qt::Horizontal));
    Panel24->hide();

    // Record panel: its caption leaves a blank run for the scroll bar laid over it.
    Panel21 = new QLabel(kv::recordPanelCaption(1), Chart1);
    Panel21->setObjectName(QStringLiteral("Panel21"));
    Panel21->setFixedSize(kOverlayWidth, kOverlayHeight);
    Panel21->setAutoFillBackground(true);
    Panel21->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setPanelLook(Panel21, true);
    // The scroll bar covers the blank run of the caption; the range text sits right of
    // "из N". Where this font is wider than the form's, a smaller size keeps all in 289 px.
    const QString head = QStringLiteral(" Запись"), blanks(19, QLatin1Char(' '));
    QFont small = Panel21->font();
    // Tries 8, 7 and 6 points and stops at the first that fits; when none does, 6 stays in use.
    // The measured text allows four digits for the record count.
    for (int pt = 8; pt >= 6; --pt) {
        small.setPointSize(pt);
        const QFontMetrics m(small);
        if (m.horizontalAdvance(head + blanks + QStringLiteral("из 0000 ") + kv::recordRangeResetCaption()) + 6 <=
            kOverlayWidth)
            break;
    }
    Panel21->setFont(small);
    const QFontMetrics fm(small);
    const int barLeft = fm.horizontalAdvance(head) + 3;
    // The bar fills the blanks with 3 pixels free at either end. With head 45 wide and head plus
    // blanks 102, it starts at 48 and is 102 - 3 - 48 = 51 wide; 30 is the least.
    const int barWidth = std::max(30, fm.horizontalAdvance(head + blanks) - 3 - barLeft);
    ScrollBar7 = new QScrollBar(Qt::Horizontal, Panel21);
    ScrollBar7->setObjectName(QStringLiteral("ScrollBar7"));
    // A single disabled step until a table is filled; resetRecordScrollBar() then sets the real
    // range.
    ScrollBar7->setRange(1, 1);
    ScrollBar7->setPageStep(0);
    ScrollBar7->setGeometry(barLeft, 5, barWidth, kOverlayHeight - 10);
    ScrollBar7->setEnabled(false);
    // Created after the bar, so it is stacked above it; the geometry below centres its 28 pixels
    // on the bar.
    Panel22 = new QLabel(QStringLiteral("1"), Panel21);
    Panel22->setObjectName(QStringLiteral("Panel22"));
    Panel22->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel22->setAutoFillBackground(true);
    {
        QPalette pal = Panel22->palette();
        pal.setColor(QPalette::Window, Qt::white);
        Panel22->setPalette(pal);
    }
    Panel22->setAlignment(Qt::AlignCenter);
    Panel22->setGeometry(barLeft + barWidth / 2 - 14, 6, 28, kOverlayHeight - 12);
    Panel23 = new QLabel(kv::recordRangeResetCaption(), Panel21);
    Panel23->setObjectName(QStringLiteral("Panel23"));
    Panel23->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int rangeLeft = fm.horizontalAdvance(head + blanks + QStringLiteral("из 0000"));
    Panel23->setGeometry(rangeLeft, 0, kOverlayWidth - rangeLeft - 4, kOverlayHeight);
    Panel21->hide();

    // Panel11 sits on the status bar at a fixed place, not in its layout.
    StatusBar1->removeWidget(Panel11);
    Panel11->setParent(StatusBar1);
    Panel11->hide();

    // getColor() returns an invalid colour when the dialog is cancelled, so callers have to test
    // isValid().
    chooseColor = [this](const QColor &current) { return QColorDialog::getColor(current, this); };
    // The line view counts as shown from the start, so a first click on N21 rebuilds nothing.
    shownView_ = N21;
}

// Returns true when the view has to be rebuilt. A click on the entry already shown may have
// cleared its check mark, so the mark is set again and false is returned.
bool TForm1::chooseView(QAction *entry)
{
    if (entry == shownView_) {
        entry->setChecked(true);
        return false;
    }
    shownView_ = entry;
    entry->setChecked(true);
    return true;
}

void TForm1::N21Click()
{
    if (chooseView(N21))
        ShowLineView();
}

void TForm1::N22Click()
{
    if (chooseView(N22))
        ShowPolarView();
}

void TForm1::ShowLineView()
{
    Chart3->hide();
    Chart2->hide();
    Chart1->show();
    Panel2->hide();
    Panel24->hide();
    Panel21->setVisible(N35->isChecked());
    Panel11->show();
    // Margins come before PlaceChartOverlays(), which reads them to place the captions.
    Chart1->setVerticalMargins(28, 16);
    Chart1->undoZoom();
    PlaceChartOverlays();
}

void TForm1::ShowPolarView()
{
    Chart3->hide();
    Panel11->hide();
    // With Chart2 hidden the layout gives Chart1 the full width, and half of that becomes
    // Chart2's: 1000 gives 500. Measuring with Chart2 visible would halve an already reduced width
    // on a repeated call.
    Chart2->hide();
    Chart1->show();
    chartArea->layout()->activate(); // Chart1 now fills the chart area
    Chart2->setFixedWidth(Chart1->width() / 2);
    Chart2->show();
    chartArea->layout()->activate();
    // A quarter of the height above and below leaves the middle half for the plot; at 600 high
    // that is 150, 300, 150, with room for the strips in the margins.
    Chart1->setVerticalMargins(Chart1->height() / 4, Chart1->height() / 4);
    Chart1->undoZoom();
    Chart2->undoZoom();
    PlaceChartOverlays();
    Panel2->show();
    Panel24->show();
}

void TForm1::PlaceChartOverlays()
{
    chartArea->layout()->activate(); // read Chart1's size as the layout leaves it
    const int w = Chart1->width(), h = Chart1->height();
    const int ml = Chart1->marginLeft, mr = Chart1->marginRight, mt = Chart1->marginTop, mb = Chart1->marginBottom;
    Chart1->Title->move(ml - 15, mt - 20);
    Chart1->Label1->move(w - mr + 4, h - mb - 28);
    Chart1->Label2->move(w - mr - Chart1->Label2->width(), mt + 1);
    // The check mark tells the views apart, so chooseView() must have run before the view is laid
    // out.
    const bool lineView = N21->isChecked();
    // In line view the 27 pixel panel at y = 1 just fits the top margin of 28. In polar view a
    // margin of 150 puts it at 98 to 125, above the title at 130.
    Panel21->move((w - Panel21->width()) / 2, lineView ? 1 : mt - 52);
    setPanelLook(Panel21, lineView);
    Panel2->move((w - Panel2->width()) / 2, h - mb + 10);
    // The strip above starts 10 below the plot and is 27 high, so an offset of 40 leaves 3 pixels
    // between the two.
    Panel24->move((w - Panel24->width()) / 2, h - mb + 40);
    Panel11->move(StatusBar1->width() - 67, 3);
    Panel11->raise();
}
