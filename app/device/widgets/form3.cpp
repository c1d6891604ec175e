#include "device/widgets/form3.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выбор устройства"));
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(StringGrid1);
}

void TForm3::setHeaderCell(int col, const QString &text)
{
    StringGrid1->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
}

QString TForm3::headerCell(int col) const
{
    auto *it = StringGrid1->horizontalHeaderItem(col);
    return it ? it->text() : QString();
}
