#pragma once

// The figure-text tool of the "TEXT" group: each press edits the points of the current Figure
// Text through its handles' point editor, in the figure edit mode its page shows, one undo step
// per press. A press on a Text offers to convert it first.

#include "tools/Tool.h"

class CFigureTextTool : public CNamedTool {
public:
    static constexpr int kId = 329;

    CFigureTextTool();

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
};

// The object the figure-text tool works on: the current object; a Text is offered for
// conversion (and null is answered either way, so that the press does nothing further).
CGraphObj* GetFigureTextForEdit();
