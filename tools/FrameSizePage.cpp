/*
 * Shows and edits the rectangle, disposal, transparency, delay and colour count of the current
 * animation frame. Edits arrive in OnCommand, whose handlers read the fields through Store and run
 * inside AsFrameInfosStep, which makes each one an undo step. DoDataExchange writes everything but
 * the rectangle into the frame while it reads the fields; the rectangle is stored by the handlers.
 * In the other direction LoadFromFrame copies the frame into the members and fields and refreshes
 * the buttons.
 */
#include "tools/FrameSizePage.h"

#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <utility>

namespace {

// An empty list counts as no list, so a caller that gets a pointer can index at least one frame.
CFrameList* Frames()
{
    CScene* scene = FindScene();
    CFrameList* frames = scene ? scene->GetFrameList() : nullptr;
    return frames && frames->GetCount() > 0 ? frames : nullptr;
}

// Needs a list that is not empty, because std::clamp is undefined when the upper bound is below
// the lower. Index 7 among 5 frames gives 4.
int CurrentIndex(CFrameList& frames)
{
    return std::clamp(frames.GetCurrentIndex(), 0, frames.GetCount() - 1);
}

CFrame* CurrentFrame()
{
    CFrameList* frames = Frames();
    return frames ? frames->GetAt(CurrentIndex(*frames)) : nullptr;
}

// A change of the frame infos between its before and after snapshots.
template <typename Change>
void AsFrameInfosStep(Change change)
{
    { CFrameInfosComand before(0); }
    // The change has to do all its writing in here, between the snapshots. Returning early from it
    // still leads to the second one, so the pair stays complete.
    change();
    { CFrameInfosComand after(1); }
}

// No rectangle of its own: the whole frame.
bool IsWholeFrame(const RECT& rect) { return CRect(rect).IsRectNull(); }

// The position in this list is the value stored as the frame's disposal, 0 to 3, so the order must
// not change.
constexpr const char* kDisposalNames[] = {"Browser decide", "Leave alone", "Background color", "Restore previous"};

}  // namespace

CFrameSizePage::CFrameSizePage() : CScenePage(kTemplateId)
{
    RegisterCustomControls(nullptr);
}

BOOL CFrameSizePage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    struct Range {
        UINT id;
        double low, high;
    };
    for (const Range& r : {Range{kLeftId, -1000, 1000}, Range{kTopId, -1000, 1000}, Range{kWidthId, 0, 1000},
                           Range{kHeightId, 0, 1000}, Range{kDelayId, 0, 10000}, Range{kColorCountId, 2, 256}})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(r.id)))) edit->SetRange(r.low, r.high);
    if (CWnd* combo = GetDlgItem(static_cast<int>(kDisposalId)))
        for (const char* name : kDisposalNames) combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    LoadFromFrame();
    return TRUE;
}

void CFrameSizePage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    // The members hold edges, the fields a position and a size. Reading left 10 and width 100
    // gives right 110; changing left to 30 then moves the rectangle to 30..130 instead of resizing
    // it.
    int width = m_right - m_left, height = m_bottom - m_top;
    DDX_EditCtrlInt(dx, static_cast<int>(kLeftId), m_left);
    DDX_EditCtrlInt(dx, static_cast<int>(kTopId), m_top);
    DDX_EditCtrlInt(dx, static_cast<int>(kWidthId), width);
    DDX_EditCtrlInt(dx, static_cast<int>(kHeightId), height);
    DDX_CBIndex(dx, static_cast<int>(kDisposalId), m_disposal);
    DDX_Check(dx, static_cast<int>(kTransparentId), m_transparent);
    DDX_EditCtrlInt(dx, static_cast<int>(kDelayId), m_delay);
    DDX_EditCtrlInt(dx, static_cast<int>(kColorCountId), m_colorCount);
    if (!dx->m_bSaveAndValidate) return;
    m_right = m_left + width;
    m_bottom = m_top + height;
    // The rectangle reaches the frame only through the handlers; the other fields go at once.
    if (CFrame* frame = CurrentFrame()) {
        CFrameInfo info = frame->GetInfo();
        info.disposal = std::clamp(m_disposal, 0, 3);
        info.transparent = m_transparent;
        info.delay = m_delay;
        info.colorCount = m_colorCount;
        // The delay is written into the GIF as it stands: a frame whose delay alone changed
        // needs no new picture.
        CFrameInfo delayOnly = frame->GetInfo();
        // This is the old info with only the new delay put in. If it equals the full new info,
        // nothing else changed, and the stale state read before SetInfo is put back, so the
        // rendered picture stays in use.
        delayOnly.delay = info.delay;
        const int stale = frame->renderStale;
        frame->SetInfo(info);
        if (info.IsEqual(delayOnly)) frame->renderStale = stale;
    }
}

void CFrameSizePage::Store()
{
    if (m_hWnd) UpdateData(TRUE);
}

void CFrameSizePage::Load()
{
    if (m_hWnd) UpdateData(FALSE);
}

void CFrameSizePage::LoadFromFrame()
{
    if (CFrame* frame = CurrentFrame()) {
        const CFrameInfo& info = frame->GetInfo();
        RECT rect = info.rect;
        // No rectangle means the whole frame: the page shows what that is, not a frame of 0 x 0.
        if (IsWholeFrame(rect)) {
            int w = 0, h = 0;
            GetScene().GetOutputSize(w, h);
            rect = RECT{0, 0, w, h};
        }
        m_left = rect.left;
        m_top = rect.top;
        m_right = rect.right;
        m_bottom = rect.bottom;
        m_disposal = info.disposal;
        m_transparent = info.transparent;
        m_delay = info.delay;
        m_colorCount = info.colorCount;
    }
    Load();
    UpdateFrameButtons();
}

void CFrameSizePage::OnSceneChanged()
{
    LoadFromFrame();
}

// Copying needs a previous frame whose rectangle differs, and resetting needs at least one frame
// with its own rectangle. Optimizing needs several frames or such a rectangle;
// FrameRectsAreChangedAreas is asked last, only when that holds.
void CFrameSizePage::UpdateFrameButtons()
{
    bool copy = false, reset = false, optimize = false;
    if (CFrameList* frames = Frames()) {
        const int index = CurrentIndex(*frames);
        copy = index > 0 && CRect(frames->GetAt(index - 1)->GetInfo().rect) != frames->GetAt(index)->GetInfo().rect;
        for (int i = 0; i < frames->GetCount() && !reset; ++i) reset = !IsWholeFrame(frames->GetAt(i)->GetInfo().rect);
        optimize = (frames->GetCount() > 1 || reset) && !frames->FrameRectsAreChangedAreas();
    }
    // Each button's own state is set, not compared with what it shows: under a modal dialog
    // every button reads as disabled.
    for (const auto& [id, on] : {std::pair{kCopyPreviousId, copy}, std::pair{kResetAllId, reset}, std::pair{kOptimizeAllId, optimize}})
        if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(on ? TRUE : FALSE);
}

// MFC sends this message when the application is idle, so the buttons also follow changes made
// outside this page.
LRESULT CFrameSizePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IDLEUPDATECMDUI) UpdateFrameButtons();
    return CScenePage::WindowProc(message, wParam, lParam);
}

// Changes only the page's members and fields. The frame keeps its rectangle until OnRectChanged
// stores the new one.
void CFrameSizePage::SetRect(const RECT& rect)
{
    m_left = rect.left;
    m_top = rect.top;
    m_right = rect.right;
    m_bottom = rect.bottom;
    Load();
}

// Other notifications from these controls are also answered with TRUE and do not reach the base
// class.
BOOL CFrameSizePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kLeftId:
    case kTopId:
    case kWidthId:
    case kHeightId:
        if (code == CCN_ENDCHANGE) OnRectChanged();
        return TRUE;
    case kDelayId:
        if (code == CCN_ENDCHANGE) OnDelay();
        return TRUE;
    case kColorCountId:
        if (code == CCN_ENDCHANGE) OnColorCount();
        return TRUE;
    case kDisposalId:
        if (code == CBN_SELCHANGE) OnDisposalOrTransparency();
        return TRUE;
    case kTransparentId:
        if (code == BN_CLICKED) OnDisposalOrTransparency();
        return TRUE;
    case kCopyPreviousId:
        if (code == BN_CLICKED) OnCopyPrevious();
        return TRUE;
    case kOptimizeAllId:
        if (code == BN_CLICKED) OnOptimizeAll();
        return TRUE;
    case kResetAllId:
        if (code == BN_CLICKED) OnResetAll();
        return TRUE;
    default:
        break;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CFrameSizePage::OnRectChanged()
{
    AsFrameInfosStep([this] {
        Store();
        if (CFrame* frame = CurrentFrame()) {
            // Read after Store, which has just written the other fields into the frame; an older
            // copy would undo them. A frame without a rectangle was shown at full size, so for 320
            // x 240 a new width of 100 stores 0, 0, 100, 240.
            CFrameInfo info = frame->GetInfo();
            info.rect = RECT{m_left, m_top, m_right, m_bottom};
            frame->SetInfo(info);
        }
        GetScene().SetModifiedFlag(1);
        RedrawCanvasCallback();
    });
}

void CFrameSizePage::OnCopyPrevious()
{
    AsFrameInfosStep([] {
        CFrameList* frames = Frames();
        if (!frames) return;
        const int index = CurrentIndex(*frames);
        if (index > 0) {
            CFrame* frame = frames->GetAt(index);
            CFrameInfo info = frame->GetInfo();
            info.rect = frames->GetAt(index - 1)->GetInfo().rect;
            frame->SetInfo(info);
        }
        RedrawCanvasCallback();
    });
    // The command changed the frame directly, so the fields still show the old rectangle and are
    // loaded again.
    LoadFromFrame();
}

void CFrameSizePage::OnOptimizeAll()
{
    AsFrameInfosStep([] {
        if (CFrameList* frames = Frames()) frames->CreateFrameRects();
        RedrawCanvasCallback();
    });
    LoadFromFrame();
}

void CFrameSizePage::OnResetAll()
{
    AsFrameInfosStep([] {
        if (CFrameList* frames = Frames()) frames->ResetFrameRects();
        RedrawCanvasCallback();
    });
    LoadFromFrame();
}

void CFrameSizePage::OnDisposalOrTransparency()
{
    AsFrameInfosStep([this] {
        // Store already writes into the frame through DoDataExchange, so it must run after the
        // first snapshot.
        Store();
        if (CFrame* frame = CurrentFrame()) frame->InvalidateAll();
        RedrawCanvasCallback();
    });
}

void CFrameSizePage::OnColorCount()
{
    AsFrameInfosStep([this] {
        Store();
        if (CFrame* frame = CurrentFrame()) frame->InvalidateAll();
        GetScene().UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    });
}

// Unlike the disposal and colour count handlers, this one does not invalidate the frame, which
// would undo the stale state that DoDataExchange preserves for a change of delay alone.
void CFrameSizePage::OnDelay()
{
    AsFrameInfosStep([this] {
        Store();
        GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    });
}
