#pragma once

// Notices when a linked picture changes on disk. WatchFile registers a file (or, with a path
// ending in a separator, a whole folder); one background thread waits on folder change
// notifications and posts the registered message "FileWatchNotify" to the file's window. A
// message carries the file's watch id in lParam, never memory of its own: the receiver looks the
// path up with GetFileWatchPath, and a message that is never delivered (its window went first, the
// queue was dropped) leaves nothing behind.

#include "platform/WinUser.h"

#include <cstdint>
#include <string>

// What identifies one state of a file on disk: its last-write time in nanoseconds and its size.
struct FileStamp {
    std::int64_t writeTimeNs = 0;
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

// How the watcher reaches windows: RegisterWindowMessage, PostMessage and the application's main
// window unless a test puts its own functions here (a null member means the platform's own).
struct FileWatchPoster {
    UINT (*registerMessage)(const char* name) = nullptr;
    BOOL (*postMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    HWND (*mainWindow)() = nullptr;
};
void SetFileWatchPoster(const FileWatchPoster& poster);
// The window that the image cache registers its files for: the application's main window.
HWND GetFileWatchMainWindow();

void EnableFileWatch();
bool IsFileWatchEnabled();
// The new watch id, or 0 when the watcher is off, the path is already watched, or the file's
// time cannot be read. A file asked for while the watcher is off is watched once EnableFileWatch
// turns it on, against the state it had when it was asked for.
DWORD WatchFile(const std::string& path, HWND window);
// Ends the thread and waits for it; returns at once when no thread runs.
void StopFileWatch();

// The path of the file a "FileWatchNotify" message names (its lParam), or empty when that id was
// never handed out. A registration is kept for the rest of the run, so a message still queued
// when the watcher stopped names its file all the same.
std::string GetFileWatchPath(LPARAM lParam);

bool GetFileWriteTime(const std::string& path, FileStamp& stamp);
// The folder part of a path with its trailing separator ('/' or '\').
std::string GetPathFolder(const std::string& path);
bool IsFolderPath(const std::string& path);

// Tests: whether the watcher thread runs, and a reset to the state before EnableFileWatch
// (stops the thread, forgets every registration).
bool IsFileWatchThreadRunning();
// Whether a change of the file is being watched for now (the watcher is on and its thread holds
// the file), as opposed to registered once or waiting for the watcher to be switched on.
bool IsFileWatched(const std::string& path);
void ResetFileWatchForTests();
