#include "data/widgets/samplegrid.h"

#include "platform/memhint.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <algorithm>

SampleGrid::SampleGrid(kv::SampleGridModel *model, QWidget *parent) : QTableView(parent), model_(model)
{
    // The row header (hidden, but it places the rows) keeps an 8-byte record per row, taken
    // anew at every reset: connected before the view, so that the room is ready before it
    // takes it. At a million rows that is 8 MB that would otherwise be faulted in page by page.
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { platform::prepareHeapRoom(std::size_t(model_->rowCount()) * 8); });
    setModel(model_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(16);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(17);
    horizontalHeader()->setHighlightSections(false);
    setColumnWidth(0, kTimeColumnWidth);
    setColumnWidth(1, 82);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    // A model reset forgets hidden rows; the return row's state is re-applied after each.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        setRowHidden(0, returnHidden_);
        fitTimeColumn();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, &SampleGrid::fitTimeColumn);
}

void SampleGrid::fitTimeColumn()
{
    // A cell's text sits between margins of the focus frame's width plus one on each side,
    // and the grid line takes one more pixel.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    const QFontMetrics fm(font());
    // Sample numbers grow down the table, so its widest texts are the last ones; a file list
    // is a few rows. The first rows are measured as well, for the header and "Возврат".
    const int rows = RowCount();
    constexpr int kMeasured = 256;
    int need = kTimeColumnWidth;
    auto measure = [&](int from, int to) {
        for (int r = std::max(0, from); r < to; ++r)
            need = std::max(need, fm.horizontalAdvance(Cells(0, r)) + margins);
    };
    measure(0, std::min(rows, kMeasured));
    measure(std::max(kMeasured, rows - kMeasured), rows);
    if (need == columnWidth(0))
        return;
    setColumnWidth(0, need);
    emit timeColumnWidthChanged(need);
}

int SampleGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? kv::SampleGridModel::gridRow(i.row()) : 0;
}

void SampleGrid::setRow(int gridRow)
{
    const QModelIndex i = model_->index(kv::SampleGridModel::viewRow(gridRow), 0);
    if (i.isValid())
        setCurrentIndex(i);
}

int SampleGrid::selectionTop() const
{
    int top = -1;
    for (const QItemSelectionRange &r : selectionModel()->selection())
        top = top < 0 ? r.top() : std::min(top, r.top());
    return top < 0 ? Row() : kv::SampleGridModel::gridRow(top);
}

int SampleGrid::selectionBottom() const
{
    int bottom = -1;
    for (const QItemSelectionRange &r : selectionModel()->selection())
        bottom = std::max(bottom, r.bottom());
    return bottom < 0 ? Row() : kv::SampleGridModel::gridRow(bottom);
}

void SampleGrid::selectRows(int top, int bottom)
{
    const QModelIndex a = model_->index(kv::SampleGridModel::viewRow(top), 0);
    const QModelIndex b = model_->index(kv::SampleGridModel::viewRow(bottom), 1);
    if (!a.isValid() || !b.isValid())
        return;
    selectionModel()->setCurrentIndex(a, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
}

void SampleGrid::setRangeSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

bool SampleGrid::rangeSelect() const
{
    return selectionMode() == QAbstractItemView::ContiguousSelection;
}

void SampleGrid::setReturnRowHidden(bool hidden)
{
    returnHidden_ = hidden;
    setRowHidden(0, hidden);
}

bool SampleGrid::returnRowHidden() const
{
    return returnHidden_;
}

void SampleGrid::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit EnterPressed();
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        emit DeletePressed();
        return;
    }
    QTableView::keyPressEvent(e);
}

void SampleGrid::contextMenuEvent(QContextMenuEvent *e)
{
    if (popup_ && isEnabled())
        popup_->popup(e->globalPos());
}

void SampleGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTableView::mouseDoubleClickEvent(e);
    emit DblClick();
}
