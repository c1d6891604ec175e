// The install run, steps 1 to 11.
#include "installrun.h"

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

bool setDataFolder(const QString &iniPath, const QString &dataDir)
{
    if (isReadOnly(iniPath))
        return false;
    kv::IniFile ini;
    return ini.load(iniPath) && ini.setValue(QStringLiteral("View"), QStringLiteral("DB"), dataDir) &&
           ini.save(iniPath);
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

bool InstallRun::ExtractResource(const QString &type, const QString &name, const QString &target)
{
    bool written = false;
    if (const auto bytes = payload_.bytes(type, name)) {
        show(QStringLiteral("Копирование файлов: ") + target);
        if (ui_.processEvents)
            ui_.processEvents();
        // Written in place: a file marked read-only stays as it is, for every user as on Windows.
        QFile f(target);
        if (!isReadOnly(target) && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            f.write(*bytes) == bytes->size() && f.flush()) {
            f.close();
            QFile::setPermissions(target, QFile::permissions(target) |
                                              (type == QLatin1String("EXEFILE") ? QFile::ExeOwner | QFile::ExeUser |
                                                                                      QFile::ExeGroup | QFile::ExeOther
                                                                                : QFile::Permissions()));
            step();
            written = true;
        }
    }
    pause(10);
    return written;
}

int InstallRun::run()
{
    steps_ = 0;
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
        if (!QFileInfo::exists(path))
            ExtractResource(item.type, item.name, path);
    }
    // 5: the tree, one level at a time; failures show up as files that cannot be written.
    for (const QString &dir : installDirectories()) {
        const QString path = joinBase(ctx_.base, dir, ctx_.style);
        if (!QFileInfo::exists(path))
            QDir().mkdir(path);
    }
    // 6: main files, bpl, then the driver groups, in catalogue order.
    for (const PayloadItem &item : items)
        if (item.place == Place::InstallRoot)
            ExtractResource(item.type, item.name,
                            ctx_.root + sep + nativeRelative(hostTarget(item, ctx_.style), ctx_.style));

    // 7: the data folder in the installed settings.
    show(QStringLiteral("Настройка базовой конфигурации..."));
    setDataFolder(ctx_.root + sep + QStringLiteral("Config.ini"), ctx_.root + sep + QStringLiteral("Data"));
    step();
    pause(250);

    // 8: the program group.
    show(QStringLiteral("Создание группы в меню \"Пуск\""));
    if (hooks_.createProgramGroup)
        hooks_.createProgramGroup(ctx_);
    step();
    pause(250);

    // 9: a copy of this installer, for the removal.
    show(QStringLiteral("Копирование файлов: ") + ctx_.setupCopy);
    const QFileInfo own(ctx_.ownProgramFile);
    if (own.exists() && own.canonicalFilePath() != QFileInfo(ctx_.setupCopy).canonicalFilePath()) {
        QFile::remove(ctx_.setupCopy);
        if (QFile::copy(ctx_.ownProgramFile, ctx_.setupCopy))
            QFile::setPermissions(ctx_.setupCopy, own.permissions() | QFile::WriteOwner);
    }
    if (hooks_.createUninstallShortcut)
        hooks_.createUninstallShortcut(ctx_);
    step();
    pause(250);

    // 10: registration.
    show(QStringLiteral("Регистрация компонентов..."));
    if (hooks_.registerProduct)
        hooks_.registerProduct(ctx_);
    step();
    pause(1000);

    // 11.
    if (ui_.finish)
        ui_.finish();
    return steps_;
}

} // namespace setup
