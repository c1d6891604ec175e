#pragma once
// Answers the modal dialogs of the export with real keys: the next file dialog, the next box.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

struct DialogSeen {
    bool shown = false;
    QString dir, filter, suffix, proposed;
    bool confirmsOverwrite = false;
};

// Waits for the next modal widget of type T and hands it to `act`.
template <class T> inline void onNextModal(std::function<void(T *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(w);
        }
    });
    poll->start();
}

// Answers the next file dialog: types `name` and presses Enter, or presses Escape when empty.
inline void answerFileDialog(const QString &name, DialogSeen *seen)
{
    onNextModal<QFileDialog>([name, seen](QFileDialog *d) {
        seen->shown = true;
        seen->dir = d->directory().absolutePath();
        seen->filter = d->nameFilters().join(u';');
        seen->suffix = d->defaultSuffix();
        seen->confirmsOverwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seen->proposed = edit ? edit->text() : QString();
        if (name.isEmpty() || !edit) {
            QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        // The name is set rather than typed: typed, a path opens the completer's popup, which
        // would take the Enter.
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}
