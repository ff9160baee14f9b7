/*
 * Drives a tabbed brush editor in which four child pages and the preview work from one CPaintBrush
 * held by the editor. A control's change reaches its page as a command or a notification; the page
 * writes it into the brush and sends kBrushPageChanged, and the editor then hands the brush to the
 * preview. In the other direction SetBrush replaces the brush and Fill puts it back into the
 * controls. Curves take their own path: OnCurve stores them, not Read. Windows come late, so Fill
 * and Read return at once while a page has none, and page creation fills the controls later.
 */
#include "panels/BrushEditDlg.h"

#include "geometry/CurveModel.h"
#include "geometry/FloatToInt.h"
#include "geometry/ValueControl.h"
#include "paint/BrushDrawCtrl.h"
#include "panels/BmpBtn.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/CurverCtrl.h"
#include "panels/CustomControls.h"
#include "panels/PageDialogs.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/ComboBox.h"
#include "platform/ControlStyles.h"
#include "platform/TabCtrl.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <filesystem>

namespace {

// The position of a name is the style number: Fill selects the brush's style as a list index and
// Read stores the index back. Reordering the names would change what saved style numbers mean.
constexpr const char* kStyleNames[] = {"Paint Brush", "Bristle", "Chalk", "Oil Paint", "Chinese Brush", "Crayon", "CharCoal"};
// Runs parallel to kCurveTips and to both button id arrays. The position is the operation number
// that CurveOperation returns, so all four must keep the same order.
constexpr const char* kCurveImages[] = {"IDB_CURVE_C", "IDB_SYMTRY_V", "IDB_SYMTRY_H", "IDB_DELETE_C", "IDB_RESET_C"};
constexpr const char* kCurveTips[] = {"switch curve to line or revese", "Symmetry Verticle", "Symmetry Horizon",
                                      "Delete Control Point", "Reset Control Point"};
// The five buttons of the transparency and size curves, and of the alpha curve.
constexpr UINT kCurveButtons[] = {1049, 1050, 1051, 1052, 1053};
// The position counts here, not the number: 1062 stands fourth and is operation 3 (delete), 1061
// stands fifth and is operation 4 (reset).
constexpr UINT kAlphaButtons[] = {1054, 1056, 1058, 1062, 1061};

// Does nothing when the page lacks the control or the control is of another class.
void SetRange(CWnd* page, UINT id, int minimum, int maximum)
{
    if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(page->GetDlgItem(static_cast<int>(id))))
        slider->SetRange(minimum, maximum);
}

// Reads a slider through a saving data exchange. Callers pass the brush's current value as the
// fallback, so a page without that slider keeps the setting, cut to a whole number where the
// caller casts it to int.
int SliderValue(CWnd* page, UINT id, int fallback)
{
    if (!page->GetDlgItem(static_cast<int>(id))) return fallback;
    CDataExchange dx(page, TRUE);
    int value = fallback;
    DDX_SliderEditInt(&dx, static_cast<int>(id), value);
    return value;
}

void SetSlider(CWnd* page, UINT id, int value)
{
    if (!page->GetDlgItem(static_cast<int>(id))) return;
    CDataExchange dx(page, FALSE);
    DDX_SliderEditInt(&dx, static_cast<int>(id), value);
}

// Gives -1 both for a missing combo and for one with no selection (CB_ERR). Callers check the
// range before storing, so in either case the brush keeps its value.
int ComboIndex(CWnd* page, UINT id)
{
    CWnd* combo = page->GetDlgItem(static_cast<int>(id));
    return combo ? static_cast<int>(combo->SendMessage(CB_GETCURSEL, 0, 0)) : -1;
}

// CB_SETCURSEL does not raise CBN_SELCHANGE, so filling a page from the brush does not come back
// through OnCommand as a user's change.
void SetComboIndex(CWnd* page, UINT id, int index)
{
    if (CWnd* combo = page->GetDlgItem(static_cast<int>(id))) combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Empties the list first, so a second call does not double the names. The combo must not sort its
// entries, because their positions are stored as settings.
void FillCombo(CWnd* page, UINT id, std::initializer_list<const char*> names)
{
    CWnd* combo = page->GetDlgItem(static_cast<int>(id));
    if (!combo) return;
    combo->SendMessage(CB_RESETCONTENT, 0, 0);
    for (const char* name : names) combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

CCurverCtrl* Curve(CWnd* page, UINT id) { return dynamic_cast<CCurverCtrl*>(page->GetDlgItem(static_cast<int>(id))); }

CColorIconCtrl* Swatch(CWnd* page, UINT id) { return dynamic_cast<CColorIconCtrl*>(page->GetDlgItem(static_cast<int>(id))); }

// Of the five buttons only the first, the line mode switch, gets a highlighted checked look and a
// state from the brush; the others just trigger an operation.
void SetCurveButtons(CWnd* page, const UINT (&ids)[5], int lineMode)
{
    for (int i = 0; i < 5; ++i)
        if (auto* button = dynamic_cast<CBmpBtn*>(page->GetDlgItem(static_cast<int>(ids[i])))) {
        {
            // A program folder without the pictures keeps the buttons blank rather than complain.
            const std::string picture = GetDataImagePath(kCurveImages[i]);
            // With an error code passed in, is_regular_file reports an unreadable path as false
            // where the other overload would throw.
            std::error_code ec;
            button->SetButtonInfo({std::filesystem::is_regular_file(picture, ec) ? picture : std::string(), i == 0 ? 1 : 0, kCurveTips[i]});
            if (i == 0) button->SetCheck(lineMode ? 1 : 0);
        }
        }
}

// The curve model a curve control holds, in 0..255 on both axes.
bool TakeCurve(CWnd* page, UINT id, CCurveModel& model)
{
    CCurverCtrl* control = Curve(page, id);
    // On false the model is left as it was, and the callers then skip storing it, so the brush
    // keeps its curve.
    if (!control) return false;
    control->GetCurve(model);
    model.SetRange(0.0f, 255.0f, 0.0f, 255.0f);
    return true;
}

// Which of the five curve operations a button is: 0 line mode ... 4 reset; -1 none.
int CurveOperation(const UINT (&ids)[5], UINT id)
{
    for (int i = 0; i < 5; ++i)
        if (ids[i] == id) return i;
    return -1;
}

}  // namespace

// ---- the pages ----

void CBrushEditPage::Changed()
{
    // The brush must be up to date before the message goes out, because the editor passes it to
    // the preview while handling that message.
    Read();
    NMHDR header{};
    SendControlNotify(this, &header, kBrushPageChanged);
}

BOOL CBrushEditPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The high word is the notification code and the low word the control id: wParam 0x0001041F is
    // CBN_SELCHANGE (1) from combo 1055. Menu commands also carry 0 in the high word, the value of
    // BN_CLICKED, so a nonzero lParam is what marks a message from a control.
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (lParam && (code == BN_CLICKED || code == CBN_SELCHANGE || code == CCN_CHANGE)) {
        const UINT id = LOWORD(static_cast<DWORD>(wParam));
        // A picture button tells its click twice, as BBN_CLICK and as the plain button's
        // BN_CLICKED: acting on both would undo every symmetry and line switch at once.
        if (code == BN_CLICKED && dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(id)))) return TRUE;
        // A page that takes the click has already changed the brush and told the editor. Buttons
        // it does not take, such as the check boxes, go on to Changed, where Read picks up their
        // state.
        if (code == BN_CLICKED && OnButton(id)) return TRUE;
        Changed();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CBrushEditPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header) {
        const UINT id = static_cast<UINT>(header->idFrom);
        if (header->code == BBN_CLICK && OnButton(id)) return TRUE;
        // Read leaves curves alone, so a curve change is stored through OnCurve and the editor is
        // told here without going through Changed.
        if (header->code == CVN_CHANGED) {
            OnCurve(id);
            NMHDR changed{};
            SendControlNotify(this, &changed, kBrushPageChanged);
            return TRUE;
        }
        if (header->code == NM_CHANNELCHANGED || header->code == NM_FILLCHANGE) {
            // The base class gets the message first and the controls are read after it. The result
            // is TRUE whatever the base class answers.
            const BOOL handled = CDialog::OnNotify(wParam, lParam, result);
            Changed();
            return handled || TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CBrushBasePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list must be filled before Fill runs, since an index cannot be selected in an empty
    // list.
    FillCombo(this, 1055, {kStyleNames[0], kStyleNames[1], kStyleNames[2], kStyleNames[3], kStyleNames[4], kStyleNames[5],
                           kStyleNames[6]});
    SetRange(this, 426, 1, 255);
    SetRange(this, 439, 0, 100);
    SetRange(this, 442, 0, 360);
    SetRange(this, 445, 1, 1000);
    SetRange(this, 447, 1, 100);
    SetRange(this, 449, 10, 90);
    Fill();
    return TRUE;
}

void CBrushBasePage::Fill()
{
    if (!m_hWnd) return;
    // A style outside the list is shown as the nearest entry: 9 selects index 6. The brush itself
    // keeps 9 until the next Read, which stores 6.
    SetComboIndex(this, 1055, std::clamp<int>(m_brush->style, 0, 6));
    CheckDlgButton(1065, m_brush->trackDirection ? BST_CHECKED : BST_UNCHECKED);
    // Width, angle and spacing lose their fraction on the way to the slider: 12.8 shows as 12, and
    // the next Read stores 12.0. Aspect, density and distribute are kept as fractions and shown as
    // whole percents.
    SetSlider(this, 426, static_cast<int>(m_brush->width));
    SetSlider(this, 439, WholePercent(m_brush->aspect));
    SetSlider(this, 442, static_cast<int>(m_brush->angle));
    SetSlider(this, 445, static_cast<int>(m_brush->spacing));
    SetSlider(this, 447, WholePercent(m_brush->density));
    SetSlider(this, 449, WholePercent(m_brush->distribute));
    ShowStyleSliders();
}

void CBrushBasePage::Read()
{
    if (!m_hWnd) return;
    const int style = ComboIndex(this, 1055);
    // An index of -1 means nothing is selected, and the old style stays.
    if (style >= 0 && style <= 6) m_brush->style = style;
    m_brush->trackDirection = IsDlgButtonChecked(1065) == BST_CHECKED ? 1 : 0;
    m_brush->width = static_cast<float>(SliderValue(this, 426, static_cast<int>(m_brush->width)));
    m_brush->aspect = FractionOfPercent(SliderValue(this, 439, WholePercent(m_brush->aspect)));
    m_brush->angle = static_cast<float>(SliderValue(this, 442, static_cast<int>(m_brush->angle)));
    m_brush->spacing = static_cast<float>(SliderValue(this, 445, static_cast<int>(m_brush->spacing)));
    m_brush->density = FractionOfPercent(SliderValue(this, 447, WholePercent(m_brush->density)));
    m_brush->distribute = FractionOfPercent(SliderValue(this, 449, WholePercent(m_brush->distribute)));
    // The style may just have changed, so the choice of visible sliders is made again.
    ShowStyleSliders();
}

void CBrushBasePage::ShowStyleSliders()
{
    // The sliders are only hidden. Read still takes their values, so density and distribute
    // survive a switch to another style and back.
    if (CWnd* density = GetDlgItem(447)) density->ShowWindow(m_brush->style != CPaintBrush::kPaintBrush ? SW_SHOW : SW_HIDE);
    if (CWnd* distribute = GetDlgItem(449)) distribute->ShowWindow(m_brush->style == CPaintBrush::kBristle ? SW_SHOW : SW_HIDE);
}

BOOL CBrushMaterialPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetRange(this, 193, 0, 100);
    SetRange(this, 1068, 10, 200);
    SetRange(this, 1018, 0, 100);
    SetRange(this, 196, 10, 200);
    Fill();
    return TRUE;
}

// The brush keeps these sizes and degrees as percents, while the swatches are given factors: size
// 150 becomes 1.5 and degree 40 becomes 0.4. The texture has no scale setting here, so it passes
// 0.
void CBrushMaterialPage::ShowPreviewParams()
{
    if (CColorIconCtrl* texture = Swatch(this, 703))
        texture->SetPreviewParams(m_brush->texture.size * 0.01f, m_brush->texture.degree * 0.01f, 0);
    if (CColorIconCtrl* tone = Swatch(this, 700))
        tone->SetPreviewParams(m_brush->tone.size * 0.01f, m_brush->tone.degree * 0.01f, m_brush->tone.scale);
}

void CBrushMaterialPage::Fill()
{
    if (!m_hWnd) return;
    if (CColorIconCtrl* texture = Swatch(this, 703)) texture->SetTextureFile(m_brush->texture.path);
    if (CColorIconCtrl* tone = Swatch(this, 700)) tone->SetTextureFile(m_brush->tone.path);
    SetSlider(this, 193, static_cast<int>(m_brush->texture.degree));
    SetSlider(this, 1068, static_cast<int>(m_brush->texture.size));
    SetSlider(this, 1018, static_cast<int>(m_brush->tone.degree));
    SetSlider(this, 196, static_cast<int>(m_brush->tone.size));
    CheckDlgButton(1067, m_brush->tone.scale ? BST_CHECKED : BST_UNCHECKED);
    ShowPreviewParams();
}

void CBrushMaterialPage::Read()
{
    if (!m_hWnd) return;
    // The swatch holds the chosen file, so the path is taken back from it; without the control the
    // brush keeps its path.
    if (CColorIconCtrl* texture = Swatch(this, 703)) m_brush->texture.path = texture->GetTextureFile();
    if (CColorIconCtrl* tone = Swatch(this, 700)) m_brush->tone.path = tone->GetTextureFile();
    m_brush->texture.degree = static_cast<float>(SliderValue(this, 193, static_cast<int>(m_brush->texture.degree)));
    m_brush->texture.size = static_cast<float>(SliderValue(this, 1068, static_cast<int>(m_brush->texture.size)));
    m_brush->tone.degree = static_cast<float>(SliderValue(this, 1018, static_cast<int>(m_brush->tone.degree)));
    m_brush->tone.size = static_cast<float>(SliderValue(this, 196, static_cast<int>(m_brush->tone.size)));
    m_brush->tone.scale = IsDlgButtonChecked(1067) == BST_CHECKED ? 1 : 0;
    // The swatches draw with size and degree too, so they are given the values just read.
    ShowPreviewParams();
}

BOOL CBrushShapePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Read stores the list index as the shape, so this order has to match the brush's shape
    // constants, with the rectangle at 1.
    FillCombo(this, 420, {"Ellipitical", "Rectangle"});
    SetCurveButtons(this, kCurveButtons, m_brush->transparencyLineMode);
    Fill();
    return TRUE;
}

// Runs after Fill and after each curve button, so that the control and the line mode button show
// what the brush now holds.
void CBrushShapePage::LoadCurve()
{
    if (CCurverCtrl* control = Curve(this, 192)) {
        CCurveModel model;
        m_brush->LoadTransparencyCurve(model);
        control->SetCurve(model);
        control->Invalidate(FALSE);
    }
    if (auto* line = dynamic_cast<CBmpBtn*>(GetDlgItem(1049))) line->SetCheck(m_brush->transparencyLineMode ? 1 : 0);
}

void CBrushShapePage::Fill()
{
    if (!m_hWnd) return;
    SetComboIndex(this, 420, m_brush->shape == CPaintBrush::kRectangular ? 1 : 0);
    if (CColorIconCtrl* texture = Swatch(this, 703)) texture->SetTextureFile(m_brush->shapeTexture.path);
    // The degree is a fraction here, converted to and from percent, whereas the Material page
    // stores the number of its own slider 193 unchanged.
    SetSlider(this, 193, WholePercent(m_brush->shapeTexture.degree));
    CheckDlgButton(1057, m_brush->scaleTexture ? BST_CHECKED : BST_UNCHECKED);
    LoadCurve();
}

// The transparency curve is not read here; OnCurve stores it when the curve control reports a
// change.
void CBrushShapePage::Read()
{
    if (!m_hWnd) return;
    const int shape = ComboIndex(this, 420);
    if (shape == 0 || shape == 1) m_brush->shape = shape;
    if (CColorIconCtrl* texture = Swatch(this, 703)) m_brush->shapeTexture.path = texture->GetTextureFile();
    m_brush->shapeTexture.degree = FractionOfPercent(SliderValue(this, 193, WholePercent(m_brush->shapeTexture.degree)));
    m_brush->scaleTexture = IsDlgButtonChecked(1057) == BST_CHECKED ? 1 : 0;
}

void CBrushShapePage::OnCurve(UINT id)
{
    CCurveModel model;
    if (id == 192 && TakeCurve(this, 192, model)) m_brush->SetTransparencyCurve(model);
}

// Returns true only when the id belongs to this page's buttons. On false nothing has been changed
// and the caller goes on with its normal handling.
bool CBrushShapePage::OnButton(UINT id)
{
    if (id == 101) {
        m_brush->SetWidthFromShapeTexture();
        Fill();
    } else {
        switch (CurveOperation(kCurveButtons, id)) {
        case 0: m_brush->transparencyLineMode = m_brush->transparencyLineMode ? 0 : 1; break;
        case 1: m_brush->InvertTransparencyCurve(); break;
        case 2: m_brush->MirrorTransparencyCurve(); break;
        // Deleting works the other way round from the other operations: the selected point is
        // known to the control, so the control changes first and OnCurve copies the result into
        // the brush. Without that copy, LoadCurve below would bring the deleted point back from
        // the brush.
        case 3:
            if (CCurverCtrl* control = Curve(this, 192)) {
                control->GetModel().SetSelected(control->GetModel().GetSelected());
                control->DeleteSelectedPoint();
                OnCurve(192);
            }
            break;
        case 4: m_brush->ResetTransparencyCurve(); break;
        default: return false;
        }
        LoadCurve();
    }
    NMHDR header{};
    SendControlNotify(this, &header, kBrushPageChanged);
    return true;
}

BOOL CBrushPressurePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetRange(this, 453, 0, 100);
    SetRange(this, 451, 0, 100);
    SetCurveButtons(this, kCurveButtons, m_brush->sizeCurve.lineMode);
    SetCurveButtons(this, kAlphaButtons, m_brush->alphaCurve.lineMode);
    Fill();
    return TRUE;
}

void CBrushPressurePage::LoadCurves()
{
    // Pairs each curve control with the brush curve it edits; OnCurve and OnButton use the same
    // pairing, so a changed id must be changed there as well.
    const std::pair<UINT, CPaintBrushCurve*> curves[] = {{1066, &m_brush->alphaCurve}, {192, &m_brush->sizeCurve}};
    for (const auto& [id, curve] : curves)
        if (CCurverCtrl* control = Curve(this, id)) {
            CCurveModel model;
            curve->LoadInto(model);
            control->SetCurve(model);
            control->Invalidate(FALSE);
        }
    if (auto* line = dynamic_cast<CBmpBtn*>(GetDlgItem(1054))) line->SetCheck(m_brush->alphaCurve.lineMode ? 1 : 0);
    if (auto* line = dynamic_cast<CBmpBtn*>(GetDlgItem(1049))) line->SetCheck(m_brush->sizeCurve.lineMode ? 1 : 0);
}

void CBrushPressurePage::Fill()
{
    if (!m_hWnd) return;
    SetSlider(this, 453, static_cast<int>(m_brush->startTransition));
    SetSlider(this, 451, static_cast<int>(m_brush->endTransition));
    LoadCurves();
}

void CBrushPressurePage::Read()
{
    if (!m_hWnd) return;
    m_brush->startTransition = static_cast<float>(SliderValue(this, 453, static_cast<int>(m_brush->startTransition)));
    m_brush->endTransition = static_cast<float>(SliderValue(this, 451, static_cast<int>(m_brush->endTransition)));
}

// Stores only the curve whose control reported the change; another id, or a missing control,
// leaves both curves alone.
void CBrushPressurePage::OnCurve(UINT id)
{
    CCurveModel model;
    if (id == 1066 && TakeCurve(this, id, model)) m_brush->alphaCurve.SetFrom(model);
    if (id == 192 && TakeCurve(this, id, model)) m_brush->sizeCurve.SetFrom(model);
}

// Looks for the id among the size curve's buttons first, then among the alpha curve's. For 1062
// the first search gives -1 and the second 3, so the selected point of curve 1066 is deleted. An
// id in neither set ends in the default case with the brush untouched.
bool CBrushPressurePage::OnButton(UINT id)
{
    UINT curveId = 192;
    CPaintBrushCurve* curve = &m_brush->sizeCurve;
    int op = CurveOperation(kCurveButtons, id);
    if (op < 0) {
        op = CurveOperation(kAlphaButtons, id);
        curveId = 1066;
        curve = &m_brush->alphaCurve;
    }
    switch (op) {
    case 0: curve->lineMode = curve->lineMode ? 0 : 1; break;
    case 1: curve->Invert(); break;
    case 2: curve->Mirror(); break;
    case 3:
        if (CCurverCtrl* control = Curve(this, curveId)) {
            control->DeleteSelectedPoint();
            // Copies the shortened curve into the brush before LoadCurves sends the brush's curves
            // back to the controls.
            OnCurve(curveId);
        }
        break;
    case 4: curve->Reset(); break;
    default: return false;
    }
    LoadCurves();
    NMHDR header{};
    SendControlNotify(this, &header, kBrushPageChanged);
    return true;
}

// ---- the editor ----

CBrushEditDlg::CBrushEditDlg(CWnd* parent)
    : CDialog(kTemplateId, parent),
      m_base(std::make_unique<CBrushBasePage>(&m_brush)),
      m_material(std::make_unique<CBrushMaterialPage>(&m_brush)),
      m_shape(std::make_unique<CBrushShapePage>(&m_brush)),
      m_pressure(std::make_unique<CBrushPressurePage>(&m_brush))
{
    // The window classes must be registered before a dialog using them is created, because a
    // dialog template names its controls by class.
    RegisterCustomControls(nullptr);
    CBrushDrawCtrl::Register();
}

// The pages hold plain pointers to m_brush. It is declared before them, so it is destroyed after
// them and the pointers stay valid while the pages exist.
CBrushEditDlg::~CBrushEditDlg() = default;

// The numbers must agree with the order in which OnInitDialog inserts the tabs, since a tab's
// index is used directly as the page index.
CBrushEditPage* CBrushEditDlg::Page(int index) const
{
    switch (index) {
    case 0: return m_base.get();
    case 1: return m_material.get();
    case 2: return m_shape.get();
    case 3: return m_pressure.get();
    default: return nullptr;
    }
}

// Null before the window exists, so callers test the result.
CBrushDrawCtrl* CBrushEditDlg::Preview() const
{
    return m_hWnd ? dynamic_cast<CBrushDrawCtrl*>(GetDlgItem(static_cast<int>(kPreviewId))) : nullptr;
}

void CBrushEditDlg::FillPages()
{
    // Pages whose window was not created are passed over.
    for (int i = 0; i < 4; ++i)
        if (CBrushEditPage* page = Page(i); page && page->GetSafeHwnd()) page->Fill();
}

void CBrushEditDlg::SetBrush(const CPaintBrush& brush)
{
    m_brush = brush;
    // Before the window exists storing the brush is enough: OnInitDialog gives it to the preview,
    // and the pages fill themselves from it when they are created.
    if (!m_hWnd) return;
    if (CBrushDrawCtrl* preview = Preview()) preview->SetBrush(m_brush);
    FillPages();
}

void CBrushEditDlg::GetBrush(CPaintBrush& brush) const { brush.CopySettingsFrom(m_brush); }

// Also called from the tab's own change message, where the tab already has the index and is not
// set again. An index outside 0 to 3 hides all four pages.
void CBrushEditDlg::SelectPage(int index)
{
    for (int i = 0; i < 4; ++i)
        if (CBrushEditPage* page = Page(i); page && page->GetSafeHwnd()) page->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
    if (auto* tab = dynamic_cast<CTabCtrl*>(GetDlgItem(static_cast<int>(kTabId))); tab && tab->GetCurSel() != index)
        tab->SetCurSel(index);
}

BOOL CBrushEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CBrushDrawCtrl* preview = Preview()) preview->SetBrush(m_brush);
    CRect area;
    // The placeholder control marks where the pages go. Its rectangle comes in screen coordinates,
    // but a child window is placed in its parent's client coordinates: with the client area
    // starting at screen x 500, a left edge of 510 becomes 10.
    if (CWnd* place = GetDlgItem(static_cast<int>(kPageAreaId))) {
        place->GetWindowRect(&area);
        ScreenToClient(&area);
    }
    for (int i = 0; i < 4; ++i) {
        CBrushEditPage* page = Page(i);
        // A page that cannot be created is skipped and the others still work; later code checks
        // for its window before using it.
        if (!page->Create(page->GetTemplateId(), this)) continue;
        page->MoveWindow(area.left, area.top, area.Width(), area.Height(), FALSE);
        page->ShowWindow(i == 0 ? SW_SHOW : SW_HIDE);
    }
    if (auto* tab = dynamic_cast<CTabCtrl*>(GetDlgItem(static_cast<int>(kTabId)))) {
        tab->InsertItem(0, "Base");
        tab->InsertItem(1, "Material");
        tab->InsertItem(2, "Shape");
        tab->InsertItem(3, "Pressure");
        tab->SetCurSel(0);
    }
    return TRUE;
}

BOOL CBrushEditDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kTabId && header->code == TCN_SELCHANGE) {
        if (auto* tab = dynamic_cast<CTabCtrl*>(GetDlgItem(static_cast<int>(kTabId)))) SelectPage(tab->GetCurSel());
        return TRUE;
    }
    // Only the preview is refreshed. The pages are not filled again, as the change came from a
    // control that already shows it.
    if (header && (header->code == kBrushPageChanged || header->code == NM_CHANNELCHANGED || header->code == NM_FILLCHANGE)) {
        if (CBrushDrawCtrl* preview = Preview()) preview->SetBrush(m_brush);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

namespace {

// Puts the editor behind the CBrushEditDialog interface and owns it. The edited brush lives in the
// dialog object, not in its controls, so GetBrush still works after DoModal has returned.
// Cancelling does not restore the earlier brush, so a caller has to look at DoModal's result
// before taking the settings.
class CBrushEditAdapter : public CBrushEditDialog {
public:
    explicit CBrushEditAdapter(CWnd* parent) : m_dialog(parent) {}
    void SetBrush(const CPaintBrush& brush) override { m_dialog.SetBrush(brush); }
    void GetBrush(CPaintBrush& brush) override { m_dialog.GetBrush(brush); }
    INT_PTR DoModal() override { return m_dialog.DoModal(); }

private:
    CBrushEditDlg m_dialog;
};

}  // namespace

void InstallBrushEditDialog()
{
    // Must run before the factory is first needed. Each call builds a new editor, which belongs to
    // the caller through the returned pointer.
    SetBrushEditDialogFactory([](CWnd* parent) { return std::make_unique<CBrushEditAdapter>(parent); });
}
