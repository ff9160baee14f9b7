/*
 * Keeps the progress bar's range, position and text, hands them to the installed sink, and settles
 * what the message pane shows when work ends. Work sets a range, then positions, then calls
 * EndStatusProgress; SkipStatusProgress reaches the same end state without showing a text. Only
 * the kept text has a lock, as several threads reach it, so the other values belong to one thread.
 */
#include "geometry/StatusProgress.h"

#include "geometry/StatusText.h"
#include "platform/ResourceScript.h"

#include <mutex>

namespace {
int g_upper = 0;
int g_pos = 0;
std::string g_text;
StatusProgressSink g_sink;

// Files are told of from the render's workers too.
std::mutex& KeptLock()
{
    // Allocated once and never freed, so a call made while statics are being destroyed still finds
    // a live lock.
    static auto* lock = new std::mutex;
    return *lock;
}

std::string& Kept()
{
    static auto* text = new std::string;
    return *text;
}

std::string KeptText()
{
    std::lock_guard guard(KeptLock());
    return Kept();
}
}  // namespace

void SetStatusProgressRange(int upper, const std::string& text)
{
    g_upper = upper;
    g_text = text;
    SetStatusText(text);
    if (g_sink) g_sink(g_upper, g_pos, g_text);
}

void SetStatusProgressPos(int pos)
{
    g_pos = pos;
    if (g_sink) g_sink(g_upper, g_pos, g_text);
}

void EndStatusProgress()
{
    SetStatusProgressPos(0);
    // Compared before g_text is cleared: a pane that no longer shows the work's text is left
    // alone.
    if (!g_text.empty() && GetStatusText() == g_text) {
        if (const std::string kept = KeptText(); !kept.empty())
            SetStatusText(kept);
        else
            ShowIdleStatusText();
    }
    g_text.clear();
}

void SkipStatusProgress(int upper, const std::string& textBefore)
{
    g_upper = upper;
    // Cleared first, so the sink gets position 0 with an empty text.
    g_text.clear();
    SetStatusProgressPos(0);
    // A text put there meanwhile stays, as it would have over the work's own.
    if (GetStatusText() != textBefore) return;
    if (const std::string kept = KeptText(); !kept.empty()) {
        if (textBefore != kept) SetStatusText(kept);
    } else {
        ShowIdleStatusText();
    }
}

void KeepStatusText(const std::string& text)
{
    std::lock_guard guard(KeptLock());
    Kept() = text;
}

void DropKeptStatusText(const std::string& text)
{
    std::lock_guard guard(KeptLock());
    if (Kept() == text) Kept().clear();
}

void ShowIdleStatusText()
{
    KeepStatusText({});
    // The framework's idle message, as the bar shows it before any work.
    const std::string idle = LoadResString(0xE001);
    const std::string text = idle.empty() ? "Ready" : idle;
    if (GetStatusText() != text) SetStatusText(text);
}

int GetStatusProgressPos() { return g_pos; }
int GetStatusProgressUpper() { return g_upper; }

StatusProgressSink SetStatusProgressSink(StatusProgressSink sink)
{
    StatusProgressSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}
