// The line chart: its rebuild from the table, the display switches, mouse zoom events,
// colour pickers and the radius zoom of the polar diagram.
#include "form1.h"

#include "charts/chartaxis.h"
#include "charts/tablerefresh.h"
#include "charts/widgets/colorpanel.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/polarchart.h"
#include "data/numtext.h"
#include "data/widgets/samplegrid.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>

void TForm1::setAxisRange(kv::ChartAxis *axis, double min, double max)
{
    // The kv:: qualifier is required: inside the class the bare name finds this member, which
    // takes a pointer. The axis is dereferenced unchecked, so it must not be null.
    kv::setAxisRange(*axis, min, max);
}

// With a finished refresh the points are taken over from it; with null they are computed here from
// the grid's table. Both ways end in one redraw.
void TForm1::FillLineChart(kv::TableRefresh *ready)
{
    if (ready) {
        // Swapping hands the chart's old points to ready, so its line series must not be used as
        // the new data afterwards.
        for (int i = 0; i < 4; ++i)
            Chart1->data.series[i].swapPoints(ready->line.series[i]);
        state.br.mean = ready->meanAfterLine;
    } else {
        kv::fillLineChart(StringGrid1->table(), N33->isChecked(), state.br.mean, Chart1->data);
    }
    Chart1->refresh();
}

// The polar chart is not touched here; Button6Click sets its radius back.
void TForm1::undoChartZooms()
{
    Chart1->undoZoom();
    Chart3->undoZoom();
}

void TForm1::N31Click()
{
    // The tick must still show the old state here, because the new state is its inverse.
    const bool on = !N31->isChecked();
    Chart1->data.Series2().active = on;
    Chart1->data.Series3().active = on;
    Chart2->markersVisible = on;
    // setChecked emits toggled but not triggered, so this does not run the handler again.
    N31->setChecked(on);
    Chart1->refresh();
    Chart2->refresh();
}

void TForm1::N32Click()
{
    const bool on = !N32->isChecked();
    Chart1->data.Series4().active = on;
    Chart2->data.PolarSeries2().active = on;
    Chart1->Label2->setVisible(on);
    N32->setChecked(on);
    Chart1->refresh();
    Chart2->refresh();
}

void TForm1::Chart1Zoom()
{
    // R(1000 / Z) * 0.002 with Z the 3D zoom percentage, 100 on this 2D chart; the drawing
    // widens the step where labels would overlap.
    constexpr double zoomPercent = 100;
    // With 100 this is 1000 / 100 = 10, times 0.002, a step of 0.02.
    Chart1->leftAxis()->setIncrement(double(kv::roundHalfEven(1000 / zoomPercent)) * 0.002);
    Chart1->refresh();
}

void TForm1::Chart1UndoZoom()
{
    Chart1Zoom();
}

void TForm1::applyGraphColor(const QColor &c)
{
    static_cast<ColorPanel *>(Panel8)->setColor(c);
    Chart1->setGraphColor(c);
    Chart2->sampleFill = c;
    // Read back from Chart1 after setGraphColor, so the outline and line follow its series 1
    // colour, while the fill takes c itself. Keep that order.
    Chart2->sampleOutline = Chart1->series1Color();
    Chart2->sampleLine = Chart1->series1Color();
    Chart2->refresh();
}

void TForm1::applyMeanColor(const QColor &c)
{
    static_cast<ColorPanel *>(Panel9)->setColor(c);
    Chart1->setMeanColor(c);
    Chart2->meanColor = c;
    Chart2->refresh();
}

void TForm1::Panel8Click()
{
    // Without a chooser the default QColor is invalid, and the colours stay as they are.
    const QColor c = chooseColor ? chooseColor(Chart1->graphColor()) : QColor();
    if (c.isValid())
        applyGraphColor(c);
}

void TForm1::Panel9Click()
{
    const QColor c = chooseColor ? chooseColor(Chart1->meanColor()) : QColor();
    if (c.isValid())
        applyMeanColor(c);
}

void TForm1::Button5Click()
{
    kv::ChartAxis *a = Chart2->radiusAxis();
    // Maximum and step double together, so the number of divisions stays the same: 20 by 2 becomes
    // 40 by 4, ten either way.
    a->setMax(a->max() * 2);
    a->setIncrement(a->increment() * 2);
    Chart2->refresh();
    // Takes the keyboard focus off the button, so a later Space does not press it again.
    StatusBar1->setFocus();
}

void TForm1::Button6Click()
{
    kv::ChartAxis *a = Chart2->radiusAxis();
    a->setMax(20);
    a->setIncrement(2);
    Chart2->refresh();
    StatusBar1->setFocus();
}

void TForm1::Button7Click()
{
    kv::ChartAxis *a = Chart2->radiusAxis();
    // The reverse of Button5Click: 20 by 2 becomes 10 by 1, still ten divisions.
    a->setMax(a->max() / 2);
    a->setIncrement(a->increment() / 2);
    Chart2->refresh();
    StatusBar1->setFocus();
}

void TForm1::connectChartMenus()
{
    // Qt ticks a checkable item before `triggered`; the handlers flip the tick themselves.
    auto toggle = [this](QAction *a, void (TForm1::*handler)()) {
        // Undoes Qt's own flip first. For an unticked item Qt ticks it, this unticks it, and the
        // handler reads "off" and switches on; without this step a click would change nothing.
        connect(a, &QAction::triggered, this, [this, a, handler] {
            a->setChecked(!a->isChecked());
            (this->*handler)();
        });
    };
    toggle(N31, &TForm1::N31Click);
    toggle(N32, &TForm1::N32Click);
    toggle(N35, &TForm1::N35Click);
    connect(N21, &QAction::triggered, this, &TForm1::N21Click);
    connect(N22, &QAction::triggered, this, &TForm1::N22Click);
    connect(Chart1, &LineChart::zoomed, this, &TForm1::Chart1Zoom);
    connect(Chart1, &LineChart::undoneZoom, this, &TForm1::Chart1UndoZoom);
    connect(static_cast<ColorPanel *>(Panel8), &ColorPanel::clicked, this, &TForm1::Panel8Click);
    connect(static_cast<ColorPanel *>(Panel9), &ColorPanel::clicked, this, &TForm1::Panel9Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    // The number in Panel22 follows each change of value, but while settingScrollBar7_ is set the
    // record display and the table are left alone.
    connect(ScrollBar7, &QScrollBar::valueChanged, this, [this](int v) {
        Panel22->setText(QString::number(v));
        if (!settingScrollBar7_) {
            ScrollBar7Change();
            showRecordInTable();
        }
    });
    // The scroll bar's arrows are a few pixels wide: while records are shown one at a time,
    // PgUp and PgDn step to the previous and the next record from anywhere in the window.
    for (const auto &[key, step] : {std::pair{Qt::Key_PageUp, -1}, std::pair{Qt::Key_PageDown, 1}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setObjectName(step < 0 ? QStringLiteral("previousRecord") : QStringLiteral("nextRecord"));
        shortcut->setEnabled(false);
        // toggled also fires for setChecked from code, so the shortcuts follow the tick however it
        // changes, including the brief flip back in the lambda above.
        connect(N35, &QAction::toggled, shortcut, &QShortcut::setEnabled);
        // The init-capture gives the lambda its own copy of step, which outlives the loop; before
        // C++20 a structured binding cannot be captured by name alone.
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            // setValue clamps to the bar's range, so at either end the value stays, valueChanged
            // is not emitted and nothing is redrawn.
            if (ScrollBar7->isEnabled())
                ScrollBar7->setValue(ScrollBar7->value() + step); // runs the record display
        });
    }
}
