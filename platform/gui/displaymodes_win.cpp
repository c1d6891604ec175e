// Display modes on Windows: the driver's list.
#include "platform/displaymodes.h"

#include <QtGlobal> // Q_OS_WIN

#ifdef Q_OS_WIN

#include "platform/win32/systeminfo.h"

namespace platform {

std::vector<DisplayMode> displayModes()
{
    std::vector<DisplayMode> out;
    for (const auto &m : kv::win32::displayModes())
        out.push_back({int(m.width), int(m.height), int(m.bitsPerPixel)});
    return out;
}

} // namespace platform

#endif
