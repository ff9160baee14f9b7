/*
 * Draws the caption column of the timeline's row tree and turns clicks on it into changes of the
 * scene. Painting, measuring and hit testing walk the same shown rows with the same font, so a
 * click lands on what was drawn. A left click is resolved to a row and a button kind from 0 to 8,
 * with 9 for nothing, and the kind picks the action. The scene owns the tree, the selection and
 * the current frame; the window keeps scroll offsets, the last known content height and the tip
 * text. Rows must be laid out before their bounds are used, which Redraw does first.
 */
#include "panels/ObjectListWnd.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeySetComand.h"
#include "model/KeyTrack.h"
#include "model/MotionKeyTrack.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "model/TweenMarks.h"
#include "model/ZOrderComand.h"
#include "panels/AddKeyVisitor.h"
#include "panels/AlignTimeDlg.h"
#include "panels/KeyStepVisitor.h"
#include "panels/TCItem.h"
#include "panels/TimeLineWnd.h"
#include "panels/TweenDlg.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "tools/GraphHandles.h"

#include <algorithm>

namespace {

// Visits a row before its children, top to bottom. A collapsed row is itself visited but nothing
// below it, and a null root visits nothing, so callers may pass the tree root unchecked.
template <class Fn>
void ForEachShownRow(CTCItem* row, Fn&& fn)
{
    if (!row) return;
    fn(row);
    if (!row->expanded) return;
    for (CTCItem* c = row->firstChild; c; c = c->nextSibling) ForEachShownRow(c, fn);
}

// Closes what lies below the row and leaves the row's own flag to the caller. The row must not be
// null.
void CollapseAll(CTCItem* row)
{
    for (CTCItem* c = row->firstChild; c; c = c->nextSibling) {
        c->expanded = 0;
        CollapseAll(c);
    }
}

// Only objects of the scene are selected: the root row's object is the project's placeholder.
CGraphObj* SceneObjectOf(CTCItem* row)
{
    CGraphObj* object = row ? row->GetObject() : nullptr;
    return object && GetScene().IndexOfObject(object) >= 0 ? object : nullptr;
}

// Gives -1 for no object. The index is looked up at each call, so records made before and after an
// edit each hold the position of that moment.
int RecordedIndex(CGraphObj* object)
{
    return object ? GetScene().IndexOfObject(object) : -1;
}

}  // namespace

// The note lives on the stack and SendMessage returns only after the parent has handled it, so the
// parent must copy what it wants to keep. A pane without a live parent window tells nobody.
void NotifyPaneValue(CWnd* pane, UINT code, int value)
{
    CWnd* parent = pane ? pane->GetParent() : nullptr;
    if (!parent || !parent->GetSafeHwnd()) return;
    NMPANEVALUE note;
    note.hdr.hwndFrom = pane->m_hWnd;
    note.hdr.idFrom = static_cast<UINT_PTR>(pane->GetDlgCtrlID());
    note.hdr.code = code;
    note.value = value;
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(note.hdr.idFrom), reinterpret_cast<LPARAM>(&note));
}

// Both command ranges end in one handler, which ignores the ids it has no case for.
BEGIN_MESSAGE_MAP(CObjectListWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_COMMAND_RANGE(1312, 1315, OnMenuCommand)
    ON_COMMAND_RANGE(32830, 32853, OnMenuCommand)
END_MESSAGE_MAP()

CObjectListWnd::CObjectListWnd()
{
    m_observer.hints = {ChangeKind::All};
}

CObjectListWnd::~CObjectListWnd() = default;

// Created at first use and kept for the window's life. Row bounds are measured with this font
// selected, so every dc that measures or draws rows needs it.
CFont* CObjectListWnd::GetCaptionFont()
{
    if (!m_captionFont.GetSafeHandle())
        m_captionFont.CreateFont(14, 7, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, kOutlinePrecision, kDefaultClipPrecision,
                                 kAntialiasedQuality, kDefaultPitch, "Verdana");
    return &m_captionFont;
}

// The index is the button kind that HitTest reports. Kinds 8 (the caption itself) and 9 (nothing
// hit) fall outside the table and give an empty tip.
const char* CObjectListWnd::GetButtonTip(int kind)
{
    static const char* const tips[8] = {"Extend/Collapse attribute", "Show/Hide object(attributes)",
                                        "Lock/UnLock object",        "Show/Hide keyframes",
                                        "Go to previous keyframe",   "Go to next keyframe",
                                        "Add keyframe",              "Delete all keyframes of this attribute"};
    return kind >= 0 && kind < 8 ? tips[kind] : "";
}

// The first height is stored without telling the parent; later drawings compare against it and
// report only a difference.
BOOL CObjectListWnd::Create(const char* name, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, name, WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
    LayoutRows();
    const RECT content = GetContentRect();
    m_contentHeight = content.bottom - content.top;
    return TRUE;
}

// Scrolling down moves the rows up: an origin of 20 with a scroll of 50 puts the first row at -30.
void CObjectListWnd::LayoutRows()
{
    GetScene().SetTimeLineViewport(m_originX, m_originY - m_scrollY);
}

void CObjectListWnd::SetPaneScrollOffset(int x, int y)
{
    m_scrollX = x;
    m_scrollY = y;
    Redraw();
}

// Unites the bounds of the shown rows. Callers use only bottom minus top, in which a shift of the
// whole tree by scrolling cancels out. Without a tree or a window it answers a 100 by 100
// placeholder.
RECT CObjectListWnd::GetContentRect()
{
    CTCItem* root = GetScene().GetTimeLineRoot();
    if (!root || !GetSafeHwnd()) return RECT{0, 0, 100, 100};
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetCaptionFont());
    RECT r = root->GetBounds(&dc);
    ForEachShownRow(root, [&](CTCItem* row) {
        const RECT b = row->GetBounds(&dc);
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    });
    dc.SelectObject(old);
    return r;
}

// The new height is stored before it is sent: if the parent scrolls this pane in answer, the
// nested Redraw finds the height unchanged and does not notify again.
void CObjectListWnd::NotifyHeight()
{
    const RECT r = GetContentRect();
    m_contentHeight = r.bottom - r.top;
    NotifyPaneValue(this, kContentHeightNotify, m_contentHeight);
}

void CObjectListWnd::OnPaint()
{
    // Nothing is drawn through this dc, but constructing it validates the update region; without
    // it WM_PAINT would keep coming.
    CPaintDC dc(this);
    Redraw();
}

// Composes the picture in a memory bitmap and copies it over in one go, so no half-drawn rows
// flicker. It draws at once rather than invalidating, so handlers can call it directly.
void CObjectListWnd::Redraw()
{
    if (!GetSafeHwnd()) return;
    CTCItem* root = GetScene().GetTimeLineRoot();
    if (root) LayoutRows();
    CRect rc;
    GetClientRect(&rc);
    if (rc.Width() > 0 && rc.Height() > 0) {
        CClientDC dc(this);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
        CBitmap* oldBitmap = mem.SelectObject(&bitmap);
        CFont* oldFont = mem.SelectObject(GetCaptionFont());
        DrawStripedRows(&mem, rc, m_scrollY);
        ForEachShownRow(root, [&](CTCItem* row) {
            const RECT b = row->GetBounds(&mem);
            // Rows wholly outside the client area are skipped. One scrolled to -20..0 has its
            // bottom at 0, which is not below the top edge, and is left out.
            if (b.right > rc.left && b.left < rc.right && b.bottom > rc.top && b.top < rc.bottom) row->DrawCaption(&mem);
        });
        dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
        // The bitmap is destroyed before the memory dc, and GDI does not delete a bitmap still
        // selected, so the old objects go back first.
        mem.SelectObject(oldFont);
        mem.SelectObject(oldBitmap);
    }
    // Catches a change of the rows made elsewhere, such as an added object, at the next drawing.
    const RECT content = GetContentRect();
    if (content.bottom - content.top != m_contentHeight) NotifyHeight();
}

// Takes client coordinates and relies on the last layout. The first row in tree order that reports
// a hit wins.
CTCItem* CObjectListWnd::HitTest(POINT point, int& kind, int& index)
{
    kind = 9;
    index = -1;
    CTCItem* root = GetScene().GetTimeLineRoot();
    if (!root || !GetSafeHwnd()) return nullptr;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetCaptionFont());
    CTCItem* found = nullptr;
    ForEachShownRow(root, [&](CTCItem* row) {
        // The walk cannot be stopped, so the remaining rows return at once.
        if (found) return;
        int i = -1;
        const int k = row->HitTestButtons(&dc, point, i);
        if (k != 9) {
            found = row;
            kind = k;
            index = i;
        }
    });
    dc.SelectObject(old);
    return found;
}

void CObjectListWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CScene& scene = GetScene();
    int kind = 9, index = -1;
    CTCItem* row = HitTest(point, kind, index);
    if (!row) kind = 9;
    switch (kind) {
    case 0:
        row->expanded = !row->expanded;
        // Opening an object again shows its groups closed: each needs its own click.
        if (!row->expanded) CollapseAll(row);
        NotifyHeight();
        scene.UpdateAllViews(nullptr, ChangeKind::Objects);
        break;
    case 1:
    case 2:
        // Save writes both flags, and neither takes an undo step of its own: the next step, Undo
        // or Redo records the change first.
        if (CGraphObj* object = SceneObjectOf(row)) {
            EditWithoutStep(scene, StepFreeEdit::ShownOrLocked, *object, [object, kind] {
                if (kind == CTCItem::kVisibleButton) object->SetVisible(!object->IsVisible());
                else object->SetLocked(!object->IsLocked());
            }, nullptr, ChangeKind::Objects);
        } else {
            // Rows with no scene object behind them keep the flag in the row itself, and no edit
            // is recorded.
            int& flag = kind == CTCItem::kVisibleButton ? row->visible : row->locked;
            flag = !flag;
            scene.UpdateAllViews(nullptr, ChangeKind::Objects);
        }
        // Showing or hiding changes the picture, so the canvas is repainted; locking does not ask
        // for it.
        if (CWnd* canvas = scene.GetCanvas(); kind == CTCItem::kVisibleButton && canvas && canvas->GetSafeHwnd()) canvas->Invalidate(FALSE);
        break;
    case 3:
        row->keysShown = !row->keysShown;
        scene.UpdateAllViews(nullptr, ChangeKind::Objects);
        SetFocus();
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        PressKeyButton(row, kind, index);
        SetFocus();
        break;
    case 8: {
        // A plain click replaces the selection, Ctrl adds to it, and Shift selects a range of
        // objects up to this one.
        if (!(flags & MK_CONTROL)) scene.ClearTimeLineSelection();
        if (row->track) row->selected = 1;
        CGraphObj* object = SceneObjectOf(row);
        if (object) {
            if (flags & MK_SHIFT) scene.SelectRangeTo(object);
            else if (!(flags & MK_CONTROL)) scene.SelectNone();
            object->SetSelected(1);
            const int frame = scene.GetCurFrame();
            // Brings the current frame into the object's span, whose end is exclusive. For a span
            // of 10 to 20, frame 5 becomes 10, frame 20 becomes 19 and frame 12 stays.
            if (frame < object->GetStartFrame()) scene.SetCurrentFrame(object->GetStartFrame(), 1);
            else if (frame >= object->GetEndFrame()) scene.SetCurrentFrame(object->GetEndFrame() - 1, 1);
        }
        scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        SetFocus();
        break;
    }
    default: break;
    }
    Redraw();
}

// Selects only this row and its object, acts at the press rather than the release, then waits for
// the button to be let go. The row must not be null.
void CObjectListWnd::PressKeyButton(CTCItem* row, int kind, int index)
{
    CScene& scene = GetScene();
    scene.ClearTimeLineSelection();
    row->selected = 1;
    scene.SelectNone();
    CGraphObj* object = SceneObjectOf(row);
    if (object) object->SetSelected(1);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    // The flag is 0 while the button is down and 1 otherwise. An index outside the row's buttons
    // leaves the pointer null, and both writes are skipped. The pointer is used again after the
    // wait, so the row has to outlive it.
    int* up = index >= 0 && index < row->buttonCount ? row->buttons[index].flag : nullptr;
    if (up) *up = 0;
    switch (kind) {
    case 4:
    case 5: {
        CKeyStepVisitor visitor(kind == 4 ? 0 : 1, scene.GetCurFrame(), scene.GetTimeLineRoot());
        scene.RunVisitor(&visitor);
        scene.SetCurrentFrame(visitor.GetResult(), 1);
        break;
    }
    case 6: {
        CGraphObj* current = scene.GetCurrentObject();
        if (current) {
            // The object is brought to the current frame before the first record is made and the
            // key is added.
            current->UpdateAtFrame(scene.GetCurFrame());
            if (CGraphHandles* handles = current->GetHandles()) handles->SetupEditors(0);
            CKeySetComand before(RecordedIndex(current), 0);
        }
        CAddKeyVisitor visitor(scene.GetTimeLineRoot(), scene.GetCurFrame());
        scene.RunVisitor(&visitor);
        if (current) CKeySetComand after(RecordedIndex(current), 1);
        break;
    }
    case 7: {
        CGraphObj* current = scene.GetCurrentObject();
        if (current) CKeySetComand before(RecordedIndex(current), 0);
        if (row->track) row->track->DeleteAllKeys();
        scene.GetKeySelection().Rebuild();
        // The motion path is built from the position track, so deleting the keys of another track
        // leaves it alone.
        if (CGraphObj* owner = row->GetObject(); owner && owner->GetHandles() &&
                                               row->track == owner->GetKeySet().GetPositionTrack())
            BuildMotionPath(*row->track, &owner->GetHandles()->GetMotionPath(), nullptr);
        if (current) {
            if (scene.GetFrameList()) scene.GetFrameList()->InvalidateObjectFrames(current);
            CKeySetComand after(RecordedIndex(current), 1);
        }
        break;
    }
    default: break;
    }
    Redraw();
    // The button shows pressed until it is let go; moves meanwhile do nothing.
    SetCapture();
    MSG msg;
    // Other messages are still dispatched, so painting goes on during the wait. A right press ends
    // it like a release.
    while (NextCaptureMessage(msg, m_hWnd)) {
        if (msg.message == WM_MOUSEMOVE) continue;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        ::DispatchMessage(&msg);
    }
    // A dispatched message may have moved the capture elsewhere, so it is released only if still
    // held here.
    if (GetCapture() == this) ReleaseCapture();
    if (up) *up = 1;
    Redraw();
    scene.UpdateAllViews(nullptr, ChangeKind::Objects);
}

// The menu works on the scene's current object, not on the row under the pointer, and the choice
// comes back through OnMenuCommand.
void CObjectListWnd::OnRButtonDown(UINT, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(385)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    CScene& scene = GetScene();
    CGraphObj* current = scene.GetCurrentObject();
    const int index = current ? scene.IndexOfObject(current) : -1;
    // With four objects the top index is 3: an object there has 1312 and 1314 greyed, one at index
    // 0 has 1313 and 1315 greyed.
    const int top = scene.GetObjectCount() - 1;
    auto grey = [popup](UINT id, bool enabled) { popup->EnableMenuItem(id, enabled ? MF_ENABLED : MF_GRAYED); };
    grey(32842, scene.CanTween() != 0);
    grey(32830, current != nullptr);
    grey(32841, current && current->GetTypeName() == "Text");
    grey(32839, current && current->GetTypeName() != "Movie" && current->GetTypeName() != "Painter");
    grey(1312, current && index != top);
    grey(1313, current && index != 0);
    grey(1314, current && index != top);
    grey(1315, current && index != 0);
    grey(32851, current != nullptr);
    // TrackPopupMenu expects screen coordinates, while the mouse message gives client ones.
    ClientToScreen(&point);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

// The index is read on both sides of the move, and the record is made afterwards from the two and
// a move code of 0 to 3.
void CObjectListWnd::ZOrder(UINT id)
{
    CScene& scene = GetScene();
    CGraphObj* current = scene.GetCurrentObject();
    if (!current) return;
    const int a = scene.IndexOfObject(current);
    int move = 0;
    switch (id) {
    case 1312: scene.BringForward(current); move = 0; break;
    case 1313: scene.SendBackward(current); move = 1; break;
    case 1314: scene.BringToFront(current); move = 2; break;
    default: scene.SendToBack(current); move = 3; break;
    }
    const int b = scene.IndexOfObject(current);
    CZOrderComand record(a, b, move);
    Redraw();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    SetFocus();
}

void CObjectListWnd::OnMenuCommand(UINT id)
{
    CScene& scene = GetScene();
    CGraphObj* current = scene.GetCurrentObject();
    switch (id) {
    case 1312:
    case 1313:
    case 1314:
    case 1315: ZOrder(id); break;
    case 32830: scene.DeleteSelectedObjects(); break;
    case 32852:
    case 32853:
        SetTweenMark(current, id == 32852 ? 0 : 1);
        Redraw();
        if (CWnd* canvas = scene.GetCanvas(); canvas && canvas->GetSafeHwnd()) canvas->Invalidate(FALSE);
        scene.UpdateAllViews(nullptr, ChangeKind::Objects);
        break;
    case 32842:
        if (scene.CanTween()) {
            CTweenDlg dialog(this);
            dialog.DoModal();
        }
        scene.UpdateAllViews(nullptr, ChangeKind::Objects);
        break;
    case 32851: {
        CAlignTimeDlg dialog(this);
        dialog.DoModal();
        break;
    }
    case 32839:
        if (current && current->GetTypeName() != "Movie") scene.ConvertToPainter(current);
        break;
    case 32841:
        if (current && current->GetTypeName() == "Text") scene.ConvertToFigureText(current);
        break;
    default: break;
    }
}

// Watches mouse moves ahead of their dispatch to keep the tip in step with the button under the
// pointer. The tip is set only when its text changes, so moving within one button does not restart
// it.
BOOL CObjectListWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEMOVE && msg->hwnd == m_hWnd) {
        int kind = 9, index = -1;
        HitTest(POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)}, kind, index);
        const std::string tip = GetButtonTip(kind);
        if (tip != m_tipText) {
            m_tipText = tip;
            AfxSetWindowToolTip(this, tip);
        }
    }
    return CWnd::PreTranslateMessage(msg);
}
