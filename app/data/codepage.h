#pragma once
// windows-1251, the instruments' and the files' code page: one byte per character,
// so positions in bytes are positions in characters. Our own table (the profile files'), not the
// system's converters: a Windows build of Qt has no windows-1251 converter of its own.
#include <QByteArray>
#include <QString>
#include <array>

namespace kv {
// The character of every byte value.
const std::array<char16_t, 256> &cp1251Table();
QString fromCp1251(const QByteArray &bytes);
// A character the code page lacks becomes '?', as a converter's replacement does.
QByteArray toCp1251(const QString &text);
} // namespace kv
