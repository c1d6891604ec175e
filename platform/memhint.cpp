#include "platform/memhint.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <condition_variable>
#include <list>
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

// The cores this process may run on (a container or taskset may give it fewer than the
// machine has).
int coresToRunOn()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Maps the pages of fresh buffers on other cores while their owners start filling them from
// the front: the kernel's zeroing of the pages happens ahead of the writes, not in them. A few
// threads share the work a step at a time, the buffers taken in turn, so that buffers filled
// side by side (a line chart's and a polar diagram's) are both mapped ahead; more threads than
// that only contend for the same page tables. Populating maps pages as if written but never
// changes a byte. A buffer given back is taken off the queue first, and its release waits for
// the steps under way in it to stop, so nothing ever touches a range that may belong to
// someone else by then.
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
                const int threads = std::clamp(coresToRunOn() - 1, 1, 4);
                for (int i = 0; i < threads; ++i)
                    std::thread([this] { run(); }).detach();
                started_ = true;
            }
            jobs_.push_back({data, bytes});
        }
        changed_.notify_all();
    }
    void forget(char *data)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job &j) { return j.data == data; });
            if (job == jobs_.end())
                return;
            job->next = job->bytes; // no further steps
            if (job->busy == 0) {
                jobs_.erase(job);
                return;
            }
            changed_.wait(lock);
        }
    }

private:
    struct Job {
        char *data;
        std::size_t bytes;
        std::size_t next = 0; // where the next step begins
        int busy = 0;         // steps under way
    };

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            auto job = jobs_.end();
            changed_.wait(lock, [&] {
                job = std::find_if(jobs_.begin(), jobs_.end(), [](const Job &j) { return j.next < j.bytes; });
                return job != jobs_.end();
            });
            char *const from = job->data + job->next;
            const std::size_t length = std::min(kStep, job->bytes - job->next);
            job->next += length;
            ++job->busy;
            jobs_.splice(jobs_.end(), jobs_, job); // the next step goes to the next buffer
            lock.unlock();
            const bool ok = madvise(from, length, MADV_POPULATE_WRITE) == 0;
            lock.lock();
            --job->busy;
            if (!ok)
                job->next = job->bytes; // no kernel support, or no memory: the owner's writes map them
            if (job->next >= job->bytes && job->busy == 0)
                jobs_.erase(job);
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Job> jobs_; // stable while a step is under way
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
