#pragma once

// The form-effect edit tool (palette button 376): a press hands the canvas to the selected
// object's form effect, whose own capture loop edits it (a lattice, a lens, a preview). The
// tool only picks the object, brackets the edit with one undo step and a redraw, and records
// the effect's value as a key at the current frame. Between presses it passes the cursor and
// hovering to the effect.
//
// An effect joins in by overriding CFormEffect's TrackPreview (the press, in canvas pixels,
// with the button flags), OnMouseMove, OnSetCursor and DrawEditOverlay; the 3D effects that
// drag on the canvas do the same.

#include "tools/Tool.h"

class CGraphObj;
class CFormEffect;

class CFfdTool : public CTool {
public:
    static constexpr int kId = 376;

    CFfdTool();

    // Only looks up the current object: the manager re-activates this tool on every scene
    // change while it is current, and there is nothing to mount.
    void Activate() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    BOOL OnMouseMove(CWnd* canvas, CPoint* point) override;

    // The result of the last press: what the key recording step answered (0 when none ran).
    int GetLastResult() const { return m_lastResult; }

private:
    // The current object's effect when the object may be edited here and now, else null.
    static CFormEffect* HoverEffect();

    int m_lastResult = 0;
};
