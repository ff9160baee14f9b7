/*
 * Shows a palette as a grid of colour cells and carries edits of it back to the project's frame
 * list. Control and menu messages enter through OnCommand, grid clicks through ClickGrid; the
 * handlers change the working copy m_palette and then call Apply, which writes it to the frame
 * list inside one undo step and has the preview rebuild its frames. Mode and count changes write
 * to the frame list themselves and then bring the resulting palette back through ShowPalette. The
 * flags m_loading and m_inCountChange keep the dialog's own writes to its controls from being
 * taken for user input, so they must be set around such writes.
 */
#include "gif/PaletteDlg.h"

#include "geometry/FileMessage.h"
#include "gif/ModemPreviewDlg.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/PaletteComand.h"
#include "model/Scene.h"
#include "platform/Brush.h"
#include "platform/Pen.h"
#include "platform/ComboBox.h"
#include "platform/DC.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int kGlobalRadio = 816;
constexpr int kLocalRadio = 825;
constexpr int kReplaceAllCheck = 818;
constexpr int kGrid = 820;
constexpr int kStyleCombo = 830;
constexpr int kColorEdit = 832;
constexpr int kCountEdit = 532;
constexpr UINT kLoadCommand = 1261;
constexpr UINT kSaveCommand = 1262;
constexpr UINT kEditCommand = 1263;
constexpr UINT kInsertCommand = 1264;
constexpr UINT kDeleteCommand = 1265;
constexpr UINT kSortCommand = 1266;
constexpr UINT kGrayCommand = 1267;
constexpr UINT kWebCommand = 1280;
constexpr int kToolBarPlace = 822;
constexpr UINT kToolBarId = 1005;
// 256 / 20 gives 12 full rows, which hold 240 colours; the added row takes the last 16 of a full
// palette.
constexpr int kGridRows = 256 / kPaletteGridColumns + 1;

// The tool bar's buttons in order, each showing the picture of its own id, and their tips.
constexpr UINT kToolBarButtons[] = {kLoadCommand, kSaveCommand, kEditCommand, kInsertCommand,
                                    kDeleteCommand, kSortCommand, kGrayCommand, kWebCommand};
// Matched to kToolBarButtons by position, so a button added or moved there needs the same change
// here.
constexpr const char* kToolBarTips[] = {"Load windows palette File",
                                        "Save windows palette File",
                                        "Edit palette entry",
                                        "Insert palette entry",
                                        "Delete palette entry",
                                        "sort palette entry",
                                        "Change color palette entry to gray palette entry",
                                        "Force color palette to Web 216 color palette"};
constexpr const char* kPalFilter = "Files(*.PAL)|*.PAL||";

// The sort menu's commands and the sort mode each asks for.
constexpr std::pair<UINT, int> kSortCommands[] = {{1636, 0}, {1630, 1}, {1631, 2}, {1632, 3},
                                                  {1633, 4}, {1634, 5}, {1635, 6}};
// Indexed by sort mode, not by menu position: command 1630 asks for mode 1 and so reads "Red
// Channel".
constexpr const char* kSortNames[] = {"Not sort", "Red Channel", "Green Channel", "Blue Channel", "Hue", "Saturation", "Light"};

// Looked up anew on each call rather than kept, so a changed scene is picked up. The result is
// null when there is no scene, and callers must test it.
CFrameList* Frames()
{
    CScene* scene = FindScene();
    return scene ? scene->GetFrameList() : nullptr;
}

bool SameColours(const CPaletteData& a, const CPaletteData& b)
{
    DWORD first[256], second[256];
    int firstCount = 0, secondCount = 0;
    a.GetColors(first, firstCount);
    b.GetColors(second, secondCount);
    // The counts are compared first because the arrays are uninitialised past them; std::equal
    // then reads just the filled part.
    return firstCount == secondCount && std::equal(first, first + firstCount, second);
}

// Palette entries hold red in the high byte of three, while a COLORREF holds it in the lowest:
// 0x00FF8000 is split into 255, 128, 0 and becomes 0x000080FF.
COLORREF ToColorRef(DWORD packed) { return RGB((packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF); }

std::string LoadPalFolder()
{
    std::vector<BYTE> bytes;
    if (!LoadDataFile("PalFilePath", bytes) || bytes.empty()) return {};
    // The record is stored with its closing zero byte, so the text is cut at the first zero;
    // without one, all the bytes are used.
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), BYTE{0}));
}

// The folder part of the path, up to and including its last separator, kept for the next dialog.
void StorePalFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // A bare file name has no folder to remember, so the earlier record stays. With a folder,
    // "pals/web.PAL" stores "pals/".
    if (slash == std::string::npos) return;
    const std::string folder = path.substr(0, slash + 1);
    // The extra byte is the string's terminator, which LoadPalFolder looks for.
    SaveDataFile("PalFilePath", folder.c_str(), static_cast<int>(folder.size() + 1));
}

}  // namespace

CPaletteDlgHooks& GetPaletteDlgHooks()
{
    // One set of hooks is shared by all callers and built on first use. Both functions start
    // empty, so each must be tested before it is called.
    static CPaletteDlgHooks hooks;
    return hooks;
}

int PaletteCellSize(int gridWidth, int gridHeight)
{
    // Negative sizes count as 0. A grid of 405 by 250 allows 20 across and 19 down, so the cells
    // are 19 pixels and all 13 rows fit.
    return std::min(std::max(0, gridWidth) / kPaletteGridColumns, std::max(0, gridHeight) / kGridRows);
}

int PaletteCellAt(int x, int y, int cellSize, int count)
{
    // Also guards the divisions below, as PaletteCellSize returns 0 for a grid that is too small.
    if (cellSize <= 0 || x < 0 || y < 0) return -1;
    const int column = x / cellSize;
    const int row = y / cellSize;
    // Without the column test a point right of the grid would hit the next row: at cell size 10, x
    // = 205 gives column 20, which is position 20, the first cell of row 1.
    if (column >= kPaletteGridColumns || row >= kGridRows) return -1;
    const int position = row * kPaletteGridColumns + column;
    // With cell size 10, the point (35, 12) is column 3 of row 1, so position 23; a palette of 16
    // colours has no such cell and gives -1.
    return position < count ? position : -1;
}

BEGIN_MESSAGE_MAP(CPaletteDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOVE()
END_MESSAGE_MAP()

CPaletteDlg::CPaletteDlg(CWnd* parent) : CDialog(kPaletteDlgTemplate, parent) { m_palette.Reset(); }

CPaletteDlg::~CPaletteDlg()
{
    // m_rect stays empty until OnMove has filled it, so a dialog that was never placed does not
    // overwrite the saved record.
    if (m_rect.right > m_rect.left) SaveDataFile("PalEdit_Rect", &m_rect, static_cast<int>(sizeof(m_rect)));
}

BOOL CPaletteDlg::Create(CWnd* parent) { return CDialog::Create(kPaletteDlgTemplate, parent); }

const char* CPaletteDlg::ToolTipText(UINT id)
{
    for (std::size_t k = 0; k < std::size(kToolBarButtons); ++k)
        if (kToolBarButtons[k] == id) return kToolBarTips[k];
    return "";
}

// The tool bar takes the place of the hidden static 822.
void CPaletteDlg::CreateToolBar()
{
    // Used when the marker control is missing: room for eight buttons of 24 pixels.
    CRect place(4, 40, 4 + 8 * 24, 40 + 24);
    if (CWnd* marker = GetDlgItem(kToolBarPlace)) {
        marker->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | TBSTYLE_WRAPABLE, RECT{}, kToolBarId)) return;
    m_toolBar.SetOwner(this);
    m_toolBar.SetSizes(SIZE{24, 24}, SIZE{16, 16});
    m_toolBar.LoadButtonBitmaps(kToolBarButtons, static_cast<int>(std::size(kToolBarButtons)));
    m_toolBar.SetButtons(kToolBarButtons, static_cast<int>(std::size(kToolBarButtons)));
    for (int i = 0; i < m_toolBar.GetCount(); ++i) m_toolBar.SetButtonToolTip(i, ToolTipText(m_toolBar.GetItemID(i)));
    // The marker may be narrower than the buttons need, so the width is at least 8 * 24 = 192
    // pixels.
    m_toolBar.MoveWindow(CRect(place.left, place.top, place.left + std::max<int>(place.Width(), 8 * 24), place.top + 24), TRUE);
}

BOOL CPaletteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateToolBar();
    // LoadControls and OnStyleChange treat entry 0 as paletteStyle 0 and entry 1 as the
    // user-defined style, so these two must keep their order.
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kStyleCombo))) {
        combo->AddString("Optimized");
        combo->AddString("User-defined");
    }
    // The rectangle of the last session, its corner kept on the display; a record of any other
    // size than four edges is not this one.
    std::vector<BYTE> bytes;
    if (LoadDataFile("PalEdit_Rect", bytes) && bytes.size() == sizeof(RECT)) {
        RECT r;
        std::memcpy(&r, bytes.data(), sizeof(r));
        // A saved left edge of -50 becomes 0, and one beyond the screen width is pulled back to
        // it.
        const int left = std::clamp<int>(r.left, 0, GetSystemMetrics(SM_CXSCREEN));
        const int top = std::clamp<int>(r.top, 0, GetSystemMetrics(SM_CYSCREEN));
        CRect now;
        GetWindowRect(&now);
        SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    }
    // Comes after the combo box is filled, since it selects one of its entries.
    LoadControls();
    UpdateTexts();
    return TRUE;
}

void CPaletteDlg::OnMove(int, int)
{
    // Recorded at every move in screen coordinates, so the destructor can save the place without
    // needing the window.
    if (GetSafeHwnd()) GetWindowRect(&m_rect);
}

// Replaces the working copy and refreshes the display. Nothing is written to the frame list, so
// this is not an undo step.
void CPaletteDlg::ShowPalette(const CPaletteData& palette)
{
    m_palette.Assign(palette);
    LoadControls();
    RedrawGrid();
    UpdateTexts();
}

void CPaletteDlg::SelectIndex(int number)
{
    if (number < 0) return;
    // The number names a palette entry, while the answer is its place in the grid; the two can
    // differ once the display is sorted.
    const int position = m_palette.SelectIndex(number);
    if (position >= m_palette.GetCount()) return;
    RedrawGrid();
    UpdateTexts();
}

void CPaletteDlg::LoadControls()
{
    CFrameList* list = Frames();
    if (!GetSafeHwnd() || !list) return;
    // Setting the count field can send EN_CHANGE straight back into OnCommand. With this flag set,
    // OnCountChange, OnPaletteMode and OnStyleChange return at once instead of treating the
    // refresh as an edit.
    m_loading = true;
    CheckDlgButton(kGlobalRadio, list->paletteMode == 0);
    CheckDlgButton(kLocalRadio, list->paletteMode != 0);
    CheckDlgButton(kReplaceAllCheck, m_replaceAll ? 1 : 0);
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kStyleCombo))) combo->SetCurSel(list->paletteStyle != 0 ? 1 : 0);
    // Not while the count is being typed: the field holds what the user types.
    if (!m_inCountChange) SetDlgItemInt(kCountEdit, static_cast<UINT>(list->globalPalette.GetCount()), FALSE);
    m_loading = false;
    // Palettes shown from elsewhere (an Undo, another frame) start the count's next typing anew.
    if (!m_inCountChange) m_countTyping = false;
    EnableControls();
}

void CPaletteDlg::EnableControls()
{
    CFrameList* list = Frames();
    if (!GetSafeHwnd() || !list) return;
    const bool user = list->paletteStyle != 0;
    // Save and Sort work on any palette; the others edit a user-defined one.
    for (int i = 0; i < m_toolBar.GetCount(); ++i) {
        const UINT id = m_toolBar.GetItemID(i);
        const bool enable = user || id == kSaveCommand || id == kSortCommand;
        // The disabled bit is cleared first and set again if needed, so the button's other style
        // bits survive.
        const UINT style = m_toolBar.GetButtonStyle(i) & ~TBBS_DISABLED;
        m_toolBar.SetButtonStyle(i, enable ? style : style | TBBS_DISABLED);
    }
    // The count field edits the global palette, so it is open only while that mode is in force.
    if (CWnd* count = GetDlgItem(kCountEdit)) count->EnableWindow(list->paletteMode == 0);
}

void CPaletteDlg::UpdateTexts()
{
    // This is the entry's own number, read with GetColor; the grid code works with display
    // positions and GetColorAt instead.
    const int number = m_palette.GetSelectedIndex();
    const DWORD c = m_palette.GetColor(number);
    const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>(c & 0xFF);
    char text[96];
    // The colour is given in decimal and then in hexadecimal: 0x00FF8000 reads
    // "RGB(255,128,0)(FF,80,0)".
    std::snprintf(text, sizeof(text), "RGB(%d,%d,%d)(%X,%X,%X)", r, g, b, r, g, b);
    m_colorText = text;
    std::snprintf(text, sizeof(text), "Palette Total(%d) Index(%d)", m_palette.GetCount(), number);
    // m_colorText is already set here, so GetColorText gives the current colour even without a
    // window.
    if (!GetSafeHwnd()) return;
    SetWindowText(text);
    SetDlgItemText(kColorEdit, m_colorText);
}

// In client coordinates, two pixels inside the control's edges. Painting and hit testing both
// start from this rectangle, which keeps clicks in line with the drawn cells.
RECT CPaletteDlg::GridRect() const
{
    CRect r;
    if (CWnd* grid = GetDlgItem(kGrid)) {
        grid->GetWindowRect(&r);
        ScreenToClient(&r);
        r.DeflateRect(2, 2);
    }
    return r;
}

int CPaletteDlg::GetCellSize() const
{
    const RECT r = GridRect();
    return PaletteCellSize(r.right - r.left, r.bottom - r.top);
}

void CPaletteDlg::RedrawGrid()
{
    // No background erase is asked for, because OnPaint fills the cell area itself.
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CPaletteDlg::OnPaint()
{
    CPaintDC dc(this);
    const RECT grid = GridRect();
    const int cell = PaletteCellSize(grid.right - grid.left, grid.bottom - grid.top);
    if (cell <= 0) return;
    // Covers all 13 rows, so places past the palette's count turn grey and cells of a longer
    // palette shown before disappear.
    dc.FillSolidRect(grid.left, grid.top, cell * kPaletteGridColumns, cell * kGridRows, RGB(0xCD, 0xCD, 0xCD));
    const int selected = m_palette.GetSelected();
    for (int p = 0; p < m_palette.GetCount(); ++p) {
        const int x = grid.left + (p % kPaletteGridColumns) * cell;
        const int y = grid.top + (p / kPaletteGridColumns) * cell;
        // The whole cell is filled with the frame colour, then the entry's colour is laid one
        // pixel inside it: a cell of 12 keeps an inner square of 10.
        dc.FillSolidRect(x, y, cell, cell, p == selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc.FillSolidRect(x + 1, y + 1, cell - 2, cell - 2, ToColorRef(m_palette.GetColorAt(p)));
        if (p == selected) {
            // XOR with white inverts what is underneath, so the cross on a red cell (255,0,0) is
            // drawn in (0,255,255).
            const int old = dc.SetROP2(R2_XORPEN);
            CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
            CPen* previous = dc.SelectObject(&pen);
            dc.MoveTo(x + 1, y + 1);
            // LineTo leaves out its end point, so both diagonals stop inside the frame.
            dc.LineTo(x + cell - 1, y + cell - 1);
            dc.MoveTo(x + cell - 2, y + 1);
            dc.LineTo(x, y + cell - 1);
            // The pen is destroyed at the end of this block and must not still be selected into
            // the DC then.
            dc.SelectObject(previous);
            dc.SetROP2(old);
        }
    }
}

void CPaletteDlg::ClickGrid(int x, int y, bool doubleClick)
{
    const RECT grid = GridRect();
    const int position = PaletteCellAt(x - grid.left, y - grid.top, PaletteCellSize(grid.right - grid.left, grid.bottom - grid.top), m_palette.GetCount());
    if (position < 0) return;
    // The selection is set before OnEdit is reached, as OnEdit works on the selected cell.
    m_palette.SetSelected(position);
    RedrawGrid();
    UpdateTexts();
    CFrameList* list = Frames();
    if (doubleClick && list && list->paletteStyle != 0) OnEdit();
}

void CPaletteDlg::OnLButtonDown(UINT, CPoint point) { ClickGrid(point.x, point.y, false); }
void CPaletteDlg::OnLButtonDblClk(UINT, CPoint point) { ClickGrid(point.x, point.y, true); }

void CPaletteDlg::RebuildPreview()
{
    if (m_preview) m_preview->RebuildFrames();
}

// Common path for edits of m_palette: callers change the working copy first, then call this. The
// preview is stopped before the frame list changes and rebuilt afterwards.
void CPaletteDlg::Apply(const std::function<void(CFrameList&)>& first)
{
    CFrameList* list = Frames();
    if (!list) return;
    if (m_preview) m_preview->StopPreview();
    {
        // The palettes are saved with the project: every edit of them is an undo step.
        CPaletteComand before(0);
        // Runs between the two commands and before SetPalette, so a style change belongs to the
        // same undo step and is already in force when the palette is stored.
        if (first) first(*list);
        list->SetPalette(m_palette, m_replaceAll);
        RebuildPreview();
        CPaletteComand after(1);
    }
    if (CWnd* main = AfxGetMainWnd()) main->Invalidate(FALSE);
    UpdateTexts();
    RedrawGrid();
}

void CPaletteDlg::OnPaletteMode()
{
    CFrameList* list = Frames();
    if (!list || m_loading) return;
    m_replaceAll = IsDlgButtonChecked(kReplaceAllCheck) ? 1 : 0;
    if (m_preview) m_preview->StopPreview();
    {
        CPaletteComand before(0);
        list->paletteMode = IsDlgButtonChecked(kLocalRadio) ? 1 : 0;
        // Marks every frame as out of date before the rebuild, since the switch changes which
        // palette each one is reduced to.
        for (int i = 0; i < list->GetCount(); ++i) list->GetAt(i)->optimizeStale = 1;
        RebuildPreview();
        CPaletteComand after(1);
    }
    EnableControls();
    // The palette in force may now be another one, so the working copy is replaced by it.
    ShowPalette(list->GetPalette());
}

void CPaletteDlg::OnCountChange()
{
    CFrameList* list = Frames();
    if (!list || m_loading) return;
    BOOL ok = FALSE;
    const int n = static_cast<int>(GetDlgItemInt(kCountEdit, &ok, FALSE));
    // Half-typed numbers are ignored: on the way to 112, the first 1 is skipped, while 11 is
    // applied and then 112.
    if (!ok || n < 2 || n > 256) return;
    // The colours come from the palette as it stood when this count's typing began: typing 112
    // over 256 passes through 11, which must not lose the colours from the twelfth on.
    if (!m_countTyping) {
        m_countBase.Assign(list->globalPalette);
        m_countTyping = true;
    }
    // Zero-filled so that a raised count adds black: from a base of 16 colours, a count of 32
    // gives entries 16 to 31 the value 0.
    DWORD colors[256] = {};
    int count = 0;
    m_countBase.GetColors(colors, count);
    // The new count is tried on a copy first; if the colours come out the same, no undo step is
    // made.
    CPaletteData counted;
    counted.Assign(list->globalPalette);
    counted.SetColors(colors, n);
    if (SameColours(counted, list->globalPalette)) return;
    // Stays set through ShowPalette, so that LoadControls neither rewrites the field under the
    // user's typing nor clears m_countTyping.
    m_inCountChange = true;
    {
        // The preview cuts the optimised palette anew from the frames: what it cuts is part of
        // the step.
        CPaletteComand before(0);
        list->globalPalette.SetColors(colors, n);
        for (int i = 0; i < list->GetCount(); ++i) list->GetAt(i)->optimizeStale = 1;
        RebuildPreview();
        CPaletteComand after(1);
    }
    ShowPalette(list->GetPalette());
    m_inCountChange = false;
}

void CPaletteDlg::OnStyleChange()
{
    CFrameList* list = Frames();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kStyleCombo));
    if (!list || !combo || m_loading) return;
    // Anything but entry 1, including no selection at all, counts as the optimised style.
    const int style = combo->GetCurSel() == 1 ? 1 : 0;
    Apply([style](CFrameList& frames) { frames.paletteStyle = style; });
    // Apply does not touch the button states, and which buttons are enabled depends on the style
    // just set.
    EnableControls();
}

void CPaletteDlg::OnEdit()
{
    const int position = m_palette.GetSelected();
    if (position < 0 || position >= m_palette.GetCount() || !GetPaletteDlgHooks().pickColor) return;
    DWORD chosen = 0;
    if (!GetPaletteDlgHooks().pickColor(m_palette.GetColorAt(position), chosen)) return;
    // The mask drops the top byte, keeping the entry a plain red, green and blue value.
    m_palette.SetColorAt(position, chosen & 0x00FFFFFF);
    Apply();
}

void CPaletteDlg::OnInsert()
{
    if (!GetPaletteDlgHooks().pickColor) return;
    // The picker opens on the current fill colour, or on black when that hook is not set.
    const DWORD start = GetPaletteDlgHooks().pickerColor ? GetPaletteDlgHooks().pickerColor() : 0;
    DWORD chosen = 0;
    if (!GetPaletteDlgHooks().pickColor(start, chosen)) return;
    m_palette.Append(chosen & 0x00FFFFFF);
    Apply();
}

void CPaletteDlg::OnDelete()
{
    m_palette.DeleteAt(m_palette.GetSelected());
    Apply();
}

void CPaletteDlg::OnSortMenu()
{
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (std::size_t k = 0; k < std::size(kSortCommands); ++k)
        menu.AppendMenu(MF_STRING, kSortCommands[k].first, kSortNames[kSortCommands[k].second]);
    POINT p{};
    GetCursorPos(&p);
    // The chosen item comes back to this window as a command, and the loop at the end of OnCommand
    // turns it into a sort mode.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, this);
}

void CPaletteDlg::OnLoad()
{
    CFileDialog dialog(TRUE, "*.PAL", nullptr, OFN_HIDEREADONLY, kPalFilter, this);
    dialog.m_ofn.lpstrTitle = "windows palette File";
    dialog.m_ofn.lpstrInitialDir = LoadPalFolder();
    if (dialog.DoModal() == IDOK) {
        const std::string path = dialog.GetPathName();
        struct stat st {};
        // Only a path with a folder part names the file to read.
        if (::stat(path.c_str(), &st) == 0 && path.find('/') != std::string::npos) {
            // The file is read into a copy, so a failed read leaves the edited palette as it was.
            CPaletteData read;
            read.Assign(m_palette);
            if (read.ReadFile(path)) m_palette.Assign(read);
            else AfxMessageBox(FileMessageText("Invalid palette file: " + path, path, FileReadReason(path)), MB_OK);
            StorePalFolder(path);
        } else if (!path.empty()) {
            AfxMessageBox(FileMessageText("Invalid palette file: " + path, path, FileReadReason(path)), MB_OK);
        }
    }
    Apply();
}

void CPaletteDlg::OnSave()
{
    CFileDialog dialog(FALSE, "*.PAL", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPalFilter, this);
    dialog.m_ofn.lpstrTitle = "windows palette File";
    dialog.m_ofn.lpstrInitialDir = LoadPalFolder();
    // Saving writes the working copy to disk and leaves the frame list alone, so Apply is not
    // called.
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (!m_palette.WriteFile(path)) AfxMessageBox("Write Error in " + path, MB_OK);
    else StorePalFolder(path);
}

BOOL CPaletteDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control or menu id, the high word the notification code, which tells a
    // real change from events such as focus moves.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kGlobalRadio:
    case kLocalRadio:
        if (code == BN_CLICKED) OnPaletteMode();
        return TRUE;
    case kReplaceAllCheck:
        // Just recorded here; the next Apply passes it to SetPalette.
        m_replaceAll = IsDlgButtonChecked(kReplaceAllCheck) ? 1 : 0;
        return TRUE;
    case kCountEdit:
        if (code == EN_CHANGE) OnCountChange();
        // Leaving the field ends the typing, so the next count starts from the global palette as
        // it is then.
        if (code == EN_KILLFOCUS) m_countTyping = false;
        return TRUE;
    case kStyleCombo:
        if (code == CBN_SELCHANGE) OnStyleChange();
        return TRUE;
    case kLoadCommand: OnLoad(); return TRUE;
    case kSaveCommand: OnSave(); return TRUE;
    case kEditCommand: OnEdit(); return TRUE;
    case kInsertCommand: OnInsert(); return TRUE;
    case kDeleteCommand: OnDelete(); return TRUE;
    case kSortCommand: OnSortMenu(); return TRUE;
    case kGrayCommand:
        m_palette.MakeGray();
        Apply();
        return TRUE;
    case kWebCommand:
        m_palette.ToWeb216();
        Apply();
        return TRUE;
    default: break;
    }
    for (const auto& [command, mode] : kSortCommands)
        if (id == command) {
            // Only the display order changes: nothing goes to the frames.
            m_palette.Sort(mode);
            RedrawGrid();
            UpdateTexts();
            return TRUE;
        }
    // Ids not handled above, such as those of OK and Cancel, are left to the base class.
    return CDialog::OnCommand(wParam, lParam);
}
