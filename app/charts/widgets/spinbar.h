#pragma once
// A spin bar: a scroll bar whose middle is covered by its value box, so that only its two
// arrow buttons show. The box shows whatever text the owner gives it.
#include <QScrollBar>

class QLabel;

class SpinBar : public QScrollBar {
    Q_OBJECT
public:
    SpinBar(Qt::Orientation o, int min, int max, int position, QWidget *parent = nullptr);
    // The value box (Panel18, Panel20, Panel25, Panel26); null for a bar without one.
    QLabel *valueBox() const { return box_; }
    QLabel *addValueBox(const QString &objectName);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void placeBox();
    QLabel *box_ = nullptr;
};
