#pragma once
// What the finish page does when the wizard ends (EndBtnClick), before the window closes.
#include <QString>
#include <functional>

namespace setup {

struct FinishChoices {
    bool desktopShortcut = false; // CheckBox1
    bool startProgram = false;    // CheckBox2
    bool openManual = false;      // CheckBox3
};

// Starts the program at path detached, its folder as working directory; the result is not examined.
bool StartProgram(const QString &path);

// In this order, each only when chosen: the desktop link, the program started, the manual
// "Program manual.pdf" opened through the shell (openDocument; by default the platform's shell open).
// Failures are silent. The caller closes the window afterwards.
void runFinishActions(const FinishChoices &choices, const QString &commonDesktopDir, const QString &installRoot,
                      const std::function<bool(const QString &)> &openDocument = {});

} // namespace setup
