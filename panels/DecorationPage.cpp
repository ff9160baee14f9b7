/*
 * Holds what the decoration pages share: the common fields, the field ranges and the path from a
 * control to the model. OnCommand and OnNotify recognise a finished change and lead to Apply,
 * which saves the controls through the virtual DoDataExchange, has the object redrawn and tells
 * the attribute panel. They act only once both m_decoration and m_set are there. The page owns
 * neither of the two.
 */
#include "panels/DecorationPage.h"

#include "model/Decoration.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/WinUser.h"

namespace {

// Null in gives null out, so calls can be chained.
CWnd* OwnerOrParent(CWnd* wnd)
{
    if (!wnd) return nullptr;
    if (CWnd* owner = wnd->GetOwner()) return owner;
    return wnd->GetParent();
}

}  // namespace

CDecorationPage::CDecorationPage(UINT templateId, int kindCode, CWnd* parent)
    : CScenePage(templateId, parent), m_kindCode(kindCode)
{
    // The classes must be registered before Create builds the template's controls; repeating the
    // call is harmless.
    RegisterCustomControls(nullptr);
}

BOOL CDecorationPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    SetFieldRange(431, 0, 30, 0);
    return TRUE;
}

// Negative decimals and a step of 0 leave the control's own settings, so SetFieldRange(454, 0,
// 256) sets the range alone.
void CDecorationPage::SetFieldRange(UINT id, double minimum, double maximum, int decimals, double step)
{
    auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)));
    if (!edit) return;
    edit->SetRange(minimum, maximum);
    if (decimals >= 0) edit->SetFormat(4, decimals);
    if (step > 0.0) edit->SetStep(step);
}

void CDecorationPage::SetDecoration(CDecoration* decoration)
{
    m_decoration = decoration;
    if (m_hWnd && m_decoration) UpdateData(FALSE);
}

void CDecorationPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    if (m_decoration) ExchangeCommon(dx);
}

void CDecorationPage::ExchangeCommon(CDataExchange* dx, bool softness)
{
    int show = m_decoration->show;
    DDX_Check(dx, 473, show);
    if (dx->m_bSaveAndValidate) m_decoration->show = show ? 1 : 0;
    DDX_ColorIconFill(dx, 399, m_decoration->fill);
    if (softness) {
        int value = m_decoration->softness;
        DDX_EditCtrlInt(dx, 431, value);
        if (dx->m_bSaveAndValidate) m_decoration->softness = std::clamp(value, 0, 30);
    }
}

CAttributePanel* CDecorationPage::FindAttributePanel()
{
    // Two levels up: from this page to the decoration panel, then to whatever holds that. The cast
    // gives null when it is not an attribute panel.
    CWnd* panel = OwnerOrParent(this);
    return dynamic_cast<CAttributePanel*>(OwnerOrParent(panel));
}

void CDecorationPage::OnControlChanged() { Apply(true); }

void CDecorationPage::Apply(bool withUndo)
{
    CGraphObj* object = GetScene().GetCurrentObject();
    if (object && withUndo) CModifyObjectComand before(object, 0, 0);
    // The saving must lie between the two records. Callers that pass false, such as the cast point
    // dialog's page, keep a pair of their own around several calls.
    if (m_decoration) UpdateData(TRUE);
    if (CAttributePanel* panel = FindAttributePanel()) {
        if (object) {
            object->Invalidate(1);
            if (CFrameList* frames = GetScene().GetFrameList()) frames->InvalidateObjectFrames(object);
        }
        panel->NotifyObjectChanged(ChangeKind::Selection);
    }
    if (object && withUndo) CModifyObjectComand after(object, 1, 0);
}

BOOL CDecorationPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    if (m_decoration && m_set) {
        const bool field = code == CCN_ENDCHANGE;
        const bool combo = id == 477 && code == CBN_SELCHANGE;
        const bool check = (id == 473 || id == 475) && code == BN_CLICKED;
        if (field || combo || check) {
            OnControlChanged();
            return TRUE;
        }
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CDecorationPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The notification still goes on to CScenePage, unlike a handled command.
    if (header && header->code == NM_FILLCHANGE && m_decoration && m_set) Apply(true);
    return CScenePage::OnNotify(wParam, lParam, result);
}
