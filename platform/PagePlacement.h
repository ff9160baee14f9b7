#pragma once

// Pages shown inside a host window (a tool's options, an effect's settings, a decoration's
// kind): a page takes the area its host keeps for it, but never less room than its controls
// need. Placing a page never resizes the docking bar around its host: a bar that grew as pages
// were visited would move everything beside it. The bar is made wide enough for every page
// once, from WidthLacking; the user may widen it further by dragging its edge.

#include "platform/Wnd.h"

// `area` in the host's client coordinates; its right edge is held to the host's client area.
void PlacePage(CWnd* host, CRect area, CWnd* page);

// Resizes a host window, keeping its top-left corner and its width, so that its bottom edge
// (the frame's, for a top-level window) lies at `clientY` of its client area: a dialog that
// grows or shrinks with the page it shows. A window not framed yet is sized again once its
// frame is known: a size worked out from a frame a window manager has yet to add would lose the
// borders' height from the client area.
void SetHostBottomAtClientY(CWnd* host, int clientY);

// How many pixels wider `container`'s client area must be for `window`, and every window between
// the two, to lie within its parent's client area; 0 when they all do. Each window that reaches
// past its parent's right edge adds its overhang, since a host that overhangs its own parent
// is given only its area, not its width, when the container grows.
int WidthLacking(CWnd* window, CWnd* container);
