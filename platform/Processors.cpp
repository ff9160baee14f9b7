/*
 * Counts the processors in the process's affinity mask, falling back on the online count if that
 * call fails.
 */
#include "platform/Processors.h"

#include <algorithm>
#include <sched.h>
#include <unistd.h>

DWORD GetActiveProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<DWORD>(std::max(1, CPU_COUNT(&set)));
    return static_cast<DWORD>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}
