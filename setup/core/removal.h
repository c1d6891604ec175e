#pragma once
// Removal of an installation: the program files, the driver and runtime folders, the shortcuts and
// the product key, shown entry by entry in the wizard's status label and progress bar.
//
// Safety: removal works only inside the install root that "Inst" names, and only when that root is
// a real folder Tarnell/KV-37m below an absolute base. Symbolic links and junctions are removed as
// links, never followed. Data and Output in the install root are never entered. When "Inst" does not
// name such a tree, no file of it is removed: the desktop links and the menu group, which sit at
// fixed names of our own, and the registry entries go, and the wizard says so. When the product
// key cannot be opened for writing, nothing is removed at all.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

namespace setup {

inline constexpr int kRemovalProgressMaximum = 150;
inline constexpr int kRemoveTreePauseMs = 20;

inline constexpr char16_t kRemovingCaption[] = u"Удаление...";
inline constexpr char16_t kRemovalErrorsMessage[] =
    u"При удалении программного обеспечения «КВ-37м связь» обнаружились ошибки, которые были устранены.";
inline constexpr char16_t kNoInstallTreeMessage[] =
    u"Папка программного обеспечения «КВ-37м связь», указанная в системном реестре, не найдена.\n"
    u"Файлы программы не удалены; удалены только ярлыки.";
// FinalLabel after a complete removal (\r between the two lines).
inline constexpr char16_t kRemovedFinalText[] =
    u"Программное обеспечение «КВ-37м связь»\rуспешно удалено с компьютера.";

// Keeps the pace of a run of pauses: each pause ends ms after the previous one ended, so the work
// done in between counts towards it and the run takes as long as its pauses (never less, and no
// longer unless the work alone is slower). waitMs() says how long to wait now.
class PausePacer {
public:
    int waitMs(int ms);

private:
    QElapsedTimer clock_;
    qint64 due_ = 0; // milliseconds on clock_
};

// How the removal reaches the window. Empty functions are skipped; an empty pause sleeps, paced.
struct RemovalView {
    std::function<void(const QString &)> show; // FilenamesLabel caption, repainted at once
    std::function<void(int)> advance;          // FilesProgressBar steps
    std::function<void(int)> pause;            // milliseconds
};

// A pause for the wizard: waits the paced time in a local event loop that keeps repainting and timers
// (the animation) going but takes no user input. One per run.
std::function<void(int)> windowPause();

struct RemovalContext {
    QString commonDesktopDir;
    QString commonProgramsDir;
    QString runningProgram; // this installer's own program file: never deleted
};

struct RemovalReport {
    bool ok = false;            // the product key was deleted and nothing failed on the way
    bool keyWasPresent = false; // the product key existed when the removal began
    bool keyOpened = false;     // the product key could be opened for writing, so "Inst" was read
    bool treeFound = false;     // "Inst" named a real install tree, so files were removed
    bool keyLeft = false;       // the product key is still there after the removal
    QString installRoot;        // empty when "Inst" was unusable
    // Files, links and folders that were to go but are still there, in run order (relative to the
    // install root, others in full): a folder that stays because something inside it stayed comes
    // after that. Missing ones and folders kept for a dot in their name are not counted, nor is
    // the folder that such a folder keeps.
    QStringList notRemoved;
    QString cause;                   // the first of them's cause as the system words it
    bool uninstallEntryLeft = false; // set by the wizard after its DeleteUninstallEntry step
    // Judged by what is left, not by the steps: a key that someone else deleted meanwhile is gone too.
    bool complete() const { return keyOpened && !keyLeft && notRemoved.isEmpty() && !uninstallEntryLeft; }
};

// The new bar position after steps: it never passes the maximum, so a run with more steps than the
// bar holds (174 against 150) keeps the bar full.
int clampedProgress(int position, int steps, int maximum);

// Removes folder with its contents, showing every listed entry ("." and ".." included): files are
// deleted unless read-only, links are removed as links, folders without a dot in their name are
// removed the same way first; each entry gives one step and one pause. Folders whose names hold a dot
// stay, and so do the folders above them. A missing folder gives no entries.
void RemoveTree(const QString &folder, int pauseMs, const RemovalView &view);

// The removal: tree, files, shortcuts and product key, then the installer copy in the root unless it
// is the running program. The uninstall entry is left to DeleteUninstallEntry().
RemovalReport RemoveInstallation(const RemovalContext &context, const RemovalView &view);

// The messages the wizard shows after RemoveInstallation, in order (none after a clean removal).
QStringList removalMessages(const RemovalReport &report);

// The finish page's text after a removal (\r between lines): success only when the product key
// and the uninstall entry are gone, the install tree was found and nothing that was to go stayed;
// after a tree that was not found, what its message said; otherwise what stayed, the first few
// names and the cause.
QString removalFinalText(const RemovalReport &report);

} // namespace setup
