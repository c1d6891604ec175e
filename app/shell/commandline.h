#pragma once
// What the program was asked for on its command line:
//   KV-37m                         the normal start
//   KV-37m FILE.csv                the normal start, then FILE opened as "Открыть" would
//   KV-37m --export FORMAT --view N --out PATH FILE.csv
//                                  the chart of view N written to PATH, no window shown
//   KV-37m --help                  the usage text
//   KV-37m --version               the program's name and version
#include <QString>
#include <QStringList>

struct LaunchRequest {
    enum class Mode { Normal, Open, Export, Help, Version, Invalid };
    Mode mode = Mode::Normal;
    QString file;   // Open, Export
    int format = 0; // kv::ExportFormat (Export)
    int view = 1;   // 1-8 as the View menu (Export)
    QString out;    // Export
    QString error;  // Invalid: one line for stderr
};

// `args` without the program name, as QCoreApplication::arguments() leaves them after it.
LaunchRequest parseLaunch(const QStringList &args);

QString usageText();
// "KV-37m <version>": the version is the build's one, set once in the top CMakeLists.txt.
QString versionText();

// Handles --help, --version, --export and invalid arguments before the normal start; returns the exit
// code, or -1 when the normal start should run.
int runCommandLine(int argc, char **argv);
