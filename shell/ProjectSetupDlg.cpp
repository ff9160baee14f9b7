/*
 * Edits the project's size, output size, dither, quality and fill color in a copy of the settings,
 * m_set, which reaches the scene only when RunProjectSetupOnScene sees OK. OnCommand sends each
 * finished edit to a handler that reads the controls into the copy, works out the dependent values
 * and writes the copy back. Reading first matters: a write without it would put older values over
 * what the user has just typed. The list of size presets is shared by all openings of the dialog
 * and grows with sizes it lacks.
 */
#include "shell/ProjectSetupDlg.h"

#include "geometry/CanvasWindow.h"
#include "geometry/RenderFlags.h"
#include "geometry/ValueControl.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/ColorIconCtrl.h"
#include "panels/EditCtrl.h"
#include "platform/ComboBox.h"
#include "shell/CanvasHostWnd.h"

#include <algorithm>
#include <cstdio>

namespace {

void MarkFramesStale(CScene& scene)
{
    // The whole range is marked, since a setup change touches every frame.
    if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateRange(0, frames->GetCount());
}

// The screen recorded at start-up; a test without one gets the smallest the program accepts.
int ScreenWidth() { return DisplayWidth > 0 ? DisplayWidth : 1024; }
int ScreenHeight() { return DisplayHeight > 0 ? DisplayHeight : 768; }

}  // namespace

// The combo box is filled in this order and OnPresetChosen uses its index here, so new sizes may
// only be appended, to both at once.
std::vector<std::pair<int, int>>& ProjectSizePresets()
{
    static std::vector<std::pair<int, int>> presets;
    if (presets.empty())
        presets = {{60, 60},   {75, 75},   {120, 90},  {120, 120}, {120, 240}, {180, 150}, {230, 33},
                   {234, 60},  {300, 250}, {320, 200}, {320, 240}, {336, 280}, {480, 60},  {512, 482},
                   {600, 440}, {640, 480}, {755, 550}, {800, 600}, {1024, 768}};
    return presets;
}

// SelectSizeEntry finds an entry by this exact text, such as "320 x 240 Pixels", so filling and
// searching must both use this function.
std::string FormatSizePreset(int width, int height)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d Pixels", width, height);
    return text;
}

int RunProjectSetupOnScene(CWnd* parent)
{
    CScene& scene = GetScene();
    CProjectSetupDlg dialog(parent);
    dialog.SetSettings(scene.GetProjectSet());
    const int result = static_cast<int>(dialog.DoModal());
    if (result == IDOK) {
        // The settings go in before the views are told, so that they redraw with the new ones.
        // After Cancel the scene's settings are not written.
        dialog.GetSettings(scene.GetProjectSet());
        scene.UpdateAllViews(nullptr, ChangeKind::All);
        scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
        if (CWnd* canvas = GetCanvasWnd()) UpdateCanvasScrollBars(canvas, 0);
    }
    return result;
}

CProjectSetupDlg::CProjectSetupDlg(CWnd* parent) : CDialog(IDD_PROJECT_SETUP, parent) {}

BOOL CProjectSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An id without a CEditCtrl behind it is skipped.
    auto range = [this](int id, double low, double high) {
        if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(id))) field->SetRange(low, high);
    };
    for (int id : {IDC_SCENE_WIDTH, IDC_SCENE_HEIGHT})
        if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(id))) field->SetFormat(3, 0);
    range(IDC_SCENE_WIDTH, 4, ScreenWidth());
    range(IDC_SCENE_HEIGHT, 4, ScreenHeight());
    range(IDC_DITHER_DEGREE, 0, 100);
    range(IDC_OUTPUT_WIDTH, 4, 1024);
    range(IDC_OUTPUT_HEIGHT, 4, 1024);
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SCENE_SIZE_PRESET))) {
        combo->ResetContent();
        for (const auto& [w, h] : ProjectSizePresets()) combo->AddString(FormatSizePreset(w, h));
    }
    SetScaleText(GetScene().GetOutputScale());
    WriteControls();
    // This needs the filled combo box: with an empty one the current size would not be found and
    // would be added again.
    SelectSizeEntry();
    return TRUE;
}

void CProjectSetupDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The values pass through int locals for the exchange calls. When the controls are being
    // written, the copies back leave m_set as it was.
    int canvasWidth = m_set.canvasWidth, canvasHeight = m_set.canvasHeight;
    int outputWidth = m_set.outputWidth, outputHeight = m_set.outputHeight;
    DDX_EditCtrlInt(dx, IDC_SCENE_WIDTH, canvasWidth);
    DDX_EditCtrlInt(dx, IDC_SCENE_HEIGHT, canvasHeight);
    DDX_EditCtrlInt(dx, IDC_OUTPUT_WIDTH, outputWidth);
    DDX_EditCtrlInt(dx, IDC_OUTPUT_HEIGHT, outputHeight);
    DDX_EditCtrlFloat(dx, IDC_DITHER_DEGREE, m_set.ditherDegree);
    int antiAlias = m_set.antiAlias, interlace = m_set.interlaceGif;
    DDX_Check(dx, IDC_ANTI_ALIAS, antiAlias);
    DDX_Check(dx, IDC_INTERLACE_GIF, interlace);
    m_set.canvasWidth = canvasWidth;
    m_set.canvasHeight = canvasHeight;
    m_set.outputWidth = outputWidth;
    m_set.outputHeight = outputHeight;
    m_set.antiAlias = antiAlias;
    m_set.interlaceGif = interlace;
    // The quality buttons are not in id order (Low 469, Middle 467, High 471).
    static constexpr int kQualityIds[] = {IDC_QUALITY_LOW, IDC_QUALITY_MIDDLE, IDC_QUALITY_HIGH};
    if (dx->m_bSaveAndValidate) {
        // The index in kQualityIds is the stored quality: 0 low, 1 middle, 2 high. With no button
        // checked the old quality stays.
        for (int q = 0; q < 3; ++q)
            if (IsDlgButtonChecked(kQualityIds[q])) m_set.quality = q;
    } else {
        for (int q = 0; q < 3; ++q) CheckDlgButton(kQualityIds[q], m_set.quality == q ? BST_CHECKED : BST_UNCHECKED);
    }
    if (auto* swatch = dynamic_cast<CColorIconCtrl*>(GetDlgItem(IDC_FILL_COLOR))) {
        if (dx->m_bSaveAndValidate) m_set.fillColor = swatch->GetFill().color;
        else {
            // Starting from the swatch's present fill keeps its other properties; only the type
            // and the color are replaced.
            CFillStyle fill = swatch->GetFill();
            fill.type = CFillStyle::kColor;
            fill.color = m_set.fillColor;
            swatch->SetFill(fill);
        }
    }
}

void CProjectSetupDlg::ReadControls() { UpdateData(TRUE); }
void CProjectSetupDlg::WriteControls() { UpdateData(FALSE); }

void CProjectSetupDlg::SetScaleText(float scale)
{
    char text[64];
    // Three decimals are shown, so 1.5 reads "Scale(1.500)".
    std::snprintf(text, sizeof text, "Scale(%4.3f)", scale);
    SetDlgItemText(IDC_OUTPUT_SCALE, text);
}

void CProjectSetupDlg::SelectSizeEntry()
{
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SCENE_SIZE_PRESET));
    if (!combo) return;
    const std::string text = FormatSizePreset(m_set.canvasWidth, m_set.canvasHeight);
    int index = combo->FindStringExact(-1, text);
    if (index < 0) {
        // A size that is not listed joins the presets and the combo box together, which keeps
        // their indexes equal. It stays in the presets for later openings.
        ProjectSizePresets().emplace_back(m_set.canvasWidth, m_set.canvasHeight);
        index = combo->AddString(text);
    }
    combo->SetCurSel(index);
}

void CProjectSetupDlg::OnPresetChosen()
{
    ReadControls();
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SCENE_SIZE_PRESET));
    const int index = combo ? combo->GetCurSel() : -1;
    const auto& presets = ProjectSizePresets();
    // No selection gives -1, which must not reach the vector.
    if (index < 0 || index >= static_cast<int>(presets.size())) return;
    // A preset sets the canvas and the output alike, so the scale returns to 1: choosing 320 x 240
    // makes both that size.
    m_set.canvasWidth = m_set.outputWidth = presets[static_cast<std::size_t>(index)].first;
    m_set.canvasHeight = m_set.outputHeight = presets[static_cast<std::size_t>(index)].second;
    SetScaleText(1.0f);
    WriteControls();
}

void CProjectSetupDlg::OnSceneSizeChanged()
{
    ReadControls();
    // Sizes under 4 are raised to 4, and the write below shows the corrected number.
    m_set.canvasWidth = std::max(4, static_cast<int>(m_set.canvasWidth));
    m_set.canvasHeight = std::max(4, static_cast<int>(m_set.canvasHeight));
    WriteControls();
    CScene& scene = GetScene();
    MarkFramesStale(scene);
    SelectSizeEntry();
    // A new canvas size resets the output to match it, dropping any output size entered before.
    m_set.outputWidth = m_set.canvasWidth;
    m_set.outputHeight = m_set.canvasHeight;
    SetScaleText(1.0f);
    WriteControls();
    if (CWnd* canvas = GetCanvasWnd()) UpdateCanvasScrollBars(canvas, 0);
    scene.UpdateAllViews(nullptr, ChangeKind::All);
}

void CProjectSetupDlg::OnDitherChanged()
{
    ReadControls();
    WriteControls();
    CScene& scene = GetScene();
    MarkFramesStale(scene);
    if (CWnd* canvas = GetCanvasWnd()) UpdateCanvasScrollBars(canvas, 0);
    scene.UpdateAllViews(nullptr, ChangeKind::All);
}

void CProjectSetupDlg::OnOutputWidthChanged()
{
    ReadControls();
    // The proportions are the scene's own size, not the one being edited here.
    int cw = 0, ch = 0;
    GetScene().GetCanvasSize(cw, ch);
    if (cw > 0 && ch > 0) {
        // For a scene of 320 x 240, an output width of 640 gives 240 * 640 / 320 = 480, and the
        // text shows 2.000. The cast drops any fraction.
        m_set.outputHeight = static_cast<int>(static_cast<double>(ch) * m_set.outputWidth / cw);
        // A height beyond the screen is cut to it and the width is worked out again. With a scene
        // of 60 x 120 and a screen height of 768, a width of 600 asks for 1200, so the output
        // becomes 384 x 768.
        if (m_set.outputHeight > ScreenHeight()) {
            m_set.outputHeight = ScreenHeight();
            m_set.outputWidth = static_cast<int>(static_cast<double>(cw) * ScreenHeight() / ch);
        }
    }
    SetScaleText(static_cast<float>(m_set.outputWidth) / static_cast<float>(std::max(1, static_cast<int>(m_set.canvasWidth))));
    WriteControls();
    MarkFramesStale(GetScene());
}

void CProjectSetupDlg::OnOutputHeightChanged()
{
    ReadControls();
    int cw = 0, ch = 0;
    GetScene().GetCanvasSize(cw, ch);
    // The width follows the height here: 480 for a scene of 320 x 240 gives 480 / 240 * 320 = 640.
    // A scene without a size leaves the width alone.
    if (cw > 0 && ch > 0) m_set.outputWidth = static_cast<int>(static_cast<double>(m_set.outputHeight) / ch * cw);
    SetScaleText(static_cast<float>(m_set.outputWidth) / static_cast<float>(std::max(1, static_cast<int>(m_set.canvasWidth))));
    WriteControls();
    MarkFramesStale(GetScene());
}

BOOL CProjectSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word names the control and the high word tells what happened to it.
    const int id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    // Only the end of a change is acted on, so the dependent fields are not rewritten at each step
    // of an edit.
    if (code == CCN_ENDCHANGE) {
        switch (id) {
        case IDC_SCENE_WIDTH:
        case IDC_SCENE_HEIGHT: OnSceneSizeChanged(); return TRUE;
        case IDC_DITHER_DEGREE: OnDitherChanged(); return TRUE;
        case IDC_OUTPUT_WIDTH: OnOutputWidthChanged(); return TRUE;
        case IDC_OUTPUT_HEIGHT: OnOutputHeightChanged(); return TRUE;
        default: break;
        }
    }
    if (id == IDC_SCENE_SIZE_PRESET && code == CBN_SELCHANGE) {
        OnPresetChosen();
        return TRUE;
    }
    if (code == BN_CLICKED && (id == IDC_ANTI_ALIAS || id == IDC_INTERLACE_GIF || id == IDC_QUALITY_LOW ||
                               id == IDC_QUALITY_MIDDLE || id == IDC_QUALITY_HIGH)) {
        // These buttons only update the copy; no view is refreshed until OK.
        ReadControls();
        return TRUE;
    }
    // Whatever was not handled above goes on to the base class.
    return CDialog::OnCommand(wParam, lParam);
}

void CProjectSetupDlg::OnOK()
{
    // The last read also picks up the fill color, whose swatch has no case in OnCommand.
    ReadControls();
    MarkFramesStale(GetScene());
    // RunProjectSetupOnScene tests for this result before it copies the settings.
    EndDialog(IDOK);
}
