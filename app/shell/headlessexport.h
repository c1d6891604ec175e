#pragma once
// KV-37m --export: the chart of one view written to a file without showing a window.
#include <QString>

struct LaunchRequest;

// Runs its own application object, which sees only the program name and the request's Qt
// options; returns the exit code (0, or 1 with one line on stderr). It takes no single-instance
// guard, hands nothing over and never writes the settings file, so a copy of the program that
// is open meanwhile is left alone.
int runHeadlessExport(const char *program, const LaunchRequest &request);

class TForm1;
// The export steps on a window that was never shown; empty on success, else the reason.
QString exportView(TForm1 &form, const LaunchRequest &request);
