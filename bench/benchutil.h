#pragma once
// Small helpers shared by the benchmarks: timing, peak memory and the figure line.
#include <QElapsedTimer>
#include <algorithm>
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

// CPU seconds (user and system) this process has used so far: on a busy machine the wall clock
// also counts the time others held the cores.
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <class Fn> double seconds(Fn &&fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e9;
}

// The best of three runs: the least disturbed by the rest of the machine.
template <class Fn> double best(Fn &&fn)
{
    double b = 1e9;
    for (int i = 0; i < 3; ++i)
        b = std::min(b, seconds(fn));
    return b;
}

} // namespace bench
