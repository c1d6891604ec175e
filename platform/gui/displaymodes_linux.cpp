// Display modes off Windows: the screens the window system reports, in device pixels.
#include "platform/displaymodes.h"

#include <QGuiApplication>
#include <QScreen>

#ifndef Q_OS_WIN

namespace platform {

std::vector<DisplayMode> displayModes()
{
    std::vector<DisplayMode> modes;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QSize px = s->geometry().size() * s->devicePixelRatio();
        modes.push_back({px.width(), px.height(), s->depth()});
    }
    return modes;
}

} // namespace platform

#endif
