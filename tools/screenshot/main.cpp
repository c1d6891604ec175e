// kv-screenshot: builds the main window, optionally opens a CSV file and chooses menu items,
// and saves a PNG of the window. For looking at the program without clicking through it.
//   kv-screenshot --csv FILE --action N22 --out shot.png [--wait MS] [--maximised] [--screen]
//                 [--scroll-end] [--open-dialog] [--about] [--grid LENGTHxWIDTH]
// --screen grabs the whole screen (the window manager's title bar included), --open-dialog
// pictures the open dialog of «Файл → Открыть» instead of the window, --about the about box
// of «Справка → О программе» alone (with its title bar under a window manager).
#include "charts/widgets/mapchart.h"
#include "charts/widgets/spinbar.h"
#include "data/widgets/samplegrid.h"
#include "shell/fontsubstitutes.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/qttranslations.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QThread>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({QStringLiteral("csv"), QStringLiteral("CSV file to open."), QStringLiteral("file")});
    cli.addOption({QStringLiteral("action"), QStringLiteral("Menu item to choose, by name (repeatable)."),
                   QStringLiteral("name")});
    cli.addOption(
        {QStringLiteral("out"), QStringLiteral("PNG to write."), QStringLiteral("file"), QStringLiteral("window.png")});
    cli.addOption({QStringLiteral("wait"), QStringLiteral("Milliseconds to let the window settle."),
                   QStringLiteral("ms"), QStringLiteral("500")});
    cli.addOption({QStringLiteral("maximised"), QStringLiteral("Maximise the window first.")});
    cli.addOption({QStringLiteral("screen"), QStringLiteral("Grab the whole screen, window frame included.")});
    cli.addOption({QStringLiteral("scroll-end"), QStringLiteral("Scroll the table to its last row.")});
    cli.addOption({QStringLiteral("open-dialog"), QStringLiteral("Picture the open dialog instead.")});
    cli.addOption({QStringLiteral("grid"), QStringLiteral("Free grid size before the menu items, e.g. 40x16."),
                   QStringLiteral("size")});
    cli.addOption({QStringLiteral("about"), QStringLiteral("Picture the about box instead.")});
    cli.process(app);
    // As the program starts: the font stand-ins and Qt's Russian texts.
    installFontSubstitutes();
    installQtRussianTranslations(app);

    TForm1 form;
    TForm2 about;
    about.applyAboutLayout();
    form.aboutBox = &about;
    form.messageSink = [](const QString &text) { qWarning("message: %s", qPrintable(text)); };
    form.show();
    app.processEvents();
    if (cli.isSet(QStringLiteral("csv")))
        form.LoadCsvFile(cli.value(QStringLiteral("csv")));
    if (cli.isSet(QStringLiteral("grid"))) {
        const QStringList lw = cli.value(QStringLiteral("grid")).split(QLatin1Char('x'));
        if (lw.size() == 2) {
            form.Chart3->ScrollBar6->setValue(lw[0].toInt());
            form.Chart3->ScrollBar5->setValue(101 - lw[1].toInt());
        }
    }
    for (const QString &name : cli.values(QStringLiteral("action"))) {
        if (auto *a = form.findChild<QAction *>(name))
            a->trigger();
        else
            qWarning("no menu item %s", qPrintable(name));
        app.processEvents();
    }
    if (cli.isSet(QStringLiteral("maximised")))
        form.showMaximized();
    if (cli.isSet(QStringLiteral("scroll-end")))
        form.StringGrid1->scrollToBottom();
    const int wait = cli.value(QStringLiteral("wait")).toInt();
    const QString out = cli.value(QStringLiteral("out"));
    if (cli.isSet(QStringLiteral("open-dialog"))) {
        bool saved = false;
        QTimer::singleShot(wait, &app, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            saved = dialog && dialog->grab().save(out);
            if (dialog)
                dialog->close();
        });
        form.N12Click(); // returns once the dialog is closed
        return saved ? 0 : 1;
    }
    if (cli.isSet(QStringLiteral("about"))) {
        form.N44Click();
        QTimer::singleShot(wait, &app, [&] {
            // The box's frame on the screen: its title bar without any of the window behind.
            const QRect frame = about.frameGeometry();
            const bool ok =
                about.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(out);
            app.exit(ok ? 0 : 1);
        });
        return app.exec();
    }
    QTimer::singleShot(wait, &app, [&] {
        const bool ok =
            cli.isSet(QStringLiteral("screen")) ? form.screen()->grabWindow(0).save(out) : form.grab().save(out);
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}
