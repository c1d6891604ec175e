#pragma once
// The values written beside the isolines of a contour plot, after the plot has drawn itself.
class ContourPlot;
class QPainter;

// Times New Roman bold at `pointSize`: levels 0-1 blue, the middle ones black, the top two
// red, each at the third vertex of each of its isolines inside the plot area.
void drawContourLevelLabels(QPainter &p, const ContourPlot &plot, int pointSize);
