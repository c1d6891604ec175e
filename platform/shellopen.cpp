#include "platform/shellopen.h"

#ifndef Q_OS_WIN

#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace platform {

bool shellOpen(const QString &path)
{
    // xdg-open is the desktop's document opener; the path goes as one argument, never through a shell.
    if (!QFileInfo::exists(path))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

void shellOpenWatched(const QString &path, QObject *context, std::function<void(ShellOpenFailure)> failed)
{
    if (!QFileInfo::exists(path)) {
        failed(ShellOpenFailure::Missing);
        return;
    }
    // Not detached, so its exit code tells whether a viewer took the file. Without a desktop
    // session xdg-open waits for the viewer: the process then lives until the viewer closes
    // (or the program ends, which ends xdg-open but not the viewer). Its standard streams go
    // nowhere, so a viewer that outlives us never writes into a closed pipe.
    auto *p = new QProcess(context);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::errorOccurred, p, [p, failed](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return; // a crash or a kill ends in finished() as well
        p->deleteLater();
        failed(ShellOpenFailure::NoOpener);
    });
    // Only an exit code tells of a failure: a killed xdg-open is what the program's own end does
    // to one still waiting for its viewer, from inside the destruction of `context`.
    QObject::connect(p, &QProcess::finished, p, [p, failed](int code, QProcess::ExitStatus status) {
        p->deleteLater();
        if (status == QProcess::NormalExit && code != 0)
            failed(ShellOpenFailure::Failed);
    });
    p->start(QStringLiteral("xdg-open"), {path});
}

} // namespace platform

#endif
