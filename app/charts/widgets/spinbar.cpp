/*
 * Sets up a scroll bar that moves one unit per step or page, and keeps an optional label over its
 * middle. placeBox() runs when the label is created and again after every resize.
 */
#include "charts/widgets/spinbar.h"

#include <QLabel>
#include <QStyle>

SpinBar::SpinBar(Qt::Orientation o, int min, int max, int position, QWidget *parent) : QScrollBar(o, parent)
{
    setRange(min, max);
    setValue(position);
    setSingleStep(1);
    setPageStep(1);
    setFocusPolicy(Qt::NoFocus); // not in the tab order
}

QLabel *SpinBar::addValueBox(const QString &objectName)
{
    box_ = new QLabel(this);
    box_->setObjectName(objectName);
    box_->setAlignment(Qt::AlignCenter);
    box_->setFrameShape(QFrame::Panel);
    box_->setFrameShadow(QFrame::Sunken);
    box_->setAutoFillBackground(true);
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    box_->setPalette(pal);
    placeBox();
    return box_;
}

void SpinBar::resizeEvent(QResizeEvent *e)
{
    QScrollBar::resizeEvent(e);
    placeBox();
}

void SpinBar::placeBox()
{
    // Resizes can arrive before addValueBox(), or on a bar that has no box.
    if (!box_)
        return;
    // The arrow buttons are as long as the bar is thick.
    const int arrow = orientation() == Qt::Horizontal ? height() : width();
    // A bar of 120 by 20 gets a box 80 wide starting at x = 20; one shorter than both arrows gets
    // width 0.
    if (orientation() == Qt::Horizontal)
        box_->setGeometry(arrow, 0, std::max(0, width() - 2 * arrow), height());
    else
        box_->setGeometry(0, arrow, width(), std::max(0, height() - 2 * arrow));
}
