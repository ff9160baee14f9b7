// A library with thread-local storage of its own, loaded at run time by DynamicTlsProbe: each
// thread that touches it gets a dynamic TLS block from the loader, as with Mesa's LLVM or Qt's
// plugins.

#include <cstdlib>

extern "C" {

thread_local void* g_threadBlock[6];

// Keeps a heap block reachable only through this thread's TLS.
void HoldInThreadStorage(std::size_t bytes)
{
    g_threadBlock[0] = std::malloc(bytes);
}

void ReleaseThreadStorage()
{
    std::free(g_threadBlock[0]);
    g_threadBlock[0] = nullptr;
}
}
