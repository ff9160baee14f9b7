#include "geometry/ParallelRows.h"

#include "platform/Processors.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

thread_local const std::atomic<bool>* CancelFlag = nullptr;
// Set on the threads of a split while they run a band: a split inside a band runs on that
// thread alone, instead of starting threads of its own for processors that are busy already.
thread_local bool InsideBand = false;

bool Cancelled(const std::atomic<bool>* flag) { return flag && flag->load(std::memory_order_relaxed); }

}  // namespace

CWorkCancelScope::CWorkCancelScope(const std::atomic<bool>* flag) : m_previous(CancelFlag) { CancelFlag = flag; }

CWorkCancelScope::~CWorkCancelScope() { CancelFlag = m_previous; }

bool IsWorkCancelled() { return Cancelled(CancelFlag); }

// The processors the program may use, not every one the machine has: a program confined to two
// (taskset, a container's share) gains nothing from more threads, which only queue for them.
int ParallelThreadCount() { return static_cast<int>(std::clamp<DWORD>(GetActiveProcessorCount(), 1, 64)); }

int RowGrain(int count, int width, int minPixels)
{
    const int minimum = std::max(1, minPixels / std::max(1, width));
    // A few bands per thread, so that a thread slowed by the rest of the machine holds no one up.
    const int even = (std::max(count, 1) + ParallelThreadCount() * 4 - 1) / (ParallelThreadCount() * 4);
    return std::max(minimum, even);
}

namespace {

// One split handed to the helper threads: they take part in it until it has as many helpers as
// it asked for, and the caller waits for those that took part before its frame goes away.
struct SharedSplit {
    std::function<void()> work;
    int wanted = 0;  // helpers still to join
    int active = 0;  // helpers inside work
    std::condition_variable finished;
};

// Helper threads kept for the life of the process. Starting a thread for every split costs more
// than most splits do: each start maps a stack (and under the sanitizers a shadow of it) and each
// end unmaps it again, which on a busy machine takes longer than a small picture's rows.
class HelperThreads {
public:
    static HelperThreads& Instance()
    {
        // Never destroyed: helpers wait on it until the process ends, and a split made while
        // other statics are torn down at exit still finds it.
        static HelperThreads* helpers = new HelperThreads;
        return *helpers;
    }

    // Runs split.work on the calling thread and on up to `helpers` of the kept threads, and
    // returns once every thread that took part is done with it.
    void Run(SharedSplit& split, int helpers)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        helpers = Grow(helpers);
        if (helpers > 0) {
            split.wanted = helpers;
            m_queue.push_back(&split);
            if (helpers == 1) m_waiting.notify_one();
            else m_waiting.notify_all();
        }
        guard.unlock();
        split.work();
        guard.lock();
        // Helpers that have not come yet have nothing left to do: the caller ran every band.
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), &split), m_queue.end());
        split.finished.wait(guard, [&] { return split.active == 0; });
    }

private:
    // Starts threads until there are `wanted` (as many as can be had); how many there are.
    int Grow(int wanted)
    {
        while (m_threads < wanted) {
            try {
                std::thread(&HelperThreads::Serve, this).detach();
            } catch (const std::system_error&) {
                break;  // no thread to be had: the ones there and the caller do the work
            }
            ++m_threads;
        }
        return std::min(wanted, m_threads);
    }

    void Serve()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            m_waiting.wait(guard, [&] { return !m_queue.empty(); });
            SharedSplit* split = m_queue.front();
            ++split->active;
            if (--split->wanted == 0) m_queue.pop_front();
            guard.unlock();
            split->work();
            guard.lock();
            if (--split->active == 0) split->finished.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_waiting;
    std::deque<SharedSplit*> m_queue;
    int m_threads = 0;
};

}  // namespace

void ParallelRows(int count, int grain, const std::function<void(int, int)>& body)
{
    if (count <= 0) return;
    grain = std::max(grain, 1);
    const std::atomic<bool>* flag = CancelFlag;
    const int bands = (count + grain - 1) / grain;
    const int threads = InsideBand ? 1 : std::min(bands, ParallelThreadCount());
    if (threads <= 1) {
        for (int begin = 0; begin < count && !Cancelled(flag); begin += grain) body(begin, std::min(count, begin + grain));
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::exception_ptr failure;
    SharedSplit split;
    split.work = [&] {
        CWorkCancelScope scope(flag);
        const bool wasInside = InsideBand;
        InsideBand = true;
        struct Restore {
            bool value;
            ~Restore() { InsideBand = value; }
        } restore{wasInside};
        for (;;) {
            if (failed.load(std::memory_order_relaxed) || Cancelled(flag)) return;
            const int band = next.fetch_add(1, std::memory_order_relaxed);
            if (band >= bands) return;
            const int begin = band * grain;
            try {
                body(begin, std::min(count, begin + grain));
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure) failure = std::current_exception();
                failed = true;
                return;
            }
        }
    };
    HelperThreads::Instance().Run(split, threads - 1);
    if (failure) std::rethrow_exception(failure);
}
