#include "removal.h"

#include "filewrite.h"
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

// A Windows shortcut (.lnk) counts too: QFileInfo answers for its target otherwise (a folder,
// or nothing once the target is gone), and the shortcut itself must go.
bool isSymlinkOrJunction(const QFileInfo &fi)
{
    return fi.isSymbolicLink() || fi.isJunction() || fi.isShortcut();
}

// A read-only file stays, as it would under Windows (and as rm asks before removing one).
bool isReadOnly(const QFileInfo &fi)
{
    return !(fi.permissions() & QFileDevice::WriteOwner);
}

// Where the removal notes what was to go and is still there.
using Failed = std::function<void(const QString &path, const QString &cause)>;

// Removes one entry (a link as a link, never its target) and notes it when it is still there.
// True when it is gone.
bool removeNoting(const QString &path, const Failed &failed)
{
    const WriteResult removed = removeEntry(path);
    if (!removed.ok && failed)
        failed(path, removed.error);
    return removed.ok;
}

// Deletes one file (or a link in its place); a missing name and a folder at it are passed over.
// A read-only file stays and is noted.
void removeFile(const QString &path, const Failed &failed)
{
    const QFileInfo fi(path);
    if (isSymlinkOrJunction(fi)) {
        removeNoting(path, failed);
    } else if (fi.isFile()) {
        if (!isReadOnly(fi))
            removeNoting(path, failed);
        else if (failed)
            failed(path, QStringLiteral("File is read-only"));
    }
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
        if (isSymlinkOrJunction(fi) || !fi.isDir())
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

// What became of a folder: gone (or never there), kept by design (a dot in its name, or such a
// folder inside it), or left because something that was to go stayed (noted).
enum class Left { Gone, Kept, Failed };

Left removeTree(const QString &folder, int pauseMs, const RemovalView &view, const Failed &failed)
{
    const QFileInfo top(folder);
    if (isSymlinkOrJunction(top))
        return removeNoting(folder, failed) ? Left::Gone : Left::Failed;
    if (!top.isDir())
        return Left::Gone;
    // Something inside that was to go stays (noted already): the folder stays too and counts as
    // well, after it. A folder kept for a dot in its name keeps the ones above it: not counted.
    bool failedInside = false, keptInside = false;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const bool self = name == QLatin1String(".") || name == QLatin1String("..");
        if (isSymlinkOrJunction(entry))
            failedInside |= !removeNoting(entry.absoluteFilePath(), failed);
        else if (entry.isDir()) {
            if (name.contains(QLatin1Char('.'))) {
                keptInside |= !self;
            } else {
                const Left inner = removeTree(entry.absoluteFilePath(), pauseMs, view, failed);
                failedInside |= inner == Left::Failed;
                keptInside |= inner == Left::Kept;
            }
        } else if (!isReadOnly(entry)) {
            failedInside |= !removeNoting(entry.absoluteFilePath(), failed);
        } else {
            failedInside = true;
            if (failed)
                failed(entry.absoluteFilePath(), QStringLiteral("File is read-only"));
        }
        show(view, QStringLiteral("Удаление: ") + joinBase(folder, name));
        advance(view, 1);
        pause(view, pauseMs);
    }
    if (keptInside && !failedInside)
        return removeNoting(folder, Failed()) ? Left::Gone : Left::Kept;
    return removeNoting(folder, failed) ? Left::Gone : Left::Failed;
}

} // namespace

void RemoveTree(const QString &folder, int pauseMs, const RemovalView &view)
{
    removeTree(folder, pauseMs, withPause(view), {});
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
    // Names below the root are shown relative to it, others (links, menu entries) in full.
    const QString prefix = root.isEmpty() ? QString() : root + separator(pathStyleOf(root));
    const Failed failed = [&report, prefix](const QString &path, const QString &cause) {
        report.notRemoved << (!prefix.isEmpty() && path.startsWith(prefix) ? path.mid(prefix.size()) : path);
        if (report.cause.isEmpty())
            report.cause = cause;
    };
    if (report.treeFound) {
        removeTree(joinBase(root, QStringLiteral("bpl")), kRemoveTreePauseMs, view, failed);
        removeTree(joinBase(root, QStringLiteral("VCP")), kRemoveTreePauseMs, view, failed);
        // The program's own runtime, where the build carries one: its folders, then its files.
        for (const QString &folder : programRuntimeFolders())
            removeTree(joinBase(root, folder), kRemoveTreePauseMs, view, failed);
        for (const QString &file : programRuntime())
            if (!file.contains(QLatin1Char('\\')))
                removeFile(joinBase(root, file), failed);
        for (const QString &name :
             {QStringLiteral("Config.ini"), QStringLiteral("KV-37m manual.pdf"), QStringLiteral("KV-52 manual.pdf"),
              QStringLiteral("Program manual.pdf"), applicationFileName(pathStyleOf(root))})
            removeFile(joinBase(root, name), failed);
    }

    // 2-4. Shortcuts: the desktop links (old and current name), the menu groups (old and current).
    // They sit at fixed names of ours, so they go whether or not "Inst" named a tree; only a removal
    // that cannot be recorded (the key did not open) leaves them.
    show(view, QStringLiteral("Поиск ярлыков..."));
    show(view, QString::fromUtf16(kRemovingCaption));
    if (opened && isAbsoluteBase(context.commonDesktopDir)) {
        removeFile(platform::shellLinkPath(joinBase(context.commonDesktopDir, QString::fromUtf16(kOldDesktopLinkName))),
                   failed);
        removeFile(desktopLinkFile(context.commonDesktopDir), failed);
    }
    if (opened && isAbsoluteBase(context.commonProgramsDir)) {
        removeTree(joinBase(context.commonProgramsDir, QString::fromUtf16(kOldMenuGroup)), kRemoveTreePauseMs, view,
                   failed);
        removeTree(menuGroupDir(context.commonProgramsDir), kRemoveTreePauseMs, view, failed);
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
    report.keyLeft = platform::RegistryKey::keyExists(productKey);

    // 8. The installer copy in the root, unless it is the program running now.
    if (report.treeFound) {
        const QString copy = joinBase(root, setupFileName(pathStyleOf(root)));
        if (!sameFile(copy, context.runningProgram))
            removeFile(copy, failed);
    }
    return report;
}

namespace {

// The product key named a folder that is not an install tree: only the links went. A key that
// could not be opened says nothing about the folder.
bool treeNotFound(const RemovalReport &report)
{
    return report.keyWasPresent && report.keyOpened && !report.treeFound;
}

} // namespace

QStringList removalMessages(const RemovalReport &report)
{
    QStringList out;
    if (treeNotFound(report))
        out << QString::fromUtf16(kNoInstallTreeMessage);
    if (!report.ok)
        out << QString::fromUtf16(kRemovalErrorsMessage);
    return out;
}

QString removalFinalText(const RemovalReport &report)
{
    const bool notFound = treeNotFound(report);
    if (report.complete() && !notFound)
        return QString::fromUtf16(kRemovedFinalText);
    if (!report.keyOpened)
        return QStringLiteral("ПО «КВ-37м связь» не удалено: изменить сведения об установке в системном реестре "
                              "не удалось, поэтому файлы и ярлыки оставлены на месте.\r\rУстраните причину и "
                              "запустите удаление снова.");
    // After a folder that was not found the page says what its message said: no file was removed.
    const QString notFoundText =
        QString::fromUtf16(kNoInstallTreeMessage).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (notFound && report.complete())
        return notFoundText;
    QStringList lines{(notFound ? notFoundText : QStringLiteral("ПО «КВ-37м связь» удалено не полностью.")) +
                      QLatin1Char('\r')};
    if (!report.notRemoved.isEmpty()) {
        constexpr int kNamesShown = 3;
        QString names = report.notRemoved.mid(0, kNamesShown).join(QStringLiteral(", "));
        if (report.notRemoved.size() > kNamesShown)
            names += QStringLiteral(" и др.");
        lines << QStringLiteral("Не удалено файлов и папок: %1 (%2).").arg(report.notRemoved.size()).arg(names)
              << QStringLiteral("Причина: %1.").arg(report.cause);
    }
    if (report.keyLeft)
        lines << QStringLiteral("Ключ ПО в системном реестре не удалён.");
    if (report.uninstallEntryLeft)
        lines << QStringLiteral("Запись ПО в списке установленных программ не удалена.");
    // With the key gone the next start installs; what stayed can then only go by hand.
    lines << (report.keyLeft ? QStringLiteral("\rУстраните причину и запустите удаление снова.")
                             : QStringLiteral("\rУстраните причину и удалите оставшееся вручную."));
    return lines.join(QLatin1Char('\r'));
}

} // namespace setup
