#pragma once

// The frame size tool: the current frame's GIF rectangle (the part of the canvas the frame
// stores when written) shown on the canvas with eight handles. A handle drag moves its edges, a
// drag inside moves the whole rectangle and a press outside draws a new one. Every press is one
// undo step of the frame infos. Rectangles are kept as dragged; the export crops them to the
// picture.

#include "tools/Tool.h"

struct CSceneHitRecord;

class CFrameSizeTool : public CTool {
public:
    static constexpr int kId = 326;

    CFrameSizeTool();

    void Activate() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    CWnd* CreateOptionsPanel() override;
};

// The current frame's rectangle in canvas window pixels; empty without frames.
RECT GetCurrentFrameRectInView();
// Puts a window rectangle, mapped back to scene pixels, into the current frame's info; marks
// the frame for rendering when that changed it.
void SetCurrentFrameRectFromView(const RECT& view);
// Moves the edges that handle `index` holds (or the whole rectangle for the inside, code 15)
// by d, and normalises the result.
void MoveFrameRectEdges(RECT& rect, const CSceneHitRecord& hit, POINT d);
// The modal drag of a handle or of the inside; nothing for code 10.
void DragFrameRect(POINT start, const CSceneHitRecord& hit);
// The canvas overlay while the tool is current: the rectangle and its handles, inverting.
void DrawFrameSizeOverlay();
