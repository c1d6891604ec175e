// Parts of the shortcut layer that are the same everywhere.
#include "shelllink.h"

namespace platform {

QString shellLinkPath(const QString &pathWithoutSuffix)
{
    return pathWithoutSuffix + shellLinkSuffix();
}

QString shellLinkWorkingDir(const QString &target)
{
    const qsizetype cut = std::max(target.lastIndexOf(QLatin1Char('\\')), target.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : target.left(cut + 1);
}

} // namespace platform
