/*
 * Runs the settings panel of the morph: two picture views one above the other, a tool bar,
 * sliders, and a pair of scroll bars that move both views. The panel owns neither lines nor
 * pictures; it asks Effect() at each use and copes with null. OnCommand sorts commands into tool
 * bar, zoom, and progress or warp. Line edits run between two undo entries and reach the views
 * through CMorpher::Refresh and RefreshViews, while NotifyChanged sends the parent a WM_NOTIFY.
 * LayOut works from places measured once in OnInitDialog.
 */
#include "formfx/MorpherDlg.h"

#include "formfx/Morpher.h"
#include "geometry/ValueControl.h"
#include "gif/ImageFileDlg.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/ObjectUndo.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "platform/DataFile.h"
#include "platform/HomeFolder.h"

#include <algorithm>
#include <filesystem>

namespace {

// Descriptions and patterns alternate, separated by a bar, and a double bar ends the list. An
// entry must be added as a pair, or those after it shift.
constexpr const char* kImageFilter =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.PSD;*.TIF;*.EMF;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|GIF(*.GIF)|*.gif|"
    "BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|WMF(*.WMF)|*.wmf|EMF(*.EMF)|*.emf|"
    "TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";
// The record holds a folder with its closing slash, written by ChooseDestination after a picture
// was accepted.
constexpr const char* kFolderRecord = "ImageFilePath";

// The program's image file dialog, starting in the folder chosen last.
std::string RunImageFileDialog(CWnd* parent)
{
    std::string folder;
    if (!LoadStringRecord(kFolderRecord, folder) || folder.empty()) folder = GetHomeFolder() + "/";
    CImageFileDlg dialog(TRUE, "*.tga", nullptr, OFN_HIDEREADONLY, kImageFilter, parent);
    dialog.m_ofn.lpstrTitle = "Image File";
    dialog.m_ofn.lpstrInitialDir = folder;
    // Cancelling gives an empty path, which ChooseDestination takes as no choice.
    if (dialog.DoModal() != IDOK) return {};
    return dialog.GetPathName();
}

MorpherImageChooser g_chooser = &RunImageFileDialog;

// The zoom slider counts in percent; 25 to 400 matches the 0.25 to 4 the views clamp to.
constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 400;

struct ToolButton {
    int id;
    UINT style;
};
// The position in this table is also the button's index on the tool bar, and OnCommand treats the
// ids listed here as tool commands. The three check-group buttons are the editing modes.
constexpr ToolButton kButtons[] = {
    {CMorpherDlg::kOpenImage, TBBS_BUTTON},     {CMorpherDlg::kNewLines, TBBS_CHECKGROUP},
    {CMorpherDlg::kDeleteHit, TBBS_CHECKGROUP}, {CMorpherDlg::kModifyLines, TBBS_CHECKGROUP},
    {CMorpherDlg::kDeleteSelected, TBBS_BUTTON}, {CMorpherDlg::kCopyToDestination, TBBS_BUTTON},
    {CMorpherDlg::kCopyToSource, TBBS_BUTTON},
};

} // namespace

// Null restores the program's own dialog.
void SetMorpherImageChooser(MorpherImageChooser chooser) { g_chooser = chooser ? chooser : &RunImageFileDialog; }

BEGIN_MESSAGE_MAP(CMorpherDlg, CEffectSettingsDlg)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMorpherDlg::~CMorpherDlg()
{
    // The editors belong to the effect, so the views let go of them before the panel is gone.
    m_sourceView.SetEditor(nullptr);
    m_destinationView.SetEditor(nullptr);
}

CMorpher* CMorpherDlg::Effect() const { return dynamic_cast<CMorpher*>(GetEffect()); }

std::string CMorpherDlg::ToolTipText(int id)
{
    switch (id) {
    case kOpenImage: return "Open Morpher Destination image file";
    case kNewLines:
        return "Add New feature Line,Click and drag line,click right mouse button to end,Press ctrl key set line to not "
               "close";
    case kDeleteHit: return "Delete Hit Line Point";
    case kModifyLines:
        return "Modify feature Line.To Close/Open feature Line,[Tab] key + Left Mouse button Click Point";
    case kDeleteSelected: return "Delete Selected Line Point";
    case kCopyToDestination: return "Copy soruce Select point to destination";
    case kCopyToSource: return "Copy destination Select point to soruce";
    case kZoomIn: return "Zoom in Image";
    case kZoomOut: return "Zoom out Image";
    case kToggleSize: return "Toogle window Size";
    default: return {};
    }
}

BOOL CMorpherDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kProgress, 0, 100);
    CMorpher* effect = Effect();
    auto placeOf = [this](CWnd* control) {
        RECT r{};
        if (control) {
            control->GetWindowRect(&r);
            ScreenToClient(&r);
        }
        return r;
    };
    // The template's places are measured before LayOut moves anything, because each later layout
    // starts from them.
    CRect client;
    GetClientRect(&client);
    m_templateHeight = client.Height();
    m_viewsPlace = placeOf(GetDlgItem(kViewsPlace));
    m_vBarPlace = placeOf(GetDlgItem(kVScroll));
    m_hBarPlace = placeOf(GetDlgItem(kHScroll));
    m_lowerControls.clear();
    // Controls starting at or below the bottom of the horizontal bar will move with the panel's
    // lower edge. They are collected before the views and the tool bar are created, so neither of
    // those can end up in the list.
    for (CWnd* child : GetChildren())
        if (const RECT r = placeOf(child); r.top >= m_hBarPlace.bottom) m_lowerControls.push_back({child->m_hWnd, r});
    for (CMorphImageView* view : {&m_sourceView, &m_destinationView}) {
        // The bars are handed over before Create, since creating the window can already bring a
        // size message that updates them.
        view->SetScrollBars(&m_hBar, &m_vBar);
        view->Create(CMorphImageView::kTemplateId, this);
    }
    LayOut(client.Height());
    m_sourceView.ShowWindow(SW_SHOW);
    m_destinationView.ShowWindow(SW_SHOW);
    if (effect) {
        // The bitmap comes before the editor: SetEditor updates the scroll bars, which needs the
        // picture's size.
        m_sourceView.SetBitmap(effect->GetSourceBitmap(), effect->GetBitmapSize());
        m_sourceView.SetEditor(&effect->SourceLines());
        m_destinationView.SetBitmap(effect->GetDestinationBitmap(), effect->GetBitmapSize());
        m_destinationView.SetEditor(&effect->DestinationLines());
    }
    RECT bar{};
    if (CWnd* holder = GetDlgItem(kToolbarPlace)) {
        holder->GetWindowRect(&bar);
        ScreenToClient(&bar);
    }
    // The program's tool bar control stands in for the common one.
    m_toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, RECT{}, kToolbarId);
    // Its commands come here rather than to the main frame.
    m_toolbar.SetOwner(this);
    UINT ids[std::size(kButtons)];
    for (size_t i = 0; i < std::size(kButtons); ++i) ids[i] = static_cast<UINT>(kButtons[i].id);
    m_toolbar.SetSizes(SIZE{18, 18}, SIZE{16, 16});
    m_toolbar.SetButtons(ids, static_cast<int>(std::size(ids)));
    m_toolbar.LoadButtonBitmaps(ids, static_cast<int>(std::size(ids)));
    // The editing mode is kept in the line sets, not in the panel, so a panel opened later shows
    // the mode already in force.
    const int state = effect ? effect->SourceLines().GetState() : kFeatureModifyLines;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        UINT style = kButtons[i].style;
        if ((kButtons[i].id == kModifyLines && state == kFeatureModifyLines) ||
            (kButtons[i].id == kNewLines && state == kFeatureNewLines) ||
            (kButtons[i].id == kDeleteHit && state == kFeatureDeletePoints))
            style |= TBBS_CHECKED;
        m_toolbar.SetButtonStyle(static_cast<int>(i), style);
        m_toolbar.SetButtonToolTip(static_cast<int>(i), ToolTipText(kButtons[i].id));
    }
    m_toolbar.MoveWindow(bar);
    // The slider gets its range before UpdateData puts the current zoom into it.
    SetSliderEditRange(this, kZoom, kMinZoom, kMaxZoom);
    UpdateData(FALSE);
    return TRUE;
}

// Takes missing height from the views and moves the controls below them up. With a template height
// of 400, views from 10 to 210 and a new height of 360, room is 120 and shift 40: the views become
// 10 to 90 and 90 to 170, and the lower controls rise by 40. A height of 200 would shift by 120 at
// most, and a taller panel shifts nothing.
void CMorpherDlg::LayOut(int height)
{
    // Size messages can arrive before OnInitDialog has created the views.
    if (!m_sourceView.GetSafeHwnd() || !m_destinationView.GetSafeHwnd()) return;
    // The views keep at least this much height between them.
    constexpr int kLeastViewsHeight = 80;
    const int room = std::max(0, static_cast<int>(m_viewsPlace.bottom - m_viewsPlace.top) - kLeastViewsHeight);
    const int shift = std::clamp(m_templateHeight - height, 0, room);
    const RECT place{m_viewsPlace.left, m_viewsPlace.top, m_viewsPlace.right, m_viewsPlace.bottom - shift};
    const int middle = (place.top + place.bottom) / 2;
    m_sourceView.MoveWindow(RECT{place.left, place.top, place.right, middle});
    m_destinationView.MoveWindow(RECT{place.left, middle, place.right, place.bottom});
    // Shifts are taken from the template's places, not the current ones, so repeated sizing does
    // not add up.
    auto raise = [shift](RECT r) { return RECT{r.left, r.top - shift, r.right, r.bottom - shift}; };
    if (m_vBar.GetSafeHwnd()) m_vBar.MoveWindow(RECT{m_vBarPlace.left, m_vBarPlace.top, m_vBarPlace.right, m_vBarPlace.bottom - shift});
    if (m_hBar.GetSafeHwnd()) m_hBar.MoveWindow(raise(m_hBarPlace));
    for (const PlacedControl& control : m_lowerControls)
        if (CWnd* window = CWnd::FromHandle(control.window)) window->MoveWindow(raise(control.rect));
}

void CMorpherDlg::OnSize(UINT type, int cx, int cy)
{
    CEffectSettingsDlg::OnSize(type, cx, cy);
    LayOut(cy);
}

// Binds the panel to the effect it now has: pictures, line editors and control values.
// RefreshViews, in contrast, renews the pictures and repaints, and leaves editors and controls
// alone.
void CMorpherDlg::UpdateFromEffect()
{
    CMorpher* effect = Effect();
    if (!effect) {
        // A view without an editor paints nothing, so the old effect's lines are no longer
        // reached.
        m_sourceView.SetEditor(nullptr);
        m_destinationView.SetEditor(nullptr);
        return;
    }
    m_sourceView.SetBitmap(effect->GetSourceBitmap(), effect->GetBitmapSize());
    m_sourceView.SetEditor(&effect->SourceLines());
    m_destinationView.SetBitmap(effect->GetDestinationBitmap(), effect->GetBitmapSize());
    m_destinationView.SetEditor(&effect->DestinationLines());
    if (GetSafeHwnd()) UpdateData(FALSE);
}

// Asking for the bitmaps builds them if they were dropped, so this is also how the views recover
// after DropBitmaps. The repaint is immediate, not left for a later paint message.
void CMorpherDlg::RefreshViews()
{
    CMorpher* effect = Effect();
    if (!effect) return;
    m_sourceView.SetBitmap(effect->GetSourceBitmap(), effect->GetBitmapSize());
    m_destinationView.SetBitmap(effect->GetDestinationBitmap(), effect->GetBitmapSize());
    m_sourceView.Redraw();
    m_destinationView.Redraw();
}

// Called while the handles are still valid, just before the effect deletes them. It asks for no
// repaint itself.
void CMorpherDlg::DropBitmaps()
{
    m_sourceView.SetBitmap(nullptr, SIZE{0, 0});
    m_destinationView.SetBitmap(nullptr, SIZE{0, 0});
}

void CMorpherDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    DDX_Control(dx, kVScroll, m_vBar);
    DDX_Control(dx, kHScroll, m_hBar);
    CMorpher* effect = Effect();
    if (!effect) return;
    DDX_SliderEdit(dx, kProgress, effect->Key().progress);
    int warp = effect->GetWarpOnly();
    DDX_Check(dx, kWarp, warp);
    // The zoom is taken from the destination's lines when the controls are filled. On the way back
    // it goes only as far as m_zoomPercent; OnCommand applies it to the views.
    if (!dx->m_bSaveAndValidate) m_zoomPercent = static_cast<int>(effect->DestinationLines().GetZoom() * 100.0f);
    DDX_SliderEditInt(dx, kZoom, m_zoomPercent);
    if (dx->m_bSaveAndValidate) {
        // The warp flag passes through a local, so the effect is written to only when saving.
        effect->SetWarpOnly(warp ? 1 : 0);
        // Keeps the blend factor computed in CMorpher::Draw within 0 to 1.
        effect->Key().progress = std::clamp(effect->Key().progress, 0.0f, 100.0f);
    }
}

void CMorpherDlg::NotifyChanged()
{
    NMHDR header{};
    header.hwndFrom = GetSafeHwnd();
    header.idFrom = 0;
    header.code = static_cast<UINT>(EFFECTNOTIFY_CHANGED);
    // The header is on the stack, which works because SendMessage returns after the parent has
    // handled it; a posted message would point at a dead frame.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

// The common path for the tool button, the Delete key and the editor's own request. The repaint
// and the change callback come before the closing undo entry.
void CMorpherDlg::DeleteSelectedPoints()
{
    CMorpher* effect = Effect();
    if (!effect) return;
    PushObjectRefreshUndo(0);
    effect->DeleteSelectedBoth();
    effect->Refresh();
    PushObjectRefreshUndo(1);
    NotifyChanged();
}

void CMorpherDlg::ChooseDestination()
{
    CMorpher* effect = Effect();
    const std::string path = g_chooser ? g_chooser(this) : std::string();
    // With an error code the file test answers false on a failure instead of throwing.
    std::error_code error;
    // A full path: one that names the file from the root.
    if (effect && !path.empty() && path.find('/') != std::string::npos && std::filesystem::is_regular_file(path, error)) {
        // The undo state is saved before the path changes, because loading may also resolve or
        // clear the path. The new state is recorded after Refresh.
        SaveUndoOfSelectedObject();
        effect->SetDestinationPath(path, true);
        effect->Refresh();
        RecordCurrentObjectUndo();
        // Keeps the text up to and including the last slash: "/pics/a.png" is stored as "/pics/".
        // The test above made sure there is a slash.
        SaveStringRecord(kFolderRecord, path.substr(0, path.rfind('/') + 1));
    }
    NotifyChanged();
}

void CMorpherDlg::OnToolCommand(int id)
{
    CMorpher* effect = Effect();
    if (!effect) return;
    switch (id) {
    case kNewLines:
    case kDeleteHit:
    case kModifyLines: {
        // Both sets take the same mode, so the pictures react alike.
        const int state = id == kNewLines ? kFeatureNewLines : id == kDeleteHit ? kFeatureDeletePoints : kFeatureModifyLines;
        effect->SourceLines().SetState(state);
        effect->DestinationLines().SetState(state);
        // Checks the chosen mode's button and clears the other two, which also covers a mode set
        // by a call rather than a click.
        for (size_t i = 0; i < std::size(kButtons); ++i)
            if (kButtons[i].style == TBBS_CHECKGROUP && m_toolbar.GetSafeHwnd())
                m_toolbar.SetButtonStyle(static_cast<int>(i), TBBS_CHECKGROUP | (kButtons[i].id == id ? TBBS_CHECKED : 0));
        RefreshViews();
        break;
    }
    case kOpenImage:
        ChooseDestination();
        break;
    case kDeleteSelected:
        DeleteSelectedPoints();
        break;
    case kCopyToDestination:
        // CopySelectedPoints calls Refresh itself, so the two undo entries are enough here.
        PushObjectRefreshUndo(0);
        effect->CopySelectedPoints(1);
        PushObjectRefreshUndo(1);
        break;
    case kCopyToSource: {
        CScene* scene = FindScene();
        if (CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr) CModifyObjectComand before(object, 0, 0);
        effect->CopySelectedPoints(0);
        PushObjectRefreshUndo(1);
        break;
    }
    default:
        break;
    }
}

BOOL CMorpherDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const ToolButton& button : kButtons)
        if (button.id == id) {
            if (id == kOpenImage || Effect()) OnToolCommand(id);
            return TRUE;
        }
    if (id == kZoom) {
        // The zoom follows the slider when the change ends; the messages before that are consumed
        // without effect.
        if (code != CCN_ENDCHANGE) return TRUE;
        if (!Effect()) return TRUE;
        UpdateData(TRUE);
        // 150 percent becomes a zoom of 1.5. Both views get it, each scaling its own scroll
        // position.
        m_sourceView.SetZoom(static_cast<float>(m_zoomPercent) * 0.01f);
        m_destinationView.SetZoom(static_cast<float>(m_zoomPercent) * 0.01f);
        return TRUE;
    }
    if ((id == kWarp && code == BN_CLICKED) || (id == kProgress && code == CCN_ENDCHANGE)) {
        // Neither the progress nor "Warp" takes an undo step of its own. The project file keeps
        // both, though: the history keeps the object as it stands, so that the next step, Undo
        // or Redo records the change first and none throws it away.
        ChangingWithoutStep(EffectOwner());
        UpdateData(TRUE);
        // Marking the effect dirty is enough: the views show the unwarped pictures and lines,
        // which depend on neither progress nor warp.
        if (CMorpher* effect = Effect()) effect->SetDirty(1);
        NotifyChanged();
        return TRUE;
    }
    // Steps within a change are swallowed; the value is read when CCN_ENDCHANGE arrives.
    if (id == kProgress && (code == CCN_BEGINCHANGE || code == CCN_CHANGE)) return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}

BOOL CMorpherDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return CEffectSettingsDlg::OnNotify(wParam, lParam, result);
}

BOOL CMorpherDlg::PreTranslateMessage(MSG* msg)
{
    // Delete belongs to the panel, before any of its controls can take it as text editing.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE && Effect()) {
        DeleteSelectedPoints();
        return TRUE;
    }
    return CEffectSettingsDlg::PreTranslateMessage(msg);
}

// Turns a scroll code into a new position and moves the bar and both views to it. The source
// view's position serves as the start for both.
void CMorpherDlg::ScrollShared(int bar, int code, int trackPos)
{
    CScrollBar& scroll = bar == CMorphImageView::kHorizontal ? m_hBar : m_vBar;
    if (!scroll.GetSafeHwnd()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    scroll.GetScrollInfo(&info, SIF_ALL);
    // From where the views are: the bar may have moved itself on the click before it told us.
    const POINT shown = m_sourceView.GetScrollPosition();
    int pos = bar == CMorphImageView::kHorizontal ? shown.x : shown.y;
    const int page = static_cast<int>(info.nPage);
    switch (code) {
    // Windows gives the up, down, top and bottom codes the same values as these, so the switch
    // serves the vertical bar too.
    case SB_LINELEFT: pos -= 1; break;
    case SB_LINERIGHT: pos += 1; break;
    case SB_PAGELEFT: pos -= page; break;
    case SB_PAGERIGHT: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = trackPos; break;
    case SB_LEFT: pos = 0; break;
    // nMax lies past the last reachable position; the clamp below brings it back.
    case SB_RIGHT: pos = info.nMax; break;
    default: break;
    }
    // With a range of 400 and a page of 150, a page step from 240 gives 390 and is cut to 251.
    pos = std::clamp(pos, 0, LastScrollPosition(info.nMax, page));
    // The bar must be set before the views are told, because OnScroll reads the position from the
    // bar.
    scroll.SetScrollPos(pos, TRUE);
    m_sourceView.OnScroll(bar);
    m_destinationView.OnScroll(bar);
}

// The position from the message counts only for the two thumb codes; ScrollShared ignores it
// otherwise.
void CMorpherDlg::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    ScrollShared(CMorphImageView::kHorizontal, static_cast<int>(code), static_cast<int>(pos));
}

void CMorpherDlg::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    ScrollShared(CMorphImageView::kVertical, static_cast<int>(code), static_cast<int>(pos));
}
