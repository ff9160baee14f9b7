#pragma once

// The progress bar that long operations show in the status bar: a range with a text, then
// positions; position 0 hides it. The main frame installs the sink that shows it; until then
// (and in tests) the values are only kept.

#include <functional>
#include <string>

void SetStatusProgressRange(int upper, const std::string& text);
void SetStatusProgressPos(int pos);
// The work is over: the bar goes, and the message pane shows the kept text (below), else the idle
// text again, unless another text has been put there since the work began.
void EndStatusProgress();
// Work found to have nothing to show progress for (one thumbnail left to draw): the bar and the
// message pane end as SetStatusProgressRange with `upper` and then EndStatusProgress would leave
// them, without the work's text shown (and the pane repainted at once twice) in between.
// textBefore is the pane's text when the work began.
void SkipStatusProgress(int upper, const std::string& textBefore);
// The message pane back to the framework's idle text ("Ready"); a kept text is let go.
void ShowIdleStatusText();
// A text that comes back to the message pane after later work, until the user acts (a click, a
// key or a command shows the idle text) or it is dropped: what was told about a file that could
// not be read would otherwise be gone with the next drawing of the frames, before anyone saw it.
void KeepStatusText(const std::string& text);
// Lets the kept text go when it is this one.
void DropKeptStatusText(const std::string& text);
int GetStatusProgressPos();
int GetStatusProgressUpper();

using StatusProgressSink = std::function<void(int upper, int pos, const std::string& text)>;
StatusProgressSink SetStatusProgressSink(StatusProgressSink sink);
