// Runs the leak check while many threads hold dynamic TLS blocks of a library loaded at run time,
// each block holding the only pointer to a heap block. The check must neither fault (the runtime's
// TLS hook used to make it scan a range read from the allocator's chunk header) nor call those
// heap blocks leaked. Exit 0 when it passes.
//
//     platform_dynamic_tls_probe library-path [threads]

#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#if defined(VEXALOOM_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s library-path [threads]\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 2;
    }
    auto hold = reinterpret_cast<void (*)(std::size_t)>(dlsym(library, "HoldInThreadStorage"));
    auto release = reinterpret_cast<void (*)()>(dlsym(library, "ReleaseThreadStorage"));
    if (!hold || !release) return 2;
    const int count = argc > 2 ? std::atoi(argv[2]) : 64;

    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
    bool checked = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            hold(32 + static_cast<std::size_t>(i));
            std::unique_lock lock(mutex);
            ++holding;
            changed.notify_all();
            changed.wait(lock, [&] { return checked; });
            lock.unlock();
            release();
        });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return holding == count; });
    }
#if defined(VEXALOOM_ASAN)
    // Fails the program with the leak report; a fault of the tracer ends it with its own error.
    if (__lsan_do_recoverable_leak_check() != 0) return 1;
#endif
    {
        std::lock_guard lock(mutex);
        checked = true;
    }
    changed.notify_all();
    for (std::thread& t : threads) t.join();
    std::printf("leak check passed with %d threads\n", count);
    return 0;
}
