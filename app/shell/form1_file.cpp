// "Файл": opening and saving CSV data files.
#include "form1.h"

#include "appfolders.h"
#include "charts/tablerefresh.h"
#include "charts/widgets/linechart.h"
#include "data/csvfile.h"
#include "data/csvsave.h"
#include "data/numtext.h"
#include "data/widgets/samplegrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QValueAxis>

QString TForm1::programDir() const
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString TForm1::dataDir() const
{
    return appFolders().data;
}

void TForm1::N12Click()
{
    openDialogDir = dataDir().chopped(1);
    if (!state.tableMode)
        N13->setEnabled(false); // a cancelled dialog leaves saving off
    const QString path = chooseOpenFile ? chooseOpenFile() : QString();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    state.selectedPort = kNoPortSelected;
    emit instrumentReleaseRequested(); // the device link closes an open port and repaints its list
    LoadCsvFile(path);
}

void TForm1::LoadCsvFile(const QString &path)
{
    kv::CsvLoadResult res;
    kv::TableRefreshJob refresh;
    gridModel->edit([&](kv::SampleTable &t) {
        res = kv::loadCsvIntoTable(path, t);
        // The statistics and chart points come from the table alone: they are computed on
        // another core while the grid takes in the new table (its rows are only read).
        if (res.ok)
            refresh.start(t, state.br, N33->isChecked());
    });
    if (!res.opened) {
        showError(res.error); // nothing was touched: the table keeps what it showed
        return;
    }
    StringGrid1->setEnabled(true);
    StringGrid1->scrollToTop(); // a new table shows from its top, wherever the old one stood
    if (!res.ok) {
        showError(res.error); // rows read so far stay; no refresh
        return;
    }
    state.tableFileName = QFileInfo(path).fileName();
    state.tablePath = path;
    state.tableEdited = false;
    state.tableInstrument.clear();
    state.tableSerial.clear();
    kv::TableRefresh ready = refresh.finish();
    RefreshAfterFill(FillSource::Csv, QFileInfo(path).fileName(), &ready);
}

void TForm1::N131Click()
{
    SaveTableToCsv(2, StringGrid1->RowCount() - 1);
}

void TForm1::N132Click()
{
    int first = 2, last = StringGrid1->RowCount() - 1;
    if (N21->isChecked() || N22->isChecked()) {
        // A sample's row is its X + 1.
        first = int(kv::roundHalfEven(Chart1->bottomAxis()->min())) + 1;
        last = std::min(int(kv::roundHalfEven(Chart1->bottomAxis()->max())) + 1, last);
    }
    SaveTableToCsv(first, last);
}

void TForm1::SaveTableToCsv(int first, int last)
{
    const kv::CsvSaveResult res = kv::saveTableToCsv(StringGrid1->table(), first, last, *csvSaveUi, today());
    // A file written with the whole table and nothing else now holds what the table holds.
    const bool whole = first == 2 && last == StringGrid1->RowCount() - 1;
    if (whole && (res.outcome == kv::CsvSaveOutcome::Created || res.outcome == kv::CsvSaveOutcome::Overwritten)) {
        state.tableFileName = QFileInfo(res.path).fileName();
        state.tablePath = res.path;
        state.tableEdited = false;
    }
}
