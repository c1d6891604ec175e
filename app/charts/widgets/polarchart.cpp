#include "charts/widgets/polarchart.h"

#include <QPolarChart>
#include <QValueAxis>

PolarChart::PolarChart(QWidget *parent) : QChartView(parent)
{
    auto *c = new QPolarChart;
    c->legend()->hide();
    auto *angle = new QValueAxis;
    angle->setRange(0, 360);
    angle->setTickCount(37);
    angle->setLabelFormat(QStringLiteral("%d"));
    auto *radius = radius_ = new QValueAxis;
    radius->setRange(0, 20);
    radius->setTickCount(11);
    radius->setLabelFormat(QStringLiteral("%d"));
    c->addAxis(angle, QPolarChart::PolarOrientationAngular);
    c->addAxis(radius, QPolarChart::PolarOrientationRadial);
    setChart(c);
}
