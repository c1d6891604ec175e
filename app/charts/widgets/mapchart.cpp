#include "charts/widgets/mapchart.h"

MapChart::MapChart(QWidget *parent) : QWidget(parent) {}
