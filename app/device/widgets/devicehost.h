#pragma once
// What the device list dialog asks of the window it serves: the serial port and the link
// state it shares with that window's receive handler, and the few changes it makes there
// when a connection is opened or closed or the clocks are set.
#include "device/linkstate.h"

#include <functional>

namespace kv {
class ComPort;
}

class DeviceHost {
public:
    virtual kv::ComPort &devicePort() = 0;
    virtual LinkState &link() = 0;
    // Runs fn; a port error it raises is shown to the user. False when one was raised.
    virtual bool guardPort(const std::function<void()> &fn) = 0;
    virtual void setStatusText(const QString &text) = 0;
    // Empties the charts and the record panel (ResetDisplay's work on the window).
    virtual void clearCharts() = 0;
    // An instrument was opened: the table shows its file list once it arrives, enabled.
    virtual void showFileList() = 0;
    // The connection was closed: the empty, disabled file list of the program's start.
    virtual void showNoInstrument() = 0;
    virtual void setTableEnabled(bool on) = 0;
    // The open connection is lost (its port failed, or is gone when reopened): no port is
    // selected any more and nothing waits for the instrument; what the window shows stays.
    virtual void connectionLost() = 0;

protected:
    ~DeviceHost() = default;
};
