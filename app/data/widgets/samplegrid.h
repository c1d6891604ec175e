#pragma once
// StringGrid1: a view over the grid's model. Grid row 0 is the header; grid rows 1.. are
// view rows, all 16 pixels high, so a million rows scroll and select without delay.
#include "data/samplegridmodel.h"

#include <QTableView>

class QMenu;

class SampleGrid : public QTableView {
    Q_OBJECT
public:
    explicit SampleGrid(kv::SampleGridModel *model, QWidget *parent = nullptr);

    kv::SampleGridModel *gridModel() const { return model_; }
    const kv::SampleTable &table() const { return model_->table(); }
    QString Cells(int col, int row) const { return model_->table().cell(col, row); }
    int RowCount() const { return model_->table().rowCount(); }

    // The grid row of the current cell (0 when there is none).
    int Row() const;
    void setRow(int gridRow);
    // The range selection in grid rows; Top == Bottom == Row() without one.
    int selectionTop() const;
    int selectionBottom() const;
    void selectRows(int top, int bottom);

    void setRangeSelect(bool on);
    bool rangeSelect() const;
    void setReturnRowHidden(bool hidden);
    bool returnRowHidden() const;

    // Column 0 keeps its 88 pixels until one of its texts needs more, then fits the longest
    // (a sample number of six or seven digits); run after every change of the table.
    static constexpr int kTimeColumnWidth = 88;
    void fitTimeColumn();

    void setPopupMenu(QMenu *menu) { popup_ = menu; }
    QMenu *popupMenu() const { return popup_; }

signals:
    void DblClick();
    void EnterPressed();
    void DeletePressed();
    void timeColumnWidthChanged(int width);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    kv::SampleGridModel *model_;
    QMenu *popup_ = nullptr;
    bool returnHidden_ = false;
};
