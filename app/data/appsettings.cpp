/*
 * Moves the settings between an IniFile and an AppSettings, and between an AppSettings and the
 * grid scroll bars. Numbers come out of the file unchecked apart from the colour mask;
 * gridBarPositions is where the grid values are forced into range. setFromGridBars undoes its
 * arithmetic, so a value out of range returns clamped once it has passed through the bars.
 */
#include "appsettings.h"

#include "platform/inifile.h"

#include <algorithm>

namespace kv {

namespace {

const QString kPolar = QStringLiteral("Polar");
const QString kSurface = QStringLiteral("Surface");
const QString kView = QStringLiteral("View");

WinColor readColor(const IniFile &ini, const QString &section, const QString &key, WinColor fallback)
{
    // Only the red, green and blue bytes make a colour; a high byte (a system-colour code of
    // other programs) is dropped.
    return WinColor(ini.intValue(section, key, int(fallback))) & 0xFFFFFFu;
}

bool readBool(const IniFile &ini, const QString &key, bool fallback)
{
    return ini.intValue(kView, key, fallback ? 1 : 0) != 0;
}

// Takes 64 bits and clamps before narrowing, so the cast to int loses nothing.
int clampInt(qint64 v, int lo, int hi)
{
    return int(std::clamp<qint64>(v, lo, hi));
}

} // namespace

AppSettings readSettings(const IniFile &ini, const QString &defaultDataDir)
{
    // Starts from the struct's defaults and hands each field except dataDir to its own read as the
    // fallback, so a default is changed in one place, the header.
    AppSettings s;
    s.graphColor = readColor(ini, kPolar, QStringLiteral("General"), s.graphColor);
    s.meanColor = readColor(ini, kPolar, QStringLiteral("Mean"), s.meanColor);
    s.highColor = readColor(ini, kSurface, QStringLiteral("High"), s.highColor);
    s.midColor = readColor(ini, kSurface, QStringLiteral("Mid"), s.midColor);
    s.lowColor = readColor(ini, kSurface, QStringLiteral("Low"), s.lowColor);
    s.page = ini.intValue(kView, QStringLiteral("Page"), s.page);
    s.gridLength = ini.intValue(kView, QStringLiteral("X"), s.gridLength);
    s.gridWidth = ini.intValue(kView, QStringLiteral("Y"), s.gridWidth);
    s.stepX = ini.intValue(kView, QStringLiteral("dX"), s.stepX);
    s.stepY = ini.intValue(kView, QStringLiteral("dY"), s.stepY);
    s.points = readBool(ini, QStringLiteral("Points"), s.points);
    s.mean = readBool(ini, QStringLiteral("Mean"), s.mean);
    s.approximate = readBool(ini, QStringLiteral("Approximate"), s.approximate);
    s.transpose = readBool(ini, QStringLiteral("Transpose"), s.transpose);
    s.pages = readBool(ini, QStringLiteral("Pages"), s.pages);
    s.grid3D = readBool(ini, QStringLiteral("Grid3D"), s.grid3D);
    s.smooth3D = readBool(ini, QStringLiteral("Smooth3D"), s.smooth3D);
    s.transparent3D = readBool(ini, QStringLiteral("Transparent3D"), s.transparent3D);
    s.full = readBool(ini, QStringLiteral("Full"), s.full);
    s.dataDir = ini.value(kView, QStringLiteral("DB"), defaultDataDir);
    return s;
}

bool writeSettings(IniFile &ini, const AppSettings &s)
{
    ini.setInt(kPolar, QStringLiteral("General"), s.graphColor);
    ini.setInt(kPolar, QStringLiteral("Mean"), s.meanColor);
    ini.setInt(kSurface, QStringLiteral("High"), s.highColor);
    ini.setInt(kSurface, QStringLiteral("Mid"), s.midColor);
    ini.setInt(kSurface, QStringLiteral("Low"), s.lowColor);
    // A Page value already in the file stays otherwise: after a saved 3, saving with page 0 still
    // reads back as 3.
    if (s.page >= 1 && s.page <= 8)
        ini.setInt(kView, QStringLiteral("Page"), s.page);
    ini.setInt(kView, QStringLiteral("X"), s.gridLength);
    ini.setInt(kView, QStringLiteral("Y"), s.gridWidth);
    ini.setInt(kView, QStringLiteral("dX"), s.stepX);
    ini.setInt(kView, QStringLiteral("dY"), s.stepY);
    const std::pair<const char *, bool> flags[] = {
        {"Points", s.points}, {"Mean", s.mean},     {"Approximate", s.approximate}, {"Transpose", s.transpose},
        {"Pages", s.pages},   {"Grid3D", s.grid3D}, {"Smooth3D", s.smooth3D},       {"Transparent3D", s.transparent3D},
        {"Full", s.full}};
    for (const auto &[key, on] : flags)
        ini.setInt(kView, QString::fromLatin1(key), on ? 1 : 0);
    // Only the outcome for DB is reported; the keys set above stay set even when this returns
    // false.
    return ini.setValue(kView, QStringLiteral("DB"), s.dataDir);
}

// The initialisers follow the field order of GridBarPositions: 6, 5, 8, 9. Y and dY run backwards
// on their bars: Y = 5 gives 96, and Y = 200 gives 101 - 200 = -99, clamped to 2.
GridBarPositions gridBarPositions(const AppSettings &s)
{
    // 64-bit arithmetic: 101 - Y must not overflow for any value a file may hold.
    return {clampInt(s.gridLength, 2, 999), clampInt(101 - qint64(s.gridWidth), 2, 99), clampInt(s.stepX, 1, 99),
            clampInt(100 - qint64(s.stepY), 1, 99)};
}

// Position 96 gives Y = 5 again, but a stored Y of 200, shown at position 2, comes back as 99.
void setFromGridBars(AppSettings &s, const GridBarPositions &p)
{
    s.gridLength = p.scrollBar6;
    s.gridWidth = 101 - p.scrollBar5;
    s.stepX = p.scrollBar8;
    s.stepY = 100 - p.scrollBar9;
}

} // namespace kv
