#pragma once

// For the tests of windows that must not wait on a file whose read blocks: the kernel's log
// under /proc is such a file once drained (a regular file by its mode, which nothing but a read
// tells from any other), and a watchdog ends the test program with the verdict when the program
// waits on it after all (nothing lets a blocked read of the kernel's log go).

#include "platform/tests/ChildProcess.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

inline constexpr const char* kKernelLog = "/proc/kmsg";

// The kernel's log blocks its reader once the messages waiting in it are read: drained here, it
// blocks every read that follows. False where this process may not read it.
inline bool DrainKernelLog()
{
    const int fd = ::open(kKernelLog, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    char chunk[8192];
    while (::read(fd, chunk, sizeof chunk) > 0) {
    }
    ::close(fd);
    return true;
}

// While one lives, the program must come back within the deadline; if it does not, the test
// program ends, saying (on standard output: standard error may be captured) what it waited on.
class CBlockedReadWatchdog {
public:
    CBlockedReadWatchdog(std::string what, int deadlineMs = 10000)
        : m_thread([this, what = std::move(what), deadlineMs] {
              const auto deadline =
                  std::chrono::steady_clock::now() + std::chrono::milliseconds(child_process::ScaledDeadline(deadlineMs));
              while (!m_done && std::chrono::steady_clock::now() < deadline)
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              if (m_done) return;
              std::printf("FAILED: the program stopped answering while %s\n", what.c_str());
              std::fflush(stdout);
              std::_Exit(1);
          })
    {
    }
    ~CBlockedReadWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    CBlockedReadWatchdog(const CBlockedReadWatchdog&) = delete;
    CBlockedReadWatchdog& operator=(const CBlockedReadWatchdog&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
