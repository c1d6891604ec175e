#pragma once
// windows-1251, the instruments' and the files' code page: one byte per character,
// so positions in bytes are positions in characters.
#include <array>

namespace kv {
// The character of every byte value.
const std::array<char16_t, 256> &cp1251Table();
} // namespace kv
