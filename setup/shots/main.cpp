// kv-setupshots OUTDIR [BASE]: runs the wizard through its pages (install into OUTDIR/Programs, then
// the removal: its welcome page, the page during the run and the finish page) and saves a picture
// of the screen at each page. It writes the product key and the menu entries, so it runs only
// with KV_REGISTRY_FILE (and HOME, XDG_*) set to a scratch folder. With BASE (a full or read-only
// disk) it shoots the directory page without a base folder, then the install into BASE. When the
// scratch registry already holds the product key (say for a tree on a read-only disk), only the
// removal runs: its welcome and finish pages.
#include "core/payload.h"
#include "platform/registry.h"
#include "widgets/form1.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QTimer>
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

// Name= and Icon= of a desktop entry.
std::pair<QString, QString> entryNameAndIcon(const QString &file)
{
    QFile f(file);
    QString name, icon;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("Name=")))
                name = line.mid(5);
            else if (line.startsWith(QLatin1String("Icon=")))
                icon = line.mid(5);
        }
    return {name, icon};
}

// The installer's entries as a desktop and a menu show them: icon and name of every .desktop file.
void shootEntries(const QStringList &folders, const QString &name)
{
    QListWidget view;
    view.setViewMode(QListView::IconMode);
    view.setIconSize(QSize(48, 48));
    view.setGridSize(QSize(130, 90));
    view.setWordWrap(true);
    view.resize(560, 220);
    view.setWindowTitle(QStringLiteral("Меню и рабочий стол"));
    for (const QString &folder : folders)
        for (QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const auto [entry, icon] = entryNameAndIcon(it.next());
            const QIcon fallback = view.style()->standardIcon(
                icon == QLatin1String("folder") ? QStyle::SP_DirIcon : QStyle::SP_ComputerIcon);
            view.addItem(new QListWidgetItem(QIcon::fromTheme(icon, fallback), entry));
        }
    view.show();
    shoot(view, name);
}

void setProgramFiles(const QString &dir)
{
    platform::RegistryKey cv;
    cv.open(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"), true);
    cv.writeString(QStringLiteral("ProgramFilesDir"), dir);
}

// The pages that say something went wrong: the directory page without a base folder, and with
// base (a small or read-only disk the caller mounted) the directory page and the finish page.
int shootFailures(setup::SetupServices s, const QString &base)
{
    setProgramFiles(QString());
    {
        setup::TForm1 form(s);
        if (!form.startSequence())
            return 1;
        form.show();
        form.StepForwardBtnClick();
        shoot(form, QStringLiteral("setup-f1-no-base.png"));
        form.ExitBtnClick();
    }
    setProgramFiles(base);
    setup::TForm1 form(s);
    if (!form.startSequence())
        return 1;
    form.show();
    form.StepForwardBtnClick();
    shoot(form, QStringLiteral("setup-f2-directory.png"));
    if (form.StepForwardBtn->isEnabled()) {
        form.StepForwardBtnClick();
        shoot(form, QStringLiteral("setup-f3-finish.png"));
    }
    form.EndBtnClick();
    return 0;
}

// The removal of what the scratch registry names, answering its message boxes with Enter.
int shootRemoval(const setup::SetupServices &s)
{
    setup::TForm1 form(s);
    if (!form.startSequence())
        return 1;
    form.show();
    shoot(form, QStringLiteral("setup-r1-removal-welcome.png"));
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    answer.start(200);
    form.RemoveBtnClick();
    answer.stop();
    shoot(form, QStringLiteral("setup-r2-removal-finish.png"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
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
    if (argc == 3)
        return shootFailures(s, QString::fromLocal8Bit(argv[2]));
    if (platform::RegistryKey::keyExists(QStringLiteral("\\SOFTWARE\\KV37")))
        return shootRemoval(s);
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
        // Finish with the desktop link only (no viewer started under the X server of the shots).
        form.CheckBox1->setChecked(true);
        form.CheckBox3->setChecked(false);
        const QStringList folders{form.CommonProgramsDir + QStringLiteral("/КВ-37м"), form.CommonDesktopDir};
        form.EndBtnClick();
        shootEntries(folders, QStringLiteral("setup-menu-entries.png"));
    }
    // The install registered the product: the next start removes it.
    setup::TForm1 removal(s);
    if (!removal.startSequence())
        return 1;
    removal.show();
    shoot(removal, QStringLiteral("setup-5-removal-welcome.png"));
    // The removal's own pauses keep the event loop going: the timer fires during the run.
    QTimer::singleShot(2500, &removal, [&] { shoot(removal, QStringLiteral("setup-6-removing.png")); });
    removal.RemoveBtnClick();
    shoot(removal, QStringLiteral("setup-7-removed.png"));
    return 0;
}
