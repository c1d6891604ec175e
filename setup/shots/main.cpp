// kv-setupshots OUTDIR: runs the wizard through its pages (install into OUTDIR/Programs, then
// the welcome page in removal mode) and saves a picture of the screen at each page. It writes the
// product key, so it runs only with KV_REGISTRY_FILE (and HOME, XDG_*) set to a scratch folder.
#include "core/payload.h"
#include "platform/registry.h"
#include "widgets/form1.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <cstdio>

namespace {

QString outDir;

void shoot(QWidget &w, const QString &name)
{
    setup::livePause(400);
    QScreen *screen = w.screen();
    // The whole screen around the window, so the window manager's frame shows too.
    const QRect r = w.frameGeometry().adjusted(-8, -8, 8, 8);
    screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QDir(outDir).filePath(name));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    if (qEnvironmentVariableIsEmpty("KV_REGISTRY_FILE")) {
        std::fprintf(stderr, "kv-setupshots: set KV_REGISTRY_FILE, HOME and XDG_* to a scratch folder first\n");
        return 2;
    }
    QApplication app(argc, argv);
    outDir = QString::fromLocal8Bit(argv[1]);
    const QString programs = QDir(outDir).absoluteFilePath(QStringLiteral("Programs"));
    QDir().mkpath(programs);
    {
        platform::RegistryKey cv;
        cv.open(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"), true);
        cv.writeString(QStringLiteral("ProgramFilesDir"), programs);
    }
    setup::PayloadArchive payload;
    payload.open(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Setup")));

    setup::SetupServices s = setup::SetupServices::system();
    s.payload = &payload;
    int pauses = 0;
    setup::TForm1 *current = nullptr;
    s.pause = [&](int ms) {
        setup::livePause(ms);
        if (++pauses == 40 && current)
            shoot(*current, QStringLiteral("setup-3-installing.png"));
    };
    {
        setup::TForm1 form(s);
        current = &form;
        if (!form.startSequence())
            return 1;
        form.show();
        shoot(form, QStringLiteral("setup-1-welcome.png"));
        form.StepForwardBtnClick();
        shoot(form, QStringLiteral("setup-2-directory.png"));
        form.StepForwardBtnClick();
        form.CheckBox3->setChecked(true);
        shoot(form, QStringLiteral("setup-4-finish.png"));
        current = nullptr;
    }
    platform::RegistryKey key;
    key.open(QStringLiteral("\\SOFTWARE\\KV37"), true);
    key.writeString(QStringLiteral("Inst"), QDir::homePath() + QLatin1Char('/'));
    setup::TForm1 removal(s);
    if (!removal.startSequence())
        return 1;
    removal.show();
    shoot(removal, QStringLiteral("setup-5-removal-welcome.png"));
    return 0;
}
