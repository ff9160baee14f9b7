/*
 * Runs the dialog pages on which a tool's brush is edited. A change in a control is read into the
 * page's own m_brush, drawn in the preview and then announced through onChanged, so that the tool
 * can read the page back. SetBrush works the other way, from the brush to the controls, and does
 * not call onChanged itself. CBrushToolPage adds its sliders to the same exchange by extending
 * DoDataExchange. The pages share one brush library target, which a page takes when it opens and
 * gives up when its window is destroyed.
 */
#include "tools/BrushOptionsPage.h"

#include "geometry/FloatToInt.h"
#include "paint/BrushDrawCtrl.h"
#include "paint/BrushLibraryWnd.h"
#include "panels/PageDialogs.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/ComboBox.h"
#include "platform/ControlStyles.h"
#include "platform/Static.h"
#include "platform/WinUser.h"

#include <algorithm>

namespace {

// The position of a name is the value kept in brush.style, because DDX_CBIndex exchanges the list
// index: "Chalk" is 2. Moving a name changes what stored brushes mean, and the limit 6 in
// DoDataExchange must follow the length of this list.
constexpr const char* kStyleNames[] = {"Paint Brush", "Bristle", "Chalk", "Oil Paint", "Chinese Brush", "Crayon", "CharCoal"};

void SetRange(CWnd* page, UINT id, int minimum, int maximum)
{
    // The cast gives null for a missing control or one of another class, and the range is then
    // left alone.
    if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(page->GetDlgItem(static_cast<int>(id))))
        slider->SetRange(minimum, maximum);
}

}  // namespace

CBrushOptionsPage::CBrushOptionsPage(UINT templateId) : CScenePage(templateId)
{
    // The template's controls need their classes before the window is made; both registrations
    // are once per process.
    RegisterCustomControls(nullptr);
    CBrushDrawCtrl::Register();
}

BOOL CBrushOptionsPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // The two button ids are consecutive and each picture has the number of its button, so i = 1
    // loads bitmap 1509 for button 1509. BM_SETIMAGE does not hand the bitmap over to the button,
    // which is why the bitmaps are members that live as long as the page.
    for (int i = 0; i < 2; ++i) {
        CWnd* button = GetDlgItem(static_cast<int>(kRoundShapeId) + i);
        if (button && m_shapeBitmaps[i].LoadBitmap(kRoundShapeId + static_cast<UINT>(i))) {
            // The picture says it; the words are for a program folder without its pictures.
            button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_shapeBitmaps[i])));
            button->SetWindowText("");
        }
    }
    ShowBrush();
    SetBrushLibraryWnd(this);
    return TRUE;
}

LRESULT CBrushOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Another page may have become the target since this one opened; its claim must survive the
    // destruction of this window.
    if (message == WM_DESTROY && GetBrushLibraryWnd() == this) SetBrushLibraryWnd(nullptr);
    return CScenePage::WindowProc(message, wParam, lParam);
}

// Null when there is no target or the target is a window of another kind, so callers have to test
// the result.
CBrushOptionsPage* CBrushOptionsPage::TargetPage() { return dynamic_cast<CBrushOptionsPage*>(GetBrushLibraryWnd()); }

void CBrushOptionsPage::OnEditBrush()
{
    std::unique_ptr<CBrushEditDialog> editor = MakeBrushEditDialog(this);
    if (!editor) return;
    if (m_hWnd) UpdateData(TRUE);
    editor->SetBrush(m_brush);
    if (editor->DoModal() != IDOK) return;
    // Starting from the page's brush keeps the value of whatever the editor does not write.
    CPaintBrush edited = m_brush;
    editor->GetBrush(edited);
    if (!m_keepEditedStyle) edited.style = CPaintBrush::kPaintBrush;
    // The controls must show the edited brush before onChanged runs: the tool answers by calling
    // GetBrush, which reads the controls, and old slider values would overwrite the edit.
    SetBrush(edited);
    if (onChanged) onChanged();
}

void CBrushOptionsPage::ShowBrushLibrary()
{
    if (CBrushDrawCtrl* preview = Preview()) {
        preview->ShowLibrary(1);
        // The preview makes its parent the target: that is this page.
        SetBrushLibraryWnd(this);
    }
}

CBrushDrawCtrl* CBrushOptionsPage::Preview()
{
    return m_hWnd ? dynamic_cast<CBrushDrawCtrl*>(GetDlgItem(kPreviewId)) : nullptr;
}

void CBrushOptionsPage::ShowBrush()
{
    if (CBrushDrawCtrl* preview = Preview()) preview->SetBrush(m_brush);
}

void CBrushOptionsPage::SetBrush(const CPaintBrush& brush)
{
    m_brush = brush;
    if (!m_hWnd) return;
    // A brush with a stampBitmapId of 0 or more leaves both shape buttons as they were.
    if (m_brush.stampBitmapId < 0) {
        CheckDlgButton(kRoundShapeId, m_brush.shape == 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(kSquareShapeId, m_brush.shape != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    ShowBrush();
    UpdateData(FALSE);
}

CPaintBrush& CBrushOptionsPage::GetBrush()
{
    // Reading the controls runs the DoDataExchange of the derived page too, so its sliders reach
    // m_brush before the reference is returned.
    if (m_hWnd) UpdateData(TRUE);
    return m_brush;
}

int CBrushOptionsPage::GetLine()
{
    if (m_hWnd) UpdateData(TRUE);
    return m_line;
}

void CBrushOptionsPage::SetLine(int line)
{
    m_line = line;
    if (m_hWnd) UpdateData(FALSE);
}

void CBrushOptionsPage::OnShapeButton(UINT id)
{
    // The shape has no part in DoDataExchange; a click is its only way from the buttons into the
    // brush.
    m_brush.shape = id == kRoundShapeId ? CPaintBrush::kElliptical : CPaintBrush::kRectangular;
    ShowBrush();
    if (onChanged) onChanged();
}

void CBrushOptionsPage::Changed()
{
    UpdateData(TRUE);
    ShowBrush();
    if (onChanged) onChanged();
}

void CBrushOptionsPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    // A page whose template has no Line box keeps m_line unchanged.
    if (GetDlgItem(kLineId)) DDX_Check(dx, kLineId, m_line);
    // The swatch shows the brush's fill; choosing another comes with the colour and texture
    // window, so the fill is never read back from it.
    if (!dx->m_bSaveAndValidate && GetDlgItem(kColourId)) DDX_ColorIconFill(dx, kColourId, m_brush.colour);
}

BOOL CBrushOptionsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if ((id == kPreviewId && code == CBrushDrawCtrl::kEditNotify) || (id == 964 && code == 0)) {
        OnEditBrush();
        return TRUE;
    }
    if ((id == kRoundShapeId || id == kSquareShapeId) && code == BN_CLICKED) {
        OnShapeButton(id);
        return TRUE;
    }
    // Only a control sends a non-zero lParam. Without that test a menu command (code 0, the same
    // as BN_CLICKED) or an accelerator (code 1, the same as CBN_SELCHANGE) would count as a
    // control change. The swatch is left out because its fill arrives through OnNotify.
    if (lParam && id != kColourId && (code == BN_CLICKED || code == CBN_SELCHANGE || code == CCN_CHANGE)) {
        Changed();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CBrushOptionsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    CWnd* swatch = GetDlgItem(kColourId);
    if (header && header->code == kBrushChosenNotify && m_keepEditedStyle) {
        // The library's brush gives its settings; the page keeps its colour.
        struct Chosen {
            // The header has to come first: lParam points at the header and at the whole record
            // alike.
            NMHDR hdr;
            CPaintBrush brush;
        };
        CPaintBrush chosen = m_brush;
        chosen.CopySettingsFrom(reinterpret_cast<const Chosen*>(lParam)->brush);
        SetBrush(chosen);
        if (onChanged) onChanged();
        return TRUE;
    }
    // The record a swatch passes on may be a picker's, of any type: the fill is read from the swatch.
    if (header && header->code == NM_FILLCHANGE && swatch) {
        CFillStyle fill;
        swatch->SendMessage(CIM_FILL, 2, reinterpret_cast<LPARAM>(&fill));
        // An unchanged fill is swallowed here, so the tool is not made to rebuild its brush for
        // nothing.
        if (fill != m_brush.colour) {
            m_brush.colour = fill;
            ShowBrush();
            if (onChanged) onChanged();
        }
        return TRUE;
    }
    return CScenePage::OnNotify(wParam, lParam, result);
}

BOOL CBrushToolPage::OnInitDialog()
{
    CBrushOptionsPage::OnInitDialog();
    if (CWnd* combo = GetDlgItem(kStyleId)) {
        for (const char* name : kStyleNames) combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SetRange(this, kSizeId, 1, 255);
    SetRange(this, kAspectId, 0, 100);
    SetRange(this, kAngleId, 0, 360);
    SetRange(this, kSpacingId, 1, 1000);
    // The base class set up the page before the combo had its names and the sliders their ranges,
    // so the values are sent to the controls again.
    UpdateData(FALSE);
    return TRUE;
}

int CBrushToolPage::GetKeepAlpha()
{
    if (m_hWnd) UpdateData(TRUE);
    return m_keepAlpha;
}

void CBrushToolPage::SetKeepAlpha(int keepAlpha)
{
    m_keepAlpha = keepAlpha;
    if (m_hWnd) UpdateData(FALSE);
}

void CBrushToolPage::DoDataExchange(CDataExchange* dx)
{
    CBrushOptionsPage::DoDataExchange(dx);
    // Only what a control shows changes: a fractional width or angle from a stored record stays
    // until its slider is moved.
    const int shownStyle = std::clamp<int>(m_brush.style, 0, 6);
    // A width of 30.7 shows as 30. Reading back 30 equals the shown value and leaves 30.7 in the
    // brush; moving the slider to 31 stores 31.0. In the same way a width of 400 shows as 255 and
    // stays 400 until the slider moves.
    const int shownSize = std::clamp(static_cast<int>(m_brush.width), 1, 255);
    const int shownAspect = std::clamp(WholePercent(m_brush.aspect), 0, 100);
    const int shownAngle = std::clamp(static_cast<int>(m_brush.angle), 0, 360);
    const int shownSpacing = std::clamp(static_cast<int>(m_brush.spacing), 1, 1000);
    // The comparison below holds only while the controls show the current m_brush. Code that
    // replaces the brush must call UpdateData(FALSE) before the next read, or the old control
    // values look like edits.
    int style = shownStyle, size = shownSize, aspect = shownAspect, angle = shownAngle, spacing = shownSpacing;
    DDX_CBIndex(dx, kStyleId, style);
    DDX_SliderEditInt(dx, kSizeId, size);
    DDX_SliderEditInt(dx, kAspectId, aspect);
    DDX_SliderEditInt(dx, kAngleId, angle);
    DDX_SliderEditInt(dx, kSpacingId, spacing);
    DDX_Check(dx, kKeepAlphaId, m_keepAlpha);
    if (!dx->m_bSaveAndValidate) return;
    // A combo without a selection answers -1, which must not become a style.
    if (style != shownStyle && style >= 0 && style <= 6) m_brush.style = style;
    if (size != shownSize) m_brush.width = static_cast<float>(size);
    if (aspect != shownAspect) m_brush.aspect = FractionOfPercent(aspect);
    if (angle != shownAngle) m_brush.angle = static_cast<float>(angle);
    if (spacing != shownSpacing) m_brush.spacing = static_cast<float>(spacing);
}
