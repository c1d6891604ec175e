#pragma once
// The install run: what happens while the wizard shows its installing page. GUI-free; the
// wizard supplies how texts are shown, how the progress advances and how pauses pass, so that
// tests can run it at full speed against a temporary tree.
#include "installpaths.h"
#include "payload.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace setup {

// A file without any write permission counts as read-only, as the attribute does on Windows
// (judged by the mode bits: root could write it anyway).
bool isReadOnly(const QString &path);
// Sets [View] DB of the installed settings file through the program's own profile-file code, so
// every other key and byte stays as the default file has it. False, changing nothing, when the
// file is read-only or a link, cannot be read or written, or the folder cannot be stored in
// windows-1251; error (when given) then says why.
bool setDataFolder(const QString &iniPath, const QString &dataDir, QString *error = nullptr);

// How the run talks to the window.
struct InstallUi {
    std::function<void(const QString &)> showText; // caption of FilenamesLabel, repainted at once
    std::function<void()> step;                    // FilesProgressBar advances by one
    std::function<void()> processEvents;           // pending window messages (before each file write)
    std::function<void(int ms)> pause;             // a pause that keeps the window alive
    std::function<void()> finish;                  // the wizard moves to its finish page
};

// Where the run writes and what it has been given.
struct InstallContext {
    QString base;              // install base as the directory list holds it
    QString root;              // install root (installRoot(base))
    QString systemDir;         // where the four runtime files go when absent
    QString ownProgramFile;    // the running installer, copied into the root at step 9
    QString setupCopy;         // root + separator + setupFileName()
    QString commonProgramsDir; // the menu folder for the program group
    PathStyle style = hostPathStyle();
};

// Registration and shortcuts are separate work; the run calls these at its steps 8, 9 and 10.
// Unset hooks are skipped (the step's text, progress and pause still happen).
struct InstallHooks {
    // Step 8: the program group in the menu with its Data, Drivers and program shortcuts.
    std::function<void(const InstallContext &)> createProgramGroup;
    // Step 9, after the copy: the uninstall shortcut to ctx.setupCopy.
    std::function<void(const InstallContext &)> createUninstallShortcut;
    // Step 10: product value "Inst" = baseWithSeparator(ctx.base), then the uninstall entry for
    // ctx.setupCopy; false when the registry could not take them.
    std::function<bool(const InstallContext &)> registerProduct;
    // Step 10 when the registration failed: the program group of step 8 and the uninstall link of
    // step 9 are taken back.
    std::function<void(const InstallContext &)> removeProgramGroup;
};

// What the run could not do. The product is registered (and its menu group made) only for a
// complete tree, so that a later start offers to install again rather than to remove a tree
// that is not there.
struct InstallReport {
    QStringList failed;          // files and folders not written, in run order (relative to the root)
    QString cause;               // the first failure's cause as the system words it
    bool registered = false;     // the product key and the uninstall entry were written
    bool registryFailed = false; // the tree was complete but the registry did not take the entries
    bool complete() const { return failed.isEmpty() && registered; }
};

// The finish page's text after an install run (\r between lines): success, or what failed.
QString installFinalText(const InstallReport &report);

class InstallRun {
public:
    InstallRun(InstallContext ctx, const PayloadSource &payload, InstallUi ui, InstallHooks hooks = {});

    // Steps 1-11; returns the number of progress steps made.
    int run();
    const InstallReport &report() const { return report_; }
    // Writes one resource to a file: label, messages, write, step, pause 10 ms.
    bool ExtractResource(const QString &type, const QString &name, const QString &target);

    static InstallContext contextFor(const QString &base, const QString &systemDir, const QString &ownProgramFile,
                                     const QString &commonProgramsDir, PathStyle style = hostPathStyle());

private:
    void show(const QString &text);
    void step();
    void pause(int ms);
    void fail(const QString &path, const QString &cause);

    InstallContext ctx_;
    const PayloadSource &payload_;
    InstallUi ui_;
    InstallHooks hooks_;
    int steps_ = 0;
    InstallReport report_;
};

} // namespace setup
