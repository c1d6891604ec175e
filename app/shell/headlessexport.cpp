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
        if (message.isEmpty() && !holdsSamples(form.StringGrid1->table()))
            message = QStringLiteral("\"%1\" holds no samples").arg(r.file);
    }
    QApplication::processEvents();
    QString error;
    if (message.isEmpty() && !form.writeChartExport(form.exportChartOfView(), r.format, r.out, &error))
        message = error;
    form.messageSink = previousSink;
    return message.simplified(); // one line
}

namespace {

// Scripts read stderr: it carries our one line, not Qt's notes about the environment.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "KV-37m: %s\n", text.simplified().toLocal8Bit().constData());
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
    // Without a display the export draws offscreen: every chart, the surface too, paints there.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv.data());
    app.setApplicationName(QStringLiteral("КВ-37м связь"));
    TForm1 form;
    const QString message = exportView(form, r);
    if (!message.isEmpty()) {
        std::fprintf(stderr, "KV-37m: %s\n", message.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
