// Linked into every GoogleTest program. Under the address sanitizer the leak check runs once all
// tests have ended, before static objects are torn down at exit, so that it judges what the tests
// left behind. A leak found here fails the program as it would at exit.

#include <gtest/gtest.h>

#if defined(VEXALOOM_ASAN)
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckBeforeExit : public ::testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] ::testing::Environment* const g_leakCheck = ::testing::AddGlobalTestEnvironment(new LeakCheckBeforeExit);

}  // namespace
#endif
