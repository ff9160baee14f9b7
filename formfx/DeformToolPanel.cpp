/*
 * Runs the Free form tool panel: controls are read into the panel's values, then pushed into the
 * attached effect and the global tool state. OnCommand routes slider, button and menu commands to
 * OnToolChanged, OnGridSize, OnReset and SelectSubTool, while UpdateFromEffect carries values the
 * other way. Tool numbers double as indices into kToolButtons, so that table has to stay in
 * DeformTool order. Sub-tool choices also go to the application profile and are loaded before the
 * buttons get their captions.
 */
#include "formfx/DeformToolPanel.h"

#include "formfx/DeformToolState.h"
#include "formfx/FreeForm.h"
#include "geometry/ValueControl.h"
#include "model/ChangeKind.h"
#include "model/Scene.h"
#include "platform/ControlStyles.h"
#include "platform/Menu.h"
#include "platform/Profile.h"

#include <algorithm>
#include <string>

namespace {
// Sub-tool captions of Enlarge and Shrink: both axes, horizontal, vertical.
const char* const kSubToolCaptions[2][3] = {
    {"Normal Enlarge", "Horizonal Enlarge", "Vertical Enlarge"},
    {"Normal Shrink Tool", "Horizonal Shrink Tool", "Vertical Shrink Tool"},
};
constexpr int kFirstSubTool = static_cast<int>(DeformTool::Enlarge);
constexpr int kButtonTops[2] = {10, 38};
constexpr int kButtonLefts[5] = {39, 67, 95, 123, 151};
constexpr int kButtonSide = 28;

// The key is built from the button's control id, not from the tool number, so renumbering the
// controls loses the stored choices.
std::string SubToolKey(int tool)
{
    return "Deform Tool " + std::to_string(CDeformToolPanel::kToolButtons[tool]);
}

bool HasSubTools(int tool)
{
    return tool == static_cast<int>(DeformTool::Enlarge) || tool == static_cast<int>(DeformTool::Shrink);
}
} // namespace

void LoadDeformSubToolsFromProfile()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    // The current sub-tool serves as the default, so a missing profile entry leaves it unchanged;
    // a stored number out of range is clamped by SetDeformSubToolOf.
    for (int tool : {static_cast<int>(DeformTool::Enlarge), static_cast<int>(DeformTool::Shrink)})
        SetDeformSubToolOf(tool, GetAppProfile().GetProfileInt("Deform", SubToolKey(tool), GetDeformSubToolOf(tool)));
}

float& CDeformToolPanel::SharedStrength()
{
    static float strength = 0.25f;
    return strength;
}

float& CDeformToolPanel::SharedToolSize()
{
    static float size = 50.0f;
    return size;
}

int& CDeformToolPanel::CurrentButton()
{
    static int current = static_cast<int>(DeformTool::Enlarge);
    return current;
}

CFreeForm* CDeformToolPanel::FreeForm() const
{
    return dynamic_cast<CFreeForm*>(GetEffect());
}

BOOL CDeformToolPanel::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    // Has to come before the SelectSubTool calls below, which write the current sub-tools back to
    // the profile and would otherwise replace the stored choices with the initial zeros.
    LoadDeformSubToolsFromProfile();
    // Two rows of five: k = 7 gives column 2 and row 1, so the button goes to x 95, y 38.
    for (int k = 0; k < kDeformToolCount; ++k)
        if (CWnd* button = GetDlgItem(kToolButtons[k]))
            button->MoveWindow(kButtonLefts[k % 5], kButtonTops[k / 5], kButtonSide, kButtonSide, TRUE);
    for (int tool : {static_cast<int>(DeformTool::Enlarge), static_cast<int>(DeformTool::Shrink)})
        SelectSubTool(tool, GetDeformSubToolOf(tool));
    SetSliderEditRange(this, kStrength, 0, 100);
    SetSliderEditRange(this, kToolSize, 5, 500);
    SetSliderEditRange(this, kGridSize, 2, 64);
    ShowCurrentButton();
    UpdateData(FALSE);
    return TRUE;
}

void CDeformToolPanel::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    DDX_SliderEdit(dx, kStrength, SharedStrength());
    DDX_SliderEdit(dx, kToolSize, SharedToolSize());
    DDX_SliderEdit(dx, kGridSize, m_gridSize);
}

void CDeformToolPanel::UpdateFromEffect()
{
    CFreeForm* effect = FreeForm();
    if (!effect) return;
    SharedToolSize() = effect->GetToolSize();
    SharedStrength() = effect->GetStrength();
    CurrentButton() = GetDeformTool();
    m_gridSize = effect->GetGridSize();
    // The values above are taken even without a window; only the display needs one.
    if (!GetSafeHwnd()) return;
    ShowCurrentButton();
    UpdateData(FALSE);
}

void CDeformToolPanel::ShowCurrentButton()
{
    if (!GetSafeHwnd()) return;
    for (int k = 0; k < kDeformToolCount; ++k)
        CheckDlgButton(kToolButtons[k], k == CurrentButton() ? BST_CHECKED : 0);
}

void CDeformToolPanel::SelectSubTool(int tool, int subTool)
{
    if (!HasSubTools(tool)) return;
    SetDeformSubToolOf(tool, subTool);
    // Read back because the setter clamps: a request for 5 is stored as 2, and the profile entry
    // and the caption index must use that value.
    const int selected = GetDeformSubToolOf(tool);
    GetAppProfile().WriteProfileInt("Deform", SubToolKey(tool), selected);
    if (CWnd* button = GetSafeHwnd() ? GetDlgItem(kToolButtons[tool]) : nullptr)
        button->SetWindowText(kSubToolCaptions[tool - kFirstSubTool][selected]);
}

int CDeformToolPanel::ShowSubToolMenu(int tool)
{
    if (!HasSubTools(tool) || !GetSafeHwnd()) return 0;
    CWnd* button = GetDlgItem(kToolButtons[tool]);
    if (!button) return 0;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return 0;
    for (int i = 0; i < 3; ++i)
        menu.AppendMenu(MF_STRING | (i == GetDeformSubToolOf(tool) ? MF_CHECKED : 0), static_cast<UINT_PTR>(kFirstSubToolCommand + i),
                        kSubToolCaptions[tool - kFirstSubTool][i]);
    RECT r{};
    button->GetWindowRect(&r);
    // The choice comes back as a command to this panel.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, r.right, r.top, this);
    return 1;
}

void CDeformToolPanel::OnToolChanged(int clickedButton)
{
    // Refreshes the shared strength and size, which is all a slider change needs; such a change
    // passes -1, so the range test below keeps the current tool.
    UpdateData(TRUE);
    // A click on the checked button leaves it checked.
    if (clickedButton >= 0 && clickedButton < kDeformToolCount) CurrentButton() = clickedButton;
    ShowCurrentButton();
    if (CFreeForm* effect = FreeForm()) {
        effect->SetToolSize(SharedToolSize());
        effect->SetStrength(SharedStrength());
        SetDeformTool(CurrentButton());
    }
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CDeformToolPanel::OnGridSize()
{
    UpdateData(TRUE);
    CFreeForm* effect = FreeForm();
    // An unchanged size stops here, so the effect is not marked dirty and its keys are not reset.
    if (!effect || m_gridSize == effect->GetGridSize()) return;
    effect->SetGridSize(m_gridSize);
    effect->SetDirty(1);
    NotifyPage(EFFECTNOTIFY_RESET_KEYS);
    GetAppProfile().WriteProfileInt("FFD", "GridSize", static_cast<int>(m_gridSize));
}

void CDeformToolPanel::OnReset()
{
    CFreeForm* effect = FreeForm();
    if (!effect) return;
    effect->ResetGrid();
    effect->SetDirty(1);
    NotifyPage(EFFECTNOTIFY_CHANGED);
}

BOOL CDeformToolPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    const int id = LOWORD(wParam);
    if (id == kStrength || id == kToolSize || id == kGridSize) {
        if (code == CCN_CHANGE) {
            if (id == kGridSize) OnGridSize();
            else OnToolChanged(-1);
        }
        // Begin and end notifications are swallowed here without action, so the base class does
        // not see them.
        if (code == CCN_BEGINCHANGE || code == CCN_CHANGE || code == CCN_ENDCHANGE) return TRUE;
    }
    if (id == kReset && code == BN_CLICKED) {
        OnReset();
        return TRUE;
    }
    // Menu commands arrive with lParam 0, whereas a control passes its window handle.
    // CurrentButton is the tool whose menu was opened, because OnToolChanged selected it first.
    if (id >= kFirstSubToolCommand && id < kFirstSubToolCommand + 3 && lParam == 0) {
        SelectSubTool(CurrentButton(), id - kFirstSubToolCommand);
        return TRUE;
    }
    const int* button = std::find(std::begin(kToolButtons), std::end(kToolButtons), id);
    if (button != std::end(kToolButtons) && code == BN_CLICKED) {
        const int tool = static_cast<int>(button - std::begin(kToolButtons));
        // The plain buttons have no press-and-hold: a click on the checked Enlarge or Shrink
        // button opens its sub-tool menu instead.
        const bool again = tool == CurrentButton();
        // The comparison with CurrentButton is made before this call, which sets CurrentButton to
        // tool and would make it true for each click.
        OnToolChanged(tool);
        if (again) ShowSubToolMenu(tool);
        return TRUE;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
