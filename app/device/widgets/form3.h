#pragma once
// TForm3, "Выбор устройства": the instruments found on the serial ports, their clocks,
// opening and closing the connection, and setting the clocks of all of them.
#include "device/discovery.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QFrame;
class QPushButton;
class QTableWidget;
class QTimer;
class DeviceHost;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // The host is the main window, whose port and link state the dialog shares; the
    // dialog sits over it (parent) when one is given.
    explicit TForm3(DeviceHost *host, QWidget *parent = nullptr);

    QPushButton *Button1 = nullptr; // "Открыть" / "Закрыть"
    QPushButton *Button2 = nullptr; // "Синхронизировать"
    QPushButton *Button3 = nullptr; // "Обновить"
    QFrame *Panel1 = nullptr;
    QTableWidget *StringGrid1 = nullptr; // view of `devices`; its header is grid row 0
    QTimer *Timer1 = nullptr;

    kv::DeviceList devices; // the device list's texts
    kv::PortRegistry ports = kv::PortRegistry::system();
    std::function<QDateTime()> clock; // the computer's local date and time; tests replace it
    int connectionBaud = 19200;       // speed of the open connection (selected port)
    int probingScans = 0;             // scans that asked the ports

    void setHeaderCell(int col, const QString &text);
    QString headerCell(int col) const;

    // The device list in grid terms: row 0 the header, rows 1.. the ports.
    QString Cells(int col, int row) const;
    int RowCount() const { return devices.rowCount(); }
    int Row() const; // the selected row (1 when nothing is selected)
    void setRow(int row);

    void ScanDevices(bool forced);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Timer1Timer();
    void StringGrid1SelectCell(int row);
    void FormClose();
    void ResetDisplay();

    // The "Открыть" branch for the row of the open connection (or the selected row when
    // none shows it): the main window's "Возврат" goes back to the file list through it.
    void reopenFileList();
    // Reopens the selected connection after probes left the port closed or renamed, at the
    // connection's own speed. A port that no longer opens means the connection is lost: it is
    // forgotten without a message box, the list beside it shows where the instruments are now.
    void reopenConnection();
    // No port is selected any more: the green flag goes and the open/close button follows. The
    // instrument is remembered by its device cell: a later scan that finds it, on whatever
    // port, selects its row.
    void forgetConnection();

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool openRow(int row);
    void closeConnection();
    void showDevices();
    void updateOpenButton(int row);
    void selectLostInstrument();
    DeviceHost *host_ = nullptr;
    QString lostDevice_; // device cell of the instrument whose connection was lost
};
