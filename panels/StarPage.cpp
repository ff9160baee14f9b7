/*
 * A settings page whose five fields describe a star, both the selected one and the values other
 * code asks for. Load writes the members to the fields and Store reads them back through
 * DoDataExchange, which also clamps them. A finished edit goes from the fields through the members
 * to the selected star, and a change of object comes back the other way through OnObjectChanged.
 * The getters store first, so they return what the fields hold now.
 */
#include "panels/StarPage.h"

#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/Star.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/WinUser.h"
#include "tools/ToolManager.h"

#include <algorithm>

namespace {

CStar* AsStar(CGraphObj* object)
{
    // A null object, or one of another type, gives null, which callers take as "no star".
    return object && object->GetTypeName() == "star" ? dynamic_cast<CStar*>(object) : nullptr;
}

void SetUp(CWnd* page, UINT id, double minimum, double maximum, double step, int decimals)
{
    auto* edit = dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(id)));
    if (!edit) return;
    edit->SetRange(minimum, maximum);
    // A step of 0 and negative decimals mean that the field keeps its own setting.
    if (step > 0.0) edit->SetStep(step);
    if (decimals >= 0) edit->SetFormat(4, decimals);
}

}  // namespace

CStarPage::CStarPage(CWnd* parent) : CScenePage(kTemplateId, parent)
{
    RegisterCustomControls(nullptr);
}

BOOL CStarPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // The size may reach half the display's width, as read at start-up.
    SetUp(this, kSizeId, 1.0, static_cast<double>(GetSystemMetrics(SM_CXSCREEN) / 2), 0.0, -1);
    SetUp(this, kEdgeCountId, 3.0, 36.0, 0.0, -1);
    SetUp(this, kRatioId, 0.001, 1.0, 0.01, 3);
    SetUp(this, kRoundnessId, 0.0, 1.0, 0.01, 3);
    SetUp(this, kDirectionId, 0.0, 360.0, 0.0, -1);
    m_observer.Attach(&GetScene());
    m_observer.hints.push_back(ChangeKind::ObjectAttributes);
    // After the ranges are set, so the fields receive their values with the right limits in force.
    Load();
    return TRUE;
}

void CStarPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_EditCtrlFloat(dx, kSizeId, m_size);
    DDX_EditCtrlInt(dx, kEdgeCountId, m_edgeCount);
    DDX_EditCtrlFloat(dx, kRatioId, m_ratio);
    DDX_EditCtrlFloat(dx, kRoundnessId, m_roundness);
    DDX_EditCtrlFloat(dx, kDirectionId, m_direction);
    if (dx->m_bSaveAndValidate) {
        // The fields hold their ranges; the members keep them even from a field that did not.
        m_edgeCount = std::clamp(m_edgeCount, 3, 36);
        m_ratio = std::clamp(m_ratio, 0.001f, 1.0f);
        m_roundness = std::clamp(m_roundness, 0.0f, 1.0f);
        m_direction = std::clamp(m_direction, 0.0f, 360.0f);
        // Only a lower limit: the upper one depends on the display and is set on the field in
        // OnInitDialog.
        m_size = std::max(m_size, 1.0f);
    }
}

void CStarPage::Store()
{
    // Without a window the members stand as they are, so values set before the dialog exists are
    // kept and shown by OnInitDialog.
    if (m_hWnd) UpdateData(TRUE);
}

void CStarPage::Load()
{
    if (m_hWnd) UpdateData(FALSE);
}

BOOL CStarPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (code == CCN_ENDCHANGE &&
        (id == kRatioId || id == kRoundnessId || id == kDirectionId || id == kSizeId || id == kEdgeCountId)) {
        OnFieldChanged();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CStarPage::OnFieldChanged()
{
    Store();
    if (CStar* star = AsStar(GetScene().GetCurrentObject())) {
        { CModifyObjectComand before(star, 0, 0); }
        // Both changes to the star must stay between the two command objects, the first built with
        // 0 before the edit and the second with 1 after it.
        star->SetRadius(m_size);
        star->SetShape(m_ratio, m_edgeCount, m_roundness, m_direction, 1);
        m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
        { CModifyObjectComand after(star, 1, 0); }
    }
    // Runs even when no star is selected.
    GetScene().GetToolManager().UpdateCurrentTool();
}

void CStarPage::OnObjectChanged(CGraphObj* object)
{
    CStar* star = AsStar(object);
    if (!star) return;
    // All five members are filled before Load, which writes every field at once.
    m_ratio = star->ratio;
    m_edgeCount = star->points;
    m_roundness = star->roundness;
    m_direction = star->direction;
    m_size = star->radius;
    Load();
}

float CStarPage::GetRatio()
{
    Store();
    return m_ratio;
}

int CStarPage::GetEdgeCount()
{
    Store();
    return m_edgeCount;
}

float CStarPage::GetRoundness()
{
    Store();
    return m_roundness;
}

float CStarPage::GetDirection()
{
    Store();
    return m_direction;
}

float CStarPage::GetSize()
{
    Store();
    return m_size;
}

void CStarPage::SetEdgeCount(int count)
{
    m_edgeCount = count;
    Load();
}

void CStarPage::SetRoundness(float roundness)
{
    m_roundness = roundness;
    Load();
}

void CStarPage::SetDirection(float direction)
{
    m_direction = direction;
    Load();
}

void CStarPage::SetSize(float size)
{
    m_size = size;
    Load();
}
