#pragma once
// Chart2: the samples of the table laid around a circle.
#include <QChartView>

class PolarChart : public QChartView {
    Q_OBJECT
public:
    explicit PolarChart(QWidget *parent = nullptr);
    class QValueAxis *radiusAxis() const { return radius_; }

private:
    class QValueAxis *radius_ = nullptr;
};
