/*
 * Moves the values of border styles between dialog controls and the style a page owns, and reports
 * each change to the page's notify target. Edits reach StyleChanged through OnCommand or OnNotify;
 * it reads the controls by way of DoDataExchange and then sends the notification. The lighting
 * page adds a second source: the eye and light dialog posts WM_POINT_CHANGED, and ReadLights
 * fetches the lights from it. DoDataExchange in the derived pages runs in both directions, so a
 * value limited on saving is limited only there.
 */
#include "panels/SurfaceStylePage.h"

#include "model/EmbossStyle.h"
#include "model/GraphObj.h"
#include "model/LightingStyle.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/PageDialogs.h"
#include "panels/ShadowCastPointDlg.h"
#include "platform/ComboBox.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <iterator>

CSurfaceStylePage::CSurfaceStylePage(UINT templateId, std::unique_ptr<CSurfaceStyle> style, CWnd* parent)
    : CScenePage(templateId, parent), m_style(std::move(style))
{
    // A dialog template can't be created while a window class it uses is unregistered, so this
    // runs in the constructor, ahead of Create.
    RegisterCustomControls(nullptr);
}

CSurfaceStylePage::~CSurfaceStylePage() = default;

void CSurfaceStylePage::SetStyle(const CSurfaceStyle& style)
{
    // The clone keeps later edits away from the caller's style. Before the window exists only the
    // style is stored.
    m_style = style.Clone();
    if (m_hWnd) UpdateData(FALSE);
}

void CSurfaceStylePage::SetFieldRange(UINT id, double minimum, double maximum)
{
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(id)))) edit->SetRange(minimum, maximum);
}

void CSurfaceStylePage::StyleChanged(bool withUndo)
{
    // With no undo wanted or no current object, this is null and both records are skipped.
    CGraphObj* object = withUndo ? GetScene().GetCurrentObject() : nullptr;
    // The first record has to come before UpdateData and the second after the notification, so
    // that the pair encloses the whole change.
    if (object) CModifyObjectComand before(object, 0, 0);
    UpdateData(TRUE);
    NMSURFACESTYLE note;
    // The note points at the page's own style and is itself a local, so a receiver that wants to
    // keep the style has to copy it.
    note.style = m_style.get();
    SendControlNotify(this, &note.hdr, SSN_STYLECHANGED, GetNotifyTarget(this));
    if (object) CModifyObjectComand after(object, 1, 0);
}

BOOL CSurfaceStylePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // Three kinds of command count as an edit: the end of a change in an edit control, a new
    // choice in combo 477 and a click on check box 1060. A page without a style passes them all to
    // the base class.
    if (m_style && (code == CCN_ENDCHANGE || (id == 477 && code == CBN_SELCHANGE) || (id == 1060 && code == BN_CLICKED))) {
        StyleChanged();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CSurfaceStylePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Unlike the commands above, this notification still goes on to the base class after it has
    // been handled.
    if (m_style && header && header->code == NM_FILLCHANGE) StyleChanged();
    return CScenePage::OnNotify(wParam, lParam, result);
}

// ---- "Concave Convex" ----

CEmbossStylePage::CEmbossStylePage(CWnd* parent) : CSurfaceStylePage(kTemplateId, std::make_unique<CEmbossStyle>(), parent) {}

BOOL CEmbossStylePage::OnInitDialog()
{
    CSurfaceStylePage::OnInitDialog();
    SetFieldRange(263, 1, 256);
    SetFieldRange(265, 0, 256);
    SetFieldRange(214, 0, 360);
    UpdateData(FALSE);
    return TRUE;
}

void CEmbossStylePage::DoDataExchange(CDataExchange* dx)
{
    CSurfaceStylePage::DoDataExchange(dx);
    auto* style = dynamic_cast<CEmbossStyle*>(m_style.get());
    if (!style) return;
    // The numbers go through int locals, so on saving the style receives them only after clamping.
    // The colour is exchanged with the style directly.
    int height = style->height, softness = style->softness, direction = style->direction, bright = style->bright;
    DDX_EditCtrlInt(dx, 263, height);
    DDX_EditCtrlInt(dx, 265, softness);
    DDX_EditCtrlInt(dx, 214, direction);
    DDX_ColorIconColor(dx, 399, style->colour);
    DDX_Check(dx, 1060, bright);
    if (dx->m_bSaveAndValidate) {
        // A height typed as 300 is stored as 256 and a direction of 400 as 360; the angle is
        // limited, not wrapped round to 40.
        style->height = std::clamp(height, 1, 256);
        style->softness = std::clamp(softness, 0, 256);
        style->direction = std::clamp(direction, 0, 360);
        style->bright = bright ? 1 : 0;
    }
}

// ---- lighting ----

CLightingStylePage::CLightingStylePage(int kind, CWnd* parent)
    : CSurfaceStylePage(kTemplateId, std::make_unique<CLightingStyle>(kind), parent)
{
}

CLightingStylePage::~CLightingStylePage()
{
    // The dialog can outlive this page, and its target would then dangle. A target that is another
    // page stays as it is.
    if (CEyeLightDialog* dialog = GetEyeLightDialog(); dialog && dialog->GetTarget() == this) dialog->SetTarget(nullptr);
}

BOOL CLightingStylePage::OnInitDialog()
{
    CSurfaceStylePage::OnInitDialog();
    SetFieldRange(265, 1, 99);
    SetFieldRange(263, 1, 200);
    SetFieldRange(1017, 1, 100);
    // The order of the names matters: DoDataExchange stores the combo index as the profile, so
    // "Liner" is 0 and "Smooth" is 3.
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(477))) {
        combo->ResetContent();
        for (const char* name : {"Liner", "Circle Up", "Circle Down", "Smooth"}) combo->AddString(name);
    }
    // Until the eye and light dialog is there, "Light" has nothing to open.
    if (CWnd* light = GetDlgItem(static_cast<int>(kLightButton))) light->EnableWindow(GetEyeLightDialog() != nullptr);
    // Comes after the combo is filled, as an index can't be selected in an empty list.
    UpdateData(FALSE);
    return TRUE;
}

void CLightingStylePage::DoDataExchange(CDataExchange* dx)
{
    CSurfaceStylePage::DoDataExchange(dx);
    auto* style = dynamic_cast<CLightingStyle*>(m_style.get());
    if (!style) return;
    // Exchanged through a local because a combo without a selection gives -1, which must not reach
    // the style.
    int profile = style->profile;
    DDX_CBIndex(dx, 477, profile);
    DDX_EditCtrlFloat(dx, 265, style->width);
    DDX_EditCtrlFloat(dx, 263, style->height);
    DDX_EditCtrlFloat(dx, 1017, style->focus);
    DDX_ColorIconColor(dx, 399, style->specular);
    if (dx->m_bSaveAndValidate) {
        if (profile >= 0 && profile < 4) style->profile = profile;
        // The floats were written straight into the style, so they are limited in place: a width
        // of 150 becomes 99.
        style->width = std::clamp(style->width, 1.0f, 99.0f);
        style->height = std::clamp(style->height, 1.0f, 200.0f);
        style->focus = std::clamp(style->focus, 1.0f, 100.0f);
    }
}

BOOL CLightingStylePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(static_cast<DWORD>(wParam)) == kLightButton && HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
        OnLight();
        return TRUE;
    }
    return CSurfaceStylePage::OnCommand(wParam, lParam);
}

void CLightingStylePage::ReadLights()
{
    auto* style = dynamic_cast<CLightingStyle*>(m_style.get());
    CEyeLightDialog* dialog = GetEyeLightDialog();
    if (!style || !dialog) return;
    dialog->GetLights(style->lights, style->eye);
    // No undo here, since OnLight records one pair around the whole dialog run.
    StyleChanged(false);
}

void CLightingStylePage::OnLight()
{
    auto* style = dynamic_cast<CLightingStyle*>(m_style.get());
    CEyeLightDialog* dialog = GetEyeLightDialog();
    if (!style || !dialog) return;
    CGraphObj* object = GetScene().GetCurrentObject();
    if (object) CModifyObjectComand before(object, 0, 0);
    // Saved by value, because ReadLights overwrites the style's lights while the dialog is open.
    const CLight saved[3] = {style->lights[0], style->lights[1], style->lights[2]};
    const CVector3f savedEye = style->eye;
    dialog->SetTarget(this);
    dialog->SetLights(style->lights, style->eye);
    const INT_PTR answer = dialog->DoModal();
    // A change may still be queued for this page when the dialog ends.
    MSG pending;
    while (PeekMessage(&pending, m_hWnd, WM_POINT_CHANGED, WM_POINT_CHANGED, PM_REMOVE)) ReadLights();
    // Restoring waits until the queue is drained; otherwise a late change would put the cancelled
    // lights back into the style.
    if (answer != IDOK) {
        std::copy(std::begin(saved), std::end(saved), std::begin(style->lights));
        style->eye = savedEye;
        StyleChanged(false);
    }
    // The current object is fetched again, since it was last read before the modal loop ran.
    if ((object = GetScene().GetCurrentObject())) CModifyObjectComand after(object, 1, 0);
}

BOOL CLightingStylePage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_POINT_CHANGED) {
        ReadLights();
        if (result) *result = 0;
        return TRUE;
    }
    return CSurfaceStylePage::OnWndMsg(message, wParam, lParam, result);
}

// Index 0 and any index outside 1 to 4 give the blank page. Indexes 2 to 4 share one class and
// differ only in the kind handed to the style.
std::unique_ptr<CSurfaceStylePage> CreateSurfaceStylePage(int comboIndex, CWnd* parent)
{
    switch (comboIndex) {
    case 1: return std::make_unique<CEmbossStylePage>(parent);
    case 2: return std::make_unique<CLightingStylePage>(CSurfaceStyle::kLighting3D, parent);
    case 3: return std::make_unique<CLightingStylePage>(CSurfaceStyle::kDrill, parent);
    case 4: return std::make_unique<CLightingStylePage>(CSurfaceStyle::kLightingEmboss, parent);
    default: return std::make_unique<CSurfaceStylePage>(CSurfaceStylePage::kBlankTemplateId, nullptr, parent);
    }
}
