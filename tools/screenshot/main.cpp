// kv-screenshot: builds the main window, optionally opens a CSV file and chooses menu items,
// and saves a PNG of the window. For looking at the program without clicking through it.
//   kv-screenshot --csv FILE --action N22 --out shot.png [--wait MS]
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QThread>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({QStringLiteral("csv"), QStringLiteral("CSV file to open."), QStringLiteral("file")});
    cli.addOption({QStringLiteral("action"), QStringLiteral("Menu item to choose, by name (repeatable)."), QStringLiteral("name")});
    cli.addOption({QStringLiteral("out"), QStringLiteral("PNG to write."), QStringLiteral("file"), QStringLiteral("window.png")});
    cli.addOption({QStringLiteral("wait"), QStringLiteral("Milliseconds to let the window settle."), QStringLiteral("ms"), QStringLiteral("500")});
    cli.process(app);

    TForm1 form;
    form.messageSink = [](const QString &text) { qWarning("message: %s", qPrintable(text)); };
    form.show();
    app.processEvents();
    if (cli.isSet(QStringLiteral("csv")))
        form.LoadCsvFile(cli.value(QStringLiteral("csv")));
    for (const QString &name : cli.values(QStringLiteral("action"))) {
        if (auto *a = form.findChild<QAction *>(name))
            a->trigger();
        else
            qWarning("no menu item %s", qPrintable(name));
        app.processEvents();
    }
    const int wait = cli.value(QStringLiteral("wait")).toInt();
    QTimer::singleShot(wait, &app, [&] {
        const bool ok = form.grab().save(cli.value(QStringLiteral("out")));
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}
