#pragma once

// The object clipboard as the Edit commands reach it: copy or cut what is selected (the current
// Painter's selected area, or the selected objects) as "GRAPH2D_FMT", or as a bitmap; paste it
// back; the size of what the clipboard holds.
//
// ObjectClipboardStandIn.cpp carries the least form of these calls (the selected objects of the
// current frame as "GRAPH2D_FMT", no Painter areas and no bitmaps) until the clipboard proper
// replaces that file.

class CWnd;

// With no current object shows "Please at least select one object!" and returns 0.
int CopySelectionToClipboard(CWnd* owner, int cut, int asBitmap, int graphicObjectsOnly);
// Pastes "GRAPH2D_FMT" objects, a Painter selection or a bitmap; 1 when something was pasted.
int PasteFromClipboard(CWnd* canvas);
// Whether the clipboard holds something PasteFromClipboard takes.
int CanPasteFromClipboard();
// The width and height of what the clipboard holds; 0 and 0 when nothing usable.
void GetClipboardContentSize(int& width, int& height);
