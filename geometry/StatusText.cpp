/*
 * Keeps the last status text and the sink under one lock, so the text can be set and read from
 * different threads.
 */
#include "geometry/StatusText.h"

#include <mutex>

namespace {

std::mutex& StatusLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::string& LastText()
{
    static auto* text = new std::string;
    return *text;
}

StatusTextSink& Sink()
{
    static auto* sink = new StatusTextSink;
    return *sink;
}

}  // namespace

void SetStatusText(const std::string& text)
{
    StatusTextSink sink;
    {
        std::lock_guard lock(StatusLock());
        LastText() = text;
        sink = Sink();
    }
    // Called on a copy with the lock released, so a sink may call GetStatusText without
    // deadlocking.
    if (sink) sink(text);
}

std::string GetStatusText()
{
    std::lock_guard lock(StatusLock());
    return LastText();
}

StatusTextSink SetStatusTextSink(StatusTextSink sink)
{
    std::lock_guard lock(StatusLock());
    StatusTextSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}
