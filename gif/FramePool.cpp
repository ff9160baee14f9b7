#include "gif/FramePool.h"

#include "platform/Processors.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int FramePoolThreads()
{
    return static_cast<int>(GetActiveProcessorCount());
}

int FramePoolThreadsWithin(std::size_t bytesPerFrame, std::size_t budget)
{
    const std::size_t fit = budget / std::max<std::size_t>(bytesPerFrame, 1);
    return static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(fit, 2), static_cast<std::size_t>(std::max(FramePoolThreads(), 1))));
}

int RunFramesInOrder(int count, const std::function<void(int)>& compute, const std::function<void(int)>& take,
                     const std::function<bool()>& stop, int threads)
{
    if (count <= 0) return 0;
    if (threads <= 0) threads = FramePoolThreads();
    threads = std::min(threads, count);
    if (threads <= 1) {
        int i = 0;
        for (; i < count; ++i) {
            if (stop()) break;
            compute(i);
            take(i);
        }
        return i;
    }

    // Frames may run this far ahead of the last one taken, which bounds the results waiting.
    const int window = threads * 2;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> started(static_cast<std::size_t>(count), 0), done(static_cast<std::size_t>(count), 0);
    int next = 0;
    int taken = 0;
    bool quit = false;
    std::exception_ptr failure;

    auto work = [&]() {
        for (;;) {
            int i;
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [&] { return quit || next >= count || next < taken + window; });
                if (quit || next >= count) return;
                i = next++;
                started[static_cast<std::size_t>(i)] = 1;
            }
            bool stopped = false;
            try {
                stopped = stop();
                if (!stopped) compute(i);
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure) failure = std::current_exception();
                stopped = true;
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                if (stopped) {
                    started[static_cast<std::size_t>(i)] = 0;
                    quit = true;
                } else {
                    done[static_cast<std::size_t>(i)] = 1;
                }
            }
            changed.notify_all();
            if (stopped) return;
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);

    int i = 0;
    try {
        for (; i < count; ++i) {
            if (stop()) break;
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [&] {
                    return done[static_cast<std::size_t>(i)] || (quit && !started[static_cast<std::size_t>(i)]);
                });
                if (!done[static_cast<std::size_t>(i)]) break;
            }
            take(i);
            {
                std::lock_guard<std::mutex> guard(lock);
                taken = i + 1;
            }
            changed.notify_all();
        }
    } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        if (!failure) failure = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        quit = true;
    }
    changed.notify_all();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
    return i;
}

// ---- CFramePipeline ----

struct CFramePipeline::State {
    std::function<void(int)> compute;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> queue;  // submitted, not started, in submission order
    std::size_t head = 0;
    // Frames start while their place in the queue is below this. Nobody waits while the frames
    // are still being handed over (the thread that hands them over makes them, and the pool
    // keeps pace with it); once someone waits for a frame, the pool runs at most a window of
    // frames ahead of it, so that results a slow taker has not taken yet do not pile up.
    std::size_t limit = static_cast<std::size_t>(-1);
    std::size_t window = 1;
    std::vector<std::size_t> place;  // per frame: its place in the queue
    // Per frame: 0 not submitted, 1 submitted, 2 running, 3 done, 4 failed.
    std::vector<char> phase;
    std::vector<std::exception_ptr> failures;
    bool quit = false;
    std::vector<std::thread> pool;

    void Work()
    {
        for (;;) {
            int i;
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [&] { return quit || (head < queue.size() && head < limit); });
                if (quit) return;
                i = queue[head++];
                phase[static_cast<std::size_t>(i)] = 2;
            }
            std::exception_ptr failure;
            try {
                compute(i);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                phase[static_cast<std::size_t>(i)] = failure ? 4 : 3;
                if (failure) failures[static_cast<std::size_t>(i)] = failure;
            }
            changed.notify_all();
        }
    }
};

CFramePipeline::CFramePipeline(int count, std::function<void(int)> compute, int threads)
    : m(std::make_unique<State>()), m_count(std::max(count, 0))
{
    m->compute = std::move(compute);
    m->phase.assign(static_cast<std::size_t>(m_count), 0);
    m->failures.resize(static_cast<std::size_t>(m_count));
    m->queue.reserve(static_cast<std::size_t>(m_count));
    m->place.resize(static_cast<std::size_t>(m_count));
    if (threads <= 0) threads = FramePoolThreads();
    threads = std::clamp(threads, 1, std::max(m_count, 1));
    // One frame a thread keeps every thread busy while the taker works; a deeper window only
    // held more finished frames at once (on 8 cores it pushed an export's peak memory past
    // twice its pictures' bytes).
    m->window = static_cast<std::size_t>(threads);
    m->pool.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) m->pool.emplace_back([state = m.get()] { state->Work(); });
}

CFramePipeline::~CFramePipeline()
{
    {
        std::lock_guard<std::mutex> guard(m->lock);
        m->quit = true;
    }
    m->changed.notify_all();
    for (std::thread& t : m->pool) t.join();
}

void CFramePipeline::Submit(int i)
{
    if (i < 0 || i >= m_count) return;
    {
        std::lock_guard<std::mutex> guard(m->lock);
        if (m->phase[static_cast<std::size_t>(i)] != 0) return;
        m->phase[static_cast<std::size_t>(i)] = 1;
        m->place[static_cast<std::size_t>(i)] = m->queue.size();
        m->queue.push_back(i);
    }
    m->changed.notify_all();
}

bool CFramePipeline::Wait(int i)
{
    if (i < 0 || i >= m_count) return false;
    std::unique_lock<std::mutex> guard(m->lock);
    const std::size_t k = static_cast<std::size_t>(i);
    if (m->phase[k] == 0) return false;
    const std::size_t limit = m->place[k] + m->window;
    if (m->limit == static_cast<std::size_t>(-1) || limit > m->limit) {
        m->limit = limit;
        m->changed.notify_all();
    }
    m->changed.wait(guard, [&] { return m->phase[k] >= 3; });
    if (m->phase[k] == 4) std::rethrow_exception(m->failures[k]);
    return true;
}

bool CFramePipeline::Done(int i) const
{
    if (i < 0 || i >= m_count) return false;
    std::lock_guard<std::mutex> guard(m->lock);
    return m->phase[static_cast<std::size_t>(i)] >= 3;
}
