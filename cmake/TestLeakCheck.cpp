// Linked into every GoogleTest program. Under the address sanitizer the leak check runs once all
// tests have ended, while the GL driver's worker threads are still idle: at exit those threads
// are being torn down, and the leak checker's tracer can fault when a thread ends while it
// suspends them. A leak found here fails the program as it would at exit.

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// The number of threads of this process.
std::size_t ThreadCount()
{
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

class LeakCheckBeforeExit : public ::testing::Environment {
public:
    void TearDown() override
    {
        // The tracer can also fault on a thread that is still starting (a driver or pool thread
        // woken by the last test): the check waits, a second at most, until the count of
        // threads has held still for a moment.
        std::size_t last = ThreadCount();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::size_t now = ThreadCount();
            if (now == last) break;
            last = now;
        }
        __lsan_do_leak_check();
    }
};

[[maybe_unused]] ::testing::Environment* const g_leakCheck = ::testing::AddGlobalTestEnvironment(new LeakCheckBeforeExit);

}  // namespace
#endif
