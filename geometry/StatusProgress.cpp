#include "geometry/StatusProgress.h"

#include "geometry/StatusText.h"
#include "platform/ResourceScript.h"

namespace {
int g_upper = 0;
int g_pos = 0;
std::string g_text;
StatusProgressSink g_sink;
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
    if (!g_text.empty() && GetStatusText() == g_text) ShowIdleStatusText();
    g_text.clear();
}

void ShowIdleStatusText()
{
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
