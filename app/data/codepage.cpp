/*
 * Builds the byte-to-character table on the first call and keeps it, so later calls just return a
 * reference.
 */
#include "data/codepage.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace kv {

const std::array<char16_t, 256> &cp1251Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QStringDecoder dec("windows-1251");
        // Without the converter, Latin-1 stands in: bytes below 0x80 keep their characters, the
        // Cyrillic ones do not.
        const QString s = dec.isValid() ? dec(all) : QString::fromLatin1(all);
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = i < s.size() ? s[i].unicode() : char16_t(i);
        return t;
    }();
    return table;
}

} // namespace kv
