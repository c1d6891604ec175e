#pragma once
// Application-wide state that lives in the main window for the whole run.
#include "data/statistics.h"
#include "device/linkstate.h"

#include <QByteArray>
#include <QString>

// The connection's part (reply buffer, link state, selected port) is LinkState's.
struct AppState : LinkState {
    bool tableMode = false;    // false: file list (or nothing); true: sample table
    QString currentDeviceFile; // last file requested for download
    qint32 expectedByteCount = 0;
    qint32 receivedByteCount = 0;

    // Where the samples came from: the file's name, and the instrument's type and serial number
    // when they were downloaded in this run (empty for a CSV file).
    QString tableFileName, tableInstrument, tableSerial;
    // The file on disk the table was read from or last saved to in full (empty after a
    // download), and whether the table was edited since: then the file no longer holds it.
    QString tablePath;
    bool tableEdited = false;

    int recordCount = 1; // records of the sample table
    kv::BrStats br;      // maximum, mean and minimum Br
};
