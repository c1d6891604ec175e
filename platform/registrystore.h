#pragma once
// The text of the registry's store file off Windows, in the layout of a .reg export:
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Product]
//   "Name"="text"           backslash and double quote escaped with a backslash
//   "Count"=dword:0000002a
// Lines that fit none of these are skipped.
#include <QByteArray>
#include <QString>
#include <vector>

namespace platform::regstore {

struct Value {
    QString name;
    bool dword = false;
    QString text;
    quint32 number = 0;
};
struct Key {
    QString path; // without the hive, no leading backslash
    std::vector<Value> values;
};
using Store = std::vector<Key>;

// Backslashes as separators, none at either end.
QString normalise(QString key);
Store parse(const QByteArray &bytes);
QByteArray serialise(const Store &store);

} // namespace platform::regstore
