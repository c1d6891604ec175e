/*
 * Records an installation in the registry and takes its uninstall entry out again.
 * registerInstallation stores the base under the product key, then points the uninstall entry at
 * the setup copy inside the install root. Each write opens its key afresh, and failures come back
 * as false.
 */
#include "registration.h"

#include "installpaths.h"
#include "platform/registry.h"

namespace setup {

bool WriteProductValue(const QString &name, const QString &data)
{
    platform::RegistryKey key;
    if (!key.open(QString::fromUtf16(kProductKey), true))
        return false;
    return key.writeString(name, data);
}

bool WriteUninstallEntry(const QString &displayName, const QString &setupPath)
{
    platform::RegistryKey key;
    if (!key.open(QString::fromUtf16(kUninstallKey), true))
        return false;
    bool ok = key.writeString(QStringLiteral("DisplayName"), displayName);
    // The write stands left of && so that a failed value does not keep the later ones from being
    // written.
    ok = key.writeString(QStringLiteral("UninstallString"), QLatin1Char('"') + setupPath + QLatin1Char('"')) && ok;
    ok = key.writeString(QStringLiteral("Publiser"), QString::fromUtf16(kPublisher)) && ok;
    ok = key.writeString(QStringLiteral("DisplayIcon"), setupPath) && ok;
    return ok;
}

bool DeleteUninstallEntry()
{
    return platform::RegistryKey::deleteKey(QString::fromUtf16(kUninstallKey));
}

bool removeUninstallEntry()
{
    const QString entry = QString::fromUtf16(kUninstallKey);
    // A failed delete still counts as success when the key does not exist.
    return DeleteUninstallEntry() || !platform::RegistryKey::keyExists(entry);
}

bool registerInstallation(const QString &installBase)
{
    const bool product = WriteProductValue(QString::fromUtf16(kInstValue), baseWithSeparator(installBase));
    const QString setupCopy = joinBase(installRoot(installBase), setupFileName(pathStyleOf(installBase)));
    // The entry is written even if the product value failed; product is only joined to the result
    // afterwards.
    return WriteUninstallEntry(QString::fromUtf16(kDisplayName), setupCopy) && product;
}

} // namespace setup
