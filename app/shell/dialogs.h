#pragma once
// The real file dialogs and prompts behind the CSV commands.
#include "data/csvsave.h"

#include <QString>

class QWidget;

inline const QString kCsvFilter = QStringLiteral("Comma Separated Values Files (*.csv)");

// Open dialog starting in `dir`; empty when cancelled.
QString askOpenCsvFile(QWidget *parent, const QString &dir);

class DialogCsvSaveUi : public kv::CsvSaveUi {
public:
    explicit DialogCsvSaveUi(QWidget *parent, QString *initialDir = nullptr) : parent_(parent), dir_(initialDir) {}
    std::optional<QString> chooseFile(const QString &name) override;
    Answer askOverwrite(const QString &title, const QString &text) override;
    void showMessage(const QString &text) override;
    void setInitialDir(QString *dir) { dir_ = dir; }

private:
    QWidget *parent_;
    QString *dir_;
};
