#pragma once
// What the program was asked for on its command line:
//   KV-37m                         the normal start
//   KV-37m FILE.csv                the normal start, then FILE opened as "Открыть" would
//   KV-37m --export FORMAT --view N --out PATH FILE.csv
//                                  the chart of view N written to PATH, no window shown
//   KV-37m --help                  the usage text
//   KV-37m --version               the program's name and version
// "--" ends the options: what follows is a file name even when it starts with "-".
#include <QString>
#include <QStringList>

struct LaunchRequest {
    enum class Mode { Normal, Open, Export, Help, Version, Invalid };
    Mode mode = Mode::Normal;
    QString file;   // Open, Export
    int format = 0; // kv::ExportFormat (Export)
    int view = 1;   // 1-8 as the View menu (Export)
    QString out;    // Export
    // Export: the few Qt options let through to its application object, with their values.
    QStringList qtArgs;
    QString error; // Invalid: one line for stderr
};

// `args` without the program name. With "--export" every argument is checked here; without it
// single-dash arguments other than -h are Qt's own and the normal start sorts them out.
LaunchRequest parseLaunch(const QStringList &args);

// The file the normal start opens: the first argument that is not an option, or the first
// after "--". `args` as Qt leaves them once it has taken its own options.
QString fileToOpen(const QStringList &args);

// `text` as one line of stderr: line breaks become spaces, and other control characters (a NUL
// would end the line where it stands) are shown as "?".
QString oneLine(const QString &text);

QString usageText();
// "KV-37m <version>": the version is the build's one, set once in the top CMakeLists.txt.
QString versionText();

// Handles --help, --version, --export and invalid arguments before the normal start; returns the exit
// code, or -1 when the normal start should run.
int runCommandLine(int argc, char **argv);
