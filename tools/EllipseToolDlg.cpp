/*
 * Keeps the page's controls, the selected ellipse and the ellipse tool in step. A control change
 * is stored in the fields, adjusted, written to the selected ellipse between two undo commands and
 * then announced to the tool. A scene change runs the other way, from the ellipse to the fields
 * and controls, and ends at the tool too. The page's getters store the controls again before they
 * answer, so changed fields have to be loaded into the controls before the tool is told.
 */
#include "tools/EllipseToolDlg.h"

#include "model/Ellipse.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/WinUser.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

namespace {

// Gives null for a null object or another type, so callers need a single test.
CEllipse* AsEllipse(CGraphObj* object)
{
    return object && object->GetTypeName() == "Elipse" ? dynamic_cast<CEllipse*>(object) : nullptr;
}

}  // namespace

CEllipseToolDlg::CEllipseToolDlg() : CScenePage(kTemplateId)
{
    RegisterCustomControls(nullptr);
}

BOOL CEllipseToolDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    for (UINT id : {kStartId, kEndId})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) {
            edit->SetRange(0.0, 360.0);
            edit->SetFormat(4, 1);
        }
    for (UINT id : {kWidthId, kHeightId})
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(2.0, 4096.0);
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    Load();
    return TRUE;
}

void CEllipseToolDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_EditCtrlFloat(dx, kStartId, m_start);
    DDX_EditCtrlFloat(dx, kEndId, m_end);
    DDX_EditCtrlInt(dx, kWidthId, m_width);
    DDX_EditCtrlInt(dx, kHeightId, m_height);
    DDX_Check(dx, kFanId, m_fan);
    DDX_Check(dx, kCircleId, m_circle);
}

void CEllipseToolDlg::Store()
{
    if (m_hWnd) UpdateData(TRUE);
}

void CEllipseToolDlg::Load()
{
    if (m_hWnd) UpdateData(FALSE);
}

BOOL CEllipseToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (id == kCircleId && code == BN_CLICKED) {
        OnCircle();
        return TRUE;
    }
    // Edit fields count only once a change is finished; their other notifications go on to the
    // base class.
    if ((id == kFanId && code == BN_CLICKED) ||
        ((id == kWidthId || id == kHeightId || id == kStartId || id == kEndId) && code == CCN_ENDCHANGE)) {
        OnEllipseChanged();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CEllipseToolDlg::OnCircle()
{
    Store();
    if (m_circle) {
        // A circle is as wide as high: both sides become their mean.
        m_width = m_height = (m_width + m_height) / 2;
        // OnEllipseChanged starts by storing the controls, which would bring back the old sizes if
        // the mean were not shown first. With 100 by 51 both become 75, as the division is an
        // integer one.
        Load();
    }
    OnEllipseChanged();
}

void CEllipseToolDlg::OnEllipseChanged()
{
    Store();
    if (m_start >= m_end) {
        // The arc runs from start to end; a start past the end is mirrored, an empty arc grows.
        if (m_start > m_end)
            m_start = 360.0f - m_start;
        else
            m_end = m_start + 1.0f;
        // Shows the adjusted angles, because a later getter call reads the controls back into the
        // fields.
        Load();
    }
    CGraphObj* current = GetScene().GetCurrentObject();
    if (CEllipse* ellipse = AsEllipse(current)) {
        { CModifyObjectComand before(ellipse, 0, 0); }
        ellipse->startAngle = m_start;
        ellipse->endAngle = m_end;
        ellipse->fan = m_fan;
        ellipse->circle = m_circle;
        ellipse->width = m_width;
        ellipse->height = m_height;
        // The path is rebuilt once the fields are set and before the after command is made, so
        // that command sees the finished ellipse.
        ellipse->BuildPath();
        ellipse->Invalidate(1);
        { CModifyObjectComand after(ellipse, 1, 0); }
        OnSceneChanged();
        m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    }
    // Told even with no ellipse selected, so that the settings still serve the next one drawn.
    if (CTool* tool = GetScene().GetToolManager().FindTool(kEllipseToolId)) tool->OnOptionsChanged(current);
}

void CEllipseToolDlg::OnSceneChanged()
{
    CGraphObj* current = GetScene().GetCurrentObject();
    if (CEllipse* ellipse = AsEllipse(current)) {
        // The size is copied here because OnObjectChanged takes only angles and boxes; it has to
        // come first, as the Load in there shows the size as well.
        m_width = ellipse->width;
        m_height = ellipse->height;
    }
    OnObjectChanged(current);
}

void CEllipseToolDlg::OnObjectChanged(CGraphObj* object)
{
    CEllipse* ellipse = AsEllipse(object);
    if (!ellipse) return;
    m_start = ellipse->startAngle;
    m_end = ellipse->endAngle;
    m_fan = ellipse->fan;
    m_circle = ellipse->circle;
    Load();
    if (CTool* tool = GetScene().GetToolManager().FindTool(kEllipseToolId)) tool->OnOptionsChanged(object);
}

void CEllipseToolDlg::SetAngles(float start, float end)
{
    m_start = start;
    m_end = end;
    // Before the window exists Load does nothing and the fields alone hold the values, until
    // OnInitDialog shows them.
    Load();
}

void CEllipseToolDlg::SetFan(int fan)
{
    m_fan = fan;
    Load();
}

void CEllipseToolDlg::SetCircle(int circle)
{
    m_circle = circle;
    Load();
}

void CEllipseToolDlg::GetAngles(float& start, float& end)
{
    Store();
    start = m_start;
    end = m_end;
}

int CEllipseToolDlg::GetFan()
{
    Store();
    return m_fan;
}

int CEllipseToolDlg::GetCircle()
{
    Store();
    return m_circle;
}
