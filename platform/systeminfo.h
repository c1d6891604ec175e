#pragma once
// What the installer tells about the machine: Windows version, memory, system folder.
#include <QString>
#include <optional>

namespace platform {

struct OsVersion {
    quint32 major = 0;
    quint32 minor = 0;
    quint32 platformId = 0; // 2 for the NT line
    QString servicePack;
};

// The Windows version query; nullopt when it fails, and always off Windows.
std::optional<OsVersion> queryOsVersion();
// The distribution's own name off Windows (PRETTY_NAME of os-release); empty on Windows.
QString osReleaseName();
// Total physical memory in bytes.
quint64 totalPhysicalMemory();
// Where shared runtime libraries go. Windows: the system folder. Elsewhere a folder that
// outlives the product: <generic data dir>/kv37m/system (XDG_DATA_HOME decides; made when asked for).
QString systemDirectory();

} // namespace platform
