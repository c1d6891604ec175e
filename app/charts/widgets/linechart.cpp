#include "charts/widgets/linechart.h"

#include <QChart>
#include <QLabel>
#include <QValueAxis>

LineChart::LineChart(QWidget *parent) : QChartView(parent)
{
    auto *c = new QChart;
    c->legend()->hide();
    c->setTitle(QStringLiteral("         Br, мТл"));
    c->setBackgroundBrush(QColor(212, 208, 200));
    c->setPlotAreaBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(true);
    bottom_ = new QValueAxis;
    bottom_->setRange(0, 100);
    bottom_->setLabelFormat(QStringLiteral("%d"));
    left_ = new QValueAxis;
    left_->setRange(0, 20);
    left_->setLabelFormat(QStringLiteral("%d"));
    c->addAxis(bottom_, Qt::AlignBottom);
    c->addAxis(left_, Qt::AlignLeft);
    setChart(c);
    setRenderHint(QPainter::Antialiasing, false);

    Label1 = new QLabel(QStringLiteral(" N "), this);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label2 = new QLabel(this);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label2->resize(107, 53);
    Label2->hide();
}
