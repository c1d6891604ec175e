#pragma once
// The child process of the big-file benchmarks: the main window shown in the line view, the file
// loaded and drawn; prints the load's seconds and this process's peak memory under the two
// names given.
#include "benchutil.h"
#include "shell/form1.h"

#include <QApplication>
#include <cstdio>

namespace bench {

inline int loadInWindow(int argc, char **argv, const QString &path, const char *name, const char *peakRssName)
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
    figure(name, load, "s");
    figure(peakRssName, peakRssMb(), "MB");
    return 0;
}

} // namespace bench
