#pragma once

// One running copy of the program: the first process to take the lock for a name holds it until
// it ends (or lets go); any later one finds it taken. The lock is a file in the user's runtime
// folder, locked with flock, so a crashed process never leaves a stale lock behind.

#include <string>

class CInstanceLock {
public:
    // Takes the lock for the name, or learns that another process (or object) holds it.
    explicit CInstanceLock(const std::string& name);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // True when this object holds the lock: no other instance was running.
    bool IsHeld() const { return m_fd >= 0; }
    // True when another instance holds it ("already exists").
    bool AlreadyExists() const { return m_alreadyExists; }
    // The lock file of the name.
    static std::string PathFor(const std::string& name);

private:
    int m_fd = -1;
    bool m_alreadyExists = false;
};
