#pragma once
// The child process of the big-file benchmarks: the main window shown in the line view, the file
// loaded and drawn; prints NAME (seconds) and NAME_peak_rss (this process's peak memory).
#include "benchutil.h"
#include "shell/form1.h"

#include <QApplication>
#include <cstdio>
#include <string>

namespace bench {

inline int loadInWindow(int argc, char **argv, const QString &path, const std::string &name)
{
    QApplication app(argc, argv);
    TForm1 form;
    form.messageSink = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    form.show();
    app.processEvents();
    const double load = seconds([&] {
        form.LoadCsvFile(path);
        form.repaint();
        app.processEvents();
    });
    figure(name.c_str(), load, "s");
    figure((name + "_peak_rss").c_str(), peakRssMb(), "MB");
    return 0;
}

} // namespace bench
