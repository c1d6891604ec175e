// "Файл": opening and saving CSV data files.
#include "form1.h"

#include "appfolders.h"
#include "charts/tablerefresh.h"
#include "charts/widgets/linechart.h"
#include "data/csvcheck.h"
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
    LoadCsvFile(path); // ends the instrument connection once the file is taken
}

void TForm1::LoadCsvFile(const QString &path)
{
    // The file is read beside the table: one that cannot be read, or that holds no data (a value
    // that is not a number), leaves the window as it was, the instrument connection included.
    const QString name = QFileInfo(path).fileName();
    kv::SampleTable fresh;
    const kv::CsvLoadResult res = kv::loadCsvIntoTable(path, fresh);
    if (!res.ok) {
        showError(res.error);
        return;
    }
    if (const int bad = kv::firstRowNotANumber(fresh)) {
        showError(kv::csvNotANumberText(name, bad - 1, fresh.cell(1, bad)));
        return;
    }
    state.selectedPort = kNoPortSelected;
    emit instrumentReleaseRequested(); // the device link closes an open port and repaints its list
    kv::TableRefreshJob refresh;
    gridModel->edit([&](kv::SampleTable &t) {
        t = std::move(fresh);
        // The statistics and chart points come from the table alone: they are computed on
        // another core while the grid takes in the new table (its rows are only read).
        refresh.start(t, state.br, N33->isChecked());
    });
    StringGrid1->setEnabled(true);
    StringGrid1->scrollToTop(); // a new table shows from its top, wherever the old one stood
    state.tableFileName = name;
    state.tablePath = path;
    state.tableEdited = false;
    state.tableInstrument.clear();
    state.tableSerial.clear();
    kv::TableRefresh ready = refresh.finish();
    RefreshAfterFill(FillSource::Csv, name, &ready);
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
