#pragma once

// Pages shown inside a host window (a tool's options, an effect's settings, a decoration's
// kind): a page takes the area its host keeps for it, but never less room than its controls
// need, and a host too narrow for the page has the docking bar around it widened.
// The user may widen the bar further by dragging its edge.

#include "platform/Wnd.h"

// `area` in the host's client coordinates; its right edge is held to the host's client area.
void PlacePage(CWnd* host, CRect area, CWnd* page);

// Widens the docking bar that holds `window` (none: nothing) so that the window's client area is
// at least `clientWidth` pixels wide. It never narrows a bar.
void WidenBarToFit(CWnd* window, int clientWidth);
