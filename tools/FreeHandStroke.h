#pragma once

// The sampling loop of the free-hand tools: while the left button is down every new mouse
// position is a sample, shown as an inverting polyline over the canvas; at the release Bezier
// segments are fitted to the samples (3 pixels of tolerance). The loop reads every message of the
// UI thread without capturing the mouse, so the stroke goes on over any window of the program
// and ends at the first left release there.

#include "platform/WinTypes.h"

#include <vector>

class CBezierPath;
class CWnd;

// The fewest samples that make a stroke.
constexpr int kFreeHandMinSamples = 4;

// Fills the path with the fitted nodes in canvas client coordinates; with fewer than four
// samples the path stays empty. Returns the number of samples taken.
int TrackFreeHandStroke(CBezierPath& path, const POINT& start, CWnd* canvas);

// The samples of the stroke being drawn (empty between strokes), for the canvas overlay.
const std::vector<POINT>& GetFreeHandStrokeSamples();
