#pragma once
// Chart1: Br over sample number.
#include <QChartView>

class QValueAxis;
class QLabel;

class LineChart : public QChartView {
    Q_OBJECT
public:
    explicit LineChart(QWidget *parent = nullptr);

    QValueAxis *bottomAxis() const { return bottom_; }
    QValueAxis *leftAxis() const { return left_; }
    QLabel *Label1 = nullptr; // " N ", caption of the sample-number axis
    QLabel *Label2 = nullptr; // statistics label

private:
    QValueAxis *bottom_ = nullptr;
    QValueAxis *left_ = nullptr;
};
