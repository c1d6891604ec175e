#include "outsidefilequeue.h"

#include <utility>

OutsideFileQueue::OutsideFileQueue(std::function<void(const QStringList &)> open, int windowMs, QObject *parent)
    : QObject(parent), open_(std::move(open))
{
    window_.setSingleShot(true);
    window_.setInterval(windowMs);
    connect(&window_, &QTimer::timeout, this, &OutsideFileQueue::pass);
}

void OutsideFileQueue::add(const QString &path)
{
    waiting_ << path;
    if (!passing_ && !window_.isActive())
        window_.start();
}

void OutsideFileQueue::pass()
{
    passing_ = true;
    // open_ may show a message box; what arrives meanwhile is the next burst, passed on
    // as soon as that box is closed.
    while (!waiting_.isEmpty())
        open_(std::exchange(waiting_, {}));
    passing_ = false;
}
