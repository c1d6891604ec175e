/*
 * Builds a throwaway machine for installer tests and takes snapshots of folders. A Machine points
 * the process environment at temporary folders when constructed and writes the saved values back
 * when destroyed, so it must exist before setup code runs. install() creates the directories
 * first, then the files, and then has the setup functions add shortcuts and registry entries that
 * refer to that tree. listing() describes the entries below a folder so that two snapshots can be
 * compared, and contents() reduces it to the paths.
 */
#include "installfixture.h"

#include "core/installpaths.h"
#include "core/registration.h"
#include "core/shortcuts.h"
#include "platform/registry.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace fixture {
namespace {

// A variable set in the constructor must also be named here, since the destructor writes back only
// what was saved through this list.
const char *const kEnv[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "KV_REGISTRY_FILE"};

QStringList windowsGroup(const QString &top)
{
    const QStringList top5 = {"ftd2xx.h", "ftdibus.cat", "ftdiport.cat", "ftdibus.inf", "ftdiport.inf"};
    const QStringList arch = {"ftd2xx.lib", "ftbusui.dll",  "ftcserco.dll", "ftd2xx64.dll",
                              "ftlang.dll", "ftserui2.dll", "ftdibus.sys",  "ftser2k.sys"};
    QStringList out;
    for (const QString &f : top5)
        out << top + "/" + f;
    for (const QString &f : arch)
        out << top + "/amd64/" + f;
    // The i386 folder holds the same names as amd64 except one: ftd2xx64.dll becomes ftd2xx.dll.
    for (QString f : arch)
        out << top + "/i386/" + (f == "ftd2xx64.dll" ? QStringLiteral("ftd2xx.dll") : f);
    out << top + "/Static/amd64/ftd2xx.lib" << top + "/Static/i386/ftd2xx.lib";
    return out;
}

} // namespace

// Parents come before their children, because install() creates the entries with mkdir(), which
// makes one level only. Data and Output get no files from rootFiles(), so install() leaves them
// empty.
QStringList treeDirectories()
{
    return {"Tarnell",
            "Tarnell/KV-37m",
            "Tarnell/KV-37m/bpl",
            "Tarnell/KV-37m/Data",
            "Tarnell/KV-37m/Output",
            "Tarnell/KV-37m/VCP",
            "Tarnell/KV-37m/VCP/Lin",
            "Tarnell/KV-37m/VCP/Lin/X64",
            "Tarnell/KV-37m/VCP/Lin/X86",
            "Tarnell/KV-37m/VCP/Win",
            "Tarnell/KV-37m/VCP/Win/98me",
            "Tarnell/KV-37m/VCP/Win/98me/D30104",
            "Tarnell/KV-37m/VCP/Win/98me/R10906",
            "Tarnell/KV-37m/VCP/Win/X64",
            "Tarnell/KV-37m/VCP/Win/X64/amd64",
            "Tarnell/KV-37m/VCP/Win/X64/i386",
            "Tarnell/KV-37m/VCP/Win/X64/Static",
            "Tarnell/KV-37m/VCP/Win/X64/Static/amd64",
            "Tarnell/KV-37m/VCP/Win/X64/Static/i386",
            "Tarnell/KV-37m/VCP/Win/X86",
            "Tarnell/KV-37m/VCP/Win/X86/amd64",
            "Tarnell/KV-37m/VCP/Win/X86/i386",
            "Tarnell/KV-37m/VCP/Win/X86/Static",
            "Tarnell/KV-37m/VCP/Win/X86/Static/amd64",
            "Tarnell/KV-37m/VCP/Win/X86/Static/i386"};
}

// Folders used in these paths must appear in treeDirectories(), as opening a file for writing does
// not create missing ones.
QStringList rootFiles()
{
    QStringList out = {"KV-37m",        "Config.ini",    "KV-37m manual.pdf", "KV-52 manual.pdf", "Program manual.pdf",
                       "bpl/rtl70.bpl", "bpl/vcl70.bpl", "bpl/tee67.bpl",     "bpl/vcljpg70.bpl"};
    for (const char *f :
         {"FTD2XX.H", "FTD2XX.lib", "FTD2XX.dll", "FTD2XXUN.INI", "FTDIUNIN.exe", "ftd2xx.inf", "FTD2XX.sys"})
        out << QStringLiteral("VCP/Win/98me/D30104/") + f;
    for (const char *f : {"FTCOMMS.vxd", "FTSENUM.vxd", "FTSERMOU.VXD", "ftdibus.cat", "ftdiport.cat", "ftsermou.cat",
                          "FTSERUI.DLL", "FTDIUNIN.INI", "FTDIUNIN.exe", "FTDIBUS.INF", "FTDIPORT.INF", "FTSERMOU.INF",
                          "ftdibus.sys", "FTSENUM.sys", "ftserial.sys"})
        out << QStringLiteral("VCP/Win/98me/R10906/") + f;
    out << windowsGroup("VCP/Win/X64") << windowsGroup("VCP/Win/X86");
    out << "VCP/Lin/X64/ftdi_sio.tar.gz"
        << "VCP/Lin/X64/libftd2xx0.4.16_x86_64.tar.gz"
        << "VCP/Lin/X86/ftdi_sio.tar.gz"
        << "VCP/Lin/X86/libftd2xx0.4.16.tar.gz";
    return out;
}

std::map<QString, QString> listing(const QString &area)
{
    std::map<QString, QString> out;
    const QDir top(area);
    // Hidden brings in dot folders such as .local, and System brings in broken links, which a
    // snapshot would otherwise miss.
    QDirIterator it(area, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        const QString rel = top.relativeFilePath(fi.filePath());
        // Links are handled first because size and time would be those of the target. A folder's
        // size is recorded as 0, since the real figure depends on the file system; its time still
        // shows entries added or removed.
        if (fi.isSymbolicLink())
            out[rel] = "-> " + fi.symLinkTarget();
        else
            out[rel] = QStringLiteral("%1 %2 %3")
                           .arg(fi.isDir() ? 0 : fi.size())
                           .arg(fi.lastModified().toMSecsSinceEpoch())
                           .arg(int(fi.permissions()), 0, 16);
    }
    return out;
}

QStringList contents(const QString &folder)
{
    QStringList out;
    for (const auto &[rel, what] : listing(folder))
        out << rel;
    return out;
}

Machine::Machine()
{
    for (const char *name : kEnv)
        saved_[name] = qgetenv(name);
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_DATA_HOME", (home() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home() + "/.config").toUtf8());
    qputenv("XDG_DESKTOP_DIR", desktop().toUtf8());
    // The registry file lies in its own temporary folder, so registry writes do not show up in a
    // listing of area().
    qputenv("KV_REGISTRY_FILE", registry_.filePath("registry.reg").toUtf8());
    QDir().mkpath(desktop());
    QDir().mkpath(programs());
    QFile notes(home() + "/notes.txt"); // something of the user's that must stay as it is
    if (notes.open(QIODevice::WriteOnly))
        notes.write("mine");
}

// This body runs before the members are destroyed, so the variables are put back before the
// temporary folders are deleted.
Machine::~Machine()
{
    for (const auto &[name, value] : saved_)
        qputenv(name.constData(), value);
}

QString Machine::home() const
{
    return area_.filePath("home");
}

QString Machine::desktop() const
{
    return home() + "/Desktop";
}

QString Machine::programs() const
{
    return home() + "/.local/share/applications";
}

QString Machine::install(const QString &base)
{
    QDir().mkpath(base);
    for (const QString &d : treeDirectories())
        QDir().mkdir(base + "/" + d);
    const QString root = setup::installRoot(base);
    QStringList files = rootFiles();
    // The name follows the path style of base: Setup for a base such as /opt, Setup.exe for a
    // drive path.
    files << setup::setupFileName(setup::pathStyleOf(base));
    for (const QString &f : files) {
        QFile out(root + "/" + f);
        if (out.open(QIODevice::WriteOnly))
            out.write("payload of " + f.toUtf8());
    }
    setup::createStartMenuGroup(programs(), root);
    setup::createUninstallShortcut(programs(), root);
    setup::registerInstallation(base);
    setup::createDesktopShortcut(desktop(), root);
    return root;
}

// Stores the text unchanged, without the trailing separator registerInstallation() adds, so a test
// can plant a value of its own.
void Machine::setInst(const QString &inst)
{
    platform::RegistryKey key;
    key.open(QString::fromUtf16(setup::kProductKey), true);
    key.writeString(QString::fromUtf16(setup::kInstValue), inst);
}

} // namespace fixture
