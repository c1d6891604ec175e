/*
 * Builds the two deletion questions and asks them in a modal box that blocks until the user
 * answers; nothing is deleted here.
 */
#include "deleteprompt.h"

#include <QMessageBox>
#include <QPushButton>

QString deleteFileQuestion(const QString &name)
{
    return QStringLiteral("Удалить файл %1 с прибора?").arg(name);
}

QString deleteAllQuestion()
{
    return QStringLiteral("Удалить все файлы с прибора?");
}

bool confirmDeleteOnInstrument(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Удаление"), question, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no); // the close box answers as Escape does
    box.exec();
    // Escape and the close box report the "Нет" button as clicked, so they compare unequal.
    return box.clickedButton() == yes;
}
