/*
 * Turns mouse input and menu commands into changes of the scene's current frame, key selection,
 * key frames and object frame ranges. A press hit-tests the point, keeps the row, index and part
 * in members and picks a drag mode; moves apply the drag, and the release or a lost capture ends
 * it. Key drags, bar drags, key deletion and the duration commands sit between two CKeySetsComand
 * records, 0 before and 1 after, over the objects in m_undoObjects, so that list must stay
 * unchanged between them. A marker drag reaches the scene through a posted message, so the
 * window's frame can run ahead of the scene's.
 */
#include "panels/TimeLineWnd.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeySetsComand.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "panels/DeleteKeysVisitor.h"
#include "panels/ObjectListWnd.h"
#include "panels/TCItem.h"
#include "panels/TimeLinePanel.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/Pen.h"
#include "platform/PointerConfine.h"
#include "platform/Profile.h"
#include "platform/WinApp.h"
#include "platform/XorFrame.h"

#include <algorithm>

namespace {

// Posted by OnMouseMove to this same window, with the dragged frame in wParam.
constexpr UINT WM_TL_FRAME_DRAGGED = WM_USER + 10;

// Visits a row before its children, in sibling order. A collapsed row is visited itself but its
// children are skipped, and a null root visits nothing, so drawing and hit testing agree on which
// rows count as shown.
template <class Fn>
void ForEachShownRow(CTCItem* row, Fn&& fn)
{
    if (!row) return;
    fn(row);
    if (!row->expanded) return;
    for (CTCItem* c = row->firstChild; c; c = c->nextSibling) ForEachShownRow(c, fn);
}

// The range's first frame is read only because the call returns both values; callers here need the
// count.
int FrameCount()
{
    int first = 0, count = 1;
    GetScene().GetFrameRange(first, count);
    return count;
}

}  // namespace

void DrawStripedRows(CDC* dc, const RECT& rect, int offset)
{
    // The remainder takes the sign of the offset, so a negative one is lifted into 0..17. Offset
    // 20 gives remainder 2 and band 1: the first stripe starts 2 pixels above the rectangle and is
    // white. Offset -5 gives remainder 13 and band -1, again an odd band and white.
    int remainder = offset % 18;
    if (remainder < 0) remainder += 18;
    // The band index of the first band drawn keeps the colours fixed to the content rows.
    int band = offset >= 0 ? offset / 18 : -((-offset + 17) / 18);
    for (int top = rect.top - remainder; top < rect.bottom; top += 18, ++band) {
        const RECT r{rect.left, top, rect.right, top + 18};
        dc->FillSolidRect(&r, (band % 2 == 0) ? RGB(0xED, 0xED, 0xED) : RGB(0xFF, 0xFF, 0xFF));
    }
}

// The command range spans every ID_TL_ value of the header, from 1568 to 1741. It also catches ids
// between them that have no command, and OnCommandRange ignores those.
BEGIN_MESSAGE_MAP(CTimeLineWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_TL_FRAME_DRAGGED, OnFrameDragged)
    ON_COMMAND_RANGE(1568, 1741, OnCommandRange)
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CTimeLineWnd::CTimeLineWnd()
{
    m_observer.hints = {ChangeKind::All};
    // The stored value can be anything, so it is held to 1..16 before it is used as a divisor in
    // FrameToX.
    m_scale = std::clamp(GetAppProfile().GetProfileInt("Time Line", "Scale", 2), 1, 16);
}

CTimeLineWnd::~CTimeLineWnd()
{
    GetAppProfile().WriteProfileInt("Time Line", "Scale", m_scale);
}

// The window has to exist before its client rectangle can be read, so the frame, marker position
// and ruler state are filled in only after the base class has succeeded.
BOOL CTimeLineWnd::Create(const char* name, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, name, WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
    m_currentFrame = GetScene().GetCurFrame();
    m_currentX = FrameToX(m_currentFrame, m_scale);
    CRect rc;
    GetClientRect(&rc);
    m_timeScale.Set(m_scale, m_scrollX, m_currentX, rc);
    return TRUE;
}

// Neither redraws nor adjusts the scroll offset; the new zoom shows at the next Draw. The marker's
// pixel position is worked out again because it depends on the scale: frame 40 lies at x = 420 at
// scale 2 and at x = 220 at scale 4.
void CTimeLineWnd::SetScale(int scale)
{
    m_scale = std::clamp(scale, 1, 16);
    m_currentX = FrameToX(m_currentFrame, m_scale);
}

// Only the horizontal offset is held at zero or above. The vertical one may be negative, which
// DrawStripedRows allows for.
void CTimeLineWnd::SetPaneScrollOffset(int x, int y)
{
    m_scrollX = std::max(0, x);
    m_scrollY = y;
    Draw();
}

void CTimeLineWnd::OnUpdate()
{
    const int frame = GetScene().GetCurFrame();
    // While the marker is dragged the scene lags behind by the messages still queued, so taking
    // over its frame here would pull the marker back under the pointer.
    if (frame != m_currentFrame && m_dragMode != kDragMarker) {
        m_currentFrame = frame;
        m_currentX = FrameToX(frame, m_scale);
    }
    Draw();
}

void CTimeLineWnd::OnPaint()
{
    // Constructing the paint DC validates the update region; without it WM_PAINT would keep coming
    // back, since Draw paints through a client DC of its own.
    CPaintDC dc(this);
    Draw();
}

// Composes stripes, rows and ruler in a memory bitmap and copies it over in one go. Together with
// the erase handler, which paints nothing, this avoids flicker. The order matters: the ruler and
// marker come last so that they lie over the rows.
void CTimeLineWnd::Draw()
{
    if (!GetSafeHwnd()) return;
    // A project without objects has no rows, but its empty timeline is still drawn: returning
    // early left the last project's bars on the screen (after a wizard, for one).
    CTCItem* root = GetScene().GetTimeLineRoot();
    CRect rc;
    GetClientRect(&rc);
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    CClientDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* old = mem.SelectObject(&bitmap);
    DrawStripedRows(&mem, rc, m_scrollY);
    // Rows are given the horizontal offset and the scale but no vertical offset; m_scrollY goes to
    // the stripes alone.
    ForEachShownRow(root, [&](CTCItem* row) { row->DrawTimeline(&mem, m_scrollX, m_scale); });
    // During a marker drag the raw pixel position is used, so the marker follows the pointer
    // smoothly. Otherwise it sits on its frame, and at scale 2 frames are 10 pixels apart.
    m_timeScale.Set(m_scale, m_scrollX, m_dragMode == kDragMarker ? m_currentX : FrameToX(m_currentFrame, m_scale), rc);
    m_timeScale.Draw(&mem);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before both are destroyed at the end of the
    // function.
    mem.SelectObject(old);
}

// Tests in the order marker, rows, ruler band, so the marker can be grabbed even where it covers a
// bar. Returns a row only for a bar or key hit; for the marker, the ruler and empty space the
// result is null, the index is -1 and the part tells them apart.
CTCItem* CTimeLineWnd::HitTest(POINT point, int& index, int& part)
{
    index = -1;
    part = kHitNothing;
    CRect rc;
    GetClientRect(&rc);
    // GetMarkerRect works from the state last given to Set, so the current scroll, scale and
    // marker position are stored first.
    m_timeScale.Set(m_scale, m_scrollX, m_currentX, rc);
    const RECT marker = m_timeScale.GetMarkerRect();
    if (point.x >= marker.left && point.x < marker.right && point.y >= marker.top && point.y < marker.bottom) {
        part = kHitMarker;
        return nullptr;
    }
    CTCItem* found = nullptr;
    ForEachShownRow(GetScene().GetTimeLineRoot(), [&](CTCItem* row) {
        // The walk can't be broken off, so once a row has been hit the remaining ones are passed
        // over and the first hit stands.
        if (found) return;
        int p = -1;
        const int i = row->HitTestTimeline(point, p, m_scrollX, m_scale);
        // A row reports a hit by setting p to a part of zero or more; kHitBarStart is 0, so the
        // test must not be p > 0.
        if (p >= 0) {
            found = row;
            part = p;
            index = i;
        }
    });
    if (found) return found;
    // The lowest 12 pixels count as ruler only when no row claimed the point.
    part = point.y >= rc.bottom - 12 ? kHitRuler : kHitNothing;
    return nullptr;
}

void CTimeLineWnd::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    CScene& scene = GetScene();
    CTimeLineSelection& selection = scene.GetKeySelection();
    // The hit is kept in members because OnLButtonUp still needs the pressed row, index and part
    // to choose the final current frame.
    m_hitRow = HitTest(point, m_hitIndex, m_hitPart);
    m_last = point;
    switch (m_hitPart) {
    case kHitMarker: {
        m_dragMode = kDragMarker;
        // The drag adds pointer deltas to this position, so it starts from the scene's frame and
        // not from where inside the marker the press fell.
        m_currentX = FrameToX(scene.GetCurFrame(), m_scale);
        SetCapture();
        // The pointer stays over the window while the marker is dragged.
        CRect rc;
        GetClientRect(&rc);
        ClientToScreen(&rc);
        ClipCursor(&rc);
        ConfinePointerToWindow(m_hWnd);
        break;
    }
    case kHitNothing:
        if (!(flags & MK_CONTROL)) {
            selection.ClearKeys();
            selection.ClearBars();
        }
        // Runs its own message loop until the selection is finished, so the views are updated with
        // the final result. m_dragMode stays kDragNone meanwhile.
        TrackRubberBand(point, flags);
        scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        break;
    case kHitRuler:
        selection.ClearKeys();
        selection.ClearBars();
        m_dragMode = kDragPan;
        SetCapture();
        Draw();
        break;
    case kHitBarStart:
    case kHitBarBody:
    case kHitBarEnd: {
        m_dragMode = kDragBars;
        // The pressed bar joins the selection before the object indices are collected; otherwise
        // its object would be left out of the undo record.
        selection.AddBar(flags, m_hitRow, m_hitPart, m_scale);
        Draw();
        SetCapture();
        selection.GetBarObjectIndices(m_undoObjects);
        // Taken before any mouse move can change an object. The matching after record is made in
        // OnLButtonUp, or in OnCaptureChanged if the drag is cut short.
        CKeySetsComand before(m_undoObjects, 0);
        break;
    }
    case kHitKey: {
        m_dragMode = kDragKeys;
        // With Ctrl held the pressed key is added to the keys already selected; without it, it
        // replaces them.
        if (!(flags & MK_CONTROL)) selection.ClearKeys();
        selection.AddKey(m_hitRow, m_hitIndex, m_keyDragX, m_scale);
        CGraphObj* object = m_hitRow->GetObject();
        // Pressing a key of another object makes that object the only selected one, and the view
        // update covers the redraw. If the row has no object, or it is current already, the
        // scene's selection is left alone.
        if (object && scene.GetCurrentObject() != object) {
            scene.SelectNone();
            object->SetSelected(1);
            scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        } else {
            Draw();
        }
        selection.GetKeyObjectIndices(m_undoObjects);
        CKeySetsComand before(m_undoObjects, 0);
        SetCapture();
        break;
    }
    default: break;
    }
}

void CTimeLineWnd::OnMouseMove(UINT, CPoint point)
{
    // Moves count only while this window holds the capture and a drag is under way.
    if (GetCapture() != this || m_dragMode == kDragNone) return;
    CScene& scene = GetScene();
    CTimeLineSelection& selection = scene.GetKeySelection();
    const int dx = point.x - m_last.x;
    switch (m_dragMode) {
    case kDragMarker: {
        // 20 is the x of frame 0, so the marker can't be dragged before the first frame.
        m_currentX = std::max(20, m_currentX + dx);
        m_last = point;
        int frame = XToFrame(m_currentX, m_scale);
        const int count = FrameCount();
        // Past the end the marker is set back to the last frame. With 100 frames at scale 2, x =
        // 1030 gives frame 101, which becomes frame 99 at x = 1010.
        if (frame >= count) {
            frame = count - 1;
            m_currentX = FrameToX(frame, m_scale);
        }
        m_currentFrame = frame;
        Draw();
        // Posted rather than sent, so the marker is already drawn when OnFrameDragged makes the
        // scene follow.
        PostMessage(WM_TL_FRAME_DRAGGED, static_cast<WPARAM>(frame), 0);
        return;
    }
    case kDragKeys:
        selection.MoveKeys(dx, m_keyDragX, m_scale);
        m_last = point;
        break;
    case kDragPan: {
        // The content follows the pointer: moving from x = 300 to 280 raises the offset by 20, and
        // the offset stops at zero.
        m_scrollX = std::max(0, m_scrollX + m_last.x - point.x);
        m_last = point;
        NotifyPaneValue(this, kTimeLinePanNotify, m_scrollX);
        break;
    }
    case kDragBars:
        // Each bar keeps its edges in pixels and adds up the moves there. At scale 2 a frame is 10
        // pixels wide, so moves of 3 pixels would each come to no frames if converted alone, but
        // the fourth brings the sum to 12 and crosses a frame.
        for (CTimeLineSelection::BarEntry& e : selection.Bars()) {
            CGraphObj* o = e.row->object;
            if (!o) continue;
            const int start = o->GetStartFrame(), end = o->GetEndFrame();
            // The part comes from the bar's own row, not from m_hitPart, so selected bars can be
            // dragged by different parts in one gesture.
            switch (e.row->dragPart) {
            case kHitBarStart: {
                e.x1 = std::max(20, e.x1 + dx);
                const int f = XToFrame(e.x1, m_scale);
                // A bar keeps at least one frame. Dragging the start to 30 on a bar that ends at
                // 30 gives the range 30 to 31.
                o->SetFrameRange(f, end <= f ? f + 1 : end);
                break;
            }
            case kHitBarEnd: {
                // For an end drag x1 holds the moving end edge; x2 is used only when the whole bar
                // moves.
                e.x1 = std::max(20, e.x1 + dx);
                const int f = XToFrame(e.x1, m_scale);
                o->SetFrameRange(start, f <= start ? start + 1 : f);
                break;
            }
            case kHitBarBody: {
                e.x1 = std::max(20, e.x1 + dx);
                e.x2 = std::max(20, e.x2 + dx);
                const int s = XToFrame(e.x1, m_scale);
                const int t = std::max(XToFrame(e.x2, m_scale), s + 1);
                // The keys move by as many frames as the bar's start: from 10 to 13 shifts them by
                // 3. The stretching cases leave the keys where they are.
                o->GetKeySet().ShiftKeys(s - start);
                o->SetFrameRange(s, t);
                break;
            }
            default: break;
            }
            // The object is set to the scene's current frame again, now that its range has changed
            // under it.
            o->SetFrame(scene.GetCurFrame(), 0);
        }
        m_last = point;
        break;
    default: break;
    }
    Draw();
}

// Runs when the posted message is taken from the queue, after OnMouseMove has returned. The
// scene's frame is set first so that the notified window and the views find the new one. Without a
// CTimeLinePanel parent, or a target from it, the notification is skipped.
LRESULT CTimeLineWnd::OnFrameDragged(WPARAM wParam, LPARAM)
{
    CScene& scene = GetScene();
    const int frame = static_cast<int>(wParam);
    scene.SetCurrentFrame(frame, 1);
    auto* panel = dynamic_cast<CTimeLinePanel*>(GetParent());
    if (CWnd* target = panel ? panel->GetFrameNotifyTarget() : nullptr) NotifyParent(target, this, 0, frame);
    scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
    return 0;
}

void CTimeLineWnd::OnLButtonUp(UINT, CPoint)
{
    if (GetCapture() != this || m_dragMode == kDragNone) {
        m_dragMode = kDragNone;
        return;
    }
    CScene& scene = GetScene();
    CTimeLineSelection& selection = scene.GetKeySelection();
    const int mode = m_dragMode;
    // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once.
    // OnCaptureChanged would otherwise take this for a broken drag and make a second after record.
    m_dragMode = kDragNone;
    ReleaseCapture();
    switch (mode) {
    case kDragMarker:
        ReleasePointerConfinement();
        ClipCursor(nullptr);
        // Set directly, without waiting for posted frames. The frame is then read back from the
        // scene and the marker moves from its free pixel position onto that frame.
        scene.SetCurrentFrame(m_currentFrame, 1);
        m_currentFrame = scene.GetCurFrame();
        m_currentX = FrameToX(m_currentFrame, m_scale);
        scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
        break;
    case kDragKeys: {
        // The check for at least one key also keeps the clamp valid, since its upper bound would
        // be -1 for an empty track.
        if (m_hitRow && m_hitRow->track && m_hitRow->track->GetKeyCount() > 0) {
            const int index = std::clamp(m_hitIndex, 0, m_hitRow->track->GetKeyCount() - 1);
            scene.SetCurrentFrame(m_hitRow->track->GetKey(index)->GetFrame(), 1);
        }
        // The after record pairs with the before record over the same objects, whatever the
        // selection looks like now.
        CKeySetsComand after(m_undoObjects, 1);
        scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
        Draw();
        break;
    }
    case kDragBars: {
        if (m_hitRow && m_hitRow->object) {
            if (m_hitPart == kHitBarStart) scene.SetCurrentFrame(m_hitRow->object->GetStartFrame(), 1);
            // The end frame lies one past the bar's last frame: a bar from 10 to 20 shows frame 19
            // here. After a body drag the current frame stays as it was.
            if (m_hitPart == kHitBarEnd) scene.SetCurrentFrame(m_hitRow->object->GetEndFrame() - 1, 1);
        }
        CKeySetsComand after(m_undoObjects, 1);
        Draw();
        scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
        break;
    }
    default: break;
    }
    (void)selection;
    SetFocus();
}

void CTimeLineWnd::OnCaptureChanged(CWnd*)
{
    // A drag that loses the mouse ends where it is. Its before record still gets its after
    // record, over the same objects, so no later edit completes a pair that isn't its own.
    const int mode = m_dragMode;
    // A normal release arrives here with the mode already cleared and has nothing left to do.
    if (mode == kDragNone) return;
    m_dragMode = kDragNone;
    if (mode == kDragMarker) {
        // The confinement has to be lifted here, because OnLButtonUp returns early once the mode
        // is kDragNone.
        ReleasePointerConfinement();
        ClipCursor(nullptr);
    }
    if (mode == kDragKeys || mode == kDragBars) {
        CKeySetsComand after(m_undoObjects, 1);
        GetScene().UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
    }
}

BOOL CTimeLineWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    POINT p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    // Locals are used so that hovering doesn't overwrite the hit stored by the last press.
    int index = -1, part = kHitNothing;
    HitTest(p, index, part);
    UINT id = 0;
    switch (part) {
    case kHitBarStart: id = 1529; break;
    case kHitBarBody: id = 1531; break;
    case kHitBarEnd: id = 1530; break;
    case kHitKey: id = 1528; break;
    case kHitMarker: id = 1532; break;
    case kHitRuler: id = (::GetKeyState(VK_LBUTTON) & 0x8000) ? 1541 : 147; break;
    default: break;
    }
    // Over empty space, or if the cursor resource can't be loaded, the standard arrow is shown.
    HCURSOR cursor = id ? ::LoadCursor(AfxGetInstanceHandle(), id) : nullptr;
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CTimeLineWnd::TrackRubberBand(POINT from, UINT)
{
    SetCapture();
    RECT band{from.x, from.y, from.x, from.y};
    bool drawn = false;
    // The frame is drawn by XOR, so drawing the same rectangle a second time removes it. Every
    // change of the band therefore erases the old one first, and drawn tells whether there is one
    // to erase.
    auto drawBand = [this](const RECT& r) { DrawXorFrame(this, r, PS_SOLID, RGB(0xFF, 0xFF, 0), FrameTurn::AcrossFirst); };
    MSG msg;
    while (NextCaptureMessage(msg, m_hWnd)) {
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == m_hWnd) {
            if (drawn) drawBand(band);
            band.right = GET_X_LPARAM(msg.lParam);
            band.bottom = GET_Y_LPARAM(msg.lParam);
            drawBand(band);
            drawn = true;
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            // The release gives the final corner only if its coordinates belong to this window;
            // otherwise the last move's corner stands.
            if (msg.hwnd == m_hWnd) {
                band.right = GET_X_LPARAM(msg.lParam);
                band.bottom = GET_Y_LPARAM(msg.lParam);
            }
            break;
        }
        ::DispatchMessage(&msg);
    }
    if (drawn) drawBand(band);
    if (GetCapture() == this) ReleaseCapture();
    // Puts the corners in order for drags to the left or upwards: from (200, 100) to (50, 40)
    // becomes 50, 40, 200, 100.
    const RECT r{std::min(band.left, band.right), std::min(band.top, band.bottom), std::max(band.left, band.right),
                 std::max(band.top, band.bottom)};
    if (CTCItem* root = GetScene().GetTimeLineRoot())
        root->SelectKeysInRect(r, m_scrollX, m_scale, GetScene().GetKeySelection());
}

// Greys the commands that have nothing to act on: key commands need a selected key, cutting or
// scaling selected durations needs one bar, joining and continuous frames need two. The chosen
// command comes back to this window and ends in OnCommandRange.
void CTimeLineWnd::OnRButtonDown(UINT, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(389)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    CTimeLineSelection& selection = GetScene().GetKeySelection();
    const bool keys = selection.GetKeyCount() > 0;
    const std::size_t bars = selection.Bars().size();
    auto grey = [popup](UINT id, bool enabled) { popup->EnableMenuItem(id, enabled ? MF_ENABLED : MF_GRAYED); };
    grey(ID_TL_COPY_KEYS, keys);
    grey(ID_TL_CUT_KEYS, keys);
    grey(ID_TL_PASTE_KEYS, CanPasteKeys() != FALSE);
    grey(ID_TL_DELETE_KEYS, keys);
    grey(ID_TL_CUT_SELECTED_DURATIONS, bars > 0);
    grey(ID_TL_SCALE_SELECTED_DURATIONS, bars > 0);
    grey(ID_TL_JOIN_DURATIONS, bars >= 2);
    grey(ID_TL_CONTINUOUS_FRAMES, bars >= 2);
    // The message gives client coordinates, while TrackPopupMenu expects screen coordinates.
    ClientToScreen(&point);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CTimeLineWnd::CanPasteKeys()
{
    return CTimeLineSelection::HasClipboardKeyframes(this) ? TRUE : FALSE;
}

void CTimeLineWnd::CopyKeys(int cut)
{
    CTimeLineSelection& selection = GetScene().GetKeySelection();
    // The selection is rebuilt before it is copied, and a cut deletes only after the copy has been
    // made. DeleteSelectedKeys makes the undo records, so a plain copy leaves none.
    selection.Rebuild();
    selection.CopyKeyframes(this);
    if (cut) DeleteSelectedKeys();
    SetFocus();
}

void CTimeLineWnd::PasteKeys()
{
    CScene& scene = GetScene();
    scene.GetKeySelection().PasteKeyframes(this);
    Draw();
    scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
    SetFocus();
}

void CTimeLineWnd::DeleteSelectedKeys()
{
    CScene& scene = GetScene();
    CTimeLineSelection& selection = scene.GetKeySelection();
    // Returns before the first record, so an empty selection leaves no undo step.
    if (selection.GetKeyCount() < 1) return;
    // Collected before the deletion, because the selection can no longer name these objects once
    // their keys are gone. The after record uses the same list.
    selection.GetKeyObjectIndices(m_undoObjects);
    {
        CKeySetsComand before(m_undoObjects, 0);
    }
    {
        CDeleteKeysVisitor visitor(scene.GetTimeLineRoot());
        scene.RunVisitor(&visitor);
        // Rebuilt after the visitor has run, as the entries were made for the keys that stood
        // there before.
        selection.Rebuild();
    }
    CKeySetsComand after(m_undoObjects, 1);
    Draw();
    scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
    SetFocus();
}

// Works on every object for the two "all" commands and on the objects of the selected bars for the
// rest. The list is filled before the command runs, since both records need the same objects.
void CTimeLineWnd::RunBarCommand(UINT id)
{
    CScene& scene = GetScene();
    CTimeLineSelection& selection = scene.GetKeySelection();
    const bool all = id == ID_TL_CUT_ALL_DURATIONS || id == ID_TL_SCALE_ALL_DURATIONS;
    if (all) {
        m_undoObjects.clear();
        for (int i = 0; i < scene.GetObjectCount(); ++i) m_undoObjects.push_back(i);
    } else {
        selection.GetBarObjectIndices(m_undoObjects);
    }
    CKeySetsComand before(m_undoObjects, 0);
    switch (id) {
    case ID_TL_CUT_SELECTED_DURATIONS: selection.CutSelectedDurations(); break;
    case ID_TL_SCALE_SELECTED_DURATIONS: selection.ScaleSelectedDurations(); break;
    case ID_TL_JOIN_DURATIONS: selection.JoinSelectedDurations(); break;
    case ID_TL_CONTINUOUS_FRAMES: selection.MakeContinuousFrames(); break;
    case ID_TL_CUT_ALL_DURATIONS:
    case ID_TL_SCALE_ALL_DURATIONS:
        if (id == ID_TL_CUT_ALL_DURATIONS) scene.CutDurationsToProject();
        else scene.ScaleDurationsToProject();
        // Both "all" commands go through the scene and not the selection, so the frames of each
        // object are invalidated and the scene is marked modified here.
        if (CFrameList* frames = scene.GetFrameList())
            for (int i = 0; i < scene.GetObjectCount(); ++i) frames->InvalidateObjectFrames(scene.GetObjectAt(i));
        scene.SetModifiedFlag(1);
        break;
    default: break;
    }
    scene.UpdateObjectsAtFrame();
    Draw();
    scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
    CKeySetsComand after(m_undoObjects, 1);
    SetFocus();
}

void CTimeLineWnd::OnCommandRange(UINT id)
{
    switch (id) {
    case ID_TL_COPY_KEYS: CopyKeys(0); break;
    case ID_TL_CUT_KEYS: CopyKeys(1); break;
    case ID_TL_PASTE_KEYS: PasteKeys(); break;
    case ID_TL_DELETE_KEYS: DeleteSelectedKeys(); break;
    case ID_TL_CUT_SELECTED_DURATIONS:
    case ID_TL_CUT_ALL_DURATIONS:
    case ID_TL_SCALE_SELECTED_DURATIONS:
    case ID_TL_SCALE_ALL_DURATIONS:
    case ID_TL_JOIN_DURATIONS:
    case ID_TL_CONTINUOUS_FRAMES: RunBarCommand(id); break;
    default: break;
    }
}
