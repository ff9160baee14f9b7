/*
 * Creates painter objects by dragging out a rectangle and edits the selected painter's name and
 * paint area on a page. The tool turns the drag into scene coordinates, makes an empty image for
 * that rectangle and adds a painter holding it for one frame. The page follows the selection
 * through OnObjectChanged and writes edits back to the painter, the area as an undo step, the name
 * without one. After either edit the page calls the tool's OnOptionsChanged, which copies the name
 * for the next painter.
 */
#include "tools/PainterTool.h"

#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "geometry/ValueControl.h"
#include "geometry/ViewTransform.h"
#include "model/FrameList.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "paint/Painter.h"
#include "panels/EditCtrl.h"
#include "platform/Dialog.h"
#include "tools/CanvasRubberBand.h"
#include "tools/GraphHandles.h"
#include "tools/ShapeDrag.h"

#include <algorithm>

namespace {

CPainter* CurrentPainter()
{
    return dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
}

}  // namespace

// ---- page -------------------------------------------------------------------------------------

void CPainterDlg::Show()
{
    if (!m_hWnd) return;
    // Filling the fields is not the user typing in them.
    m_filling = true;
    UpdateData(FALSE);
    m_filling = false;
}

BOOL CPainterDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    for (UINT id : {kLeftId, kTopId, kRightId, kBottomId}) {
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(-kLimit, kLimit);
    }
    GetScene().AddObserver(&m_observer);
    Show();
    OnSceneChanged();
    return TRUE;
}

void CPainterDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Text(dx, kNameId, m_name);
    DDX_EditCtrlInt(dx, kLeftId, m_left);
    DDX_EditCtrlInt(dx, kTopId, m_top);
    DDX_EditCtrlInt(dx, kRightId, m_right);
    DDX_EditCtrlInt(dx, kBottomId, m_bottom);
    if (dx->m_bSaveAndValidate) {
        m_left = std::clamp(m_left, -kLimit, kLimit);
        m_top = std::clamp(m_top, -kLimit, kLimit);
        m_right = std::clamp(m_right, -kLimit, kLimit);
        m_bottom = std::clamp(m_bottom, -kLimit, kLimit);
    }
}

void CPainterDlg::OnObjectChanged(CGraphObj* object)
{
    auto* painter = dynamic_cast<CPainter*>(object);
    // The paint area is the selected painter's: with none, a value typed there would reach
    // nothing. The name stays open, as it names the next painter the tool makes.
    if (m_hWnd)
        for (UINT id : {kLeftId, kTopId, kRightId, kBottomId})
            if (CWnd* field = GetDlgItem(static_cast<int>(id))) field->EnableWindow(painter != nullptr);
    // With no painter selected the members keep their last values, among them the name for the
    // next painter.
    if (!painter) return;
    const RECT r = painter->GetImageRect();
    m_left = r.left;
    m_top = r.top;
    m_right = r.right;
    m_bottom = r.bottom;
    m_name = painter->GetSourceName();
    Show();
    if (m_tool) m_tool->OnOptionsChanged(object);
}

void CPainterDlg::SetPaintArea(const RECT& r)
{
    m_left = r.left;
    m_top = r.top;
    m_right = r.right;
    m_bottom = r.bottom;
    Show();
}

RECT CPainterDlg::GetPaintArea()
{
    if (m_hWnd) UpdateData(TRUE);
    // An area is at least 4 wide and 4 high; left and top are held and the other sides move, so
    // left 100 and right 90 give right 104. Show then writes the corrected sides back into the
    // fields.
    m_right = std::max(m_right, m_left + 4);
    m_bottom = std::max(m_bottom, m_top + 4);
    Show();
    return RECT{m_left, m_top, m_right, m_bottom};
}

void CPainterDlg::OnPaintAreaChanged()
{
    if (m_hWnd) UpdateData(TRUE);
    if (CPainter* painter = CurrentPainter()) {
        const RECT r = GetPaintArea();
        const RECT old = painter->GetImageRect();
        // Committing a field without changing the area ends here, so it adds no undo step and
        // redraws nothing. The comparison uses the rectangle as GetPaintArea corrected it.
        if (r.left != old.left || r.top != old.top || r.right != old.right || r.bottom != old.bottom) {
            { CModifyObjectComand before(painter, 0, 0); }
            // The first command has to be complete before the area changes, and the second comes
            // after it, so that the pair holds both states.
            painter->SetPaintArea(r);
            if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(painter);
            GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
            { CModifyObjectComand after(painter, 1, 0); }
            RedrawCanvasCallback();
        }
    }
    if (m_tool) m_tool->OnOptionsChanged(GetScene().GetCurrentObject());
}

void CPainterDlg::OnNameChanged()
{
    if (m_hWnd) UpdateData(TRUE);
    if (CPainter* painter = CurrentPainter()) {
        // A name takes no undo step of its own; typing it is one change the history takes back.
        ChangingWithoutStep(painter);
        painter->SetSourceName(m_name);
        GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    }
    if (m_tool) m_tool->OnOptionsChanged(GetScene().GetCurrentObject());
}

BOOL CPainterDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (lParam && id == kNameId && code == EN_CHANGE) {
        // The notice counts as handled even while Show fills the field, so it does not travel on
        // to the base class.
        if (!m_filling) OnNameChanged();
        return TRUE;
    }
    if (lParam && (id == kLeftId || id == kTopId || id == kRightId || id == kBottomId) &&
        (code == CCN_BEGINCHANGE || code == CCN_CHANGE || code == CCN_ENDCHANGE)) {
        // Only a committed value reaches the painter: one on the way ("-", "-4" of "-450") would
        // crop it, every keystroke a step of its own.
        if (code == CCN_ENDCHANGE && !m_filling) OnPaintAreaChanged();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

// ---- tool -------------------------------------------------------------------------------------

CPainterTool::CPainterTool() : CTool(kId)
{
    SetupToolButton(kIconName);
}

CPainterTool::~CPainterTool() = default;

CWnd* CPainterTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CPainterDlg>(this);
    // Set before mounting, so that the page already holds the name when its OnInitDialog fills the
    // fields.
    page->m_name = m_name;
    return MountOptionsPage(std::move(page));
}

void CPainterTool::OnOptionsChanged(CGraphObj*)
{
    if (auto* page = dynamic_cast<CPainterDlg*>(GetOptionsPanel())) m_name = page->m_name;
}

void CPainterTool::OnLButtonDown(UINT flags, CPoint* point)
{
    if (!point) return;
    CScene& scene = GetScene();
    scene.SetModifiedFlag(1);
    RECT band{};
    TrackCanvasRubberBand(band, 0, *point);
    // A drag may run up or to the left: from 200,150 to 120,90 the sorted rectangle is
    // 120,90,200,150. Unsorted, its width would be negative and the drag would pass for a click
    // below.
    const RECT normal{std::min(band.left, band.right), std::min(band.top, band.bottom), std::max(band.left, band.right),
                      std::max(band.top, band.bottom)};
    const RECT r = GetViewTransform().ViewToSceneRect(normal);
    // A band no more than one scene unit wide is taken as a click and selects instead of creating.
    if (r.right - r.left <= 1) {
        SelectByClick(flags, *point);
        return;
    }
    auto image = std::make_unique<CArgbImage>();
    image->Create(r);
    // No pixels means the image could not be made; the press then ends without adding an object.
    if (!image->pixels) return;
    image->Fill(0);
    auto painter = std::make_unique<CPainter>();
    painter->SetImage(std::move(image));
    const int frame = scene.GetCurFrame();
    painter->SetFrameRange(frame, frame + 1);
    painter->SetSourceName(m_name);
    AddCreatedObject(std::move(painter));
}
