// The install run, steps 1 to 11.
#include "installrun.h"

#include "filewrite.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace setup {

bool isReadOnly(const QString &path)
{
    return QFileInfo::exists(path) &&
           !(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

bool setDataFolder(const QString &iniPath, const QString &dataDir, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo fi(iniPath);
    if (fi.isSymLink() || fi.isJunction())
        return fail(QStringLiteral("Config.ini is a link"));
    if (isReadOnly(iniPath))
        return fail(QStringLiteral("File is read-only"));
    kv::IniFile ini;
    QString why;
    if (!ini.load(iniPath, &why))
        return fail(why);
    if (!ini.setValue(QStringLiteral("View"), QStringLiteral("DB"), dataDir))
        return fail(QStringLiteral("The folder name cannot be stored in windows-1251"));
    // Replaced, not written in place: the file never stands half written under its name.
    const WriteResult written =
        replaceFile(iniPath, ini.toBytes(), fi.exists() ? fi.permissions() : newFilePermissions(false));
    return written.ok || fail(written.error);
}

QString installFinalText(const InstallReport &report)
{
    if (report.complete())
        return QStringLiteral("ПО «КВ-37м связь» успешно установлено на компьютер.");
    if (report.failed.isEmpty())
        return QStringLiteral("Файлы ПО «КВ-37м связь» установлены, но записать сведения об установке в системный "
                              "реестр не удалось.\r\rПрограмма установки не сможет удалить это ПО.");
    constexpr int kNamesShown = 3;
    QString names = report.failed.mid(0, kNamesShown).join(QStringLiteral(", "));
    if (report.failed.size() > kNamesShown)
        names += QStringLiteral(" и др.");
    return QStringLiteral("ПО «КВ-37м связь» установлено не полностью.\r\rНе записано файлов и папок: %1 (%2).\r"
                          "Причина: %3.\r\rПО не зарегистрировано в системе. Устраните причину и запустите "
                          "установку снова.")
        .arg(report.failed.size())
        .arg(names, report.cause.isEmpty() ? QStringLiteral("неизвестна") : report.cause);
}

InstallRun::InstallRun(InstallContext ctx, const PayloadSource &payload, InstallUi ui, InstallHooks hooks)
    : ctx_(std::move(ctx)), payload_(payload), ui_(std::move(ui)), hooks_(std::move(hooks))
{
}

InstallContext InstallRun::contextFor(const QString &base, const QString &systemDir, const QString &ownProgramFile,
                                      const QString &commonProgramsDir, PathStyle style)
{
    InstallContext c;
    c.base = base;
    c.root = installRoot(base, style);
    c.systemDir = systemDir;
    c.ownProgramFile = ownProgramFile;
    c.setupCopy = c.root + separator(style) + setupFileName(style);
    c.commonProgramsDir = commonProgramsDir;
    c.style = style;
    return c;
}

void InstallRun::show(const QString &text)
{
    if (ui_.showText)
        ui_.showText(text);
}

void InstallRun::step()
{
    ++steps_;
    if (ui_.step)
        ui_.step();
}

void InstallRun::pause(int ms)
{
    if (ui_.pause)
        ui_.pause(ms);
}

void InstallRun::fail(const QString &path, const QString &cause)
{
    // Names below the root are shown relative to it; others (the system folder, the folders
    // above the root) in full.
    const QString prefix = ctx_.root + separator(ctx_.style);
    if (!path.isEmpty())
        report_.failed << (path.startsWith(prefix) ? path.mid(prefix.size()) : path);
    if (report_.cause.isEmpty())
        report_.cause = cause;
}

bool InstallRun::ExtractResource(const QString &type, const QString &name, const QString &target)
{
    bool written = false;
    if (const auto bytes = payload_.bytes(type, name)) {
        show(QStringLiteral("Копирование файлов: ") + target);
        if (ui_.processEvents)
            ui_.processEvents();
        // A file marked read-only stays as it is, for every user as on Windows; a link is replaced.
        const WriteResult w = replaceFile(target, *bytes, newFilePermissions(type == QLatin1String("EXEFILE")));
        if (w.ok) {
            step();
            written = true;
        } else {
            fail(target, w.error);
        }
    } else {
        fail(target, QStringLiteral("The installer carries no resource %1/%2").arg(type, name));
    }
    pause(10);
    return written;
}

int InstallRun::run()
{
    steps_ = 0;
    report_ = {};
    const QChar sep = separator(ctx_.style);

    // 1-3: the system folder.
    show(QStringLiteral("Локализация системного каталога..."));
    const QString systemDir = ctx_.systemDir;
    step();
    pause(250);

    const auto &items = payloadCatalogue();
    // 4: runtime files, only where the system folder lacks them.
    for (const PayloadItem &item : items) {
        if (item.place != Place::SystemDir || systemDir.isEmpty())
            continue;
        const QString path = systemDir + sep + item.target;
        // A link counts as absent: the file takes its place, whatever the link points at stays.
        if (!QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            ExtractResource(item.type, item.name, path);
    }
    // 5: the tree, one level at a time, every folder a real one (a link is replaced). A folder
    // that cannot be made counts, and so does each of its files later.
    for (const QString &dir : installDirectories()) {
        const QString path = joinBase(ctx_.base, dir, ctx_.style);
        const WriteResult made = makeFolder(path);
        if (!made.ok)
            fail(path, made.error);
    }
    // 6: main files, bpl, then the driver groups, in catalogue order.
    for (const PayloadItem &item : items)
        if (item.place == Place::InstallRoot)
            ExtractResource(item.type, item.name,
                            ctx_.root + sep + nativeRelative(hostTarget(item, ctx_.style), ctx_.style));

    // 7: the data folder in the installed settings.
    show(QStringLiteral("Настройка базовой конфигурации..."));
    const QString ini = ctx_.root + sep + QStringLiteral("Config.ini");
    QString iniError;
    // Once Config.ini itself is missing its failure is already counted.
    if (!setDataFolder(ini, ctx_.root + sep + QStringLiteral("Data"), &iniError) &&
        !report_.failed.contains(QStringLiteral("Config.ini")))
        fail(ini, iniError);
    step();
    pause(250);

    // 8: the program group, only for a tree its links can point into.
    show(QStringLiteral("Создание группы в меню \"Пуск\""));
    if (report_.failed.isEmpty() && hooks_.createProgramGroup)
        hooks_.createProgramGroup(ctx_);
    step();
    pause(250);

    // 9: a copy of this installer, for the removal.
    show(QStringLiteral("Копирование файлов: ") + ctx_.setupCopy);
    const QFileInfo own(ctx_.ownProgramFile);
    if (!own.isFile()) {
        fail(ctx_.setupCopy, QStringLiteral("The installer's own program file is not found"));
    } else if (own.canonicalFilePath() != QFileInfo(ctx_.setupCopy).canonicalFilePath()) {
        QFile source(ctx_.ownProgramFile);
        if (!source.open(QIODevice::ReadOnly)) {
            fail(ctx_.setupCopy, source.errorString());
        } else {
            const QByteArray bytes = source.readAll();
            const WriteResult w = bytes.size() == source.size()
                                      ? replaceFile(ctx_.setupCopy, bytes, own.permissions() | QFile::WriteOwner)
                                      : WriteResult{false, source.errorString()};
            if (!w.ok)
                fail(ctx_.setupCopy, w.error);
        }
    }
    if (report_.failed.isEmpty() && hooks_.createUninstallShortcut)
        hooks_.createUninstallShortcut(ctx_);
    step();
    pause(250);

    // 10: registration.
    show(QStringLiteral("Регистрация компонентов..."));
    if (report_.failed.isEmpty()) {
        report_.registered = !hooks_.registerProduct || hooks_.registerProduct(ctx_);
        report_.registryFailed = !report_.registered;
        // No link may point at a product the system does not know: the group made for it goes.
        if (report_.registryFailed && hooks_.removeProgramGroup)
            hooks_.removeProgramGroup(ctx_);
    }
    step();
    pause(1000);

    // 11.
    if (ui_.finish)
        ui_.finish();
    return steps_;
}

} // namespace setup
