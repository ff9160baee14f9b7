#pragma once

// A Bezier path that edits itself with the mouse on the canvas window. A tool hands each left
// press on the canvas to OnClick or TrackMouse; each runs its own message loop with the mouse
// captured by the canvas until the button is released (or the capture is lost), and calls the
// change callback after every change so that the canvas redraws. TrackMouse is the richer of the
// two: it adds the handles box of TotalModify, bending a segment, rubber-band selection, Shift
// constraints while dragging and notifications to the canvas's parent window.

#include "geometry/BezierPath.h"
#include "platform/WinUser.h"

class CArchive;
class CWnd;

using PathChangeCallback = void (*)(CWnd* canvas);

// Notifications sent to the canvas's parent (lParam is the canvas CWnd*).
constexpr UINT kPathMsgEditDone = 0x0400 + 289;     // wParam 0: nodes created, or a bend finished
constexpr UINT kPathMsgNodeInserted = 0x0400 + 290; // wParam: the split segment
constexpr UINT kPathMsgNodeClicked = 0x0400 + 292;  // wParam: the node, or -1 for none

// The handle clicks flip these process-wide: every other handle click makes its node smooth.
extern int ClickSmoothToggle;
extern int TrackSmoothToggle;

class CEditablePath : public CBezierPath {
public:
    CEditablePath();
    CEditablePath(const CEditablePath& other) = default;
    CEditablePath& operator=(const CEditablePath& other) = default;
    ~CEditablePath() override;

    void SetChangeCallback(PathChangeCallback fn) { m_changeCallback = fn; }

    // Sets the cursor for what lies under (x, y); 1 when the path claimed the cursor.
    int UpdateCursor(int x, int y);
    // 1 when the press was taken (a node or handle was acted on, or nodes were created).
    int OnClick(CWnd* canvas, int x, int y);
    int TrackMouse(CWnd* canvas, int x, int y);

    // The path record followed by the four drag indices.
    void Serialize(CArchive& ar);

    // Drags the point at parameter t of segment k so that it follows the mouse exactly: both
    // handles are placed from the segment's control points s, taken when the drag began.
    void BendSegment(int k, float t, const CFPoint s[4], const POINT& start, const POINT& p);

    int GetDragNode() const { return m_dragNode; }
    int GetDragWhich() const { return m_dragWhich; }
    int GetDragControlNode() const { return m_dragControlNode; }

protected:
    void ClickDragLoop(CWnd* canvas, int x, int y);
    void TrackDragLoop(CWnd* canvas, int x, int y);

private:
    void Changed(CWnd* canvas) const;
    void EndLoop();
    // Adds a smooth node at p whose outgoing handle the following drag pulls out.
    void StartCreatedNode(float x, float y);
    // The outgoing handle of the node being created follows the mouse; Ctrl makes a corner.
    void PullCreatedHandle(const POINT& p, WPARAM keys);
    // The smooth toggle's effect on a clicked handle.
    void ToggleHandleSmooth(CWnd* canvas, int& toggle, int node, int which);
    int TrackHandlesBox(CWnd* canvas, int x, int y);
    int TrackCreation(CWnd* canvas, int x, int y);
    int TrackBend(CWnd* canvas, int x, int y);

    PathChangeCallback m_changeCallback = nullptr;
    int m_dragNode = -1;
    int m_boxHandle = -1;
    int m_dragWhich = -1;
    int m_dragControlNode = -1;
    HCURSOR m_arrowCursor = nullptr;
    HCURSOR m_segmentCursor = nullptr;
};
