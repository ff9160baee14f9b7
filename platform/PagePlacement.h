#pragma once

// Pages shown inside a host window (a tool's options, an effect's settings, a decoration's
// kind): a page takes the area its host keeps for it, but never less room than its controls
// need, and a host too narrow for the page has the docking bar around it widened.
// The user may widen the bar further by dragging its edge.

#include "platform/Wnd.h"

// `area` in the host's client coordinates; its right edge is held to the host's client area.
void PlacePage(CWnd* host, CRect area, CWnd* page);

// Resizes a host window, keeping its top-left corner and its width, so that its bottom edge
// (the frame's, for a top-level window) lies at `clientY` of its client area: a dialog that
// grows or shrinks with the page it shows. A window not framed yet is sized again once its
// frame is known: a size worked out from a frame a window manager has yet to add would lose the
// borders' height from the client area.
void SetHostBottomAtClientY(CWnd* host, int clientY);

// Widens the docking bar that holds `window` (none: nothing) so that the window's client area is
// at least `clientWidth` pixels wide. It never narrows a bar.
void WidenBarToFit(CWnd* window, int clientWidth);
