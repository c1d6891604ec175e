#include "startup.h"

#include "appfolders.h"
#include "commandline.h"
#include "data/csvsave.h"
#include "device/widgets/form3.h"
#include "fileinbox.h"
#include "fontsubstitutes.h"
#include "form1.h"
#include "form2.h"
#include "outsidefilequeue.h"
#include "platform/singleinstance.h"
#include "qttranslations.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QWindow>
#include <cstdio>

namespace {

// KV_TRACE_START set: one line on stderr when the main window is first on the screen, for
// timing the start from outside (bench/run: start_to_window).
class ExposeTrace : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            std::fputs("kv: main window exposed\n", stderr);
            std::fflush(stderr);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

// Runs the event loop without user input until `ms` have passed since `since` started.
void waitUntil(QApplication &app, const QElapsedTimer &since, int ms)
{
    while (since.elapsed() < ms) {
        app.processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(1, ms - since.elapsed())));
    }
}

// A second start whose file the running copy did not take says so: in a message box when it
// can show one, else on stderr. Either way it ends with 1.
int reportHandOverFailure(const QString &file)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        std::fprintf(stderr, "KV-37m: the running copy did not take \"%s\": it does not answer\n",
                     oneLine(file).toLocal8Bit().constData()); // one line, whatever the name holds
        return 1;
    }
    QMessageBox::critical(nullptr, QStringLiteral("КВ-37м связь"),
                          QStringLiteral("Файл \"%1\" не передан запущенной копии программы: она не отвечает.")
                              .arg(QDir::toNativeSeparators(file)));
    return 1;
}

} // namespace

int runApplication(QApplication &app, int splashMs)
{
    kv::reportFileSizeLimitAsError();
    installFontSubstitutes();
    installQtRussianTranslations(app);
    // 1. One copy at a time; a second start ends at once, silently, unless its file could not
    // be handed over.
    platform::SingleInstanceGuard guard(QStringLiteral("MyOwnMutex"));
    // A file given to a second start goes to the running copy.
    const QString file = fileToOpen(app.arguments().mid(1));
    // A lock that cannot be taken safely stands for a running copy only when one answers.
    if (!guard.acquire(&FileInbox::answers)) {
        if (!file.isEmpty() && !FileInbox::handOver(file))
            return reportHandOverFailure(file);
        return 0;
    }

    // 2. The splash: the about box without owner, shown for a second. The windows are built
    // behind it meanwhile (hidden, so nothing differs on the screen), and the main window
    // shows as soon as the second is over.
    TForm2 about;
    about.show();
    about.repaint();
    QElapsedTimer shown;
    shown.start();
    app.processEvents(QEventLoop::ExcludeUserInputEvents);

    // 3. Title; 4. the main window, then the device list.
    app.setApplicationDisplayName(QString());
    app.setApplicationName(QStringLiteral("КВ-37м связь"));
    TForm1 form1;
    form1.aboutBox = &about;
    TForm3 form3(&form1, &form1);
    form1.deviceList = &form3;

    // 5. Grid headers of both windows.
    form1.writeFileListHeaders();
    form3.setHeaderCell(0, QStringLiteral(" Имя устройства"));
    form3.setHeaderCell(1, QStringLiteral(" Порт"));
    form3.setHeaderCell(2, QStringLiteral(" Дата и время"));

    // 6. No port selected, link state browsing.
    form1.state.selectedPort = kNoPortSelected;
    form1.state.linkState = 2;

    // Laid out and polished while the splash is up, so that showing costs one paint.
    form1.ensurePolished();
    form1.winId();
    about.prepareAboutLayout();
    ExposeTrace trace;
    if (qEnvironmentVariableIsSet("KV_TRACE_START"))
        form1.windowHandle()->installEventFilter(&trace);
    waitUntil(app, shown, splashMs);
    form1.show();

    // 7. Settings: Config.ini beside the program (or the user's copy), applied to the controls.
    const SettingsFiles settings = appFolders().settings;
    if (appFolders().userLayout) { // the dialogs start in these folders: make them on first start
        QDir().mkpath(appFolders().data);
        QDir().mkpath(appFolders().output);
    }
    form1.settingsFile = settings.file;
    form1.settingsSeed = settings.seed;
    form1.LoadSettings();

    // 8. The splash becomes the about box.
    about.applyAboutLayout();

    // Files from the command line and from later starts.
    OutsideFileQueue outside([&form1](const QStringList &paths) { form1.openCsvsFromOutside(paths); });
    FileInbox inbox([&outside](const QString &path) { outside.add(path); });
    inbox.listen();
    if (!file.isEmpty())
        outside.add(file);

    // 9. The message loop.
    QObject::connect(&form1, &TForm1::closing, &app, [&] {
        about.close();
        form3.close();
    });
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}
