/*
 * Converts between windows-1251 bytes and UTF-16 text through one 256-entry table, built once from
 * IniFile::decode and inverted on the first toCp1251 call for the way back.
 */
#include "data/codepage.h"

#include "platform/inifile.h"

#include <unordered_map>

namespace kv {

const std::array<char16_t, 256> &cp1251Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        // Decoding the byte values in order makes character i of the result the meaning of byte i,
        // so decode must give one character per byte.
        const QString s = IniFile::decode(all);
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = s[i].unicode();
        return t;
    }();
    return table;
}

QString fromCp1251(const QByteArray &bytes)
{
    const auto &t = cp1251Table();
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (const char c : bytes)
        *out++ = QChar(t[static_cast<unsigned char>(c)]);
    return s;
}

QByteArray toCp1251(const QString &text)
{
    static const std::unordered_map<char16_t, char> reverse = [] {
        std::unordered_map<char16_t, char> m;
        const auto &t = cp1251Table();
        // Values below 0x80 are left out because toCp1251 passes them through without a lookup.
        for (int i = 0x80; i < 256; ++i)
            m.emplace(t[size_t(i)], char(i));
        return m;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out.append(char(u));
        } else {
            const auto it = reverse.find(u);
            out.append(it == reverse.end() ? '?' : it->second);
        }
    }
    return out;
}

} // namespace kv
