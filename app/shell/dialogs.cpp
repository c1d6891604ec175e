/*
 * Runs the file dialogs for opening and saving CSV files and passes the user's answers back as
 * plain values. A cancelled open gives an empty string, a cancelled save gives nullopt, and the
 * overwrite prompt's result is translated into the answers of kv::CsvSaveUi.
 */
#include "dialogs.h"

#include "filedialoglayout.h"
#include "overwriteprompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

QString askOpenCsvFile(QWidget *parent, const QString &dir)
{
    QFileDialog dlg(parent, QString(), dir, kCsvFilter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    giveFileDialogRoom(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

std::optional<QString> DialogCsvSaveUi::chooseFile(const QString &name)
{
    QString start = name;
    // An absolute name keeps its own folder. dir_ is read through the pointer at each call, so the
    // string it points to must outlive this object, and later changes to it take effect.
    if (QFileInfo(name).isRelative() && dir_ && !dir_->isEmpty())
        start = QDir(*dir_).filePath(name);
    QFileDialog dlg(parent_, QString(), start, kCsvFilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is ours (append / overwrite / retry), not the dialog's.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.selectFile(QFileInfo(start).fileName());
    giveFileDialogRoom(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

kv::CsvSaveUi::Answer DialogCsvSaveUi::askOverwrite(const QString &title, const QString &text)
{
    OverwritePrompt box(title, text, parent_);
    switch (box.ask()) {
    case OverwritePrompt::Yes:
        return Answer::Yes;
    case OverwritePrompt::No:
        return Answer::No;
    case OverwritePrompt::Retry:
        return Answer::Retry;
    case OverwritePrompt::Closed:
        break;
    }
    // Reached from the Closed case, so closing the prompt is never taken for a yes or a no.
    return Answer::Closed;
}

void DialogCsvSaveUi::showMessage(const QString &text)
{
    QMessageBox::information(parent_, QString(), text);
}
