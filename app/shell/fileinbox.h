#pragma once
// Hands a file given to a second start over to the copy that is running: the running copy
// listens on a local socket beside its single-instance lock and opens what it receives.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class FileInbox : public QObject {
    Q_OBJECT
public:
    // `open` runs on the GUI thread for every file handed over.
    explicit FileInbox(std::function<void(const QString &)> open, QObject *parent = nullptr);
    bool listen();

    // From a second start: sends the file's absolute path; false when no copy answered.
    static bool handOver(const QString &file, int waitMs = 3000);
    // Where the running copy listens (per user; KV_INSTANCE_DIR moves it, as it moves the lock).
    static QString serverName();

private:
    QLocalServer *server_ = nullptr;
    std::function<void(const QString &)> open_;
};
