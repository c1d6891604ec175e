// The sample table: the refresh after every fill, the statistics pass and the mode switches.
#include "form1.h"

#include "charts/tablerefresh.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/polarchart.h"
#include "data/csvfile.h"
#include "data/widgets/samplegrid.h"

#include <QLabel>
#include <QMenu>
#include <QValueAxis>

void TForm1::setAxisRange(QValueAxis *axis, double min, double max)
{
    // Setting one end at a time must never leave min above max in between.
    if (axis->min() > max) {
        axis->setMin(min);
        axis->setMax(max);
    } else {
        // From 0..100 to 500..600 the maximum goes first, as a minimum of 500 would pass the old
        // 100; from 500..600 to 0..20 the branch above lowers the minimum first.
        axis->setMax(max);
        axis->setMin(min);
    }
}

std::optional<int> TForm1::ComputeStatistics(int first, int last)
{
    return ShowStatistics(kv::computeStatistics(StringGrid1->table(), first, last, state.br));
}

// Prints state.br, not res, so the caller must have put the new figures there first. An empty
// result means failure; a count of 0 is a success with no records.
std::optional<int> TForm1::ShowStatistics(const kv::StatisticsResult &res)
{
    if (!res.ok) {
        showError(res.error);
        return std::nullopt;
    }
    Chart1->Label2->setText(kv::statisticsText(state.br, kv::StatsUnit::Cyrillic).replace(QChar(u'\r'), QChar(u'\n')));
    return res.count;
}

bool TForm1::RefreshAfterFill(FillSource source, const QString &statusPrefix, kv::TableRefresh *ready)
{
    const int rows = StringGrid1->RowCount();
    if (ready)
        state.br = ready->brAfterStats;
    const auto count = ready ? ShowStatistics(ready->stats) : ComputeStatistics(2, rows - 1);
    if (!count)
        return false; // abandoned: rows stay, charts and captions are not refreshed
    state.recordCount = *count;
    undoChartZooms();
    setAxisRange(Chart1->leftAxis(), 0, 20);
    setAxisRange(Chart2->radiusAxis(), 0, 20);
    // The line chart is filled first: without ready data the polar fill reads its first series.
    FillLineChart(ready);
    FillPolarDiagram(ready);
    FillGridMaps();
    setAxisRange(Chart1->bottomAxis(), 0, rows - 1 <= 100 ? 100 : rows - 1);
    StringGrid1->setRangeSelect(true);
    if (source == FillSource::Device)
        setStatusText(statusPrefix + QStringLiteral(" _____  Количество записей: ") +
                      QString::number(state.recordCount));
    else
        setStatusText(statusPrefix + QStringLiteral("    Количество записей: ") + QString::number(state.recordCount));
    resetRecordScrollBar();
    N13->setEnabled(true);
    // Set after the early return above, so a failed pass leaves the mode as it was.
    state.tableMode = true;
    if (source == FillSource::Csv) {
        StringGrid1->setReturnRowHidden(true);
        StringGrid1->setPopupMenu(PopupMenu1);
    }
    // With the record panel on, the whole-table picture just drawn is replaced by record 1.
    if (N35->isChecked()) {
        setScrollBar7(state.recordCount, 1);
        ScrollBar7Change();
    }
    return true;
}

void TForm1::enterFileListMode()
{
    // From here writeReport() refuses to run and N35Click() shows zero statistics when it switches
    // the panel off.
    state.tableMode = false;
    N13->setEnabled(false);
    StringGrid1->setRangeSelect(false);
    StringGrid1->setPopupMenu(PopupMenu2);
}
