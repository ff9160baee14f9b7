/*
 * Takes the place of the C library's fsync and rename, finding the real ones through dlsym with
 * RTLD_NEXT. While at least one recorder lives, a successful fsync stores its descriptor's path,
 * and a rename checks its source against those paths. Recorders share one state behind one mutex.
 */
#include "platform/tests/SyncRecorder.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

struct State {
    std::mutex mutex;
    int recorders = 0;
    std::set<std::string> synced;
    std::vector<RenameRecord> renames;
};

// Leaked on purpose: fsync and rename may be called after static destructors have run.
State& GetState()
{
    static auto* state = new State;
    return *state;
}

// Gives rename's source the absolute, symlink-free form that /proc/self/fd links have, so the two
// compare equal; an unresolvable path stays as given.
std::string Resolved(const char* path)
{
    char buffer[PATH_MAX];
    return ::realpath(path, buffer) ? std::string(buffer) : std::string(path);
}

std::string PathOfDescriptor(int fd)
{
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink writes no terminator, so the returned length bounds the string.
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

extern "C" int fsync(int fd)
{
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    const int result = real(fd);
    if (result == 0) {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        if (s.recorders) s.synced.insert(PathOfDescriptor(fd));
    }
    return result;
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Fn = int (*)(const char*, const char*);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "rename"));
    State& s = GetState();
    RenameRecord record;
    {
        // Looked up before the real call, since a successful rename normally removes the path
        // realpath needs.
        std::lock_guard lock(s.mutex);
        if (s.recorders) {
            record.from = Resolved(from);
            record.to = to;
            record.synced = s.synced.count(record.from) != 0;
        }
    }
    const int result = real(from, to);
    // An empty from means no recorder lived when the call began.
    if (result == 0 && !record.from.empty()) {
        std::lock_guard lock(s.mutex);
        if (s.recorders) s.renames.push_back(record);
    }
    return result;
}

CSyncRecorder::CSyncRecorder()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Only the first recorder clears; one started beside it sees the earlier records too.
    if (s.recorders++ == 0) {
        s.synced.clear();
        s.renames.clear();
    }
}

CSyncRecorder::~CSyncRecorder()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    --s.recorders;
}

std::vector<RenameRecord> CSyncRecorder::Renames() const
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.renames;
}
