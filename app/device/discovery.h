#pragma once
// Finding the instruments: every FTDI virtual COM port listed in the registry is asked who
// is there (19200 baud first, then 115200) and what its clock says. The result is the
// device list of the device list dialog, kept here as plain texts.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

class ComPort;

// The device list in grid rows: row 0 is the header (not stored), rows 1.. one port each.
// Columns: 0 device cell, 1 port name, 2 date and time.
class DeviceList {
public:
    static constexpr int kInitialRows = 36; // the dialog's grid at start, header included

    DeviceList() { setRowCount(kInitialRows); }
    int rowCount() const { return int(rows_.size()) + 1; }
    // Like the grid's RowCount (header included): new rows empty, surplus rows dropped.
    void setRowCount(int count);
    // Reading past the last row (or the header row) yields an empty cell.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

private:
    std::vector<std::array<QString, 3>> rows_;
};

inline const QString kNoAnswer = QStringLiteral("Нет ответа");
inline const QString kNoAnswerCell = QStringLiteral(" Нет ответа");
inline const QString kNoDevices = QStringLiteral("Устройства не обнаружены");

// The device kind of a row is told by "KV-37" in its device cell.
bool isIndicatorCell(const QString &deviceCell);
// 19200 baud for an indicator's row, 115200 for any other.
int baudForCell(const QString &deviceCell);

// The open/close button for device list row `row`.
enum class OpenButton { Disabled, Open, Close };
OpenButton openButtonState(const DeviceList &list, int row, const QString &selectedPort);

// The serial ports the system lists: value names in registry order, and each value's data.
struct PortRegistry {
    std::function<QStringList()> valueNames;
    std::function<std::optional<QString>(const QString &)> portName;
    // "\HARDWARE\DEVICEMAP\SERIALCOMM" through the platform registry layer.
    static PortRegistry system();
};

// True for the value names of the FTDI virtual COM port driver.
bool isFtdiValue(const QString &valueName);

struct ScanOutcome {
    bool probed = false;      // the ports were asked and the list rebuilt
    bool syncAllowed = false; // meaningful only when probed
    int portCount = 0;        // registry values seen
};

// One scan. Forced scans always probe; others only when the number of registry values
// differs from lastPortCount, which is set to that number afterwards. Probing leaves the
// port closed. Port errors abandon the port concerned silently.
ScanOutcome scanDevices(ComPort &port, const PortRegistry &registry, DeviceList &list, unsigned char &lastPortCount,
                        bool forced);

} // namespace kv
