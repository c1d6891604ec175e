#include "platform/memhint.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#endif

namespace platform {

namespace {
#if defined(__linux__)
// Pages are mapped ahead this much at a time, checking between steps whether the buffer went back.
constexpr std::size_t kStep = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;
// Below this a buffer comes from malloc: a mapping of its own would only cost a system call.
constexpr std::size_t kMapFrom = std::size_t(1) << 20;

std::size_t mappedLength(std::size_t bytes)
{
    return (bytes + kPage - 1) & ~(kPage - 1);
}

#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

// Maps the pages of fresh buffers on the other core while their owner starts filling them
// from the front: the kernel's zeroing of the pages happens ahead of the writes, not in them.
// Populating maps pages as if written but never changes a byte. A buffer given back is taken
// off the queue first, and its release waits for a population under way to stop, so nothing
// ever touches a range that may belong to someone else by then.
class Prefaulter {
public:
    // Never destroyed: buffers may still be given back while statics are torn down.
    static Prefaulter &instance()
    {
        static Prefaulter *p = new Prefaulter;
        return *p;
    }
    void add(char *data, std::size_t bytes)
    {
        {
            std::lock_guard lock(mutex_);
            if (!started_) {
                std::thread([this] { run(); }).detach();
                started_ = true;
            }
            queue_.emplace_back(data, bytes);
        }
        changed_.notify_all();
    }
    void forget(char *data)
    {
        std::unique_lock lock(mutex_);
        for (auto i = queue_.begin(); i != queue_.end(); ++i)
            if (i->first == data) {
                queue_.erase(i);
                break;
            }
        if (current_ == data) {
            cancel_ = true;
            changed_.wait(lock, [&] { return current_ != data; });
        }
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !queue_.empty(); });
            const auto [data, bytes] = queue_.front();
            queue_.pop_front();
            current_ = data;
            cancel_ = false;
            for (std::size_t at = 0; at < bytes && !cancel_; at += kStep) {
                lock.unlock();
                const bool ok = madvise(data + at, std::min(kStep, bytes - at), MADV_POPULATE_WRITE) == 0;
                lock.lock();
                if (!ok)
                    break; // no kernel support, or no memory: the owner's own writes map the pages
            }
            current_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<char *, std::size_t>> queue_;
    char *current_ = nullptr;
    bool cancel_ = false;
    bool started_ = false;
};
#endif
} // namespace

void *allocateLarge(std::size_t bytes)
{
#if defined(__linux__)
    if (bytes >= kMapFrom) {
        // A mapping of its own, in small pages: on the virtual machines measured here a huge
        // page fresh from the host costs far more on first touch than its small pages do
        // (a 200 MB file loaded in 0.73 s with them, 0.39 s without).
        void *p = mmap(nullptr, mappedLength(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        Prefaulter::instance().add(static_cast<char *>(p), mappedLength(bytes));
        return p;
    }
#endif
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void prepareHeapRoom([[maybe_unused]] std::size_t bytes)
{
#if defined(__linux__) && defined(__GLIBC__)
    // glibc hands blocks below its mapping threshold out of the heap and keeps freed room at
    // the heap's end up to its trim threshold. With both raised (to the highest threshold it
    // accepts, which it also reaches by itself once such blocks have been freed), a block
    // taken, mapped and given back here is where the next block of that size is cut from.
    constexpr std::size_t kHighestThreshold = std::size_t(32) << 20;
    constexpr std::size_t kSlack = kStep; // for small blocks taken in between
    if (bytes < kMapFrom || bytes + kSlack >= kHighestThreshold)
        return;
    static const bool tuned = mallopt(M_MMAP_THRESHOLD, int(kHighestThreshold)) == 1 &&
                              mallopt(M_TRIM_THRESHOLD, int(2 * kHighestThreshold)) == 1;
    if (!tuned)
        return;
    const std::size_t room = bytes + kSlack;
    char *block = static_cast<char *>(std::malloc(room));
    if (!block)
        return;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block), end = start + room;
    const std::uintptr_t pageFrom = (start + kPage - 1) & ~(kPage - 1), pageTo = end & ~(kPage - 1);
    if (pageTo <= pageFrom || madvise(reinterpret_cast<void *>(pageFrom), pageTo - pageFrom, MADV_POPULATE_WRITE) != 0)
        std::fill(block, block + room, char(0)); // no kernel support: the writes map the pages
    std::free(block);
#endif
}

void releaseLarge(void *data, [[maybe_unused]] std::size_t bytes)
{
    if (!data)
        return;
#if defined(__linux__)
    if (bytes >= kMapFrom) {
        Prefaulter::instance().forget(static_cast<char *>(data));
        munmap(data, mappedLength(bytes));
        return;
    }
#endif
    std::free(data);
}

} // namespace platform
