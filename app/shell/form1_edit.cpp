// The grid's popup menu in sample mode (stretch, highlight, separate, delete) and trend
// removal. The table edits themselves live in data/tableedit; this file wires them to the
// grid, the record panel and the charts.
#include "form1.h"

#include "charts/chartaxis.h"
#include "charts/highlights.h"
#include "charts/polarfill.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/polarchart.h"
#include "data/numtext.h"
#include "data/records.h"
#include "data/statistics.h"
#include "data/tableedit.h"
#include "data/widgets/samplegrid.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

namespace {
QString latinLabel(const kv::BrStats &br)
{
    return kv::statisticsText(br, kv::StatsUnit::Latin).replace(QChar(u'\r'), QChar(u'\n'));
}
} // namespace

void TForm1::connectEditMenus()
{
    const std::pair<QObject *, const char *> names[] = {{PopupMenu1, "PopupMenu1"},
                                                        {N5, "N5"},
                                                        {N6, "N6"},
                                                        {MenuItem11, "MenuItem11"},
                                                        {MenuItem12, "MenuItem12"},
                                                        {MenuItem13, "MenuItem13"},
                                                        {MenuItem14, "MenuItem14"},
                                                        {MenuItem15, "MenuItem15"},
                                                        {MenuItem16, "MenuItem16"},
                                                        {MenuItem17, "MenuItem17"}};
    for (const auto &[obj, name] : names)
        obj->setObjectName(QString::fromLatin1(name));
    connect(MenuItem11, &QAction::triggered, this, &TForm1::MenuItem11Click);
    connect(MenuItem12, &QAction::triggered, this, &TForm1::MenuItem12Click);
    connect(MenuItem13, &QAction::triggered, this, &TForm1::MenuItem13Click);
    connect(MenuItem14, &QAction::triggered, this, &TForm1::MenuItem14Click);
    connect(MenuItem15, &QAction::triggered, this, &TForm1::MenuItem15Click);
    connect(MenuItem16, &QAction::triggered, this, &TForm1::MenuItem16Click);
    connect(MenuItem17, &QAction::triggered, this, &TForm1::MenuItem17Click);
    // Qt ticks a checkable item before `triggered`; N33Click flips the tick itself, as it
    // does when the settings run it at start.
    connect(N33, &QAction::triggered, this, [this] {
        N33->setChecked(!N33->isChecked());
        N33Click();
    });
}

bool TForm1::InsertTableRow(int index)
{
    bool ok = false;
    editTable([&](kv::SampleTable &t) { ok = kv::insertTableRow(t, index); });
    state.tableEdited |= ok;
    if (!ok)
        QApplication::beep();
    return ok;
}

bool TForm1::DeleteTableRow(int index)
{
    bool ok = false;
    editTable([&](kv::SampleTable &t) { ok = kv::deleteTableRows(t, index, 1); });
    state.tableEdited |= ok;
    if (!ok)
        QApplication::beep();
    return ok;
}

void TForm1::editTable(const std::function<void(kv::SampleTable &)> &fn)
{
    // The model is reset once per edit; the view keeps its scroll position and the selection
    // keeps its row numbers, as the grid's own selection does.
    const bool selected = StringGrid1->selectionModel()->hasSelection();
    const int top = StringGrid1->selectionTop(), bottom = StringGrid1->selectionBottom();
    const int scroll = StringGrid1->verticalScrollBar()->value();
    gridModel->edit(fn);
    const int last = StringGrid1->RowCount() - 1;
    if (selected && last >= 2)
        StringGrid1->selectRows(std::clamp(top, 2, last), std::clamp(bottom, 2, last));
    StringGrid1->verticalScrollBar()->setValue(scroll);
}

void TForm1::RemoveHighlights(int first, int last)
{
    kv::removeHighlights(Chart1->data.Series3(), first, last);
    Chart1->refresh();
}

void TForm1::EndOfEditRefresh()
{
    // The status line, the record panel and the statistics label follow the table as it
    // now is: the count is taken afresh from the rows, not carried from before the edit.
    const int last = StringGrid1->RowCount() - 1;
    if (const std::optional<int> count = ComputeStatistics(2, last)) {
        state.recordCount = *count;
        const int samples = (last - 1) - (*count - 1);
        if (samples <= 0)
            Chart1->Label2->clear(); // no values left to sum up
        setStatusText(kv::statusWithRecordCount(statusText(), state.recordCount));
    }
    Panel21->setText(kv::recordPanelCaption(state.recordCount));
    setScrollBar7(state.recordCount, ScrollBar7->value());
    FillLineChart();
    FillPolarDiagram();
    FillGridMaps();
    if (N35->isChecked()) {
        ScrollBar7Change();
        return;
    }
    const int rows = StringGrid1->RowCount();
    Chart1->bottomAxis()->setMax(rows <= 102 ? 100 : rows - 2); // the minimum stays
    Chart1->refresh();
}

void TForm1::endRecordNavigation()
{
    if (!N35->isChecked())
        return;
    Panel21->hide();
    N35->setChecked(false);
}

void TForm1::MenuItem11Click()
{
    endRecordNavigation();
    const int top = StringGrid1->selectionTop(), bottom = StringGrid1->selectionBottom();
    if (top <= 1 || !(N21->isChecked() || N22->isChecked()))
        return;
    setAxisRange(Chart1->bottomAxis(), top - 1, bottom - 1);
    if (!ComputeStatistics(top, bottom))
        return;
    Chart1->Label2->setText(latinLabel(state.br));
    setAxisRange(Chart1->leftAxis(), double(kv::roundHalfEven(state.br.minimum - 1)),
                 double(kv::roundHalfEven(state.br.maximum + 1)));
    FillLineChart();
    // The selection's cell values around the circle, the mean circle at the last record's mean.
    kv::fillPolarCells(StringGrid1->table(), top, bottom, state.br.mean, Chart2->data);
    Chart2->refresh();
}

void TForm1::MenuItem12Click()
{
    endRecordNavigation();
    if (!(N21->isChecked() || N22->isChecked()))
        return;
    const int rows = StringGrid1->RowCount();
    Chart1->bottomAxis()->setMin(0);
    Chart1->bottomAxis()->setMax(rows > 101 ? rows - 1 : 100);
    if (!ComputeStatistics(2, rows - 1))
        return;
    Chart1->Label2->setText(latinLabel(state.br));
    setAxisRange(Chart1->leftAxis(), 0, 20);
    setAxisRange(Chart2->radiusAxis(), 0, 20);
    FillLineChart();
    FillPolarDiagram();
}

void TForm1::MenuItem13Click()
{
    Chart1->data.Series3().active = true;
    kv::highlightRows(StringGrid1->table(), StringGrid1->selectionTop(), StringGrid1->selectionBottom(),
                      Chart1->data.Series3());
    Chart1->refresh();
}

void TForm1::MenuItem14Click()
{
    RemoveHighlights(StringGrid1->selectionTop(), StringGrid1->selectionBottom());
}

void TForm1::MenuItem15Click()
{
    RemoveHighlights(2, StringGrid1->RowCount() - 1);
}

void TForm1::MenuItem16Click()
{
    const int top = StringGrid1->selectionTop();
    int a = -1;
    editTable([&](kv::SampleTable &t) { a = kv::insertSeparator(t, top); });
    if (a < 0) {
        QApplication::beep(); // outside the grid: nothing changed
        return;
    }
    ++state.recordCount;
    state.tableEdited = true;
    EndOfEditRefresh(); // renumbering happened with the insertion
}

void TForm1::MenuItem17Click()
{
    const int top = StringGrid1->selectionTop(), bottom = StringGrid1->selectionBottom();
    kv::DeleteResult res;
    editTable([&](kv::SampleTable &t) { res = kv::deleteSamples(t, top, bottom); });
    state.recordCount -= res.separators;
    state.tableEdited |= res.deleted > 0;
    EndOfEditRefresh(); // also when nothing was deleted
}

void TForm1::N33Click()
{
    N33->setChecked(!N33->isChecked());
    if (!state.tableMode)
        return;
    FillLineChart();
    FillGridMaps();
    if (N35->isChecked())
        ScrollBar7Change(); // redraws the polar diagram for the record as well
    else
        FillPolarDiagram();
}
