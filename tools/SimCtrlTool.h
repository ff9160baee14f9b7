#pragma once

// The Simulate Control Maker (sub-tool 321 of the "SC" group). In create mode a rectangle
// dragged on the canvas becomes a new Simulate Control showing the page's prototype; in select
// mode a press on an object's handles or body resizes or moves its control rectangle, after which
// the control is captured again at its new size. It works at 100 % zoom.

#include "tools/Tool.h"

struct CSceneHitRecord;
class CSimCtrlMakerPage;
class CSimCtrlObject;

class CSimCtrlTool : public CNamedTool {
public:
    static constexpr int kId = 321;

    CSimCtrlTool();

    void OnSceneChanged() override;
    void Activate() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    CWnd* CreateOptionsPanel() override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;

    // The drag of a handle or the body until the left button goes up or the right one down.
    void TrackHandleDrag(CSimCtrlObject& object, CPoint point, const CSceneHitRecord& hit);
    CSimCtrlMakerPage* GetPage() const;

private:
    void CreateByDrag(UINT flags, const CPoint& point);
    void SelectAndDrag(const CPoint& point);
};
