#pragma once
// Waiting in tests for what the event loop brings about.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

// Runs the event loop until `done` or the time is up; returns done().
inline bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
