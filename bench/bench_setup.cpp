// The installer: the whole install run through the wizard (pauses, repaints and the animation
// included) into a temporary root, and the size of the Setup program file with its payload.
#include "benchutil.h"
#include "core/payload.h"
#include "platform/registry.h"
#include "widgets/form1.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // A scratch machine: home, menus, system folder and registry in a temporary folder.
    QTemporaryDir scratch;
    qputenv("HOME", scratch.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("KV_REGISTRY_FILE", scratch.filePath(QStringLiteral("registry.reg")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString base = scratch.filePath(QStringLiteral("Programs"));
    QDir().mkpath(base);
    platform::RegistryKey cv;
    cv.open(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"), true);
    cv.writeString(QStringLiteral("ProgramFilesDir"), base);

    const QString setupFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Setup"));
    setup::PayloadArchive payload;
    if (!payload.open(setupFile)) {
        std::fprintf(stderr, "no payload in %s\n", qPrintable(setupFile));
        return 1;
    }
    setup::SetupServices services = setup::SetupServices::system();
    services.payload = &payload;
    services.ownProgramFile = setupFile;
    setup::TForm1 form(services);
    if (!form.startSequence())
        return 1;
    form.show();
    form.StepForwardBtnClick(); // the directory page
    const double s = bench::seconds([&] { form.StepForwardBtnClick(); });
    if (form.StepControl->currentIndex() != 3)
        return 1;
    bench::figure("setup_install_run", s, "s");
    bench::figure("setup_size", double(QFileInfo(setupFile).size()) / (1024.0 * 1024.0), "MB");
    return 0;
}
