// Machine facts on Windows: the Win32 answers in Qt types.
#include "systeminfo.h"

#ifdef Q_OS_WIN

#include "win32/systeminfo.h"

namespace platform {

std::optional<OsVersion> queryOsVersion()
{
    kv::win32::OsVersion v;
    if (!kv::win32::queryOsVersion(v))
        return std::nullopt;
    return OsVersion{quint32(v.major), quint32(v.minor), quint32(v.platformId), QString::fromStdWString(v.servicePack)};
}

QString osReleaseName()
{
    return {};
}

quint64 totalPhysicalMemory()
{
    return kv::win32::totalPhysicalMemory();
}

QString systemDirectory()
{
    return QString::fromStdWString(kv::win32::systemDirectory());
}

} // namespace platform

#endif
