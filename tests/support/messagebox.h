#pragma once
// Answers the next modal message box once it is up, as a user would (a key, a click, the
// close box), and records what the box showed.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace kvtest {

struct BoxSeen {
    bool shown = false;
    QString title, text, defaultButton;
    QStringList buttons; // visible buttons, left to right
};

inline QPushButton *buttonCalled(QWidget *box, const QString &text)
{
    for (QPushButton *b : box->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// `seen` must outlive the box.
inline void answerNextBox(const std::function<void(QMessageBox *)> &answer, BoxSeen *seen)
{
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            answerNextBox(answer, seen); // not up yet
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        auto buttons = box->findChildren<QPushButton *>();
        std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        for (QPushButton *b : buttons)
            if (b->isVisible())
                seen->buttons << b->text();
        answer(box);
    });
}

} // namespace kvtest
