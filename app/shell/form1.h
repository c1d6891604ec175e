#pragma once
// TForm1, "КВ-37м связь": the main window. It owns every component the subsystems use;
// its handlers keep the designer names and call the GUI-free core.
#include "appstate.h"
#include "device/widgets/devicehost.h"

#include <QDate>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QColor;
class QFrame;
class QScrollBar;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QWidget;
class SampleGrid;
class LineChart;
class PolarChart;
class MapChart;
class ColourPanel;
class QPainter;
class QResizeEvent;
class TForm2;
class TForm3;
namespace kv {
class ChartAxis;
class ComPort;
class CsvSaveUi;
class SampleTable;
class SampleGridModel;
struct StatisticsResult;
struct TableRefresh;
} // namespace kv

class TForm1 : public QMainWindow, public DeviceHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    AppState state;
    TForm2 *aboutBox = nullptr;   // set by the start sequence
    TForm3 *deviceList = nullptr; // set by the start sequence

    // ---- components -------------------------------------------------------------------
    QWidget *Panel1 = nullptr;
    kv::SampleGridModel *gridModel = nullptr;
    SampleGrid *StringGrid1 = nullptr;
    QWidget *chartArea = nullptr; // everything right of Panel1 and above the status bar
    LineChart *Chart1 = nullptr;
    PolarChart *Chart2 = nullptr;
    MapChart *Chart3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QWidget *Panel11 = nullptr; // export buttons on the status bar
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;

    // Main menu, designer names.
    QMenu *N1 = nullptr, *N13 = nullptr, *N2 = nullptr, *N3 = nullptr, *N3D2 = nullptr, *N7 = nullptr, *N4 = nullptr;
    QAction *N11 = nullptr, *N12 = nullptr, *N131 = nullptr, *N132 = nullptr, *N14 = nullptr;
    QAction *N15 = nullptr; // "Отчёт (PDF)...", enabled with "Сохранить в файл..."
    QAction *N21 = nullptr, *N22 = nullptr, *N23 = nullptr, *N24 = nullptr, *N25 = nullptr, *N26 = nullptr,
            *N27 = nullptr, *N28 = nullptr;
    QActionGroup *viewGroup = nullptr;
    QAction *N31 = nullptr, *N32 = nullptr, *N35 = nullptr;
    QAction *N3D1 = nullptr, *G1 = nullptr, *N8 = nullptr, *N34 = nullptr;
    QAction *N33 = nullptr;
    QAction *N41 = nullptr, *N42 = nullptr, *N43 = nullptr, *N44 = nullptr;
    // PopupMenu1 (sample operations) and PopupMenu2 (file operations).
    QMenu *N5 = nullptr, *N6 = nullptr;
    QAction *MenuItem11 = nullptr, *MenuItem12 = nullptr, *MenuItem13 = nullptr, *MenuItem14 = nullptr,
            *MenuItem15 = nullptr, *MenuItem16 = nullptr, *MenuItem17 = nullptr;
    QAction *MenuItem21 = nullptr, *MenuItem22 = nullptr, *MenuItem23 = nullptr;

    // ---- status line -------------------------------------------------------------------
    void setStatusText(const QString &text) override;
    QString statusText() const;

    // ---- file: CSV (form1_file.cpp) ---------------------------------------------------
    void N12Click();
    void N131Click();
    void N132Click();
    void N14Click();
    // Reads on a worker thread while the window keeps drawing, with the progress on the status
    // bar; returns once the file is in the table (or refused). A load asked for meanwhile (a
    // file handed over) waits until this one is done.
    void LoadCsvFile(const QString &path);
    bool csvLoading() const { return csvLoading_; }
    // A file smaller than this is read at once on the window's thread; a larger one on a worker,
    // and when that takes longer than quietLoadMs its progress shows (tests set both to 0).
    qint64 workerLoadBytes = qint64(4) << 20;
    int quietLoadMs = 150;
    void SaveTableToCsv(int first, int last);
    QString programDir() const;
    QString dataDir() const;

    // ---- sample table (form1_table.cpp) ----------------------------------------------
    enum class FillSource { Device, Csv };
    // The refresh after every fill; false when the statistics stopped on a cell that is not a number.
    // `ready`, when given, holds the statistics and chart points already computed from the table.
    bool RefreshAfterFill(FillSource source, const QString &statusPrefix = QString(),
                          kv::TableRefresh *ready = nullptr);
    // Fills the statistics globals and the label; returns the record count or nullopt on a bad cell.
    std::optional<int> ComputeStatistics(int first, int last);
    std::optional<int> ShowStatistics(const kv::StatisticsResult &res);
    void enterFileListMode();
    void writeFileListHeaders();
    // Sets both ends of an axis so that the minimum never exceeds the maximum in between.
    static void setAxisRange(class QValueAxis *axis, double min, double max);

    // ---- charts (each chart module adds its own file) ---------------------------------
    void FillLineChart(kv::TableRefresh *ready = nullptr);
    void FillPolarDiagram(kv::TableRefresh *ready = nullptr);
    void FillGridMaps();
    void undoChartZooms();

    // ---- line chart, polar diagram, record navigation, line and polar views -----------
    // (form1_linechart.cpp, form1_polar.cpp, form1_records.cpp, form1_views.cpp)
    QFrame *Panel2 = nullptr; // radius zoom strip: colour panels, polar export buttons, radius zoom
    QFrame *Panel8 = nullptr; // graph colour
    QFrame *Panel9 = nullptr; // mean colour
    QPushButton *Button5 = nullptr, *Button6 = nullptr, *Button7 = nullptr;
    QLabel *Panel24 = nullptr; // picture strip below the radius zoom strip
    QLabel *Panel21 = nullptr; // record panel; its text is the panel's own caption
    QScrollBar *ScrollBar7 = nullptr;
    QLabel *Panel22 = nullptr; // record number over the middle of ScrollBar7
    QLabel *Panel23 = nullptr; // the record's row range
    int polarRowCount = 0;
    // The colour dialog; returns an invalid colour when cancelled. Tests replace it.
    std::function<QColor(const QColor &)> chooseColor;

    void N31Click();
    void N32Click();
    void N35Click();
    void Chart1Zoom();
    void Chart1UndoZoom();
    void Panel8Click();
    void Panel9Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void applyGraphColor(const QColor &c);
    void applyMeanColor(const QColor &c);
    void ScrollBar7Change();
    // The user stepped to another record (scroll bar, PgUp/PgDn, switching the view on): the
    // table shows the record's first row at its top and makes it the current row, so that the
    // rows the popup operations act on are the record's own.
    void showRecordInTable();
    // Record scroll bar after a fill: enabled, caption with the record count, maximum, position 1.
    void resetRecordScrollBar();
    // Empties the line and polar charts and puts the record panel back to its reset captions
    // (part of ResetDisplay).
    void resetLineAndPolar();
    // Sets ScrollBar7 from the program: only Panel22 follows, the record display does not run.
    void setScrollBar7(int maximum, int position);
    static void setAxisRange(kv::ChartAxis *axis, double min, double max);

    // The View menu's radio group. Returns true when `entry` was not the view shown (it is
    // now); re-choosing the shown view keeps it ticked and returns false: do nothing then.
    bool chooseView(QAction *entry);
    void N21Click();
    void N22Click();
    void ShowLineView();
    void ShowPolarView();
    void PlaceChartOverlays();

    // ---- grid maps and map views (form1_maps.cpp, form1_mapviews.cpp) -------------------
    void N23Click();
    void N24Click();
    void N25Click();
    void N26Click();
    void N27Click();
    void N28Click();
    void ShowContourView();
    void ShowSurfaceView();
    void FormResize();
    void SetContourMargins();
    void DrawLevelLabels(QPainter &p);
    void Chart3AfterDraw(QPainter &p);
    void Chart3Zoom();
    void Chart3UndoZoom();
    void ScrollBar1Change();
    void ScrollBar2Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Panel5Click();
    void Panel15Click();
    void Panel6Click();
    void applySurfaceColour(ColourPanel *panel, const QColor &c);
    void ScrollBar5Change();
    void ScrollBar6Change();
    void ScrollBar3Change();
    void ScrollBar8Change();
    void ScrollBar9Change();
    void N34Click();
    void N3D1Click();
    void N8Click();
    void G1Click();
    int gridWidth() const;  // 101 - ScrollBar5 position
    int gridLength() const; // ScrollBar6 position
    int gridStepX() const;  // ScrollBar8 position
    int gridStepY() const;  // 100 - ScrollBar9 position
    bool tableShowsFileList() const;

    // ---- sample editing and trend removal (form1_edit.cpp) -----------------------------
    void MenuItem11Click(); // stretch the selected rows on the charts
    void MenuItem12Click(); // show all
    void MenuItem13Click(); // highlight the selected rows
    void MenuItem14Click(); // remove the highlights of the selected rows
    void MenuItem15Click(); // remove all highlights
    void MenuItem16Click(); // insert a separator
    void MenuItem17Click(); // delete the selected rows
    void N33Click();        // trend removal on/off
    // The grid's row helpers; an index outside the grid beeps and changes nothing.
    bool InsertTableRow(int index);
    bool DeleteTableRow(int index);
    void RemoveHighlights(int first, int last);
    // After an insertion or deletion: record panel, the three charts, the bottom axis.
    void EndOfEditRefresh();
    // ---- export of charts and data (form1_export.cpp) -----------------------------------
    // BitBtn1-4 on Panel11 (status bar), BitBtn5-8 on Panel2 (polar view), BitBtn9-12 on
    // Panel10 in Chart3's bottom bar.
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr,
                *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr, *BitBtn9 = nullptr, *BitBtn10 = nullptr,
                *BitBtn11 = nullptr, *BitBtn12 = nullptr;
    QWidget *Panel10 = nullptr;
    QString saveDialogFilter;   // SaveDialog1's filter ("description|pattern")
    QString saveDialogFileName; // SaveDialog1's file name, proposed by the next XLS/BMP export
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn11Click();
    void BitBtn12Click();
    void ExportSeriesData(QWidget *chart, int seriesIndex, bool labels);
    void ExportBitmap(QWidget *chart);
    void ExportWithFormat(QWidget *chart, int format); // kv::ExportFormat Jpeg or Pdf
    // Writes the export of a chart without dialogs, with the chart's look changed for the
    // time of the write as the buttons do. False with a message naming the file on failure.
    bool writeChartExport(QWidget *chart, int format, const QString &path, QString *error);
    bool writeSeriesData(QWidget *chart, int seriesIndex, const QString &path, QString *error);
    // The chart the export buttons of the shown view write.
    QWidget *exportChartOfView() const;
    QString outputDir() const; // the program's directory followed by "Output"
    // ---- inspection report (form1_report.cpp) ------------------------------------------
    void N15Click(); // asks for a name in Output and writes the report
    // The report of the whole table as a multi-page PDF; false with the reason on failure,
    // and then no file is left behind.
    bool writeReport(const QString &path, QString *error);
    // Opens a CSV file as "Открыть" does after its dialog (command line, a second start).
    void openCsvFromOutside(const QString &path);
    // Several at once (a burst of later starts): each is opened in turn, and the missing ones
    // are named in one message.
    void openCsvsFromOutside(const QStringList &paths);

    // ---- help and about (form1_help.cpp) ----------------------------------------------
    void N41Click();
    void N42Click();
    void N43Click();
    void N44Click();
    // The shell's "Open" for the manuals; tests replace it (default: platform::shellOpenWatched).
    // A manual that does not open is named in a message with its path, to be opened by hand.
    std::function<bool(const QString &)> shellOpen;

    // ---- settings file (settings.cpp) -------------------------------------------------
    // Config.ini read at start and written at close; while it does not exist the seed is read
    // (the program folder's copy when the user's own is used). Empty: no settings file.
    QString settingsFile, settingsSeed;
    void LoadSettings();
    void SaveSettings(); // one message when the file cannot be written

    // ---- device link: serial port and receive handler (form1_device.cpp) -------------
    kv::ComPort *ComPort1 = nullptr;
    void initDeviceLink(); // run once by the constructor
    // Receive handler: progress, append to the reply buffer, parse a complete reply,
    // drive the link state (2 browsing, 1/0 delete-all cascade).
    void ComPort1RxChar(int count);
    // Steps 1-6 for an event of `count` characters; `bytes` are the characters when the
    // caller has them already (benchmarks), else they are read from ComPort1.
    void receiveReply(int count, const QByteArray &bytes);
    // Exit command "0" when the port is open, then close; errors are ignored.
    void ExitInstrument();
    // Runs fn; a port error it raises is shown by showError. False when one was raised.
    bool guardPort(const std::function<void()> &fn) override;
    // Device cell (column 0) of the device list's selected row; empty without one.
    QString selectedDeviceCell() const;
    // " KV-37m, номер <serial>, подключен по <port>" for the open connection.
    QString connectionLine() const;
    // The progress text last shown, so that events of a few bytes do not rebuild it.
    struct ProgressShown {
        int percent = -1;
        QString text;
    } progressShown;

    // ---- device file operations (form1_fileops.cpp) ------------------------------------
    void connectFileOps(); // run once by the constructor, after initDeviceLink
    void N11Click();       // "Прием данных"
    // Download request, or "Возврат" on row 1 of the sample table; also Enter and "Загрузить файл".
    void StringGrid1DblClick();
    void MenuItem22Click(); // "Удалить файл" (also the Delete key on the file list)
    void MenuItem23Click(); // "Удалить всё"
    void deleteFileAt(int row, unsigned char linkState);

    // ---- what the device list dialog asks of the window (form1_devicehost.cpp) ---------
    kv::ComPort &devicePort() override;
    LinkState &link() override;
    void clearCharts() override;
    void showFileList() override;
    void showNoInstrument() override;
    void setTableEnabled(bool on) override;
    void connectionLost() override;
    bool downloadOutstanding = false; // a download request awaits its reply

    // ---- messages and stand-ins for tests ---------------------------------------------
    // The application's error handler: a message box, or the test's sink when set.
    void showError(const QString &text);
    // Maximise or restore the fixed-size window (the settings' "Full").
    void setMaximised(bool on);
    std::function<void(const QString &)> messageSink;
    // File dialogs and the overwrite prompt; tests replace them.
    std::function<QString()> chooseOpenFile;
    std::unique_ptr<kv::CsvSaveUi> csvSaveUi;
    std::function<QDate()> today;
    QString saveDialogDir; // the save dialog's initial directory
    QString openDialogDir; // the open dialog's initial directory (written back as the data directory)

signals:
    void closing();
    // Opening a CSV file ends an open instrument connection; the device link listens.
    void instrumentReleaseRequested();
    // A complete instrument reply was handled: '4' file list, '5' file content, '6' deletion.
    void deviceReplyParsed(char kind);

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override; // FormResize

private:
    QSize normalSize_;
    void buildMenus();
    void buildPopupMenus();
    void buildPanels();
    // Grid-map module: control wiring and shared steps of the map views.
    void connectMapControls();
    void showFixedMapView(QAction *entry, bool surface, int width);
    void applyDepthPercentRule();
    // After the grid length or width changed: axes, depth, the map fill and the contour margins.
    void gridSizeChanged();
    void pickSurfaceColour(ColourPanel *panel);
    // Line/polar module: overlays on Chart1, menu wiring, the view shown.
    void buildChartOverlays();
    void buildExportButtons();
    void connectChartMenus();
    // Sample editing: menu wiring, one model reset per edit, leaving record navigation.
    void connectEditMenus();
    void editTable(const std::function<void(kv::SampleTable &)> &fn);
    void endRecordNavigation();
    QAction *shownView_ = nullptr;
    bool settingScrollBar7_ = false;
    int shownRecordFirst_ = 0; // first row of the record ScrollBar7Change last displayed (0: none)
    // A CSV load in progress, and the files handed over meanwhile.
    bool csvLoading_ = false;
    QStringList csvWaiting_;
    // While files from outside are opened: the refusals, told in one message afterwards.
    QStringList *csvRefusals_ = nullptr;
    void openWaitingCsvs();
};
