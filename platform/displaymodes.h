#pragma once
// Display modes of the current display device. Windows: every mode the driver lists.
// Elsewhere: the mode each screen of the window system runs in (needs a QGuiApplication).
#include <vector>

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

std::vector<DisplayMode> displayModes();

} // namespace platform
