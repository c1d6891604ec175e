#include "removal.h"

#include "installpaths.h"
#include "platform/registry.h"
#include "platform/shelllink.h"
#include "registration.h"
#include "shortcuts.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <memory>

namespace setup {
namespace {

void show(const RemovalView &v, const QString &text)
{
    if (v.show)
        v.show(text);
}

void advance(const RemovalView &v, int steps)
{
    if (v.advance)
        v.advance(steps);
}

void pause(const RemovalView &v, int ms)
{
    if (v.pause)
        v.pause(ms);
}

// The view with a paced sleep in place of a missing pause; one pacer per run.
RemovalView withPause(RemovalView v)
{
    if (!v.pause)
        v.pause = [pacer = std::make_shared<PausePacer>()](int ms) { QThread::msleep(ulong(pacer->waitMs(ms))); };
    return v;
}

bool isLink(const QFileInfo &fi)
{
    return fi.isSymbolicLink() || fi.isJunction();
}

// A link goes as a link: its target is never looked at.
bool removeLink(const QFileInfo &fi)
{
    const QString path = fi.absoluteFilePath();
#ifdef Q_OS_WIN
    if (fi.isJunction() || fi.isDir())
        return QDir().rmdir(path);
#endif
    return QFile::remove(path);
}

// A read-only file stays, as it would under Windows (and as rm asks before removing one).
bool isReadOnly(const QFileInfo &fi)
{
    return !(fi.permissions() & QFileDevice::WriteOwner);
}

// Deletes one file (or a link in its place); folders and read-only files stay.
bool removeFile(const QString &path)
{
    const QFileInfo fi(path);
    if (isLink(fi))
        return removeLink(fi);
    if (!fi.isFile() || isReadOnly(fi))
        return false;
    return QFile::remove(path);
}

// "Inst" must be absolute and plain (no "." or ".." segments), and Tarnell and KV-37m below it
// real folders, not links.
QString findInstallRoot(const QString &inst)
{
    if (!isAbsoluteBase(inst))
        return {};
    const QStringList segments = QString(inst).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString &s : segments)
        if (s == QLatin1String(".") || s == QLatin1String(".."))
            return {};
    const QString tarnell = joinBase(inst, QStringLiteral("Tarnell"));
    const QString root = installRoot(inst);
    for (const QString &dir : {tarnell, root}) {
        const QFileInfo fi(dir);
        if (isLink(fi) || !fi.isDir())
            return {};
    }
    return root;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

int PausePacer::waitMs(int ms)
{
    if (!clock_.isValid())
        clock_.start();
    const qint64 now = clock_.elapsed();
    due_ = std::max(due_ + ms, now);
    return int(due_ - now);
}

std::function<void(int)> windowPause()
{
    return [pacer = std::make_shared<PausePacer>()](int ms) {
        const int wait = pacer->waitMs(ms);
        QEventLoop loop;
        QTimer::singleShot(wait, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
}

int clampedProgress(int position, int steps, int maximum)
{
    return std::min(maximum, position + steps);
}

namespace {

void removeTree(const QString &folder, int pauseMs, const RemovalView &view)
{
    const QFileInfo top(folder);
    if (isLink(top)) {
        removeLink(top);
        return;
    }
    if (!top.isDir())
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (isLink(entry))
            removeLink(entry);
        else if (entry.isDir()) {
            if (!name.contains(QLatin1Char('.')))
                removeTree(entry.absoluteFilePath(), pauseMs, view);
        } else if (!isReadOnly(entry)) {
            QFile::remove(entry.absoluteFilePath());
        }
        show(view, QStringLiteral("Удаление: ") + joinBase(folder, name));
        advance(view, 1);
        pause(view, pauseMs);
    }
    QDir().rmdir(folder);
}

} // namespace

void RemoveTree(const QString &folder, int pauseMs, const RemovalView &view)
{
    removeTree(folder, pauseMs, withPause(view));
}

RemovalReport RemoveInstallation(const RemovalContext &context, const RemovalView &given)
{
    const RemovalView view = withPause(given);
    RemovalReport report;
    const QString productKey = QString::fromUtf16(kProductKey);
    report.keyWasPresent = platform::RegistryKey::keyExists(productKey);

    // 1. The product key (created when someone removed it meanwhile) and the tree it names.
    platform::RegistryKey key;
    const bool opened = key.open(productKey, true);
    report.keyOpened = opened;
    if (opened) {
        const QString inst = key.readString(QString::fromUtf16(kInstValue)).value_or(QString());
        key.close();
        report.installRoot = findInstallRoot(inst);
        report.treeFound = !report.installRoot.isEmpty();
    }
    const QString root = report.installRoot;
    if (report.treeFound) {
        removeTree(joinBase(root, QStringLiteral("bpl")), kRemoveTreePauseMs, view);
        removeTree(joinBase(root, QStringLiteral("VCP")), kRemoveTreePauseMs, view);
        for (const QString &name :
             {QStringLiteral("Config.ini"), QStringLiteral("KV-37m manual.pdf"), QStringLiteral("KV-52 manual.pdf"),
              QStringLiteral("Program manual.pdf"), applicationFileName(pathStyleOf(root))})
            removeFile(joinBase(root, name));
    }

    // 2-4. Shortcuts: the desktop links (old and current name), the menu groups (old and current).
    // They sit at fixed names of ours, so they go whether or not "Inst" named a tree; only a removal
    // that cannot be recorded (the key did not open) leaves them.
    show(view, QStringLiteral("Поиск ярлыков..."));
    show(view, QString::fromUtf16(kRemovingCaption));
    if (opened && isAbsoluteBase(context.commonDesktopDir)) {
        removeFile(
            platform::shellLinkPath(joinBase(context.commonDesktopDir, QString::fromUtf16(kOldDesktopLinkName))));
        removeFile(desktopLinkFile(context.commonDesktopDir));
    }
    if (opened && isAbsoluteBase(context.commonProgramsDir)) {
        removeTree(joinBase(context.commonProgramsDir, QString::fromUtf16(kOldMenuGroup)), kRemoveTreePauseMs, view);
        removeTree(menuGroupDir(context.commonProgramsDir), kRemoveTreePauseMs, view);
    }
    pause(view, 250);
    advance(view, 4);

    // 5-6. The product key with everything below it decides the result.
    const bool deleted = platform::RegistryKey::deleteKey(productKey);
    show(view, QStringLiteral("Удаление ключей ПО из системного реестра..."));
    pause(view, 1000);
    advance(view, 24);
    pause(view, 250);
    report.ok = opened && deleted;

    // 8. The installer copy in the root, unless it is the program running now.
    if (report.treeFound) {
        const QString copy = joinBase(root, setupFileName(pathStyleOf(root)));
        if (!sameFile(copy, context.runningProgram))
            removeFile(copy);
    }
    return report;
}

QStringList removalMessages(const RemovalReport &report)
{
    QStringList out;
    // Only what happened: a key that could not be opened says nothing about the folder.
    if (report.keyWasPresent && report.keyOpened && !report.treeFound)
        out << QString::fromUtf16(kNoInstallTreeMessage);
    if (!report.ok)
        out << QString::fromUtf16(kRemovalErrorsMessage);
    return out;
}

} // namespace setup
