/*
 * Ties a window to the scene in two directions and keeps its rectangle and shown state in a small
 * data file. Attach registers the observer; Notify then filters each change by hints before it
 * calls OnUpdate, while UpdateOthers sends a change out and passes this observer along as the
 * sender. RestorePlacement chooses the record name, and the destructor saves under that name.
 */
#include "model/SceneObserver.h"

#include "model/Scene.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/Wnd.h"

bool CWindowPlacement::Load()
{
    if (name.empty()) return false;
    std::vector<BYTE> data;
    try {
        if (!LoadDataFile(name, data)) return false;
    } catch (const CException&) {
        return false;
    }
    // The record is left, top, right, bottom and visible, 4 bytes each. Any other length is
    // refused before a field is touched, so a failed load keeps the old values.
    if (data.size() != 20) return false;
    std::int32_t v[5];
    for (int i = 0; i < 5; ++i) {
        std::uint32_t w = 0;
        // The low byte comes first: 2C 01 00 00 gives 300. The unsigned type keeps the shift by 24
        // well defined for negative coordinates.
        for (int b = 0; b < 4; ++b) w |= static_cast<std::uint32_t>(data[static_cast<std::size_t>(i * 4 + b)]) << (8 * b);
        v[i] = static_cast<std::int32_t>(w);
    }
    rect = {v[0], v[1], v[2], v[3]};
    visible = v[4];
    known = true;
    return true;
}

void CWindowPlacement::Save() const
{
    // Until Load or SetRect has set known, rect holds nothing worth writing over an earlier
    // record.
    if (name.empty() || !known || !IsValidRecordName(name)) return;
    BYTE bytes[20];
    const std::int32_t v[5] = {rect.left, rect.top, rect.right, rect.bottom, visible};
    for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<BYTE>(static_cast<std::uint32_t>(v[i]) >> (8 * b));
    SaveDataFile(name, bytes, 20);
}

void CWindowPlacement::CaptureRect(CWnd* window)
{
    if (!window || !window->GetSafeHwnd()) return;
    RECT r{};
    window->GetWindowRect(&r);
    SetRect(r);
}

void CWindowPlacement::Restore(CWnd* window, const RECT* defaultRect)
{
    if (!window || !window->GetSafeHwnd()) return;
    if (Load()) {
        RECT r = rect;
        // Only the saved corner counts here: saved left 100 and a current width of 300 give right
        // 400.
        if (keepSize) {
            RECT current{};
            window->GetWindowRect(&current);
            r.right = r.left + (current.right - current.left);
            r.bottom = r.top + (current.bottom - current.top);
        }
        if (window->GetStyle() & WS_CHILD) {
            // The saved rectangle is in screen coordinates, but MoveWindow places a child relative
            // to its parent's client area.
            if (CWnd* parent = window->GetParent()) parent->ScreenToClient(&r);
            window->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        } else {
            window->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_HIDEWINDOW);
        }
        window->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    } else if (defaultRect) {
        // Known stays as it was, so a default position alone is not saved.
        const RECT& d = *defaultRect;
        window->SetWindowPos(nullptr, d.left, d.top, d.right - d.left, d.bottom - d.top, SWP_SHOWWINDOW);
    }
}

void CWindowPlacement::SetRect(const RECT& r)
{
    rect = r;
    known = true;
}

CSceneObserver::CSceneObserver() : hints{ChangeKind::All} {}

CSceneObserver::~CSceneObserver()
{
    // The window is not queried here, so its rectangle must be captured beforehand.
    CScene* scene = m_scene ? m_scene : FindScene();
    if (scene) scene->RemoveObserver(this);
    placement.Save();
}

void CSceneObserver::Attach(CScene* scene)
{
    m_scene = scene;
    if (scene) scene->AddObserver(this);
}

int CSceneObserver::UpdateOthers(ChangeKind kind)
{
    CScene* scene = m_scene ? m_scene : &GetScene();
    return scene->UpdateAllViews(this, kind);
}

void CSceneObserver::Notify(ChangeKind kind)
{
    for (ChangeKind h : hints) {
        // Objects replaced or changed as a whole (an undo, a redo, the object list) have changed
        // attributes too: a page that shows them must not keep the old ones.
        const bool asAttributes = h == ChangeKind::ObjectAttributes && kind == ChangeKind::Objects;
        // One way only: a listener for Objects is not called for ObjectAttributes.
        if (h == kind || h == ChangeKind::All || asAttributes) {
            OnUpdate();
            return;
        }
    }
}

void CSceneObserver::RestorePlacement(CWnd* window, const RECT* defaultRect, const std::string& name)
{
    std::string text = window ? window->GetWindowText() : std::string();
    placement.name = text.empty() ? name : text;
    placement.Restore(window, defaultRect);
}

void NotifyParent(CWnd* parent, CWnd* child, int value1, int value2)
{
    if (!parent || !child) return;
    NMSCENEACTION record;
    record.hdr.hwndFrom = child->GetSafeHwnd();
    record.hdr.idFrom = static_cast<UINT_PTR>(child->GetDlgCtrlID());
    record.hdr.code = kSceneActionNotify;
    record.value1 = value1;
    record.value2 = value2;
    // SendMessage returns after the parent has handled it, so the record can live on the stack.
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(child->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
}

CTCItem* CSceneObserver::GetTimeLineRoot() const
{
    return m_scene ? m_scene->GetTimeLineRoot() : nullptr;
}
