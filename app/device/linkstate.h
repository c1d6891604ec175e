#pragma once
// The state of the instrument connection, shared by the device list dialog and the
// window's receive handler for the whole run.
#include "device/replybuffer.h"

#include <QString>

inline const QString kNoPortSelected = QStringLiteral("No port selected");

struct LinkState {
    kv::ReplyBuffer replyBuffer;            // received from the instrument since last emptied
    unsigned char linkState = 2;            // 2 browsing; 1 and 0 the delete-all cascade
    QString selectedPort = kNoPortSelected; // port of the open instrument connection
    unsigned char lastPortCount = 0;        // FTDI ports seen by the last scan
};
