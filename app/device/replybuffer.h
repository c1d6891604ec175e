#pragma once
// The reply buffer: everything received from the instrument since it was last emptied,
// as single-byte text (windows-1251).
//
// The receive handler asks after every piece whether the prompt "Command:" (and
// "File deleted!") occurs anywhere in the buffer. The searches resume where the last one
// stopped (keeping the marker's length - 1 bytes of overlap), so a reply of megabytes
// arriving one byte at a time costs linear time. Cutting the head or trailer off resets
// the searches once.
#include <QByteArray>

namespace kv {

class ReplyBuffer {
public:
    void append(const QByteArray &bytes) { data_.append(bytes); }
    void clear();
    bool isEmpty() const { return data_.isEmpty(); }
    qsizetype size() const { return data_.size(); }
    const QByteArray &data() const { return data_; }
    char first() const { return data_.isEmpty() ? '\0' : data_.front(); }

    bool containsPrompt() { return prompt_.found(data_); }
    bool containsFileDeleted() { return deleted_.found(data_); }

    // Removes the first n / last n bytes (all when fewer).
    void cutFront(qsizetype n);
    void cutBack(qsizetype n);

private:
    struct Finder {
        const char *needle;
        qsizetype len;
        qsizetype scanned = 0; // bytes already searched
        bool hit = false;
        bool found(const QByteArray &hay);
        void reset() { scanned = 0, hit = false; }
    };
    QByteArray data_;
    Finder prompt_{"Command:", 8};
    Finder deleted_{"File deleted!", 13};
};

} // namespace kv
