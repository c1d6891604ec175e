#pragma once
// The grid's model: grid row 0 is shown as the horizontal header, grid rows 1.. as view rows.
// Writers change the table through edit() (a bulk change, one reset) or setCell().
#include "data/sampletable.h"

#include <QAbstractTableModel>

namespace kv {

class SampleGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SampleGridModel(QObject *parent = nullptr);

    const SampleTable &table() const { return table_; }

    // Bulk change: the view is told once, after `fn` has run.
    template <class Fn> void edit(Fn &&fn)
    {
        beginResetModel();
        fn(table_);
        endResetModel();
    }
    // Single-cell change with a precise notification.
    void setCell(int col, int row, const QString &text);

    // Grid-row <-> view-row mapping.
    static int viewRow(int gridRow) { return gridRow - 1; }
    static int gridRow(int viewRow) { return viewRow + 1; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    SampleTable table_;
};

} // namespace kv
