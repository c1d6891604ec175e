// Port discovery: registry values of FTDI ports, identification at both speeds, clocks.
#include "device/discovery.h"

#include "device/comport.h"
#include "device/protocol.h"
#include "platform/registry.h"

#include <exception>

namespace kv {

void DeviceList::setRowCount(int count)
{
    rows_.resize(size_t(std::max(count - 1, 0)));
}

QString DeviceList::cell(int col, int row) const
{
    if (col < 0 || col > 2 || row < 1 || row > int(rows_.size()))
        return {};
    return rows_[size_t(row - 1)][size_t(col)];
}

void DeviceList::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col > 2 || row < 1)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    rows_[size_t(row - 1)][size_t(col)] = text;
}

bool isIndicatorCell(const QString &deviceCell)
{
    return deviceCell.contains(QLatin1String(proto::kIndicatorModel));
}

int baudForCell(const QString &deviceCell)
{
    return isIndicatorCell(deviceCell) ? ComPort::kIndicatorBaud : ComPort::kScannerBaud;
}

OpenButton openButtonState(const DeviceList &list, int row, const QString &selectedPort)
{
    if (list.cell(2, row) == kNoAnswer || list.cell(0, row) == kNoDevices)
        return OpenButton::Disabled;
    return list.cell(1, row) == selectedPort ? OpenButton::Close : OpenButton::Open;
}

bool isFtdiValue(const QString &valueName)
{
    return valueName.contains(QLatin1String("\\Device\\VCP"));
}

PortRegistry PortRegistry::system()
{
    PortRegistry r;
    r.valueNames = [] {
        platform::RegistryKey key;
        if (!key.open(QString::fromUtf16(platform::kSerialCommKey)))
            return QStringList();
        return key.valueNames();
    };
    r.portName = [](const QString &value) -> std::optional<QString> {
        platform::RegistryKey key;
        if (!key.open(QString::fromUtf16(platform::kSerialCommKey)))
            return std::nullopt;
        return key.readString(value);
    };
    return r;
}

namespace {

// Identification at 19200, then at 115200; the port stays open at the speed that answered
// (115200 when neither did) for the clock query.
QString identifyOnBothSpeeds(ComPort &port)
{
    port.setBaudRate(ComPort::kIndicatorBaud);
    port.open();
    QByteArray reply = proto::identify(port);
    if (reply.contains(proto::kIndicatorModel))
        return proto::indicatorCell(reply);
    port.close();
    port.setBaudRate(ComPort::kScannerBaud);
    port.open();
    reply = proto::identify(port);
    if (reply.contains(proto::kScannerModel))
        return proto::scannerCell(reply);
    return kNoAnswerCell;
}

// Probes one port into row `row`. False when its clock gave no usable answer.
bool probePort(ComPort &port, const PortRegistry &registry, const QString &value, DeviceList &list, int row)
{
    const QString name = registry.portName(value).value_or(QString());
    // A row left over from an earlier scan may name another port: it must not survive a
    // failed probe of this one.
    if (list.cell(1, row) != name) {
        list.setCell(0, row, kNoAnswerCell);
        list.setCell(1, row, name);
        list.setCell(2, row, kNoAnswer);
    }
    port.close(); // so that naming it does not reopen anything
    port.setPort(name);
    bool clockOk = true;
    try {
        list.setCell(0, row, identifyOnBothSpeeds(port));
        list.setCell(1, row, registry.portName(value).value_or(name));
        const QString clock = proto::clockCell(proto::queryClock(port));
        clockOk = !clock.isEmpty();
        list.setCell(2, row, clockOk ? clock : kNoAnswer);
    } catch (const std::exception &) {
        // A port that cannot be opened or fails during its probe is skipped silently.
    }
    port.close();
    return clockOk;
}

} // namespace

ScanOutcome scanDevices(ComPort &port, const PortRegistry &registry, DeviceList &list, unsigned char &lastPortCount,
                        bool forced)
{
    const QStringList values = registry.valueNames ? registry.valueNames() : QStringList();
    ScanOutcome out;
    out.portCount = int(values.size());
    if (forced || out.portCount != lastPortCount) {
        out.probed = true;
        out.syncAllowed = true;
        int found = 0;
        for (const QString &value : values) {
            if (!isFtdiValue(value))
                continue;
            ++found;
            list.setRowCount(found + 1);
            if (!probePort(port, registry, value, list, found))
                out.syncAllowed = false;
        }
        if (found == 0) {
            out.syncAllowed = false;
            list.setRowCount(2);
            list.setCell(0, 1, kNoDevices);
            list.setCell(1, 1, QString());
            list.setCell(2, 1, QString());
        }
    }
    lastPortCount = static_cast<unsigned char>(out.portCount);
    return out;
}

} // namespace kv
