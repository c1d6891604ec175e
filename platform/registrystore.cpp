// The store file's text: parsed and written back in the layout of a .reg export.
#include "registrystore.h"

#ifndef Q_OS_WIN

#include <QStringList>
#include <cstring>
#include <optional>

namespace platform::regstore {
namespace {

constexpr char kHive[] = "HKEY_LOCAL_MACHINE";

// A line break would end the value's line and lose the rest of the store: it is written as
// \r or \n, which no text written before stands for (its backslashes were doubled).
QString escape(const QString &s)
{
    QString out = s;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

// Reads a quoted string starting at line[i] == '"'; i ends after the closing quote.
std::optional<QString> unquote(const QString &line, int &i)
{
    if (i >= line.size() || line[i] != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++i; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar e = line[++i];
            out += e == QLatin1Char('r') ? QChar(u'\r') : e == QLatin1Char('n') ? QChar(u'\n') : e;
        } else if (c == QLatin1Char('"')) {
            ++i;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

} // namespace

QString normalise(QString key)
{
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key;
}

Store parse(const QByteArray &bytes)
{
    Store store;
    const QString text = QString::fromUtf8(bytes);
    Key *cur = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // A header without its closing bracket loses nothing (half a character cut off would
            // not write back).
            QString path = line.mid(1, line.size() - (line.endsWith(QLatin1Char(']')) ? 2 : 1));
            if (path.startsWith(QLatin1String(kHive), Qt::CaseInsensitive))
                path = path.mid(int(strlen(kHive)));
            store.push_back(Key{normalise(path), {}});
            cur = &store.back();
            continue;
        }
        if (!cur || !line.startsWith(QLatin1Char('"')))
            continue;
        int i = 0;
        const auto name = unquote(line, i);
        if (!name || i >= line.size() || line[i] != QLatin1Char('='))
            continue;
        ++i;
        Value v;
        v.name = *name;
        if (line.mid(i).startsWith(QLatin1String("dword:"))) {
            bool ok = false;
            v.dword = true;
            v.number = line.mid(i + 6).toUInt(&ok, 16);
            if (!ok)
                continue;
        } else {
            const auto data = unquote(line, i);
            if (!data)
                continue;
            v.text = *data;
        }
        cur->values.push_back(v);
    }
    return store;
}

QByteArray serialise(const Store &store)
{
    QString out = QStringLiteral("Windows Registry Editor Version 5.00\r\n");
    for (const Key &k : store) {
        out += QStringLiteral("\r\n[%1\\%2]\r\n").arg(QLatin1String(kHive), k.path);
        for (const Value &v : k.values) {
            out += QLatin1Char('"') + escape(v.name) + QStringLiteral("\"=");
            if (v.dword)
                out += QStringLiteral("dword:%1").arg(v.number, 8, 16, QLatin1Char('0'));
            else
                out += QLatin1Char('"') + escape(v.text) + QLatin1Char('"');
            out += QStringLiteral("\r\n");
        }
    }
    return out.toUtf8();
}

} // namespace platform::regstore

#endif
