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

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QValueAxis>

#include <atomic>
#include <chrono>
#include <future>
#include <utility>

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

namespace {

constexpr int kProgressMs = 50; // how often a long load's progress is shown

QString loadProgressText(const QString &name, qint64 done, qint64 size)
{
    const int percent = size > 0 ? int(std::min<qint64>(100, done * 100 / size)) : 0;
    return QStringLiteral("Загрузка файла %1: %2%").arg(name).arg(percent);
}

} // namespace

void TForm1::LoadCsvFile(const QString &path)
{
    if (csvLoading_) {
        csvWaiting_ << path; // its turn comes when the load under way is done
        return;
    }
    QFile file;
    qint64 size = 0;
    kv::CsvLoadResult res = kv::openCsvFile(path, file, &size);
    if (!res.opened) {
        // Nothing was touched: the table keeps what it showed.
        if (csvRefusals_)
            *csvRefusals_ << res.error;
        else
            showError(res.error);
        return;
    }
    // The file is read into a table of its own; a large one on a worker, while the grid shows
    // the old table and the window goes on drawing and answering the window system (clicks and
    // keys wait until the load is done).
    const QString name = QFileInfo(path).fileName();
    kv::SampleTable fresh;
    if (size < workerLoadBytes) {
        res = kv::readCsvFile(file, path, fresh); // read in a moment: no thread for it
    } else {
        std::atomic<qint64> done{0};
        std::future<kv::CsvLoadResult> reading =
            std::async(std::launch::async, [&] { return kv::readCsvFile(file, path, fresh, &done); });
        if (reading.wait_for(std::chrono::milliseconds(quietLoadMs)) != std::future_status::ready) {
            csvLoading_ = true;
            const QString statusBefore = statusText();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QEventLoop wait;
            QTimer tick;
            connect(&tick, &QTimer::timeout, &wait, [&] {
                if (reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                    wait.quit();
                else
                    setStatusText(loadProgressText(name, done.load(std::memory_order_relaxed), size));
            });
            setStatusText(loadProgressText(name, done.load(std::memory_order_relaxed), size));
            tick.start(kProgressMs);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
            QApplication::restoreOverrideCursor();
            setStatusText(statusBefore); // the refresh below writes the new one
            csvLoading_ = false;
        }
        res = reading.get();
    }
    file.close();

    // A file that could not be read whole, or that holds no data (a value that is not a number),
    // leaves the window as it was, the instrument connection included.
    if (!res.ok) {
        showError(res.error);
        openWaitingCsvs();
        return;
    }
    if (const int bad = kv::firstRowNotANumber(fresh)) {
        showError(kv::csvNotANumberText(name, bad - 1, fresh.cell(1, bad)));
        openWaitingCsvs();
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
    openWaitingCsvs();
}

void TForm1::openWaitingCsvs()
{
    if (csvWaiting_.isEmpty())
        return;
    // After the caller is done with this load, as files handed over are opened.
    QTimer::singleShot(0, this, [this] {
        if (csvLoading_ || csvWaiting_.isEmpty())
            return;
        const QStringList waiting = std::exchange(csvWaiting_, {});
        openCsvsFromOutside(waiting);
    });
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
