/*
 * Shows a sample table to Qt views, reading cell text from it on demand. Grid row 0 feeds the
 * horizontal header and the other rows shift up by one, so a write picks its signal by the row it
 * touched.
 */
#include "data/samplegridmodel.h"

namespace kv {

SampleGridModel::SampleGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void SampleGridModel::setCell(int col, int row, const QString &text)
{
    // A write past the end adds rows, which dataChanged cannot announce, so it goes through a full
    // reset.
    if (row >= table_.rowCount()) {
        edit([&](SampleTable &t) { t.setCell(col, row, text); });
        return;
    }
    table_.setCell(col, row, text);
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(viewRow(row), col);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

int SampleGridModel::rowCount(const QModelIndex &parent) const
{
    // An empty table has no heading row to subtract, so the result is held at zero.
    return parent.isValid() ? 0 : std::max(0, table_.rowCount() - 1);
}

int SampleGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SampleGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return table_.cell(index.column(), gridRow(index.row()));
}

QVariant SampleGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return table_.cell(section, 0);
    return {};
}

Qt::ItemFlags SampleGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace kv
