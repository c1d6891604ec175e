#pragma once
// The question before a file on the instrument is erased: the files there may be the only
// copy of a day's measurements, so "Нет" is the default and Escape or the close box mean no.
#include <QString>

class QWidget;

// «Удалить файл NAME с прибора?»
QString deleteFileQuestion(const QString &name);
// «Удалить все файлы с прибора?»
QString deleteAllQuestion();
// Shows the question with the buttons "Да" and "Нет"; true only for "Да".
bool confirmDeleteOnInstrument(QWidget *parent, const QString &question);
