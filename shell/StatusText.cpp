/*
 * Keeps the latest status text and hands each new one to a replaceable sink, with one mutex
 * guarding both.
 */
#include "shell/StatusText.h"

#include <mutex>

namespace {
std::mutex g_statusMutex;
std::string g_lastText;
std::function<void(const std::string&)> g_sink;
}  // namespace

void SetStatusText(const std::string& text)
{
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(g_statusMutex);
        g_lastText = text;
        sink = g_sink;
    }
    // The sink runs outside the lock, so it may call GetStatusText without deadlocking.
    if (sink) sink(text);
}

std::string GetStatusText()
{
    std::lock_guard lock(g_statusMutex);
    return g_lastText;
}

void SetStatusTextSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard lock(g_statusMutex);
    g_sink = std::move(sink);
}
