#pragma once
// The user settings kept in Config.ini: the 20 keys, their defaults and how the scroll bar
// positions follow from them. GUI-free; the main window applies and collects them.
#include <QString>
#include <cstdint>

namespace kv {

class IniFile;

// Windows colour value 0x00BBGGRR.
using WinColor = std::uint32_t;

struct AppSettings {
    // [Polar]
    WinColor graphColor = 0xFF0000; // General: blue
    WinColor meanColor = 0x0000FF;  // Mean: red
    // [Surface]
    WinColor highColor = 0x00FFFF; // yellow
    WinColor midColor = 0x0000FF;  // red
    WinColor lowColor = 0xFF0000;  // blue
    // [View]
    int page = 1;        // 1..8: view menu item N21..N28; anything else: none (0 when none is ticked)
    int gridLength = 10; // X
    int gridWidth = 5;   // Y
    int stepX = 1;       // dX
    int stepY = 1;       // dY
    bool points = true;
    bool mean = false;
    bool approximate = false;
    bool transpose = false;
    bool pages = false;
    bool grid3D = false;
    bool smooth3D = false;
    bool transparent3D = false;
    bool full = false;
    QString dataDir; // DB, native separators as stored
};

// Every key read from `ini`; a missing key or an unreadable integer gives the default.
// `defaultDataDir` is the DB default (the program's directory followed by "Data" and a separator).
AppSettings readSettings(const IniFile &ini, const QString &defaultDataDir);
// Every key written in the file's order of writing; Page only when `s.page` is 1..8. Keys the
// file holds besides these stay. DB keeps its old value when the file cannot store it (a
// character windows-1251 lacks, a line break; returns false then); blanks at its ends survive.
bool writeSettings(IniFile &ini, const AppSettings &s);

// Scroll bar ranges and the positions that the settings give, clamped into the ranges.
struct GridBarPositions {
    int scrollBar6; // grid length, 2..999
    int scrollBar5; // 101 - grid width, 2..99
    int scrollBar8; // X step, 1..99
    int scrollBar9; // 100 - Y step, 1..99
};
GridBarPositions gridBarPositions(const AppSettings &s);
// The settings values behind the four positions.
void setFromGridBars(AppSettings &s, const GridBarPositions &p);

} // namespace kv
