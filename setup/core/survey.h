#pragma once
// The start's system survey: the Windows version's kind and name, and the summary text of
// processors, memory and display that the welcome page shows.
#include "platform/displaymodes.h" // the type only; the wizard supplies the modes
#include "platform/systeminfo.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace setup {

// Kind 0..11 of the version table; 0 for a failed query or a version the table does not know.
quint8 osKindOf(const std::optional<platform::OsVersion> &v);
QString osKindName(quint8 kind);

// Where the survey gets its facts; the defaults ask the platform layer (the display modes need
// the window system, so the wizard supplies them).
struct SurveySource {
#ifdef Q_OS_WIN
    bool versionQuery = true;
#else
    bool versionQuery = false;
#endif
    std::function<std::optional<platform::OsVersion>()> osVersion = platform::queryOsVersion;
    std::function<QString()> osReleaseName = platform::osReleaseName;
    std::function<quint64()> totalMemory = platform::totalPhysicalMemory;
    std::function<std::vector<platform::DisplayMode>()> displayModes;
};

class SystemSurvey {
public:
    explicit SystemSurvey(SurveySource source = {}) : source_(std::move(source)) {}

    // Repeats the version query each call; keeps ServicePackText from the last success.
    quint8 GetOSKind();
    // The table's name and ServicePackText on Windows; the distribution's own name elsewhere.
    QString GetOSName();
    // Whether the version query exists here (it does on Windows only): only then can an old
    // Windows hold back the installation.
    bool hasVersionQuery() const { return source_.versionQuery; }

    QString ServicePackText;

    // "Ядро<n>: <name> <MHz>МГц\r\n" per consecutive processor key of the registry.
    static QString processorLines();
    static QString memoryLine(quint64 bytes);
    static QString displayLine(const std::vector<platform::DisplayMode> &modes);
    // Processor, memory and display lines, as step 4 of the start builds them.
    QString summary();

private:
    SurveySource source_;
};

} // namespace setup
