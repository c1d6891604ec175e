// The window's side of the device list dialog: the shared port and link state, and what
// opening, closing and clock setting change in the window.
#include "form1.h"

#include "charts/gridmap.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/polarchart.h"
#include "data/widgets/samplegrid.h"
#include "device/widgets/form3.h"

#include <QLabel>

kv::ComPort &TForm1::devicePort()
{
    return *ComPort1;
}

LinkState &TForm1::link()
{
    return state;
}

void TForm1::clearCharts()
{
    resetLineAndPolar(); // record panel, line chart series 0..3, polar series
    // The statistics label goes with the chart it sums up: numbers beside an empty chart would
    // describe samples no longer shown.
    Chart1->Label2->clear();
    undoChartZooms();
    Chart2->undoZoom();
    // The polar diagram keeps one point far outside its radius, so that the empty chart
    // still has a series to draw its axes by.
    Chart2->data.series[0].addLabelled(0, 999, QStringView());
    Chart2->refresh();
    Chart3->undoZoom();
    Chart3->setMap(kv::GridMapData{}); // no nodes, no levels
    setAxisRange(Chart1->leftAxis(), 0, 20);
    setAxisRange(Chart2->radiusAxis(), 0, 20);
    setAxisRange(Chart1->bottomAxis(), 0, 100);
}

void TForm1::showFileList()
{
    enterFileListMode();
    StringGrid1->setEnabled(true);
}

void TForm1::showNoInstrument()
{
    gridModel->edit([](kv::SampleTable &t) {
        t.clear();
        t.setRowCount(32);
    });
    writeFileListHeaders();
    StringGrid1->setReturnRowHidden(false);
    enterFileListMode();
    StringGrid1->setEnabled(false);
    Chart1->data.series[0].clear();
    Chart1->data.series[1].clear();
    Chart1->refresh();
}

void TForm1::connectionLost()
{
    // The instrument may come back under another port name: the next search finds it there
    // instead of reopening a port that is gone. A deletion or cascade in progress is given up,
    // and a download cut off leaves the old list, which is a list again.
    if (deviceList)
        deviceList->forgetConnection(); // remembers the instrument of the selected port first
    state.selectedPort = kNoPortSelected;
    state.replyBuffer.clear();
    state.linkState = 2;
    if (downloadOutstanding) {
        downloadOutstanding = false;
        enterFileListMode();
    }
    StringGrid1->setEnabled(true);
    setStatusText(QStringLiteral(" Связь с прибором прервана"));
}

void TForm1::setTableEnabled(bool on)
{
    StringGrid1->setEnabled(on);
}
