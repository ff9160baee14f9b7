/*
 * Collects callbacks from any thread under a mutex and runs them on request, without removing them
 * from the list.
 */
#include "platform/ExitRecords.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct ExitRecords {
    std::mutex mutex;
    std::vector<std::function<void()>> writers;
};

ExitRecords& Records()
{
    // Never destroyed: an object destroyed late in the process's end may still register.
    static ExitRecords* records = new ExitRecords;
    return *records;
}

}  // namespace

void AddExitRecord(std::function<void()> write)
{
    if (!write) return;
    ExitRecords& r = Records();
    std::lock_guard lock(r.mutex);
    r.writers.push_back(std::move(write));
}

void WriteExitRecords()
{
    std::vector<std::function<void()>> writers;
    {
        ExitRecords& r = Records();
        std::lock_guard lock(r.mutex);
        // Copied so that the writers run unlocked: one calling AddExitRecord would otherwise
        // deadlock, and what it adds waits for a later call.
        writers = r.writers;
    }
    for (const auto& write : writers) write();
}
