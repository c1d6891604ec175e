#pragma once
// Where the settings file lives: Config.ini beside the program, or the user's own copy when the
// program's folder cannot be written (a system-wide install).
#include <QString>

struct SettingsFiles {
    QString file; // read at start and written at close
    QString seed; // read instead while `file` does not exist yet; empty when there is none
};

// `programDir` and `userConfigDir` end in a separator.
SettingsFiles locateSettings(const QString &programDir, const QString &userConfigDir, bool programDirWritable);
// Whether a file can be created in `dir` (tried, not guessed from permission bits).
bool canWriteIn(const QString &dir);
// The user's configuration folder for this program, ending in a separator.
QString userSettingsDir();
