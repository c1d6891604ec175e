#pragma once
// Small helpers shared by the benchmarks: timing, peak memory and the figure line.
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

inline void figure(const char *name, double value, const char *unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

template <class Fn> double seconds(Fn &&fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace bench
