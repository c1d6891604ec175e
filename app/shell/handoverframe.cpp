/*
 * Builds a length-prefixed message and takes the name back out of bytes that may come in pieces:
 * no name with `bad` false means wait for more.
 */
#include "handoverframe.h"

#include <QtEndian>

namespace handover {

QByteArray message(const QByteArray &name)
{
    QByteArray m(kHeader, '\0');
    qToBigEndian<quint32>(quint32(name.size()), m.data());
    return m + name;
}

std::optional<QByteArray> nameIn(const QByteArray &data, bool &bad)
{
    bad = false;
    if (data.size() < kHeader)
        return std::nullopt;
    const quint32 size = qFromBigEndian<quint32>(data.constData());
    // Checked before the wait for the name's bytes, so an impossible length is refused from the
    // header alone.
    if (size == 0 || size > kMaxName) {
        bad = true;
        return std::nullopt;
    }
    if (data.size() < kHeader + qint64(size))
        return std::nullopt;
    return data.mid(kHeader, size);
}

} // namespace handover
