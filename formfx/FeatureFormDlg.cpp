/*
 * Moves values between the controls and the effect: DoDataExchange carries the shared line set,
 * the edit state and the mask edge, while OnCommand turns clicks into calls on the effect and its
 * listener. A handled change ends with a notification to the parent, and changes of the effect's
 * own data are enclosed by an undo save before and a record after. For the layout, the template's
 * rectangles are measured once and each new width is computed from them.
 */
#include "formfx/FeatureFormDlg.h"

#include "formfx/FeatureForm.h"
#include "geometry/ValueControl.h"
#include "model/ObjectUndo.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaskEdgeMax = 100;
} // namespace

BEGIN_MESSAGE_MAP(CFeatureFormDlg, CEffectSettingsDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CFeatureFormDlg::~CFeatureFormDlg() = default;

CFeatureForm* CFeatureFormDlg::Effect() const { return dynamic_cast<CFeatureForm*>(GetEffect()); }

BOOL CFeatureFormDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kMaskEdge, 0, kMaskEdgeMax);
    // The template is wider than the effect page: the page narrows it through FitToWidth.
    CRect client;
    GetClientRect(&client);
    m_templateWidth = client.Width();
    RECT edge{};
    if (CWnd* slider = GetDlgItem(kMaskEdge)) {
        slider->GetWindowRect(&edge);
        ScreenToClient(&edge);
    }
    // The places are taken before any scaling, so repeated sizing starts from the template and
    // adds up no rounding errors.
    m_places.clear();
    for (CWnd* child : GetChildren()) {
        RECT r{};
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        // Children that start at or below the slider's bottom count as texts. Without the slider
        // the bottom stays 0 and none does.
        m_places.push_back({child->m_hWnd, r, edge.bottom > 0 && r.top >= edge.bottom});
    }
    FitToWidth(client.Width());
    UpdateFromEffect();
    return TRUE;
}

void CFeatureFormDlg::FitToWidth(int width)
{
    // WM_SIZE can arrive before OnInitDialog has measured the template. The width is still 0 then,
    // and the division below must not run.
    if (m_templateWidth <= 0 || width <= 0) return;
    // At most 1, so a wider page does not stretch the controls. With 150 of 200 pixels the share
    // is 0.75; a text 20 high becomes ceil(26.67) = 27, and the controls after it move down by 7.
    const double share = static_cast<double>(std::min(width, m_templateWidth)) / m_templateWidth;
    auto scaled = [share](LONG x) { return static_cast<LONG>(std::lround(x * share)); };
    // The texts wrap into more lines; each one below moves down by what those above grew.
    LONG grown = 0;
    for (const PlacedControl& place : m_places) {
        CWnd* window = CWnd::FromHandle(place.window);
        if (!window) continue;
        const RECT& r = place.rect;
        const LONG height = place.text ? static_cast<LONG>(std::ceil((r.bottom - r.top) / share)) : r.bottom - r.top;
        window->MoveWindow(RECT{scaled(r.left), r.top + grown, scaled(r.right), r.top + grown + height});
        grown += height - (r.bottom - r.top);
    }
}

void CFeatureFormDlg::OnSize(UINT type, int cx, int cy)
{
    CEffectSettingsDlg::OnSize(type, cx, cy);
    FitToWidth(cx);
}

void CFeatureFormDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CFeatureFormDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    CFeatureForm* effect = Effect();
    if (!effect) return;
    int set = GetFeatureFormActiveSet();
    int state = GetFeatureFormEditState();
    int edge = effect->GetMaskEdge();
    DDX_Radio(dx, kFeatureSet, set);
    DDX_Radio(dx, kNewLines, state);
    DDX_SliderEditInt(dx, kMaskEdge, edge);
    if (dx->m_bSaveAndValidate) {
        // DDX_Radio gives -1 when no button of the group is set; the shared setting is then kept.
        if (set >= 0) SetFeatureFormActiveSet(set);
        if (state >= 0) SetFeatureFormEditState(state);
        // The field keeps what the user gives within 0 .. 100 and gives back a stored edge it has
        // not been changed from (the -1 of a new effect) as it was.
        effect->SetMaskEdge(edge);
    }
}

void CFeatureFormDlg::NotifyChanged()
{
    NMHDR header{};
    header.hwndFrom = GetSafeHwnd();
    header.idFrom = 0;
    header.code = static_cast<UINT>(EFFECTNOTIFY_CHANGED);
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

BOOL CFeatureFormDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    CFeatureForm* effect = Effect();
    switch (id) {
    case kFeatureSet:
    case kFormSet:
    case kNewLines:
    case kModifyLines:
    case kDeleteLines:
        if (code != BN_CLICKED) break;
        if (!effect) return TRUE;
        // Stores the chosen set and state first, because OnRedraw hands the stored state on to the
        // editors.
        UpdateData(TRUE);
        effect->GetListener().OnRedraw();
        NotifyChanged();
        return TRUE;
    case kMaskEdge:
        // Only the end of a change counts; the new edge shows from the next mask rebuild.
        if (code != CCN_ENDCHANGE) return code == CCN_BEGINCHANGE || code == CCN_CHANGE ? TRUE : CEffectSettingsDlg::OnCommand(wParam, lParam);
        if (!effect) return TRUE;
        // Must come before UpdateData, which overwrites the edge that an undo has to bring back.
        SaveUndoOfSelectedObject();
        UpdateData(TRUE);
        effect->SetDirty(1);
        effect->GetListener().OnRedraw();
        NotifyChanged();
        RecordCurrentObjectUndo();
        return TRUE;
    case kDeletePoints:
    case kResetDeform:
    case kResetSelected:
        if (code != BN_CLICKED) break;
        if (!effect) return TRUE;
        SaveUndoOfSelectedObject();
        if (id == kDeletePoints) {
            effect->DeleteSelectedEverywhere();
            effect->GetListener().OnRedraw();
        } else if (id == kResetDeform) {
            // Copies the feature lines over the form lines as a whole; the keys of the track are
            // not touched.
            effect->ResetDeform();
            effect->SetDirty(1);
        } else {
            effect->ResetSelectedPoints();
            effect->GetListener().OnRedraw();
        }
        NotifyChanged();
        RecordCurrentObjectUndo();
        return TRUE;
    default:
        break;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
