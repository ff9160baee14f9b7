#pragma once

// What a painter tool needs of the rest of the program while it paints: the painter under the
// press point with its two paint commands, the canvas window, the status bar and the tablet.
// The program's host answers from the scene (the painter picked for editing, the canvas window,
// the scene's tablet); a test may put a host of its own in its place.

#include "paint/BrushStroke.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CWnd;

// One painter bracketed for one stroke: the painter picked for editing, its selection mask
// rebuilt, and the "after" and "before" paint commands made. Destroying it destroys the
// commands in reverse order, which records the undo entry.
class CPainterStroke : public CBrushPaintTarget {
public:
    // The end of a stroke: the painter's frames are stale (thumbnails and exports re-render
    // them) and the scene's observers hear of the change (ChangeKind::ObjectAttributes).
    virtual void Invalidate() = 0;
};

class CPainterToolHost {
public:
    virtual ~CPainterToolHost() = default;
    // The painter to paint at a canvas point (null when there is none), ready for a stroke.
    virtual std::unique_ptr<CPainterStroke> BeginPainterStroke(POINT canvasPoint, bool line) = 0;
    virtual CWnd* GetCanvas() = 0;
    virtual void RedrawCanvas() = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    // Waits at most `timeoutMs` for the tablet's next packet; false when none came.
    virtual bool WaitTabletPacket(int timeoutMs, float& pressure) = 0;
    // The brush outline under the pointer (the scene's brush cursor).
    virtual void UpdateBrushCursor(POINT canvasPoint) = 0;
};

// A button going down or up: the end of a painter tool's stroke.
bool EndsStroke(UINT message);

// Puts a host in place of the scene's; null puts the scene's back.
void SetPainterToolHost(CPainterToolHost* host);
// The host in force: the one set, else the scene's.
CPainterToolHost* GetPainterToolHost();
