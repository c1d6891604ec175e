#pragma once
// The hand-over's message, from a second start to the running copy: the name's length
// (4 bytes, big-endian), then the name's bytes as the file system has them.
#include <QByteArray>
#include <optional>

namespace handover {

inline constexpr quint32 kMaxName = 64 * 1024; // a path, never more
inline constexpr int kHeader = 4;

// The message for `name`.
QByteArray message(const QByteArray &name);
// The name in `data` once it holds a whole message (bytes after it are not looked at);
// `bad` when it never will: an empty or an overlong name.
std::optional<QByteArray> nameIn(const QByteArray &data, bool &bad);

} // namespace handover
