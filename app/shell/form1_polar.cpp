// The polar diagram's rebuild from the table and the line chart's first series.
#include "form1.h"

#include "charts/polarfill.h"
#include "charts/tablerefresh.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/polarchart.h"
#include "data/widgets/samplegrid.h"

void TForm1::FillPolarDiagram(kv::TableRefresh *ready)
{
    if (ready) {
        for (int i = 0; i < 2; ++i)
            Chart2->data.series[i].swapPoints(ready->polar.series[i]);
        polarRowCount = ready->polarRows;
    } else {
        polarRowCount = kv::fillPolarDiagram(StringGrid1->table(), Chart1->data.Series1(), state.br.mean, Chart2->data);
    }
    Chart2->refresh();
}
