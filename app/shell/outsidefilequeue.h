#pragma once
// Files handed to the program from outside (its command line, later starts) are passed on in
// bursts: those arriving within a short window, or while the previous burst is being shown
// (a message box is up), go together, so a flood of starts gives one message, not one each.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class OutsideFileQueue : public QObject {
    Q_OBJECT
public:
    explicit OutsideFileQueue(std::function<void(const QStringList &)> open, int windowMs = 150,
                              QObject *parent = nullptr);
    void add(const QString &path);

private:
    void pass();

    std::function<void(const QStringList &)> open_;
    QStringList waiting_;
    QTimer window_;
    bool passing_ = false;
};
