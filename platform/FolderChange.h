#pragma once

// Folder change notifications shaped like the Windows ones: create a notification for one
// folder, wait for it (together with a wake event), re-arm it with FindNextChangeNotification,
// close it. A notification stays signalled from the first change after it was (re-)armed until
// it is re-armed.
//
// Changes reported: FILE_NOTIFY_CHANGE_FILE_NAME for files created, deleted or renamed in the
// folder; FILE_NOTIFY_CHANGE_LAST_WRITE for a file closed after writing or whose times were set
// (a file is reported once its writer is done with it, not for every block written).

#include "platform/WinTypes.h"

struct ChangeNotification;
using HCHANGE = ChangeNotification*;

constexpr DWORD FILE_NOTIFY_CHANGE_FILE_NAME = 0x00000001;
constexpr DWORD FILE_NOTIFY_CHANGE_DIR_NAME = 0x00000002;
constexpr DWORD FILE_NOTIFY_CHANGE_LAST_WRITE = 0x00000010;

// nullptr (the invalid handle) when the folder cannot be watched. Subtrees are not supported:
// watchSubtree must be FALSE.
HCHANGE FindFirstChangeNotificationA(const char* folder, BOOL watchSubtree, DWORD filter);
BOOL FindNextChangeNotification(HCHANGE handle);
BOOL FindCloseChangeNotification(HCHANGE handle);

// An event that can be waited on together with change notifications. An auto-reset event is
// reset by the wait that reports it.
class CNotifyEvent {
public:
    explicit CNotifyEvent(bool manualReset = false);
    ~CNotifyEvent();
    CNotifyEvent(const CNotifyEvent&) = delete;
    CNotifyEvent& operator=(const CNotifyEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    int Descriptor() const { return m_fd; }
    bool IsManualReset() const { return m_manual; }

private:
    int m_fd;
    bool m_manual;
};

// Waits until the event or one of the notifications is signalled. Returns WAIT_OBJECT_0 for the
// event, WAIT_OBJECT_0 + k for handles[k - 1] (the lowest signalled index wins), WAIT_TIMEOUT, or
// WAIT_FAILED. Null handles in the list are never signalled.
DWORD WaitForEventOrChanges(CNotifyEvent& event, const HCHANGE* handles, DWORD count, DWORD timeoutMs);
