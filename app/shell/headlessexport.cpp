#include "headlessexport.h"

#include "appfolders.h"
#include "commandline.h"
#include "data/csvsave.h"
#include "data/widgets/samplegrid.h"
#include "form1.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// An empty file, or one of separator lines only, loads as a table without a single value.
bool holdsSamples(const kv::SampleTable &table)
{
    for (int row = 2; row < table.rowCount(); ++row)
        if (!table.isValueEmpty(row))
            return true;
    return false;
}

} // namespace

QString exportView(TForm1 &form, const LaunchRequest &r)
{
    QString message;
    const auto previousSink = form.messageSink;
    form.messageSink = [&message](const QString &t) {
        if (message.isEmpty())
            message = t;
    };
    // The window is laid out at its size but never reaches the screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();

    // The saved settings, read only: colours, options, grid sizes. The window keeps its form
    // size so that the picture is the chart as the normal window shows it, and nothing is
    // written back, so a running copy's settings file stays as it is.
    const SettingsFiles files = appFolders().settings;
    form.settingsFile = files.file;
    form.settingsSeed = files.seed;
    form.LoadSettings();
    form.settingsFile.clear();
    form.settingsSeed.clear();
    if (form.isMaximized())
        form.setMaximised(false);

    QAction *const views[] = {form.N21, form.N22, form.N23, form.N24, form.N25, form.N26, form.N27, form.N28};
    views[r.view - 1]->trigger();
    // What stands at the name (a FIFO, a device, a folder) is judged when it is opened, once.
    if (!QFileInfo::exists(r.file)) {
        message = QStringLiteral("cannot open \"%1\": no such file").arg(r.file);
    } else {
        form.LoadCsvFile(r.file);
        if (!message.isEmpty() && !message.contains(r.file)) // the reader's text may quote a line only
            message = QStringLiteral("\"%1\": %2").arg(r.file, message);
        if (message.isEmpty() && !holdsSamples(form.StringGrid1->table()))
            message = QStringLiteral("\"%1\" holds no samples").arg(r.file);
    }
    QApplication::processEvents();
    QString error;
    if (message.isEmpty() && !form.writeChartExport(form.exportChartOfView(), r.format, r.out, &error))
        message = error;
    form.messageSink = previousSink;
    return oneLine(message);
}

namespace {

// While Qt starts its window system: the file the export was to write and the first complaint.
struct StartState {
    bool starting = false;
    QString out;
    QString cause;
    bool critical = false; // the cause is a critical message, which outranks a warning
};
StartState &startState()
{
    static StartState s;
    return s;
}

// Scripts read stderr: it carries our one line, not Qt's notes about the environment. When the
// window system cannot start (an unknown -platform, a display that is gone) Qt gives up with a
// fatal message, which would abort the program: the export ends with one line and 1 instead.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    StartState &s = startState();
    if (s.starting && type != QtFatalMsg) {
        if (type == QtCriticalMsg && !s.critical)
            s = {true, s.out, text, true};
        else if (type == QtWarningMsg && s.cause.isEmpty())
            s.cause = text;
        return;
    }
    if (type == QtFatalMsg && s.starting) {
        const QString why = s.cause.isEmpty() ? text : s.cause;
        std::fprintf(stderr, "KV-37m: cannot write \"%s\": the window system cannot be started: %s\n",
                     oneLine(s.out).toLocal8Bit().constData(), oneLine(why).toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "KV-37m: %s\n", oneLine(text).toLocal8Bit().constData());
}

} // namespace

int runHeadlessExport(const char *program, const LaunchRequest &r)
{
    // Qt reads its options from the arguments it is given: only those the command line let
    // through reach it, never a file name or value that happens to spell one.
    std::vector<QByteArray> kept{QByteArray(program)};
    for (const QString &a : r.qtArgs)
        kept.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : kept)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = int(kept.size());
    kv::reportFileSizeLimitAsError(); // a file-size limit is reported like a full disk
    qInstallMessageHandler(quietMessages);
#ifndef Q_OS_WIN
    // Without a display the export draws offscreen: every chart, the surface too, paints there.
    // Windows always has its desktop, and its own platform draws without showing a window.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    startState() = {true, r.out, {}, false};
    QApplication app(argc, argv.data());
    startState().starting = false;
    app.setApplicationName(QStringLiteral("КВ-37м связь"));
    TForm1 form;
    const QString message = exportView(form, r);
    if (!message.isEmpty()) {
        std::fprintf(stderr, "KV-37m: %s\n", oneLine(message).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
