#pragma once

// The progress bar that long operations show in the status bar: a range with a text, then
// positions; position 0 hides it. The main frame installs the sink that shows it; until then
// (and in tests) the values are only kept.

#include <functional>
#include <string>

void SetStatusProgressRange(int upper, const std::string& text);
void SetStatusProgressPos(int pos);
// The work is over: the bar goes, and the message pane shows the idle text again unless another
// text has been put there since the work began.
void EndStatusProgress();
// The message pane back to the framework's idle text ("Ready").
void ShowIdleStatusText();
int GetStatusProgressPos();
int GetStatusProgressUpper();

using StatusProgressSink = std::function<void(int upper, int pos, const std::string& text)>;
StatusProgressSink SetStatusProgressSink(StatusProgressSink sink);
