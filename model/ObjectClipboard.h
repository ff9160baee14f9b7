#pragma once

// The object clipboard as the Edit commands reach it: copy or cut what is selected (the current
// Painter's selected area, or the selected objects) as "GRAPH2D_FMT", or as a bitmap; paste it
// back; the size of what the clipboard holds.
//
// A "GRAPH2D_FMT" block is an archive: an int32 n (0 or more) and n times an object's type name
// and record; or the int32 kPainterSelectionBlock, the type name "Painter", the painter's record
// and the selection area's record. Blocks come from other programs too: a block is read whole
// before anything is pasted, and a damaged one pastes nothing.

#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CGraphObj;
class CWnd;

// The first word of a block that holds one painter with its selection area.
constexpr std::int32_t kPainterSelectionBlock = 10000;

// With no current object shows "Please at least select one object!" and returns 0. Nothing is
// cut unless its copy reached the clipboard; returns 1 when it did.
int CopySelectionToClipboard(CWnd* owner, int cut, int asBitmap, int graphicObjectsOnly);
// Pastes "GRAPH2D_FMT" objects, a Painter selection or a bitmap. Returns 0 when the clipboard
// cannot be opened, else the result of closing it.
int PasteFromClipboard(CWnd* owner);
// Whether the clipboard holds data of the format (it is opened for the window to ask).
int IsClipboardDataPresent(CWnd* window, UINT format);
// Whether the clipboard holds something PasteFromClipboard takes.
int CanPasteFromClipboard();
// The width and height of what a paste would make; 0 and 0 when nothing usable.
void GetClipboardContentSize(int& width, int& height);

// The format id of "GRAPH2D_FMT".
UINT GetObjectClipboardFormat();

// A block read whole. A painter block has its painter as the one object.
struct CObjectClipboardBlock {
    bool painterSelection = false;
    std::vector<std::unique_ptr<CGraphObj>> objects;
};
// Writes the objects as a block (n, then each entry), or one painter with the scene's selection
// area, as records for outside the project file.
std::vector<BYTE> WriteObjectClipboardBlock(const std::vector<CGraphObj*>& objects);
std::vector<BYTE> WritePainterClipboardBlock(CGraphObj& painter);
// Reads a block whole. A painter block reads its selection area into the scene's. False for a
// damaged block, and then the scene (its selection area included) is as it was.
bool ReadObjectClipboardBlock(const std::vector<BYTE>& bytes, CObjectClipboardBlock& block);
// Pastes a block's bytes as Paste does; false, with nothing changed, no undo step and a word in
// the status bar, when the block cannot be read.
bool PasteObjectClipboardBlock(const std::vector<BYTE>& bytes);
