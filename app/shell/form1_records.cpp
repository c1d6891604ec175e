// Record navigation: stepping through the records one by one with their statistics, axes
// and polar picture.
#include "form1.h"

#include "charts/chartaxis.h"
#include "charts/polarfill.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/polarchart.h"
#include "data/records.h"
#include "data/statistics.h"
#include "data/widgets/samplegrid.h"

#include <QAction>
#include <QLabel>
#include <QScrollBar>

namespace {
QString labelText(const kv::BrStats &br)
{
    return kv::statisticsText(br, kv::StatsUnit::Latin).replace(QChar(u'\r'), QChar(u'\n'));
}
} // namespace

// The range goes in before the value, or a position above the old maximum would be clamped to it.
// Both calls can emit valueChanged, so the flag stays up across them. Panel22 reads back the value
// the bar really took.
void TForm1::setScrollBar7(int maximum, int position)
{
    settingScrollBar7_ = true;
    ScrollBar7->setMaximum(std::max(ScrollBar7->minimum(), maximum));
    ScrollBar7->setValue(position);
    Panel22->setText(QString::number(ScrollBar7->value()));
    settingScrollBar7_ = false;
}

void TForm1::resetRecordScrollBar()
{
    ScrollBar7->setEnabled(true);
    Panel21->setText(kv::recordPanelCaption(state.recordCount));
    setScrollBar7(state.recordCount, 1);
}

// Empties both charts and disables the bar; the disabled state is what makes ScrollBar7Change and
// showRecordInTable return at once.
void TForm1::resetLineAndPolar()
{
    for (kv::ChartSeries &s : Chart1->data.series)
        s.clear();
    for (kv::ChartSeries &s : Chart2->data.series)
        s.clear();
    Chart1->refresh();
    Chart2->refresh();
    ScrollBar7->setEnabled(false);
    setScrollBar7(1, 1);
    Panel21->setText(kv::recordPanelCaption(1));
    Panel23->setText(kv::recordRangeResetCaption());
}

void TForm1::ScrollBar7Change()
{
    if (!ScrollBar7->isEnabled())
        return;
    const int k = ScrollBar7->value();
    Panel22->setText(QString::number(k));
    const kv::SampleTable &table = StringGrid1->table();
    const kv::RecordRange rec = kv::locateRecord(table, k);
    // Kept before the statistics can fail, so showRecordInTable can still go to a record with a
    // bad cell.
    shownRecordFirst_ = rec.first;

    // Puts this record's figures into state.br. The label, the value axis and the polar mean below
    // read them, so this comes first.
    const kv::StatisticsResult res = kv::recordStatistics(table, rec, state.br);
    if (!res.ok) {
        showError(res.error); // a value cell that is not a number stops the record display
        return;
    }
    const kv::AxisSpan bottom = kv::recordSampleAxis(rec);
    setAxisRange(Chart1->bottomAxis(), bottom.min, bottom.max);
    Chart1->Label2->setText(labelText(state.br));
    Panel23->setText(kv::recordRangeCaption(rec));
    const kv::AxisSpan left = kv::recordValueAxis(state.br);
    setAxisRange(Chart1->leftAxis(), left.min, left.max);
    Chart1->refresh();

    kv::fillPolarRecord(table, rec.first, rec.last, Chart1->data.Series1(), state.br.mean, Chart2->data);
    Chart2->refresh();
}

void TForm1::showRecordInTable()
{
    if (!ScrollBar7->isEnabled() || shownRecordFirst_ < 2)
        return;
    // An empty record past the last row has no row of its own: the last row stands for it.
    const int row = std::min(shownRecordFirst_, StringGrid1->RowCount() - 1);
    // With two rows or fewer the clamp gives at most 1, and samples start at row 2.
    if (row < 2)
        return;
    StringGrid1->setRow(row);
    StringGrid1->scrollTo(StringGrid1->model()->index(kv::SampleGridModel::viewRow(row), 0),
                          QAbstractItemView::PositionAtTop);
}

void TForm1::N35Click()
{
    const bool on = !N35->isChecked();
    N35->setChecked(on);
    Panel21->setVisible(on);
    if (on) {
        if (ScrollBar7->maximum() > 1) {
            setScrollBar7(ScrollBar7->maximum(), 1);
            // Setting the bar to the value it already has emits nothing, so the record is drawn by
            // an explicit call.
            ScrollBar7Change();
            showRecordInTable();
        }
        return;
    }
    const int rows = StringGrid1->RowCount();
    Chart1->bottomAxis()->setMin(0);
    // Up to 101 rows the axis ends at 100; 502 rows end it at 501.
    Chart1->bottomAxis()->setMax(rows <= 101 ? 100 : rows - 1);
    // Stepping left one record's figures in state.br, so the whole table's are computed again.
    if (state.tableMode) {
        if (!ComputeStatistics(2, rows - 1))
            return;
    } else {
        state.br = kv::BrStats{0, 0, 0};
    }
    Chart1->Label2->setText(labelText(state.br));
    if (polarRowCount > 1) {
        setAxisRange(Chart1->leftAxis(), 0, 20);
        setAxisRange(Chart2->radiusAxis(), 0, 20);
        // The line chart comes first: without a ready refresh FillPolarDiagram reads Chart1's
        // Series1 and state.br.mean.
        FillLineChart();
        FillPolarDiagram();
    }
    Chart1->refresh();
}
