#pragma once

// One running instance per user: a lock on a file in the user folder. The lock belongs to the
// open file, so the system drops it when the process ends in any way; a killed instance never
// blocks the next start.

#include <string>

class CInstanceLock {
public:
    // Takes the lock named `name` (a plain file name) in the user folder (GetUserFolder, which
    // follows the test folder override). Returns false when another process holds it.
    bool Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& GetPath() const { return m_path; }

    CInstanceLock() = default;
    ~CInstanceLock() { Release(); }
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

private:
    int m_fd = -1;
    std::string m_path;
};
