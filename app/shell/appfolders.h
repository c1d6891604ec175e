#pragma once
// Where the program finds and keeps its files.
//
// A copy in a folder the user can write (a Windows install, a build tree, an unpacked archive)
// keeps everything beside the program, as it always has. A system-wide install (the Debian
// package puts the program in /usr/bin) cannot write there: the settings go to the user's
// configuration folder, CSV files and exports to a folder among the user's documents, and the
// read-only files (manuals, default settings) come from the install's share folder.
#include "settings.h"

#include <QString>

struct AppFolders {
    QString program; // the program's own folder
    QString data;    // CSV files: both file dialogs start here
    QString output;  // exports
    QString manuals; // the three PDF manuals
    SettingsFiles settings;
    bool userLayout = false; // true for a system-wide install
};

struct FolderFacts {
    QString programDir; // where the program file is
    bool programDirWritable = true;
    bool manualsBesideProgram = true;
    bool settingsBesideProgram = false; // a Config.ini next to the program
    QString userConfigDir;              // e.g. ~/.config/kv37m/
    QString documentsDir;               // e.g. ~/Documents/
};

// Every folder in the result ends in a separator; nothing is read from the disk.
AppFolders locateAppFolders(const FolderFacts &facts);

// The folders of this process, found once from the disk on first use.
const AppFolders &appFolders();
