// Chart rebuilds; each chart module replaces its entry here with its own file.
#include "form1.h"

void TForm1::FillLineChart() {}
void TForm1::FillPolarDiagram() {}
void TForm1::FillGridMaps() {}
void TForm1::undoChartZooms() {}
