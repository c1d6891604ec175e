#pragma once
// TForm3, "Выбор устройства": the instruments found on the serial ports.
#include <QDialog>

class QTableWidget;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    QTableWidget *StringGrid1 = nullptr;
    void setHeaderCell(int col, const QString &text);
    QString headerCell(int col) const;
};
