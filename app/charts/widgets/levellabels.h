#pragma once
// The values written beside the isolines of a contour plot, after the plot has drawn itself.
class ContourPlot;
class QPainter;

// Times New Roman bold at `pointSize`: levels 0-1 blue, the middle ones black, the top two
// red, at the third vertex of an isoline where the label has room (ContourPlot::levelLabels),
// each on a light ground that hides the lines under it.
void drawContourLevelLabels(QPainter &p, const ContourPlot &plot, int pointSize);
