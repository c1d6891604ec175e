// System survey: version table, processor, memory and display lines.
#include "survey.h"

#include "oskind.h"

#include "platform/registry.h"

#include <algorithm>

namespace setup {
namespace {

// Turns the platform layer's facts about the machine into text for display. The version query
// gives a kind number that indexes this table, and its service pack text stays in the object so
// that GetOSName() can append it. The processor, memory and display lines are built by static
// methods that share no state, and summary() joins them in that order.
const char *const kOsNames[12] = {"Unknown",
                                  "Windows 95",
                                  "Windows 98",
                                  "Windows ME",
                                  "Windows NT 3",
                                  "Windows NT 4",
                                  "Windows 2000",
                                  "Windows XP",
                                  "Windows Server 2003/Server 2003 R2",
                                  "Windows Vista/Server 2008",
                                  "Windows 7/Server 2008 R2",
                                  "Windows 8/Server 2012"};

const QString kProcessorKey = QStringLiteral("\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\");

} // namespace

quint8 osKindOf(const std::optional<platform::OsVersion> &v)
{
    if (!v)
        return 0;
    return quint8(osKindFor(v->major, v->minor, v->platformId));
}

QString osKindName(quint8 kind)
{
    // The bound equals the table's 12 entries, so a kind of 12 or more reads "Unknown" instead of
    // running past the end.
    return QLatin1String(kOsNames[kind < 12 ? kind : 0]);
}

quint8 SystemSurvey::GetOSKind()
{
    const auto v = source_.osVersion();
    // The leading space lets GetOSName() append this directly to the table's name.
    if (v)
        ServicePackText = QLatin1Char(' ') + v->servicePack.left(128);
    return osKindOf(v);
}

QString SystemSurvey::GetOSName()
{
    // Must come before the return below, because this call also refreshes ServicePackText.
    const quint8 kind = GetOSKind();
    if (!hasVersionQuery()) {
        const QString own = source_.osReleaseName();
        if (!own.isEmpty())
            return own;
    }
    return osKindName(kind) + ServicePackText;
}

QString SystemSurvey::processorLines()
{
    QString out;
    // No processor key at all gives no line; a key without values gives an empty name and 0 MHz.
    if (!platform::RegistryKey::keyExists(kProcessorKey + QLatin1Char('0')))
        return out;
    for (int n = 0;; ++n) {
        platform::RegistryKey key;
        QString name;
        quint32 mhz = 0;
        if (key.open(kProcessorKey + QString::number(n))) {
            name = key.readString(QStringLiteral("ProcessorNameString")).value_or(QString());
            mhz = key.readDword(QStringLiteral("~MHz")).value_or(0);
        }
        out += QStringLiteral("Ядро%1: %2 %3МГц\r\n").arg(n + 1).arg(name).arg(mhz);
        // Numbering must be consecutive: with keys 0, 1 and 3 the loop stops after Ядро2. At most
        // 255 lines are produced.
        if (n + 1 >= 255 || !platform::RegistryKey::keyExists(kProcessorKey + QString::number(n + 1)))
            break;
    }
    return out;
}

QString SystemSurvey::memoryLine(quint64 bytes)
{
    // Whole mebibytes, rounded down: 8589934592 bytes give 8192.
    return QStringLiteral("ОЗУ: %1 МБ\r\n").arg(bytes / 1048576);
}

QString SystemSurvey::displayLine(const std::vector<platform::DisplayMode> &modes)
{
    quint16 height = 0, width = 0, bits = 0;
    // Clamping before the cast keeps an oversized value from wrapping: 70000 becomes 65535, and a
    // negative value counts as 0.
    auto up = [](quint16 &m, int v) { m = quint16(std::max<int>(m, std::clamp(v, 0, 65535))); };
    for (const platform::DisplayMode &mode : modes) {
        // The maxima are independent, so 1920x1080 and 1600x1200 together give height 1200 and
        // width 1920.
        up(height, mode.height);
        up(width, mode.width);
        up(bits, mode.bitsPerPixel);
    }
    return QStringLiteral("Параметры видеоадаптера: %1x%2 [%3 бит]").arg(height).arg(width).arg(bits);
}

QString SystemSurvey::summary()
{
    // displayModes has no default, and calling an empty std::function throws; without it the
    // display line shows zeros.
    const auto modes = source_.displayModes ? source_.displayModes() : std::vector<platform::DisplayMode>{};
    return processorLines() + memoryLine(source_.totalMemory()) + displayLine(modes);
}

} // namespace setup
