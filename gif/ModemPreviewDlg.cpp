/*
 * Shows the project's frames as the GIF export would write them, with the size and download time
 * of the result. Edits arrive through the scene observer, the dither field or RebuildOpenPreview;
 * these paths prepare the frames again, encode them to learn the size and redraw the image
 * control. Stepping and playback both end in ShowFrame, which also moves the scene's current
 * frame. Play does not return until the player's run is over, and other handlers can run
 * meanwhile, so m_stopped is the shared flag that ends playback and m_deleteAfterPlay postpones
 * deletion.
 */
#include "gif/ModemPreviewDlg.h"

#include "gif/ByteCountStream.h"
#include "gif/DibImage.h"
#include "gif/PaletteDlg.h"
#include "gif/ProjectGif.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/ProjectSetComand.h"
#include "model/Scene.h"
#include "paint/BitmapConvert.h"
#include "platform/DC.h"
#include "platform/Folders.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <cstdio>

namespace {

// The dither strength as the field shows it: the scene keeps a float (Project Setup takes
// fractions), the field whole percents.
UINT ShownDitherDegree(CScene& scene) { return static_cast<UINT>(scene.GetProjectSet().ditherDegree + 0.5f); }

// The number is the speed in tenths of a K: 560 x 12.8 = 7168 bytes per second, which is 56 x 1024
// / 8. The order of the entries is also that of the menu commands and of the index stored in the
// profile, so moving an entry changes what a stored index selects.
constexpr ModemSpeed kModems[kModemCount] = {{"14.4 K", 144}, {"28.8 K", 288}, {"33.6 K", 336},
                                             {"56 K", 560},   {"64 K", 640},   {"128 K", 1280}};
// Entry k of the modem menu has the command 1100 + k, and OnCommand subtracts the base again. With
// six modems, 1100 to 1105 must stay free of other commands.
constexpr UINT kFirstModemCommand = 1100;
// The preview window between its creation and its destruction; there is one at most.
CModemPreviewDlg* g_openPreview = nullptr;
constexpr int kDitherEdit = 656;
constexpr int kSizeEdit = 658;
constexpr int kDownloadEdit = 660;
constexpr int kImageArea = 654;
constexpr int kVerticalBar = 182;
constexpr int kHorizontalBar = 971;
constexpr int kShowUnreducedCheck = 972;
constexpr int kModemButton = 1090;
constexpr int kControlRowHeight = 22;
constexpr UINT kFirstFrameCommand = 482;
constexpr UINT kLastFrameCommand = 483;
constexpr UINT kStopCommand = 484;
constexpr UINT kNextFrameCommand = 485;
constexpr UINT kPreviousFrameCommand = 487;
constexpr UINT kPaletteEditCommand = 1640;
// From this many frames to draw again, the preview draws them under a progress window.
constexpr int kFramesDrawnShowingProgress = 24;

}  // namespace

// Static, so the choice outlives the window and the next preview opens with it.
int CModemPreviewDlg::s_showUnreduced = 1;

void RebuildOpenPreview()
{
    if (g_openPreview && g_openPreview->GetSafeHwnd()) g_openPreview->Rebuild();
}

// An index outside 0 to 5 gives the 56 K entry rather than reading past the table.
const ModemSpeed& GetModem(int index) { return kModems[ValidModemIndex(index)]; }

int ValidModemIndex(int stored) { return stored >= 0 && stored < kModemCount ? stored : kDefaultModem; }

std::string FormatFileSize(std::size_t size)
{
    char text[96];
    // There is one comma, before the last three digits, and those are printed one by one to keep
    // their zeros: 1005 gives "1,005" and 1234567 gives "1234,567".
    std::snprintf(text, sizeof(text), "File Size: %zu,%zu%zu%zu bytes", size / 1000, (size % 1000) / 100, (size % 100) / 10,
                  size % 10);
    return text;
}

std::string FormatDownloadTime(std::size_t size, int modem)
{
    const ModemSpeed& m = GetModem(modem);
    // The bytes per second are speed x 12.8 as a 32-bit float.
    const float perSecond = static_cast<float>(m.speed) * 12.8f;
    // The fraction is dropped: 10000 bytes at 56 K take 10000 / 7168 = 1.39 seconds, shown as
    // 0'1".
    const int seconds = static_cast<int>(static_cast<double>(size) / static_cast<double>(perSecond));
    char text[96];
    std::snprintf(text, sizeof(text), "DownLoad (%s Modem): %d'%d\"", m.name, seconds / 60, seconds % 60);
    return text;
}

std::string FormatPreviewTitle(int index, int count)
{
    char text[64];
    std::snprintf(text, sizeof(text), "Preview [ Frame %d /  %d ]", index + 1, count);
    return text;
}

// Encodes the whole project into a stream of which only the length is used, so the figure comes
// from a full encoding and not from an estimate. A missing scene, an empty frame list and a failed
// encoding all give 0.
std::size_t ComputeExportSize()
{
    CScene* scene = FindScene();
    CFrameList* list = scene ? scene->GetFrameList() : nullptr;
    if (!list) return 0;
    std::unique_ptr<std::vector<CDibImage*>> frames = list->PrepareFramesForExport(1, 1, 1);
    if (!frames || frames->empty()) return 0;
    CByteCountStream stream;
    if (!EncodeProjectGif(&stream, frames->data(), static_cast<int>(frames->size()))) return 0;
    return stream.Size();
}

void CModemPreviewDlg::Observer::OnUpdate()
{
    if (!m_dlg.GetSafeHwnd()) return;
    // Playback is told to stop before the frames it shows are prepared again.
    m_dlg.StopPreview();
    m_dlg.RebuildFrames();
}

BEGIN_MESSAGE_MAP(CModemPreviewDlg, CDialog)
    ON_EN_CHANGE(kDitherEdit, OnDitherChange)
    ON_BN_CLICKED(kShowUnreducedCheck, OnShowUnreduced)
    ON_BN_CLICKED(kModemButton, OnSelectModem)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_DRAWITEM()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_PREVIEW_PALETTE_INDEX, OnPaletteIndex)
END_MESSAGE_MAP()

CModemPreviewDlg::CModemPreviewDlg(CWnd* parent) : CDialog(kModemPreviewTemplate, parent), m_observer(*this)
{
    if (CWinApp* app = AfxGetApp()) m_modem = ValidModemIndex(static_cast<int>(app->GetProfileInt("Setup", "Modem", kDefaultModem)));
    // Links the player to this window: the lambda reports m_stopped, and ShowFrameCallback gets
    // the dialog back as its context. Both hold a plain pointer to this object, so the player must
    // not run after the dialog has gone.
    m_notify = std::make_unique<CPlayerFrameNotify>([this] { return m_stopped != 0; }, this, &ShowFrameCallback);
}

CModemPreviewDlg::~CModemPreviewDlg()
{
    if (g_openPreview == this) g_openPreview = nullptr;
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Setup", "Modem", m_modem);
    // The flag is raised before the wait, since it is how the player learns that it should end.
    // The player is then reset by hand: m_notify is declared after m_player and would otherwise be
    // destroyed before the player that was given it.
    m_stopped = 1;
    if (m_player) m_player->WaitDone();
    m_player.reset();
}

BOOL CModemPreviewDlg::Create(CWnd* parent) { return CDialog::Create(kModemPreviewTemplate, parent); }

int CModemPreviewDlg::FrameCount() const
{
    CScene* scene = FindScene();
    return scene && scene->GetFrameList() ? scene->GetFrameList()->GetCount() : 0;
}

BOOL CModemPreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_openPreview = this;
    m_vertical.SubclassDlgItem(kVerticalBar, this);
    m_horizontal.SubclassDlgItem(kHorizontalBar, this);
    m_image.SubclassDlgItem(kImageArea, this);
    if (PrepareFrames()) ComputeSize();
    CScene* scene = FindScene();
    // The inner max keeps the upper bound at 0 when there are no frames; std::clamp needs a range
    // that is not reversed.
    m_current = scene && scene->GetFrameList() ? std::clamp(scene->GetFrameList()->GetCurrentIndex(), 0, std::max(0, FrameCount() - 1)) : 0;
    m_image.SetFrame(m_current);
    UpdateTitle();
    m_observer.hints = {ChangeKind::FrameInfo};
    // The scene gets the address of a member, so OnDestroy has to remove it again before this
    // object goes.
    if (scene) m_observer.Attach(scene);
    RefreshControls();
    m_palette = std::make_unique<CPaletteDlg>(this);
    // The preview works without the palette window: when it cannot be created the pointer returns
    // to null, which the other methods test for.
    if (m_palette->Create(this)) {
        m_palette->SetPreview(this);
        ShowPaletteInForce();
    } else {
        m_palette.reset();
    }
    // This comes after RefreshControls, which sets the check box from s_showUnreduced. The handler
    // reads the box back, so on a box not yet set it would clear the remembered choice. It also
    // makes the first layout.
    OnShowUnreduced();
    return TRUE;
}

bool CModemPreviewDlg::PrepareFrames()
{
    CScene* scene = FindScene();
    CFrameList* list = scene ? scene->GetFrameList() : nullptr;
    // Hundreds of frames to draw again (an edit of an object on every frame, then a change of
    // the frames' transparency) take seconds: they are drawn under a progress window that keeps
    // the program answering and can be cancelled. Cancelled, the preview keeps what it shows.
    if (list && !list->DrawStaleFramesShowingProgress(kFramesDrawnShowingProgress)) return false;
    // A missing frame list is not a cancellation: m_frames becomes null, the result is still true,
    // and ComputeSize then shows a size of 0.
    m_frames = list ? list->PrepareFramesForExport(1, 1, 1) : nullptr;
    return true;
}

// Runs a full encoding, so its cost grows with the project. The size and both texts are stored
// first, because RefreshControls copies them from the members into the fields.
void CModemPreviewDlg::ComputeSize()
{
    m_size = ComputeExportSize();
    m_sizeText = FormatFileSize(m_size);
    m_downloadText = FormatDownloadTime(m_size, m_modem);
    RefreshControls();
    ShowPaletteInForce();
}

void CModemPreviewDlg::ShowPaletteInForce()
{
    CScene* scene = FindScene();
    if (m_palette && m_palette->GetSafeHwnd() && scene && scene->GetFrameList())
        m_palette->ShowPalette(scene->GetFrameList()->GetPalette());
}

// View > "Palette Edit Window": shows or hides the palette window at the preview's top right.
void CModemPreviewDlg::TogglePaletteWindow()
{
    if (!m_palette || !m_palette->GetSafeHwnd()) return;
    if (m_palette->IsWindowVisible()) {
        m_palette->ShowWindow(SW_HIDE);
        return;
    }
    CRect client, own;
    GetClientRect(&client);
    m_palette->GetWindowRect(&own);
    // In a client area 600 wide, a palette window 200 wide goes to x = 380; in a narrow preview x
    // stops at 0.
    m_palette->SetWindowPos(nullptr, std::max(0, client.right - own.Width() - 20), kControlRowHeight + 4, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER);
    m_palette->ShowWindow(SW_SHOW);
    ShowPaletteInForce();
}

void CModemPreviewDlg::RefreshControls()
{
    if (!GetSafeHwnd()) return;
    // Setting the dither field can raise its change notification from within the call. With the
    // flag up OnDitherChange ignores it; otherwise showing the value would start a new
    // preparation, whose ComputeSize comes back here.
    m_refreshing = true;
    CScene* scene = FindScene();
    if (scene) SetDlgItemInt(kDitherEdit, ShownDitherDegree(*scene), FALSE);
    SetDlgItemText(kSizeEdit, m_sizeText);
    SetDlgItemText(kDownloadEdit, m_downloadText);
    CheckDlgButton(kShowUnreducedCheck, s_showUnreduced ? 1 : 0);
    m_refreshing = false;
}

void CModemPreviewDlg::UpdateTitle()
{
    m_title = FormatPreviewTitle(m_current, FrameCount());
    if (GetSafeHwnd()) SetWindowText(m_title);
}

void CModemPreviewDlg::ShowFrameCallback(void* context, int index) { static_cast<CModemPreviewDlg*>(context)->ShowFrame(index); }

void CModemPreviewDlg::ShowFrame(int index)
{
    const int count = FrameCount();
    // Callers may pass -1, as LastFrame does when there are no frames; the clamp makes it 0.
    m_current = std::clamp(index, 0, std::max(0, count - 1));
    // The scene moves to the frame before the palette is shown below, so that the palette window
    // gets this frame's palette and not the previous one's.
    if (CScene* scene = FindScene()) scene->SetCurrentFrame(m_current, 0);
    if (GetPlayerHooks().refreshFrameBar) GetPlayerHooks().refreshFrameBar(m_current);
    m_image.SetFrame(m_current);
    m_image.Draw();
    UpdateTitle();
    // With a palette per frame the palette window follows: what it shows is what its edits and
    // its style change write back, to the current frame.
    ShowPaletteInForce();
}

void CModemPreviewDlg::ShowTimelineFrame(int index)
{
    m_stopped = 1;
    ShowFrame(std::min(index, FrameCount() - 1));
}

void CModemPreviewDlg::FirstFrame() { ShowFrame(0); }
void CModemPreviewDlg::PreviousFrame() { ShowFrame(m_current > 0 ? m_current - 1 : 0); }
void CModemPreviewDlg::NextFrame() { ShowFrame(std::min(m_current + 1, FrameCount() - 1)); }
void CModemPreviewDlg::LastFrame() { ShowFrame(FrameCount() - 1); }

// Plays the frames and returns only when the run is over. Messages are handled during the run, so
// a handler may stop the playback or ask for this dialog's deletion before Run returns.
void CModemPreviewDlg::Play()
{
    if (IsPlaying()) return;
    // Cleared before the player is made: m_notify reports this flag, and a value left at 1 would
    // ask the new player to stop at once.
    m_stopped = 0;
    m_player.reset();
    if (GetPlayerHooks().enablePanels) GetPlayerHooks().enablePanels(false);
    m_player = std::make_unique<CPlayer>(m_notify.get());
    m_player->Start();
    m_player->Run(std::string(), nullptr);
    if (m_deleteAfterPlay) {
        // The window went while it played (a mode change through the player's pump); it is
        // deleted now that nothing of it is on the stack any more.
        if (GetSafeHwnd()) DestroyWindow();
        // From here on no member may be touched, hence the return before StopPreview.
        delete this;
        return;
    }
    // After a run that reached its own end, this raises the flag and enables the panels again. If
    // StopPreview already ran, the call does nothing.
    StopPreview();
}

// Only raises the flag and enables the panels; it does not wait. The player ends later, and
// control comes back in Play. The guard makes a second call harmless, so handlers can call it
// whether or not something is playing.
void CModemPreviewDlg::StopPreview()
{
    if (!m_player || m_stopped) return;
    if (GetPlayerHooks().enablePanels) GetPlayerHooks().enablePanels(true);
    m_stopped = 1;
}

// The object must have been made with new, and the caller must not use its pointer afterwards.
// While playback runs, Play is still on the stack and will touch members when Run returns, so the
// window is only hidden here and Play does the deleting.
void CModemPreviewDlg::DestroyAndDelete()
{
    if (IsPlaying()) {
        StopPreview();
        m_deleteAfterPlay = true;
        if (GetSafeHwnd()) ShowWindow(SW_HIDE);
        return;
    }
    if (GetSafeHwnd()) DestroyWindow();
    delete this;
}

void CModemPreviewDlg::RebuildFrames()
{
    // If the user cancels the drawing, the old size and texts stay, and the image is just drawn
    // again.
    if (PrepareFrames()) ComputeSize();
    m_image.Draw();
}

void CModemPreviewDlg::Rebuild()
{
    // The settings may have come back from an undo record: the dither edit shows the scene's
    // strength first, so that the handler does not put the old value back.
    RefreshControls();
    OnDitherChange();
    OnShowUnreduced();
}

void CModemPreviewDlg::SetModem(int index)
{
    // The choice is written to the profile only in the destructor.
    m_modem = ValidModemIndex(index);
    ComputeSize();
}

BOOL CModemPreviewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // lParam is 0 for commands from menus. A notification from a control carries the control's
    // window handle instead and goes on to the base class, which serves the message map.
    if (lParam == 0) {
        switch (id) {
        case kFirstFrameCommand: FirstFrame(); return TRUE;
        case kLastFrameCommand: LastFrame(); return TRUE;
        case kNextFrameCommand: NextFrame(); return TRUE;
        case kPreviousFrameCommand: PreviousFrame(); return TRUE;
        case kStopCommand: StopPreview(); return TRUE;
        case kPaletteEditCommand: TogglePaletteWindow(); return TRUE;
        default: break;
        }
        // Command 1103, for example, selects index 3, the 56 K modem.
        if (id >= kFirstModemCommand && id < kFirstModemCommand + kModemCount) {
            SetModem(static_cast<int>(id - kFirstModemCommand));
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Takes a new strength from the field if there is one, then prepares, measures and redraws
// everything. The second part runs even when the value is unchanged, which is what Rebuild relies
// on after an undo.
void CModemPreviewDlg::OnDitherChange()
{
    if (m_refreshing) return;
    CScene* scene = FindScene();
    if (!scene || !scene->GetFrameList()) return;
    if (GetSafeHwnd() && GetDlgItem(kDitherEdit)) {
        BOOL ok = FALSE;
        const UINT value = GetDlgItemInt(kDitherEdit, &ok, FALSE);
        // Values above 100 count as 100. The test below compares both with the exact float and
        // with the shown number: a scene at 33.4 shows 33, so reading 33 back is no edit and the
        // fraction survives.
        const float strength = static_cast<float>(std::min(100u, value));
        // The strength is a project setting Save writes: a new value typed is an undo step of
        // its own. Only a value the field changed: shown again after an Undo, the field reads
        // what the scene holds (rounded), which is no edit of the user's.
        if (ok && strength != scene->GetProjectSet().ditherDegree && value != ShownDitherDegree(*scene)) {
            // The two commands must enclose the assignment, the one with 0 before it and the one
            // with 1 after it, so that together they hold the old and the new settings.
            CProjectSetComand before(0);
            scene->GetProjectSet().ditherDegree = strength;
            CProjectSetComand after(1);
        }
    }
    StopPreview();
    CFrameList* list = scene->GetFrameList();
    // The strength affects every frame, so all are marked, and this happens before PrepareFrames
    // so that the preparation finds the marks.
    for (int i = 0; i < list->GetCount(); ++i) list->GetAt(i)->optimizeStale = 1;
    if (PrepareFrames()) ComputeSize();
    m_image.SetShowUnreduced(s_showUnreduced);
    m_image.RebuildBitmap();
    m_image.Draw();
}

void CModemPreviewDlg::OnShowUnreduced()
{
    // The box is read only when the user may have changed it, not while RefreshControls is setting
    // it.
    if (GetSafeHwnd() && GetDlgItem(kShowUnreducedCheck) && !m_refreshing)
        s_showUnreduced = IsDlgButtonChecked(kShowUnreducedCheck) ? 1 : 0;
    // Scrolling starts again at the corner, as an offset for the old picture may not suit the new
    // one. The order after that matters: the bitmap is rebuilt, Layout measures it and places the
    // image, and the scroll bars are then set from the result.
    m_image.SetScrollOffsets(0, 0);
    m_image.SetShowUnreduced(s_showUnreduced);
    m_image.RebuildBitmap();
    Layout();
    PlaceModemButton();
    UpdateScrollBars();
    m_image.Draw();
}

// The modem button sits right of the size text, 22 pixels square on its bottom line, and shows
// the shipped picture "MODEM".
void CModemPreviewDlg::PlaceModemButton()
{
    CWnd* button = GetSafeHwnd() ? GetDlgItem(kModemButton) : nullptr;
    CWnd* size = GetSafeHwnd() ? GetDlgItem(kSizeEdit) : nullptr;
    if (!button || !size) return;
    CRect edit;
    size->GetWindowRect(&edit);
    ScreenToClient(&edit);
    button->MoveWindow(edit.right + 2, edit.bottom - 22, 22, 22, TRUE);
    // Its name no longer fits on it: it shows as its tip.
    AfxSetWindowToolTip(button, "Select Modem Velocity");
    // Loaded at the first placement and then kept. If loading fails it is tried again at the next
    // placement, and until then the button is drawn with its edges only.
    if (!m_modemPicture.GetSafeHandle()) {
        // A COLORREF has red in its lowest byte, while the loader is given red in bits 16 to 23
        // with full alpha on top, so the channels are put together anew.
        const COLORREF face = GetButtonFaceColor();
        const DWORD background = 0xFF000000u | (static_cast<DWORD>(GetRValue(face)) << 16) |
                                 (static_cast<DWORD>(GetGValue(face)) << 8) | GetBValue(face);
        if (HBITMAP picture = LoadBitmapFile(GetModuleFolder() + "/Data/MODEM.tga", background, 1, 0))
            m_modemPicture.Attach(picture);
    }
    button->Invalidate(FALSE);
}

void CModemPreviewDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != kModemButton || !item) {
        CDialog::OnDrawItem(id, item);
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!dc) return;
    const CRect r(item->rcItem);
    const bool down = (item->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&r, GetButtonFaceColor());
    // Exchanging the light and the dark edge makes the button look pressed.
    dc->Draw3dRect(&r, down ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNHIGHLIGHT),
                   down ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_BTNSHADOW));
    BITMAP bm{};
    if (!m_modemPicture.GetSafeHandle() || !m_modemPicture.GetBitmap(&bm)) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    CBitmap* old = memory.SelectObject(&m_modemPicture);
    // The picture centred, a pixel down and right while the button is held.
    const int shift = down ? 1 : 0;
    // One pixel is left free on each side for the edges. BitBlt does not scale, so a picture 24
    // wide on the 22 pixel button is cut to 20 and starts 1 pixel in.
    const int w = std::min<int>(bm.bmWidth, r.Width() - 2), h = std::min<int>(bm.bmHeight, r.Height() - 2);
    dc->BitBlt(r.left + (r.Width() - w) / 2 + shift, r.top + (r.Height() - h) / 2 + shift, w, h, &memory, 0, 0, SRCCOPY);
    // The picture is a member used at every paint, so it must be taken out of this temporary
    // context before the context is destroyed.
    memory.SelectObject(old);
}

void CModemPreviewDlg::OnSelectModem()
{
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (int k = 0; k < kModemCount; ++k)
        menu.AppendMenu(MF_STRING | (k == m_modem ? MF_CHECKED : 0), kFirstModemCommand + k, kModems[k].name);
    POINT p{};
    GetCursorPos(&p);
    // The choice is not returned here: it arrives as a command in OnCommand, which calls SetModem.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, this);
}

void CModemPreviewDlg::Layout()
{
    if (!GetSafeHwnd() || !m_image.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    CRect area(client.left, client.top + kControlRowHeight, client.right, client.bottom);
    const int needW = m_image.PictureWidth();
    const int needH = m_image.PictureHeight();
    const int bar = 16;
    // The horizontal bar is decided first, because it takes 16 pixels from the height. With an
    // area of 300 x 200 and a picture of 320 x 190 it is needed; 184 pixels of height remain,
    // fewer than 190, so the vertical bar shows too.
    const bool horizontal = area.Width() < needW;
    const bool vertical = area.Height() - (horizontal ? bar : 0) < needH;
    CRect image = area;
    if (horizontal) image.bottom -= bar;
    if (vertical) image.right -= bar;
    if (m_horizontal.GetSafeHwnd()) {
        // The length follows the image and not the area, which leaves the corner free when both
        // bars show.
        m_horizontal.MoveWindow(area.left, area.bottom - bar, image.Width(), bar);
        m_horizontal.ShowWindow(horizontal ? SW_SHOW : SW_HIDE);
    }
    if (m_vertical.GetSafeHwnd()) {
        m_vertical.MoveWindow(area.right - bar, area.top, bar, image.Height());
        m_vertical.ShowWindow(vertical ? SW_SHOW : SW_HIDE);
    }
    m_image.MoveWindow(image);
}

void CModemPreviewDlg::UpdateScrollBars()
{
    m_image.UpdateScrollBar(true, &m_vertical);
    m_image.UpdateScrollBar(false, &m_horizontal);
}

void CModemPreviewDlg::OnSize(UINT, int, int)
{
    Layout();
    UpdateScrollBars();
    m_image.Draw();
}

void CModemPreviewDlg::Scroll(bool vertical, UINT code, UINT pos)
{
    CScrollBar& bar = vertical ? m_vertical : m_horizontal;
    if (!bar.GetSafeHwnd()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    bar.GetScrollInfo(&info, SIF_ALL);
    int offset = vertical ? m_image.GetScrollY() : m_image.GetScrollX();
    const int page = static_cast<int>(info.nPage);
    switch (code) {
    case SB_LINEUP: offset -= 1; break;
    case SB_LINEDOWN: offset += 1; break;
    case SB_PAGEUP: offset -= page; break;
    case SB_PAGEDOWN: offset += page; break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = info.nMax; break;
    case SB_ENDSCROLL: offset = bar.GetScrollPos(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: offset = static_cast<int>(pos); break;
    default: break;
    }
    // The last offset is nMax less one page. With nMax 500 and a page of 200, SB_BOTTOM asks for
    // 500 and gets 300; a picture smaller than the page stays at 0.
    offset = std::clamp(offset, 0, std::max(0, info.nMax - page));
    bar.SetScrollPos(offset);
    if (vertical) m_image.SetScrollOffsets(m_image.GetScrollX(), offset);
    else m_image.SetScrollOffsets(offset, m_image.GetScrollY());
    m_image.Draw();
}

void CModemPreviewDlg::OnHScroll(UINT code, UINT pos, CScrollBar*) { Scroll(false, code, pos); }

// The wheel moves the picture sideways, a notch (120) at a time by as many pixels, and only
// while it is wider than its area. A turn away from the user goes towards the start.
BOOL CModemPreviewDlg::OnMouseWheel(UINT, short delta, CPoint)
{
    if (!m_horizontal.GetSafeHwnd()) return TRUE;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    m_horizontal.GetScrollInfo(&info, SIF_ALL);
    if (info.nMax - info.nMin <= static_cast<int>(info.nPage)) return TRUE;
    // At offset 50, a notch away from the user (delta 120) gives -70, held at 0, and a notch the
    // other way gives 170. Scroll applies the upper limit.
    Scroll(false, SB_THUMBPOSITION, static_cast<UINT>(std::max(0, m_image.GetScrollX() - delta)));
    return TRUE;
}
void CModemPreviewDlg::OnVScroll(UINT code, UINT pos, CScrollBar*) { Scroll(true, code, pos); }

LRESULT CModemPreviewDlg::OnPaletteIndex(WPARAM, LPARAM lParam)
{
    // A negative index is stored as well, but leaves the selection in the palette window as it
    // was.
    m_indexUnderMouse = static_cast<int>(lParam);
    if (lParam >= 0 && m_palette && m_palette->GetSafeHwnd()) m_palette->SelectIndex(static_cast<int>(lParam));
    return 0;
}

// The base handler is not called, so a close request ends playback and leaves the window in place.
void CModemPreviewDlg::OnClose() { StopPreview(); }

void CModemPreviewDlg::OnDestroy()
{
    StopPreview();
    // The observer leaves the scene before the frames and the palette window go, so that a later
    // change cannot reach a window that is being taken down.
    if (CScene* scene = FindScene()) scene->RemoveObserver(&m_observer);
    if (g_openPreview == this) g_openPreview = nullptr;
    m_frames.reset();
    if (m_palette && m_palette->GetSafeHwnd()) m_palette->DestroyWindow();
    m_palette.reset();
    CDialog::OnDestroy();
}
