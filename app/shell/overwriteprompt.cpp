#include "overwriteprompt.h"

#include <QEvent>
#include <QPushButton>

OverwritePrompt::OverwritePrompt(const QString &title, const QString &text, QWidget *parent)
    : QMessageBox(QMessageBox::Warning, title, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QMessageBox::NoButton, parent)
{
    // The prompt's text names its buttons "Yes", "No" and "Retry", so they keep those captions
    // in a translated program, and one role keeps them in this order on every platform.
    yes_ = addButton(QStringLiteral("Yes"), QMessageBox::ActionRole);
    no_ = addButton(QStringLiteral("No"), QMessageBox::ActionRole);
    retry_ = addButton(QStringLiteral("Retry"), QMessageBox::ActionRole);
    setDefaultButton(yes_);
    // A hidden Cancel takes Escape and the close box.
    QPushButton *closed = addButton(QMessageBox::Cancel);
    closed->hide();
    setEscapeButton(closed);
}

OverwritePrompt::Answer OverwritePrompt::ask()
{
    exec();
    const QAbstractButton *b = clickedButton();
    if (b == yes_)
        return Yes;
    if (b == no_)
        return No;
    if (b == retry_)
        return Retry;
    return Closed;
}

bool OverwritePrompt::event(QEvent *e)
{
    if (e->type() == QEvent::LayoutRequest) {
        // QMessageBox would fit its height to the text again here, after the window is up,
        // and the window manager would show that height first: the layout is done without it.
        const bool handled = QDialog::event(e);
        setFixedHeight(kHeight);
        return handled;
    }
    const bool handled = QMessageBox::event(e); // the show event sizes the box to its text
    if (e->type() == QEvent::Show)
        setFixedHeight(kHeight); // before the window is mapped
    return handled;
}
