#pragma once

// The Select tool (298): a press on an object selects it (Ctrl adds to the selection) and drags
// it; a press on a handle of a selected object scales, rotates or moves its anchor; a press on
// its motion path edits the path; a press on empty canvas draws a band that selects what it
// touches. Every drag is one undo step. Its context menu lists the objects under the cursor.
// The Audio tool (1807) behaves the same on the canvas.

#include "tools/Tool.h"

struct CSceneHitRecord;

class CSelectTool : public CTool {
public:
    static constexpr int kId = 298;

    CSelectTool();

    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;

    // The drag of one press on an object, between a before and an after transforms record.
    void TrackTransform(CGraphObj* object, CPoint point, const CSceneHitRecord& hit);
    // Selects object `index` of those under the menu point, keeping the others selected.
    static void PickObjectAt(int index);

    // The Shift lock of a body move: 0 none, 1 horizontal, 2 vertical, 3 main diagonal,
    // 4 other diagonal. Updates the lock from the step and returns the point to move to.
    static CPoint ApplyAxisLock(int& lock, bool shift, CPoint last, CPoint next);
    // The system sizing cursor of a corner or edge handle of an object turned by `angle`.
    static UINT SizingCursorFor(int handle, float angle);

protected:
    explicit CSelectTool(int id, const char* iconName);
};

class CAudioTool : public CSelectTool {
public:
    static constexpr int kId = 1807;
    CAudioTool();
};

// "Lefttop:(%d,%d),Size(%d,%d)" for the object's outline bounds in scene units.
void ShowObjectRectInStatus(CGraphObj* object);
