/*
 * Builds Windows-style waiting for events, semaphores and threads on one process-wide mutex and
 * one condition variable. An object changes its state under that mutex and then calls NotifyAll;
 * each blocked waiter wakes, tests its own objects again and either takes what it needs or goes
 * back to sleep. Single waits and CSyncObject::Lock go through WaitForMultipleObjects, so testing
 * and acquiring happen in one place.
 */
#include "platform/Sync.h"

#include <chrono>
#include <condition_variable>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::condition_variable& KernelCondition()
{
    static std::condition_variable cv;
    return cv;
}

// The bands are tested from the lowest priority up, so the first match wins:
// THREAD_PRIORITY_LOWEST gives nice 10, and anything above below-normal gives 0.
int NiceForPriority(int priority)
{
    if (priority <= THREAD_PRIORITY_IDLE) return 19;
    if (priority <= THREAD_PRIORITY_LOWEST) return 10;
    if (priority <= THREAD_PRIORITY_BELOW_NORMAL) return 5;
    return 0;
}

bool ApplyPriority(int tid, int priority)
{
    if (priority > THREAD_PRIORITY_NORMAL) return true;  // not open to an unprivileged process
    // On Linux, PRIO_PROCESS with a thread id changes that thread alone, not the whole process.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceForPriority(priority)) == 0;
}

}  // namespace

std::mutex& CSyncObject::KernelMutex()
{
    static std::mutex m;
    return m;
}

void CSyncObject::NotifyAll()
{
    // Waiters for different objects share the condition, so waking just one could pick a thread
    // that waits for something else and leave the right one asleep.
    KernelCondition().notify_all();
}

bool CSyncObject::Lock(DWORD timeoutMs)
{
    CSyncObject* self = this;
    return WaitForMultipleObjects(1, &self, FALSE, timeoutMs) == WAIT_OBJECT_0;
}

DWORD WaitForSingleObject(CSyncObject* object, DWORD timeoutMs)
{
    return WaitForMultipleObjects(1, &object, FALSE, timeoutMs);
}

DWORD WaitForMultipleObjects(DWORD count, CSyncObject* const* objects, BOOL waitAll, DWORD timeoutMs)
{
    if (count == 0 || !objects) return WAIT_FAILED;
    std::unique_lock lock(CSyncObject::KernelMutex());
    // Fixed once before the loop, so wake-ups meant for other objects don't lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (waitAll) {
            bool all = true;
            for (DWORD i = 0; i < count && all; ++i) all = objects[i]->IsSignaledLocked();
            if (all) {
                // Nothing is acquired until every object is signalled, and the mutex is held from
                // test to acquisition, so a wait for all never holds just some of them.
                for (DWORD i = 0; i < count; ++i) objects[i]->AcquireLocked();
                return WAIT_OBJECT_0;
            }
        } else {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignaledLocked()) {
                    objects[i]->AcquireLocked();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        // A zero timeout polls: the objects are tested once and the thread never sleeps.
        if (timeoutMs == 0) return WAIT_TIMEOUT;
        if (timeoutMs == INFINITE) {
            KernelCondition().wait(lock);
        } else if (KernelCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: the object may have been signalled as the time ran out.
            for (DWORD i = 0; i < count && !waitAll; ++i) {
                if (objects[i]->IsSignaledLocked()) {
                    objects[i]->AcquireLocked();
                    return WAIT_OBJECT_0 + i;
                }
            }
            return WAIT_TIMEOUT;
        }
    }
}

CEvent::CEvent(bool initiallyOwn, bool manualReset) : m_manual(manualReset), m_signaled(initiallyOwn) {}

void CEvent::SetEvent()
{
    {
        // Changing the flag under the mutex means a waiter can't miss it between its test and
        // going to sleep.
        std::lock_guard lock(KernelMutex());
        m_signaled = true;
    }
    NotifyAll();
}

void CEvent::ResetEvent()
{
    std::lock_guard lock(KernelMutex());
    m_signaled = false;
}

void CEvent::PulseEvent()
{
    // Waiters woken by the pulse re-check their condition under the lock; a pulse is a short
    // signal that those already waiting can see. Threads waiting at that moment get the chance to
    // take it before it is reset.
    SetEvent();
    std::this_thread::yield();
    ResetEvent();
}

CSemaphore::CSemaphore(long initialCount, long maxCount) : m_count(initialCount), m_max(maxCount) {}

bool CSemaphore::Unlock(long count, long* previousCount)
{
    {
        std::lock_guard lock(KernelMutex());
        // The previous count is reported even when the release is then refused, as with count 1,
        // maximum 1 and a release of 1.
        if (previousCount) *previousCount = m_count;
        if (count <= 0 || m_count + count > m_max) return false;
        m_count += count;
    }
    NotifyAll();
    return true;
}

std::unique_ptr<CThread> CThread::Start(std::function<DWORD()> routine, int priority)
{
    std::unique_ptr<CThread> t(new CThread());
    t->m_priority = priority;
    CThread* self = t.get();
    std::mutex started;
    std::condition_variable cv;
    bool ready = false;
    t->m_thread = std::thread([self, routine = std::move(routine), &started, &cv, &ready]() {
        {
            // Notify under the lock: the starter's condition lives on its stack, and it may
            // return as soon as it can see `ready`.
            std::lock_guard lock(started);
            // The thread records its own id before Start returns, so SetThreadPriority has a real
            // id to work on.
            self->m_tid = static_cast<int>(::syscall(SYS_gettid));
            ApplyPriority(self->m_tid, self->m_priority);
            ready = true;
            cv.notify_all();
        }
        const DWORD code = routine();
        {
            std::lock_guard lock(KernelMutex());
            // The code and the done flag change together under the mutex, so whoever sees the
            // thread as done also reads its final result.
            self->m_exitCode = code;
            self->m_done = true;
        }
        NotifyAll();
    });
    std::unique_lock lock(started);
    cv.wait(lock, [&] { return ready; });
    return t;
}

CThread::~CThread()
{
    // The routine's wrapper uses this object until it ends, so the join must come before the
    // members go. The thread itself must not destroy its own CThread.
    if (m_thread.joinable()) m_thread.join();
}

bool CThread::SetThreadPriority(int priority)
{
    m_priority = priority;
    std::lock_guard lock(KernelMutex());
    // While m_done is false and the mutex is held, the thread can't finish, so its id can't have
    // passed to another thread.
    if (m_done) return false;
    return ApplyPriority(m_tid, priority);
}

bool CThread::GetExitCode(DWORD& code) const
{
    std::lock_guard lock(KernelMutex());
    if (!m_done) return false;
    code = m_exitCode;
    return true;
}
