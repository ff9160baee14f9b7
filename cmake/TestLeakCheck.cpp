// Linked into every GoogleTest program. Under the address sanitizer the leak check runs once all
// tests have ended, while the GL driver's worker threads are still idle: at exit those threads
// are being torn down, and the leak checker's tracer can fault when a thread ends while it
// suspends them. A leak found here fails the program as it would at exit.

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckBeforeExit : public ::testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] ::testing::Environment* const g_leakCheck = ::testing::AddGlobalTestEnvironment(new LeakCheckBeforeExit);

}  // namespace
#endif
