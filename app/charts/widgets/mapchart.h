#pragma once
// Chart3: contour and 3D surface maps over the sample grid.
#include <QWidget>

class MapChart : public QWidget {
    Q_OBJECT
public:
    explicit MapChart(QWidget *parent = nullptr);
};
