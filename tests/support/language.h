#pragma once
// Our own messages are Russian: once the parts that come from outside are taken out (a port
// name, a file name, the text found in a file), no Latin letter may be left in them.
#include <QString>
#include <QStringList>

namespace kvtest {

// The Latin letters left in `text` after every piece of `fromOutside` is removed; empty when the
// message is all Russian.
inline QString latinLettersLeft(QString text, const QStringList &fromOutside)
{
    for (const QString &piece : fromOutside)
        text.remove(piece);
    QString left;
    for (const QChar c : text)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            left += c;
    return left;
}

} // namespace kvtest
