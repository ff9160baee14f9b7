#include "geometry/ParallelRows.h"

#include "platform/Processors.h"

#include <algorithm>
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
    auto work = [&] {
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
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    try {
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: the ones that started and this one do the work.
    }
    work();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}
