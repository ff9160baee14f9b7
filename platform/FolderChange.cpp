/*
 * Maps Windows-style folder notifications onto inotify and a wake event onto an eventfd, so that
 * one poll call can wait for both. A notification counts as signalled while its descriptor holds
 * unread records: waiting does not read them, and FindNextChangeNotification drains them to
 * re-arm. FindCloseChangeNotification ends the handle's life, so it must not be used after that.
 */
#include "platform/FolderChange.h"

#include <cerrno>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

struct ChangeNotification {
    int fd = -1;
};

HCHANGE FindFirstChangeNotificationA(const char* folder, BOOL watchSubtree, DWORD filter)
{
    if (!folder || watchSubtree) return nullptr;
    std::string path(folder);
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    uint32_t mask = 0;
    if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (filter & FILE_NOTIFY_CHANGE_LAST_WRITE) mask |= IN_CLOSE_WRITE | IN_ATTRIB;
    if (!mask) return nullptr;
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return nullptr;
    // IN_ONLYDIR makes the call fail when the path names something other than a directory.
    if (inotify_add_watch(fd, path.c_str(), mask | IN_ONLYDIR) < 0) {
        close(fd);
        return nullptr;
    }
    auto* h = new ChangeNotification;
    h->fd = fd;
    return h;
}

BOOL FindNextChangeNotification(HCHANGE handle)
{
    if (!handle) return FALSE;
    // Re-arming drops what was reported; the next change signals again.
    alignas(inotify_event) char buffer[4096];
    // The descriptor is non-blocking, so read fails once the queue is empty, and that ends the
    // loop.
    for (;;) {
        ssize_t n = read(handle->fd, buffer, sizeof buffer);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return TRUE;
}

BOOL FindCloseChangeNotification(HCHANGE handle)
{
    if (!handle) return FALSE;
    close(handle->fd);
    delete handle;
    return TRUE;
}

CNotifyEvent::CNotifyEvent(bool manualReset) : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_manual(manualReset) {}

CNotifyEvent::~CNotifyEvent()
{
    if (m_fd >= 0) close(m_fd);
}

void CNotifyEvent::SetEvent()
{
    // An eventfd adds up what is written and one read sets it back to zero, so several SetEvent
    // calls before a wait count as one signal.
    uint64_t one = 1;
    ssize_t ignored = write(m_fd, &one, sizeof one);
    (void)ignored;
}

void CNotifyEvent::ResetEvent()
{
    uint64_t value;
    ssize_t ignored = read(m_fd, &value, sizeof value);
    (void)ignored;
}

DWORD WaitForEventOrChanges(CNotifyEvent& event, const HCHANGE* handles, DWORD count, DWORD timeoutMs)
{
    std::vector<pollfd> fds(count + 1);
    fds[0] = {event.Descriptor(), POLLIN, 0};
    // poll skips an entry with descriptor -1, so a null handle keeps its slot and later indexes
    // still match.
    for (DWORD i = 0; i < count; ++i) fds[i + 1] = {handles[i] ? handles[i]->fd : -1, POLLIN, 0};
    int timeout = timeoutMs == INFINITE ? -1 : static_cast<int>(timeoutMs);
    for (;;) {
        int n = poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return WAIT_FAILED;
        if (n == 0) return WAIT_TIMEOUT;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            if (i == 0 && !event.IsManualReset()) event.ResetEvent();
            return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        }
        // Something was reported, but only error flags such as POLLNVAL.
        return WAIT_FAILED;
    }
}
