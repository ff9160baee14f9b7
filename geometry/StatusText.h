#pragma once

// The status bar's text as the rest of the program reaches it. The main frame installs the sink
// that shows the text on its status bar; until then (and in tests) the last text is only kept.

#include <functional>
#include <string>

void SetStatusText(const std::string& text);
// The text most recently set.
std::string GetStatusText();

using StatusTextSink = std::function<void(const std::string& text)>;
// Installs the sink; returns the previous one.
StatusTextSink SetStatusTextSink(StatusTextSink sink);
