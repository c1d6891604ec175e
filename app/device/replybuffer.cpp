/*
 * Searches the growing reply for its markers and trims its ends, forgetting search results
 * whenever bytes are removed.
 */
#include "device/replybuffer.h"

#include <algorithm>
#include <cstring>

namespace kv {

bool ReplyBuffer::Finder::found(const QByteArray &hay)
{
    // Appending cannot undo a hit, so it holds until a reset.
    if (hit)
        return true;
    const qsizetype n = hay.size();
    if (n < len)
        return false;
    // Resume len - 1 bytes before the end of the last search: a marker may straddle pieces.
    const qsizetype from = std::max<qsizetype>(0, scanned - (len - 1));
    const char *begin = hay.constData();
    const char *end = begin + n;
    const char *p = std::search(begin + from, end, needle, needle + len);
    hit = p != end;
    // With an 8-byte marker and 20 bytes searched, the next search starts at byte 13.
    scanned = n;
    return hit;
}

void ReplyBuffer::clear()
{
    data_.clear();
    prompt_.reset();
    deleted_.reset();
}

void ReplyBuffer::cutFront(qsizetype n)
{
    data_.remove(0, std::min(n, data_.size()));
    // The removed bytes may have held the marker, and the remaining ones have moved.
    prompt_.reset();
    deleted_.reset();
}

void ReplyBuffer::cutBack(qsizetype n)
{
    data_.chop(std::min(n, data_.size()));
    prompt_.reset();
    deleted_.reset();
}

} // namespace kv
