/*
 * Gathers facts about the program's folder and the user's folders once, in appFolders(), and turns
 * them into paths in locateAppFolders(), which works from those facts alone. Whether the program's
 * folder can be written decides the layout.
 */
#include "appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(QString dir)
{
    // Paths are joined by plain concatenation: without the slash, "/usr/bin" and "Data/" would
    // become "/usr/binData/".
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// The read-only files of a system-wide install: <prefix>/share/kv37m beside <prefix>/bin.
QString shareDirOf(const QString &programDir)
{
    // The argument must end in a slash: "/usr/bin/" gives "/usr/bin/../share/kv37m", which
    // cleanPath shortens to "/usr/share/kv37m".
    return withSlash(QDir::cleanPath(programDir + QStringLiteral("../share/kv37m")));
}

} // namespace

AppFolders locateAppFolders(const FolderFacts &f)
{
    AppFolders a;
    a.program = withSlash(f.programDir);
    a.userLayout = !f.programDirWritable;
    const QString share = shareDirOf(a.program);
    a.manuals = f.manualsBesideProgram ? a.program : share;
    a.settings = locateSettings(a.program, withSlash(f.userConfigDir), f.programDirWritable);
    if (!a.userLayout) {
        a.data = a.program + QStringLiteral("Data/");
        a.output = a.program + QStringLiteral("Output/");
        return a;
    }
    const QString mine = withSlash(f.documentsDir) + QStringLiteral("KV-37m/");
    a.data = mine + QStringLiteral("Data/");
    a.output = mine + QStringLiteral("Output/");
    // Until the user's own file exists: the defaults beside the program, else the install's.
    if (!f.settingsBesideProgram)
        a.settings.seed = share + QStringLiteral("Config.ini");
    return a;
}

const AppFolders &appFolders()
{
    // Evaluated on the first call only, which must come after the application object exists
    // because applicationDirPath() needs it.
    static const AppFolders folders = [] {
        FolderFacts f;
        f.programDir = withSlash(QCoreApplication::applicationDirPath());
        f.programDirWritable = canWriteIn(f.programDir);
        f.manualsBesideProgram = QFileInfo::exists(f.programDir + QStringLiteral("Program manual.pdf"));
        f.settingsBesideProgram = QFileInfo::exists(f.programDir + QStringLiteral("Config.ini"));
        f.userConfigDir = userSettingsDir();
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // An empty folder would become "/" in withSlash() and put the user's data at the root.
        if (docs.isEmpty())
            docs = QDir::homePath();
        f.documentsDir = docs;
        return locateAppFolders(f);
    }();
    return folders;
}
