#pragma once

// Critical sections, events, semaphores and threads with the Windows waiting rules:
// WaitForSingleObject / WaitForMultipleObjects with a timeout in milliseconds.

#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A recursive lock: the owning thread may enter again.
class CCriticalSection {
public:
    void Lock() { m_mutex.lock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* cs, bool lockNow = false) : m_cs(cs)
    {
        if (lockNow) Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    void Lock()
    {
        if (!m_locked) { m_cs->Lock(); m_locked = true; }
    }
    void Unlock()
    {
        if (m_locked) { m_locked = false; m_cs->Unlock(); }
    }
    bool IsLocked() const { return m_locked; }

private:
    CCriticalSection* m_cs;
    bool m_locked = false;
};

// Something a thread can wait for. All waitable objects share one lock and one condition, so
// that a wait for several of them at once is exact.
class CSyncObject {
public:
    virtual ~CSyncObject() = default;
    // Waits until signalled; true when it was, false on time-out.
    bool Lock(DWORD timeoutMs = INFINITE);

protected:
    friend DWORD WaitForMultipleObjects(DWORD, CSyncObject* const*, BOOL, DWORD);
    // Called with the shared lock held.
    virtual bool IsSignaledLocked() const = 0;
    // Called with the shared lock held when a wait is satisfied by this object.
    virtual void AcquireLocked() {}
    static std::mutex& KernelMutex();
    static void NotifyAll();
};

class CEvent : public CSyncObject {
public:
    explicit CEvent(bool initiallyOwn = false, bool manualReset = false);
    void SetEvent();
    void ResetEvent();
    // Manual reset: wakes all waiters, then resets. Auto reset: wakes one waiter if any.
    void PulseEvent();

protected:
    bool IsSignaledLocked() const override { return m_signaled; }
    void AcquireLocked() override
    {
        if (!m_manual) m_signaled = false;
    }

private:
    bool m_manual;
    bool m_signaled;
};

class CSemaphore : public CSyncObject {
public:
    explicit CSemaphore(long initialCount = 1, long maxCount = 1);
    // Adds to the count; false when it would pass the maximum (nothing changes then).
    bool Unlock(long count = 1, long* previousCount = nullptr);

protected:
    bool IsSignaledLocked() const override { return m_count > 0; }
    void AcquireLocked() override { --m_count; }

private:
    long m_count;
    long m_max;
};

// A thread that can be waited for; signalled when its routine has returned.
class CThread : public CSyncObject {
public:
    // Starts the routine at once. Priorities below normal lower the thread's scheduling weight;
    // raising above normal is not open to an unprivileged process and is skipped.
    static std::unique_ptr<CThread> Start(std::function<DWORD()> routine, int priority = THREAD_PRIORITY_NORMAL);
    ~CThread() override;  // waits for the routine to end

    bool SetThreadPriority(int priority);
    int GetThreadPriority() const { return m_priority; }
    // The routine's result once it has returned.
    bool GetExitCode(DWORD& code) const;

protected:
    bool IsSignaledLocked() const override { return m_done; }

private:
    CThread() = default;
    std::thread m_thread;
    int m_priority = THREAD_PRIORITY_NORMAL;
    int m_tid = 0;
    bool m_done = false;
    DWORD m_exitCode = 0;
};

DWORD WaitForSingleObject(CSyncObject* object, DWORD timeoutMs);
// Returns WAIT_OBJECT_0 + index of the object that ended the wait (the first one when all were
// waited for), or WAIT_TIMEOUT.
DWORD WaitForMultipleObjects(DWORD count, CSyncObject* const* objects, BOOL waitAll, DWORD timeoutMs);
