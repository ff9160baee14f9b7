/*
 * Lets the user open a movie, play or step through it in a preview, mark an area and take a run of
 * frames from it into the scene. MakeSource picks the player for a file and SetUpSource opens it
 * and loads its size into the fields; from then on toolbar commands, slider moves and area edits
 * go to m_source. The player reports back with mode and position messages, which WindowProc turns
 * into toolbar, slider and time updates. Slider, length and position share one unit, milliseconds
 * or frames, chosen by m_timeFormat, so a change of unit has to refresh all of them. OnOK reads
 * the frames while messages are still being dispatched, and m_reading keeps commands from changing
 * the movie meanwhile.
 */
#include "panels/GrabFramesDlg.h"

#include "geometry/FileMessage.h"
#include "media/MovieFileReading.h"
#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/MciVideoPlayer.h"
#include "panels/NumEdit.h"
#include "platform/ControlStyles.h"
#include "platform/DC.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/GdiObject.h"
#include "platform/HomeFolder.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Messages.h"
#include "platform/StretchPicture.h"
#include "platform/WinApp.h"
#include "platform/WinUser.h"
#include "tools/TrackHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// The section is read in the constructor and written in the destructor under this exact spelling;
// changing it would lose the settings users have saved.
constexpr const char* kSection = "Vedeo Capture";
constexpr const char* kFolderRecord = "MovieFilePath";

// Gives the last n characters in lower case, without looking for a dot: "Clip.MOV" with n = 3
// gives "mov". A name shorter than n is taken whole.
std::string LowerEnding(const std::string& name, std::size_t n)
{
    std::string e = name.size() >= n ? name.substr(name.size() - n) : name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// Sets the limits of one number field. A step of 0 or a negative number of decimals leaves that
// setting of the control as it is, and an id that is no CEditCtrl is skipped.
void SetUp(CWnd* dialog, UINT id, double minimum, double maximum, double step, int decimals)
{
    auto* edit = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(static_cast<int>(id)));
    if (!edit) return;
    edit->SetRange(minimum, maximum);
    if (step > 0.0) edit->SetStep(step);
    if (decimals >= 0) edit->SetFormat(4, decimals);
}

// Between two frames of a read: Esc ends it, and the program stays responsive meanwhile.
bool CancelRead(void*)
{
    // A negative result means the high bit is set, that is, the key is down right now. The key
    // state is asked directly, so Esc works whichever window has the focus.
    if (GetAsyncKeyState(VK_ESCAPE) < 0) return true;
    MSG msg;
    // Dispatching here can call back into the dialog in the middle of a read. That is why
    // OnCommand, OnOK and the preview's mouse handler test m_reading.
    while (NextLoopMessage(msg, LoopWait::NoWait)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return false;
}

struct ToolButton {
    UINT command;
    UINT bitmap;
    const char* tip;
};

// The order here is the order on the bar: CreateToolBar uses the same index for the button, its
// bitmap and its tip. A new entry also needs a case in OnCommand.
constexpr ToolButton kButtons[] = {
    {CGrabFramesDlg::ID_OPEN, 2171, "Open video file"}, {CGrabFramesDlg::ID_PLAY, 2172, "Play"},
    {CGrabFramesDlg::ID_PAUSE, 2173, "Pause"},          {CGrabFramesDlg::ID_STOP, 2174, "Stop"},
    {CGrabFramesDlg::ID_FIRST, 2175, "First frame"},    {CGrabFramesDlg::ID_PREVIOUS, 2176, "Prvious frame"},
    {CGrabFramesDlg::ID_NEXT, 2177, "Next frame"},      {CGrabFramesDlg::ID_LAST, 2178, "Last frame"},
};

constexpr SIZE kButtonSize{24, 24};

}  // namespace

LRESULT CMoviePreviewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Painting is handed to the dialog, which owns the player and knows the marked area.
    // PaintPreview has to open a paint DC even when there is no picture, or Windows would keep
    // sending WM_PAINT.
    if (owner && message == WM_PAINT) {
        owner->PaintPreview();
        return 0;
    }
    // With a movie drawn here the whole preview is the place to mark the area; a video
    // window marks it on itself.
    const bool drawnHere = owner && dynamic_cast<CQtMovieSource*>(owner->m_source.get());
    // Returning without the default handling keeps the window class's cursor from replacing the
    // area cursor.
    if (drawnHere && (message == WM_SETCURSOR || message == WM_MOUSEMOVE)) {
        SetProgramCursor(kMarkAreaCursor);
        return 1;
    }
    // The border counts as client area too, so a press on it arrives as WM_LBUTTONDOWN and can
    // start a mark.
    if (drawnHere && message == WM_NCHITTEST) return HTCLIENT;
    if (drawnHere && message == WM_LBUTTONDOWN && !owner->m_reading) {
        // The halves of lParam are signed 16-bit coordinates; without the cast to short a negative
        // one would turn into a large positive number.
        const POINT start{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT r = TrackWindowRect(start, this);
        // The tracked rectangle is in preview coordinates, while the movie source was given its
        // display area in the dialog's, so it is moved there before the dialog converts it to
        // video pixels.
        MapWindowPoints(owner, &r);
        owner->OnAreaDragged(r);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CGrabFramesDlg::CGrabFramesDlg(CWnd* parent) : CDialog(IDD, parent)
{
    // The dialog template uses these control classes, so they must be registered before the dialog
    // window is created.
    RegisterCustomControls(nullptr);
    CProfile& profile = GetAppProfile();
    // Stored values are forced into range as they are read, so a hand-edited profile cannot bring
    // in a count of 0 or a scale outside 0.01 to 4.
    m_timeFormat = profile.GetProfileInt(kSection, "FrameFormat", 0) ? 1 : 0;
    m_count = std::clamp(profile.GetProfileInt(kSection, "Frames", 8), 1, 256);
    // Read as a number with its fraction; a whole number is what the key held before.
    m_interval = std::clamp(ParseNumEditText(profile.GetProfileString(kSection, "Step", "1")), 0.0, 3600.0);
    // The scale is stored in thousandths: 1000 is full size and 250 is a quarter.
    m_scale = std::clamp(static_cast<float>(profile.GetProfileInt(kSection, "Scale", 1000)) / 1000.0f, 0.01f, 4.0f);
}

CGrabFramesDlg::~CGrabFramesDlg()
{
    // The player goes first, while the dialog is still whole, because it holds a handler that
    // calls back into this object.
    m_source.reset();
    CProfile& profile = GetAppProfile();
    profile.WriteProfileInt(kSection, "FrameFormat", m_timeFormat);
    profile.WriteProfileInt(kSection, "Frames", m_count);
    // Half a second stored whole would come back as 0 and grab one frame over and over: the
    // fraction is kept, in thousandths at most; a whole interval stays a whole number.
    const double interval = std::round(std::clamp(m_interval, 0.0, 3600.0) * 1000.0) / 1000.0;
    // A whole interval such as 2 is written as the integer 2, while 0.5 is written as the text
    // "0.500". The constructor reads both through the same text parser.
    if (interval == std::floor(interval)) {
        profile.WriteProfileInt(kSection, "Step", static_cast<int>(interval));
    } else {
        char text[32];
        // to_chars ignores the locale, so the decimal separator is a point on every system. It
        // writes no terminating zero, hence the string built from the returned end pointer.
        const auto written = std::to_chars(text, text + sizeof text, interval, std::chars_format::fixed, 3);
        profile.WriteProfileString(kSection, "Step", std::string(text, written.ptr));
    }
    // Adding 0.5 rounds to the nearest thousandth; plain truncation could lose one each time the
    // dialog is closed, since most decimal fractions are not exact in a float.
    profile.WriteProfileInt(kSection, "Scale", static_cast<int>(m_scale * 1000.0f + 0.5f));
}

// Moves values between fields and members. On the way in, count, interval and scale are clamped
// here, but the area is not: it can only be checked against the movie's size, which ApplyArea
// does.
void CGrabFramesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, IDC_LEFT, m_left);
    DDX_EditCtrlInt(dx, IDC_TOP, m_top);
    DDX_EditCtrlInt(dx, IDC_WIDTH, m_width);
    DDX_EditCtrlInt(dx, IDC_HEIGHT, m_height);
    DDX_EditCtrlDouble(dx, IDC_INTERVAL, m_interval);
    DDX_EditCtrlInt(dx, IDC_COUNT, m_count);
    DDX_EditCtrlFloat(dx, IDC_SCALE, m_scale);
    if (dx->m_bSaveAndValidate) {
        m_fileName = GetDlgItemText(static_cast<int>(IDC_FILE));
        m_timeFormat = IsDlgButtonChecked(static_cast<int>(IDC_FRAMES)) ? 1 : 0;
        m_count = std::clamp(m_count, 1, 256);
        m_interval = std::clamp(m_interval, 0.0, 3600.0);
        m_scale = std::clamp(m_scale, 0.01f, 4.0f);
    } else {
        SetDlgItemText(static_cast<int>(IDC_FILE), m_fileName);
        CheckRadioButton(static_cast<int>(IDC_SECONDS), static_cast<int>(IDC_FRAMES),
                         static_cast<int>(m_timeFormat ? IDC_FRAMES : IDC_SECONDS));
    }
}

BOOL CGrabFramesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The area limits are provisional. SetUpSource narrows width and height to the picture once a
    // movie is open.
    SetUp(this, IDC_LEFT, 0, 2048, 0, -1);
    SetUp(this, IDC_TOP, 0, 2048, 0, -1);
    SetUp(this, IDC_WIDTH, 8, 2048, 0, -1);
    SetUp(this, IDC_HEIGHT, 8, 2048, 0, -1);
    SetUp(this, IDC_INTERVAL, 0, 3600, 0, 2);
    SetUp(this, IDC_COUNT, 1, 256, 0, -1);
    SetUp(this, IDC_SCALE, 0.01, 4, 0.01, 2);
    // The template's placeholder only supplies the position. It is hidden and the preview window
    // is created over the same rectangle, with its own id so that lookups of IDC_PREVIEW still
    // find the placeholder.
    if (CWnd* area = GetDlgItem(static_cast<int>(IDC_PREVIEW))) {
        RECT r;
        area->GetWindowRect(&r);
        ScreenToClient(&r);
        area->ShowWindow(SW_HIDE);
        m_preview.owner = this;
        m_preview.CreateEx(0, AfxRegisterWndClass(0).c_str(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, r, this, IDC_PREVIEW + 1);
    }
    CreateToolBar();
    UpdateData(FALSE);
    SetToolbar(false);
    UpdateTimeDisplay(0);
    // Every 20 ms the marked area is handed to the player again, until WM_DESTROY stops the timer.
    SetTimer(kTimerId, 20);
    CenterWindow();
    // The file dialog comes up before this dialog is shown. If it is cancelled, m_source stays
    // null and the Extract button is disabled below.
    OnOpenVideoFile();
    if (m_source) m_source->SeekStart();
    EnableExtract();
    return TRUE;
}

void CGrabFramesDlg::OnOpenVideoFile()
{
    std::string folder;
    if (!LoadStringRecord(kFolderRecord, folder) || folder.empty()) folder = GetHomeFolder();
    CFileDialog dialog(TRUE, "*.mpg", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "MPEG Files(*.mpg)|*.mpg|Microsoft windows videos(*.avi)|*.avi|Quicktime movies(*.mov)|*.mov|"
                       "flash movie(*.swf)|*.swf|Files(*.*)|*.*||",
                       this);
    dialog.m_ofn.lpstrTitle = "Movie File";
    // The dialog structure keeps only the pointer, so folder must live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (!std::filesystem::exists(path)) {
        AfxMessageBox(FileMessageText("Open File Error!", path, FileReadReason(path)));
        return;
    }
    OpenVideo(path);
    // The folder is remembered even if the file turned out to be no usable movie, so the next try
    // starts in the same place.
    SaveStringRecord(kFolderRecord, std::filesystem::path(path).parent_path().string());
}

// Replaces the current movie. A file of no known kind clears the name, so Play does nothing
// afterwards; a file whose player merely fails to open keeps its name, and Play tries it again
// through SetUpSource.
void CGrabFramesDlg::OpenVideo(const std::string& path)
{
    // The old player is released before the new one is made, so two never share the preview area.
    m_source.reset();
    m_fileName = path;
    m_source = MakeSource(path);
    if (!m_source) {
        m_fileName.clear();
        SetDlgItemText(static_cast<int>(IDC_FILE), m_fileName);
        EnableExtract();
        AfxMessageBox(FileMessageText("The file format is not supportted!", path, ReadFailureReason(path, MovieKindsReason())));
        return;
    }
    SetDlgItemText(static_cast<int>(IDC_FILE), m_fileName);
    SetUpSource(true);
    EnableExtract();
}

// Chooses the player by the last three letters first and looks into the file only when they decide
// nothing. Null means that no player takes the file.
std::unique_ptr<CMovieSource> CGrabFramesDlg::MakeSource(const std::string& path)
{
    const std::string e = LowerEnding(path, 3);
    if (e == "mov" || e == "swf") return std::make_unique<CQtMovieSource>();
    if (e == "mpg" || e == "avi") {
        auto player = std::make_unique<CMciVideoPlayer>();
        // The video window hands the area in its own coordinates.
        player->SetSelectionHandler([this](const RECT& r) { OnAreaDragged(r); });
        return player;
    }
    // A movie of another name is played by the decoders when it holds one they read (a clip
    // saved as .mp4).
    if (IsMovieByContent(path)) return std::make_unique<CQtMovieSource>();
    return nullptr;
}

// Opens the movie in m_source, making the source first if there is none, and resets the marked
// area to the whole picture. On failure m_source is null again, which callers test.
void CGrabFramesDlg::SetUpSource(bool resetSlider)
{
    if (!m_source) m_source = MakeSource(m_fileName);
    if (!m_source) return;
    // The display area in the dialog's coordinates: the preview window covers it.
    RECT area{};
    if (m_preview.GetSafeHwnd()) {
        m_preview.GetWindowRect(&area);
        ScreenToClient(&area);
    }
    // Display area, file name, owner and units are all handed over before Open, so the player has
    // them when it starts.
    m_source->SetDisplayRect(area);
    m_source->SetFileName(m_fileName);
    m_source->SetOwner(GetSafeHwnd());
    m_source->SetFrameUnits(m_timeFormat);
    if (!m_source->Open()) {
        m_source.reset();
        return;
    }
    if (resetSlider) SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETPOS, TRUE, 0);
    m_source->Redraw();
    UpdateSliderRange();
    const RECT s = m_source->GetSourceRect();
    m_left = s.left;
    m_top = s.top;
    m_width = s.right - s.left;
    m_height = s.bottom - s.top;
    // The limits follow the movie before the values are put in the fields, so those of an earlier,
    // smaller one no longer apply. A picture 640 wide gives 8 to 640; one only 4 wide gives 8 to
    // 8, since the upper limit never drops below the lower.
    SetUp(this, IDC_WIDTH, 8, std::max(8, m_width), 0, -1);
    SetUp(this, IDC_HEIGHT, 8, std::max(8, m_height), 0, -1);
    UpdateData(FALSE);
    UpdateTimeDisplay(m_source->GetPosition());
}

// Must run after a change of movie or of units, because the length is in the current unit and
// EnableStepButtons takes the slider's maximum as the end of the movie.
void CGrabFramesDlg::UpdateSliderRange()
{
    if (!m_source) return;
    const int length = m_source->GetLength();
    SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETRANGEMIN, FALSE, 0);
    SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETRANGEMAX, TRUE, length);
    // About ten tick marks whatever the length: 250 gives one every 25. A length below 10 would
    // divide to 0, so the spacing is at least 1.
    SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETTICFREQ, std::max(1, length / 10), 0);
}

void CGrabFramesDlg::UpdateTimeDisplay(int position)
{
    const int length = m_source ? m_source->GetLength() : 0;
    // The inner max keeps the upper bound from falling below the lower, which clamp does not
    // allow, should a player report a negative length.
    position = std::clamp(position, 0, std::max(length, 0));
    char text[64];
    if (m_timeFormat) {
        std::snprintf(text, sizeof text, "%d / %d", position, length);
    } else {
        // Milliseconds are cut to whole seconds, then split into minutes: 83500 of 125000 shows as
        // "01:23 / 02:05".
        const int p = position / 1000, l = length / 1000;
        std::snprintf(text, sizeof text, "%02d:%02d / %02d:%02d", p / 60, p % 60, l / 60, l % 60);
    }
    SetDlgItemText(static_cast<int>(IDC_TIME), text);
}

std::string CGrabFramesDlg::ToolTipText(UINT id)
{
    for (const ToolButton& b : kButtons)
        if (b.command == id) return b.tip;
    return {};
}

void CGrabFramesDlg::CreateToolBar()
{
    // Used only when the template has no marker: room for eight buttons of 24 pixels, so 7 to 199
    // across.
    CRect place(7, 300, 7 + 8 * kButtonSize.cx, 300 + kButtonSize.cy);
    if (CWnd* marker = GetDlgItem(static_cast<int>(IDC_TOOLBAR_PLACE))) {
        marker->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    // A wrapping bar places its buttons itself, each exactly the button size.
    if (!m_toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | TBSTYLE_WRAPABLE, RECT{}, IDC_TOOLBAR)) return;
    // Its commands come here rather than to the main frame.
    m_toolbar.SetOwner(this);
    m_toolbar.SetSizes(kButtonSize, SIZE{16, 16});
    UINT ids[std::size(kButtons)];
    UINT bitmaps[std::size(kButtons)];
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        ids[i] = kButtons[i].command;
        bitmaps[i] = kButtons[i].bitmap;
    }
    m_toolbar.SetButtons(ids, static_cast<int>(std::size(ids)));
    m_toolbar.LoadButtonBitmaps(bitmaps, static_cast<int>(std::size(bitmaps)));
    for (std::size_t i = 0; i < std::size(kButtons); ++i) m_toolbar.SetButtonToolTip(static_cast<int>(i), kButtons[i].tip);
    // The bar is never narrower than its buttons, 8 * 24 = 192 pixels; with less room a wrapping
    // bar would break into a second row that the fixed height cuts off.
    const int width = std::max<int>(place.Width(), static_cast<int>(std::size(kButtons)) * kButtonSize.cx);
    m_toolbar.MoveWindow(CRect(place.left, place.top, place.left + width, place.top + kButtonSize.cy), TRUE);
}

void CGrabFramesDlg::EnableButton(UINT id, bool enable)
{
    // An index of -1 covers both a bar that could not be created and a command that is not on it,
    // so callers need not check either.
    const int index = m_toolbar.GetSafeHwnd() ? m_toolbar.CommandToIndex(id) : -1;
    if (index < 0) return;
    // The disabled bit is cleared first and added back only when wanted, which leaves the button's
    // other style bits alone.
    const UINT style = m_toolbar.GetButtonStyle(index) & ~TBBS_DISABLED;
    m_toolbar.SetButtonStyle(index, enable ? style : style | TBBS_DISABLED);
}

void CGrabFramesDlg::SetToolbar(bool playing)
{
    EnableButton(ID_PLAY, !playing);
    EnableButton(ID_PAUSE, playing);
    EnableButton(ID_STOP, playing);
}

// Reads the area from the fields, cuts it to the picture and shows the result in the fields and on
// the movie. With a picture 320 wide, left 300 and width 100 reach to 400; the right edge is cut
// to 320 and the width becomes 20.
void CGrabFramesDlg::ApplyArea()
{
    UpdateData(TRUE);
    if (!m_source) return;
    const RECT s = m_source->GetSourceRect();
    const RECT wanted{m_left, m_top, m_left + m_width, m_top + m_height};
    const RECT r{std::max(wanted.left, s.left), std::max(wanted.top, s.top), std::min(wanted.right, s.right),
                 std::min(wanted.bottom, s.bottom)};
    m_left = r.left;
    m_top = r.top;
    // An area wholly outside the picture has its right edge left of its left one: left 400 against
    // 320 gives -80, which is stored as 0.
    m_width = std::max(0, static_cast<int>(r.right - r.left));
    m_height = std::max(0, static_cast<int>(r.bottom - r.top));
    UpdateData(FALSE);
    m_source->ShowSelection(RECT{m_left, m_top, m_left + m_width, m_top + m_height});
    m_source->Redraw();
}

// Takes a rectangle in the coordinates of the player's display and turns it into video pixels, for
// both the drawn preview and the video window.
void CGrabFramesDlg::OnAreaDragged(const RECT& windowRect)
{
    if (!m_source) return;
    const RECT v = m_source->WindowToVideoRect(windowRect);
    m_left = v.left;
    m_top = v.top;
    m_width = v.right - v.left;
    m_height = v.bottom - v.top;
    // The fields have to be filled before ApplyArea, which begins by reading them and would
    // otherwise bring the old area back.
    UpdateData(FALSE);
    ApplyArea();
}

void CGrabFramesDlg::StepFrame(int delta)
{
    if (!m_source) return;
    const int current = m_source->GetPositionFrames();
    if (delta < 0 && current <= 0) return;
    if (delta > 0 && current >= m_source->GetLength()) return;
    // Every kind steps from its frame: a slider counting milliseconds is no frame index.
    m_source->SeekFrame(current + delta);
    // The slider gets the position in display units, not the frame number, and reads it back from
    // the player after the seek.
    SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETPOS, TRUE, m_source->GetPosition());
    UpdateTimeDisplay(m_source->GetPosition());
}

// The player's report of a mode change. At the end of the movie it is stopped first, and then, as
// after a plain stop, the bar goes back to offering Play.
void CGrabFramesDlg::OnSourceMode(LPARAM mode)
{
    if (!m_source) return;
    if (mode == kMovieModeEnded) m_source->Stop();
    if (mode == kMovieModeStopped || mode == kMovieModeEnded) {
        m_source->ClearPlaying();
        SetToolbar(false);
    }
}

void CGrabFramesDlg::OnSourcePosition(int position)
{
    if (m_preview.GetSafeHwnd()) m_preview.Invalidate(FALSE);
    // While the user drags the thumb, the player's reports must not pull it back or overwrite the
    // time shown for the thumb. The picture is still repainted.
    if (m_dragging) return;
    SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETPOS, TRUE, position);
    UpdateTimeDisplay(position);
    EnableStepButtons(position);
}

// The position must be in the slider's current unit, as it is compared with the slider's maximum.
void CGrabFramesDlg::EnableStepButtons(int position)
{
    const int maximum = static_cast<int>(SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_GETRANGEMAX));
    for (UINT id : {ID_FIRST, ID_PREVIOUS}) EnableButton(id, position > 0);
    for (UINT id : {ID_LAST, ID_NEXT}) EnableButton(id, position < maximum);
}

void CGrabFramesDlg::EnableControls(bool enable)
{
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) child->EnableWindow(enable);
    // The loop has just enabled every child, Extract included, so its own condition is applied
    // again afterwards.
    if (enable) EnableExtract();
}

void CGrabFramesDlg::EnableExtract()
{
    if (CWnd* extract = GetDlgItem(IDOK)) extract->EnableWindow(m_source != nullptr);
}

BOOL CGrabFramesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    // Commands posted while frames are read wait for nothing: the controls are off meanwhile.
    if (m_reading && id != IDCANCEL) return TRUE;
    if (code == CCN_ENDCHANGE) {
        // A finished edit of the area is cut to the picture and shown at once, while the other
        // three fields are only read into their members.
        if (id == IDC_LEFT || id == IDC_TOP || id == IDC_WIDTH || id == IDC_HEIGHT) ApplyArea();
        else if (id == IDC_INTERVAL || id == IDC_COUNT || id == IDC_SCALE) UpdateData(TRUE);
        return TRUE;
    }
    // Every player command shows the picture it leaves, and the step buttons of its position at
    // once: the player tells of its position only every so often, and a picture left off until
    // then would drop the user's click (First frame right after a pause).
    auto Done = [this]() -> BOOL {
        if (m_preview.GetSafeHwnd()) m_preview.Invalidate(FALSE);
        if (m_source) EnableStepButtons(m_source->GetPosition());
        return TRUE;
    };
    switch (id) {
    case ID_OPEN:
        OnOpenVideoFile();
        return Done();
    case ID_PLAY:
        if (m_fileName.empty()) return Done();
        // There is a name but no player when an earlier open failed, so Play makes a new one.
        // Passing false leaves the slider where it is.
        if (!m_source) SetUpSource(false);
        if (!m_source) return Done();
        m_source->Play();
        UpdateSliderRange();
        SetToolbar(true);
        return Done();
    case ID_STOP:
        if (m_source) m_source->Stop();
        SetToolbar(false);
        if (m_preview.GetSafeHwnd()) m_preview.Invalidate(FALSE);
        return Done();
    case ID_PAUSE:
        if (m_source) m_source->PauseResume();
        return Done();
    case ID_FIRST:
        if (m_source) m_source->SeekStart();
        SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETPOS, TRUE, 0);
        UpdateTimeDisplay(0);
        return Done();
    case ID_LAST:
        if (m_source) {
            m_source->SeekEnd();
            const int maximum = static_cast<int>(SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_GETRANGEMAX));
            SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETPOS, TRUE, maximum);
            UpdateTimeDisplay(m_source->GetPosition());
        }
        return Done();
    case ID_PREVIOUS:
        StepFrame(-1);
        return Done();
    case ID_NEXT:
        StepFrame(1);
        return Done();
    case IDC_SECONDS:
    case IDC_FRAMES:
        // The order matters: the player changes its unit first, then the slider gets the new
        // range, and only then the position, which could lie beyond the old maximum.
        m_timeFormat = id == IDC_FRAMES ? 1 : 0;
        if (m_source) {
            m_source->SetFrameUnits(m_timeFormat);
            UpdateSliderRange();
            SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_SETPOS, TRUE, m_source->GetPosition());
            UpdateTimeDisplay(m_source->GetPosition());
        }
        return Done();
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CGrabFramesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMovieModeMessage:
        OnSourceMode(lParam);
        return 0;
    case kMoviePositionMessage:
        OnSourcePosition(static_cast<int>(lParam));
        return 0;
    // Sent by the slider handling below. The position is in the slider's unit, which is also the
    // player's.
    case kSeekMessage:
        if (m_source) {
            m_source->Seek(static_cast<int>(lParam));
            UpdateTimeDisplay(static_cast<int>(lParam));
            if (m_preview.GetSafeHwnd()) m_preview.Invalidate(FALSE);
        }
        return 0;
    case WM_HSCROLL: {
        const int request = LOWORD(static_cast<DWORD>(wParam));
        const int position = static_cast<int>(SendDlgItemMessage(static_cast<int>(IDC_SLIDER), TBM_GETPOS));
        // Dragging the thumb changes only the time display; the seek waits for the release, so the
        // movie is not sent to each position passed on the way.
        if (request == SB_THUMBTRACK) {
            m_dragging = true;
            UpdateTimeDisplay(position);
        } else {
            if (request == SB_THUMBPOSITION || request == SB_ENDSCROLL) m_dragging = false;
            // Posted rather than called, so the slider finishes its own scroll handling before the
            // movie seeks.
            PostMessage(kSeekMessage, 0, position);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTimerId && m_source) m_source->ShowSelection(RECT{m_left, m_top, m_left + m_width, m_top + m_height});
        return 0;
    // The player is stopped while its window still exists, and the message then goes on to the
    // base class.
    case WM_DESTROY:
        if (m_source) m_source->Stop();
        KillTimer(kTimerId);
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Fills the preview with black and, for a movie drawn by the program, draws the current picture
// and a red frame around the marked area. For other sources, or before the first picture, it stays
// black.
void CGrabFramesDlg::PaintPreview()
{
    CPaintDC dc(&m_preview);
    RECT client;
    m_preview.GetClientRect(&client);
    CBrush black(RGB(0, 0, 0));
    dc.FillRect(&client, &black);
    auto* source = dynamic_cast<CQtMovieSource*>(m_source.get());
    if (!source) return;
    const DWORD* picture = source->GetPicture();
    const SIZE size = source->GetVideoSize();
    if (!picture || size.cx <= 0 || size.cy <= 0) return;
    // The picture and its mark in the dialog's coordinates, moved into the preview's.
    POINT origin{0, 0};
    m_preview.MapWindowPoints(this, &origin, 1);
    const auto toPreview = [&](const RECT& r) {
        return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    };
    // A copy: the player's thread writes its picture while we draw.
    std::vector<DWORD> pixels(picture, picture + static_cast<std::size_t>(size.cx) * size.cy);
    StretchTopDownPicture(dc.GetSafeHdc(), toPreview(source->GetPictureRect()), pixels.data(), size);
    // The mark stays on while the movie plays: the user picks the frame to start from with the
    // area in sight.
    const RECT s = toPreview(source->VideoToWindowRect(source->GetSelection()));
    CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    // The empty brush leaves the inside of the rectangle unpainted, so the picture shows through
    // the mark.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(s.left, s.top, s.right, s.bottom);
    // The pen must be out of the DC before it is destroyed at the end of the function, as GDI does
    // not delete a selected object.
    dc.SelectObject(old);
}

// Reads up to count frames from first on, step apart, into the frames array, and gives 0 on
// failure. count is in and out: afterwards it holds the number taken. Without a decoder for the
// file it becomes 0 and no message is shown.
int CGrabFramesDlg::ReadMovieFrames(const std::string& path, int first, int& count, int step, DWORD** frames, RECT& clip)
{
    if (ChooseMovieDecoder(path, true) == MovieDecoderKind::None) {
        count = 0;
        return 0;
    }
    // Kept because GrabFrame changes count, and the message below names both numbers.
    const int asked = count;
    std::string cut;
    const int ok = GrabFrame(path, first, count, step, frames, clip, &CancelRead, nullptr, &cut);
    if (!ok) {
        AfxMessageBox(FileMessageText("Open File Error!", path, ReadFailureReason(path, NotAMovieReason())));
    } else if (!cut.empty()) {
        // The frames past the cut are not there to take: the user is told how many were.
        AfxMessageBox(DamagedFileText(path, cut) + "\n" + std::to_string(count) + " of the " + std::to_string(asked) +
                      " frames asked for could be taken.");
    }
    return ok;
}

// Takes the frames from the current position on and adds them to the scene. The dialog is not
// closed here, so the user can move on and take more from the same movie.
void CGrabFramesDlg::OnOK()
{
    if (m_reading || !m_source) return;
    UpdateData(TRUE);
    {
        // The length in milliseconds whatever the display counts in.
        const int units = m_source->GetFrameUnits();
        // The player counts in one unit at a time, so it is switched to milliseconds for this one
        // question and then put back; otherwise the slider and the player would disagree.
        m_source->SetFrameUnits(0);
        m_lengthMs = m_source->GetLength();
        m_source->SetFrameUnits(units);
    }
    m_lengthFrames = m_source->GetLengthFrames();
    m_currentFrame = m_source->GetPositionFrames();
    // A source without length has nothing to give.
    if (m_lengthMs <= 0) return;
    const int step = GrabStep(m_interval, m_timeFormat, m_lengthMs, m_lengthFrames);
    int count = m_count;
    // One empty slot for each frame asked for. The vector owns only the pointers; the pictures are
    // released by FreeFrame at the end.
    std::vector<DWORD*> frames(static_cast<std::size_t>(count), nullptr);
    RECT clip{m_left, m_top, m_left + m_width, m_top + m_height};
    // Set before the controls are disabled and cleared after they are enabled again, so there is
    // no moment when a dispatched command could reach the player during the read.
    m_reading = true;
    EnableControls(false);
    ReadMovieFrames(m_fileName, m_currentFrame, count, step, frames.data(), clip);
    EnableControls(true);
    m_reading = false;
    // The size is taken from clip after the read, since ReadMovieFrames gets it by reference and
    // may adjust it. The count is limited to the slots there are.
    GetScene().AddFramePainters(frames.data(), SIZE{clip.right - clip.left, clip.bottom - clip.top},
                                std::min(count, static_cast<int>(frames.size())), m_scale, 0);
    // Covers all slots, not just count, and must come after the scene has been handed the
    // pictures.
    FreeFrame(frames.data(), static_cast<int>(frames.size()));
}
