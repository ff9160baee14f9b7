/*
 * Runs the settings panel of the free form effect: picture buttons choose the deform tool and
 * sliders set strength, tool size and grid size. OnCommand and OnNotify receive the input and pass
 * it to OnToolChanged, OnGridSize, OnReset or the sub-tool menu, which write to the attached
 * effect and the process-wide tool state. UpdateFromEffect goes the other way, from the effect to
 * the controls. Strength, tool size and current button are function-local statics shared by every
 * panel, while the grid size belongs to each panel.
 */
#include "panels/DeformToolPanel.h"

#include "formfx/DeformToolState.h"
#include "formfx/FreeForm.h"
#include "geometry/ValueControl.h"
#include "media/ImageFile.h"
#include "model/ChangeKind.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "panels/BmpBtn.h"
#include "platform/Menu.h"
#include "platform/Profile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CEffectSettingsDlg> MakeDeformToolPanel()
{
    return std::make_unique<CDeformToolPanel>();
}

// Free form sits below this folder: it makes its panel through the maker installed here.
const struct DeformToolPanelInstaller {
    // Runs during static initialization, so the maker is registered without any call from
    // elsewhere; no panel is built until the maker is invoked.
    DeformToolPanelInstaller() { SetSettingsPanelMaker(0, &MakeDeformToolPanel); }
} g_installer;

// The buttons' pictures ("T_" + name + ".tga" in the Data folder), in tool order.
const char* const kToolPictures[kDeformToolCount] = {
    "DRAG", "OFFSET", "ENLARGE", "SHRINK", "ANTI_CLOCKWISE_ROTATE", "CLOCKWISE_ROTATE", "SPECIAL_ENLARGE", "SPECIAL_SHRINK",
    "RESUME", "TOOL",
};
// Sub-tools of Enlarge and Shrink (both axes, horizontal, vertical): the picture, and the text
// the menu item and the button's caption show.
struct SubToolEntry {
    const char* picture;
    const char* text;
};
// The row is the tool number minus kFirstSubTool (Enlarge 0, Shrink 1), the column the sub-tool 0
// to 2. The picture text is part of a file name, so changing it means renaming the file as well.
const SubToolEntry kSubTools[2][3] = {
    {{"Enlarge", "Normal Enlarge"}, {"Horizonal Enlarge", "Horizonal Enlarge"}, {"Vertical Enlarge", "Vertical Enlarge"}},
    {{"Shrink", "Normal Shrink Tool"}, {"Horizonal Shrink", "Horizonal Shrink Tool"}, {"Vertical Shrink", "Vertical Shrink Tool"}},
};

std::string ToolPicturePath(const std::string& name)
{
    return GetDataImagePath("T_" + name);
}

void ShowPicture(CBmpBtn& button, const std::string& name)
{
    ButtonInfo info;
    info.imageFile = ToolPicturePath(name);
    info.highlight = 1;
    button.SetButtonInfo(info);
}
constexpr int kFirstSubTool = static_cast<int>(DeformTool::Enlarge);
constexpr int kButtonTops[2] = {10, 38};
constexpr int kButtonLefts[5] = {39, 67, 95, 123, 151};
constexpr int kButtonSide = 28;

// The key uses the button's control id, not the tool number: tool 2 gives "Deform Tool 351".
// Giving a button another id would lose the remembered choice.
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
    // Set before reading, so later calls return at once and a sub-tool picked during the run is
    // not overwritten from the profile.
    loaded = true;
    for (int tool : {static_cast<int>(DeformTool::Enlarge), static_cast<int>(DeformTool::Shrink)})
        SetDeformSubToolOf(tool, GetAppProfile().GetProfileInt("Deform", SubToolKey(tool), GetDeformSubToolOf(tool)));
}

// Returned by reference so that the data exchange can write the slider's value straight into the
// shared variable.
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

// Null when no effect is attached or it is of another type, so callers test the result before use.
CFreeForm* CDeformToolPanel::FreeForm() const
{
    return dynamic_cast<CFreeForm*>(GetEffect());
}

// Null for a tool number out of range, before the window exists, or when the control is not a
// CBmpBtn; the loops over the tools simply skip such buttons.
CBmpBtn* CDeformToolPanel::ToolButton(int tool) const
{
    if (tool < 0 || tool >= kDeformToolCount || !GetSafeHwnd()) return nullptr;
    return dynamic_cast<CBmpBtn*>(GetDlgItem(kToolButtons[tool]));
}

BOOL CDeformToolPanel::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    // Must come before the SelectSubTool calls below: they write the current sub-tool to the
    // profile and would replace the remembered one with the default.
    LoadDeformSubToolsFromProfile();
    for (int k = 0; k < kDeformToolCount; ++k) {
        CBmpBtn* button = ToolButton(k);
        if (!button) continue;
        button->m_cornerMark = HasSubTools(k) ? 1 : 0;
        button->SetCheckStyle(1);
        ShowPicture(*button, kToolPictures[k]);
        button->SetButtonStyle(0x100B, TRUE);
        // Five buttons to a row: tool 7 has column 7 % 5 = 2 and row 7 / 5 = 1, so it goes to (95,
        // 38).
        button->MoveWindow(kButtonLefts[k % 5], kButtonTops[k / 5], kButtonSide, kButtonSide, TRUE);
    }
    for (int tool : {static_cast<int>(DeformTool::Enlarge), static_cast<int>(DeformTool::Shrink)})
        SelectSubTool(tool, GetDeformSubToolOf(tool));
    // The ranges are set before UpdateData loads the values, so each slider already has its limits
    // when it receives its number.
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

// The values are stored even while the panel has no window; OnInitDialog shows them once it is
// created.
void CDeformToolPanel::UpdateFromEffect()
{
    CFreeForm* effect = FreeForm();
    if (!effect) return;
    SharedToolSize() = effect->GetToolSize();
    SharedStrength() = effect->GetStrength();
    CurrentButton() = GetDeformTool();
    m_gridSize = effect->GetGridSize();
    if (!GetSafeHwnd()) return;
    ShowCurrentButton();
    UpdateData(FALSE);
}

void CDeformToolPanel::ShowCurrentButton()
{
    for (int k = 0; k < kDeformToolCount; ++k)
        if (CBmpBtn* button = ToolButton(k)) button->SetCheck(k == CurrentButton() ? 1 : 0);
}

void CDeformToolPanel::SelectSubTool(int tool, int subTool)
{
    if (!HasSubTools(tool)) return;
    SetDeformSubToolOf(tool, subTool);
    // Read back instead of reusing the argument, so the table index and the profile get the value
    // that the shared state really kept.
    const int selected = GetDeformSubToolOf(tool);
    GetAppProfile().WriteProfileInt("Deform", SubToolKey(tool), selected);
    if (CBmpBtn* button = ToolButton(tool)) {
        const SubToolEntry& entry = kSubTools[tool - kFirstSubTool][selected];
        button->SetWindowText(entry.text);
        ShowPicture(*button, entry.picture);
        button->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
}

// The tool must be Enlarge or Shrink, since the table index is not checked here; ShowSubToolMenu
// makes sure of it through HasSubTools.
void CDeformToolPanel::BuildSubToolMenu(int tool, CMenu& menu) const
{
    menu.CreatePopupMenu();
    for (int i = 0; i < 3; ++i) {
        const SubToolEntry& entry = kSubTools[tool - kFirstSubTool][i];
        const UINT id = static_cast<UINT>(kFirstSubToolCommand + i);
        menu.AppendMenu(MF_STRING | (i == GetDeformSubToolOf(tool) ? MF_CHECKED : 0), id, entry.text);
        CImageFile file;
        int left = 0, top = 0, width = 0, height = 0;
        // A picture that cannot be opened, is empty or exceeds 256 pixels on a side leaves the
        // item with text only. The limit also bounds the buffer to 65536 pixels.
        if (file.Open(ToolPicturePath(entry.picture)) && file.GetRect(left, top, width, height) && width > 0 && height > 0 &&
            width <= 256 && height <= 256) {
            std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
            if (file.ReadPixels(pixels.data(), width, height)) menu.SetMenuItemImage(id, pixels.data(), width, height);
        }
    }
}

int CDeformToolPanel::ShowSubToolMenu(int tool)
{
    CBmpBtn* button = HasSubTools(tool) ? ToolButton(tool) : nullptr;
    if (!button) return 0;
    CMenu menu;
    BuildSubToolMenu(tool, menu);
    button->SetCheck(1);
    RECT r{};
    button->GetWindowRect(&r);
    // The choice comes back as a command to this panel.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, r.right, r.top, this);
    menu.DestroyMenu();
    return 1;
}

// Serves button clicks as well as the strength and tool size sliders. With tool 2 current and
// button 4 newly checked, the loop skips 2, finds 4 and makes it current, then ShowCurrentButton
// unchecks 2. After a slider move no other button is checked, so the tool stays.
void CDeformToolPanel::OnToolChanged()
{
    UpdateData(TRUE);
    for (int k = 0; k < kDeformToolCount; ++k) {
        CBmpBtn* button = ToolButton(k);
        if (k != CurrentButton() && button && button->GetCheck()) {
            CurrentButton() = k;
            break;
        }
    }
    // A click on the checked button leaves it checked.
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
    // Without this test a notification that leaves the size unchanged would still reset the
    // lattice.
    if (!effect || m_gridSize == effect->GetGridSize()) return;
    // A new size puts the lattice to rest: the deformation is kept for the undo first.
    ChangingWithoutStep(GetScene().GetCurrentObject());
    effect->SetGridSize(m_gridSize);
    effect->SetDirty(1);
    NotifyPage(EFFECTNOTIFY_RESET_KEYS);
    GetAppProfile().WriteProfileInt("FFD", "GridSize", static_cast<int>(m_gridSize));
}

void CDeformToolPanel::OnReset()
{
    CFreeForm* effect = FreeForm();
    if (!effect) return;
    // Called before ResetGrid, while the object still holds the deformation that the undo needs.
    ChangingWithoutStep(GetScene().GetCurrentObject());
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
            else OnToolChanged();
        }
        // Begin and end notifications need no work here but are still consumed, so the base class
        // does not see them.
        if (code == CCN_BEGINCHANGE || code == CCN_CHANGE || code == CCN_ENDCHANGE) return TRUE;
    }
    if (id == kReset && code == BN_CLICKED) {
        OnReset();
        return TRUE;
    }
    // A zero lParam marks a menu command rather than a control's message. Id 40001 selects
    // sub-tool 1 of the current button.
    if (id >= kFirstSubToolCommand && id < kFirstSubToolCommand + 3 && lParam == 0) {
        SelectSubTool(CurrentButton(), id - kFirstSubToolCommand);
        return TRUE;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}

BOOL CDeformToolPanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const bool toolButton =
        header && std::find(std::begin(kToolButtons), std::end(kToolButtons), static_cast<int>(header->idFrom)) != std::end(kToolButtons);
    if (toolButton && header->code == BBN_CLICK) OnToolChanged();
    if (toolButton && header->code == BBN_HOLD) {
        // The held button has to become current before the menu opens, because the chosen command
        // is applied to CurrentButton().
        OnToolChanged();
        ShowSubToolMenu(CurrentButton());
        if (result) *result = 0;
        return TRUE;
    }
    return CEffectSettingsDlg::OnNotify(wParam, lParam, result);
}
