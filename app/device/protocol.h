#pragma once
// The instruments' command protocol: one ASCII character per command, parameters as
// separate writes after fixed pauses, replies ended by the prompt "Command:".
// Each sender makes exactly the writes and pauses the instruments expect; errors of the
// port (ComPortError) pass through to the caller.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <functional>

namespace kv {

class ComPort;

namespace proto {

inline constexpr char kPrompt[] = "Command:";
inline constexpr char kFileDeleted[] = "File deleted!";
inline constexpr char kDateMark[] = "Date:";
inline constexpr char kIndicatorModel[] = "KV-37";
inline constexpr char kScannerModel[] = "KV-52";

// Reply layouts (character counts).
inline constexpr int kListHead = 3;      // begins with '4'
inline constexpr int kListTrailer = 141; // holds the prompt
inline constexpr int kListEntry = 36;    // CR LF, name 8, '.', ext 3, 7 unread, size 15
inline constexpr int kContentHead = 27;  // begins with '5'
inline constexpr int kContentTrailer = 136;
inline constexpr int kProbeWaitId = 40;
inline constexpr int kProbeWaitClock = 80;

// "0": the instrument leaves remote mode. The caller closes the port right after.
void sendExit(ComPort &port);
// "1", pause 80 ms, one probe read (at most the input buffer).
QByteArray queryClock(ComPort &port);
// "2", 40 ms, day, month, two-digit year, 40 ms, weekday (0 = Sunday), 80 ms.
void setDate(ComPort &port, const QDate &date);
// "3", 40 ms, hour, minute, second.
void setTime(ComPort &port, const QTime &time);
// "4".
void listFiles(ComPort &port);
// "5", 20 ms; then the caller does its bookkeeping (which may stop the request) and
// finishes with sendFileName.
void beginDownload(ComPort &port);
// The file name, then "\r" (download and delete parameters). `between` runs after
// the name and before the carriage return.
void sendFileName(ComPort &port, const QString &name, const std::function<void()> &between = {});
// "6", 20 ms, name, "\r"; `between` as above (the status line is set there).
void deleteFile(ComPort &port, const QString &name, const std::function<void()> &between = {});
// "7", pause 40 ms, one probe read.
QByteArray identify(ComPort &port);

// Two digits with a leading zero; weekday 0 = Sunday .. 6 = Saturday.
QByteArray twoDigits(int v);
int weekdayFromSunday(const QDate &date);

// Probe replies read by position (1-based, past the end contributes nothing).
// The device cell of the device list: " " + model + "  SN" + serial, or empty when the
// reply does not name the kind asked for.
QString indicatorCell(const QByteArray &reply); // "KV-37" in it: chars 4..9, serial 12..16
QString scannerCell(const QByteArray &reply);   // "KV-52" in it: chars 4..8, serial 11..15
// "<10 chars after Дата:>  <8 chars after Время:>" or empty when "Date:" is missing.
QString clockCell(const QByteArray &reply);

// The serial number in a device cell: 5 characters from 12 (indicator) or 11 (scanner).
QString serialFromCell(const QString &cell, bool indicator);
// The connection line of the status bar while browsing a file list.
QString connectionLine(bool indicator, const QString &serial, const QString &port);
// Indicator when the line runs at 19200 baud, scanner at any other speed.
inline bool isIndicatorSpeed(int baud)
{
    return baud == 19200;
}

} // namespace proto
} // namespace kv
