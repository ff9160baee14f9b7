/*
 * Keeps one brush library in m_library and shows each entry as a rendered picture in a list
 * control. A row of the list and an entry of m_library.brushes share the same index, so code that
 * adds, removes or changes an entry has to do the same to its picture. Menu commands come in
 * through OnCommand and list events through OnNotify. Edits change the entries in memory only;
 * WriteBack stores them before a switch of library, before an import takes over and when the
 * window is destroyed.
 */
#include "panels/BrushLibraryDlg.h"

#include "geometry/FileMessage.h"
#include "paint/AbrImport.h"
#include "paint/BrushDrawCtrl.h"
#include "panels/ImageListCtrl.h"
#include "panels/PageDialogs.h"
#include "panels/WindowPos.h"
#include "paint/BitmapConvert.h"
#include "platform/Bitmap.h"
#include "platform/DataFile.h"
#include "platform/DC.h"
#include "platform/FileDialog.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that object,
// so destroying an older dialog does not drop a newer one.
CBrushLibraryDlg* g_instance = nullptr;

// Names the data record holding the folder of the last import: ImportFile writes it and
// ImportPhotoshopBrushes opens the file dialog there.
constexpr const char* kPhotoshopFolderRecord = "Photoshop brush";

// The message box of the library when nothing is selected to replace.
constexpr const char* kNoSelection = "There is not selected brush in the favorate style libray!";

// Returns null for a command that names no library; OnCommand relies on that to tell library
// commands from the rest.
const BrushLibraryInfo* LibraryOfCommand(UINT command)
{
    for (const BrushLibraryInfo& info : kBrushLibraries)
        if (info.command == command) return &info;
    return nullptr;
}

// The wait cursor while a library is read and drawn; the arrow comes back at the end.
class CWaitCursorScope {
public:
    explicit CWaitCursorScope(bool on) : m_on(on)
    {
        if (m_on) m_old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    }
    ~CWaitCursorScope()
    {
        // The cursor that was showing before is put back; the arrow stands in only when there was
        // none.
        if (m_on) ::SetCursor(m_old ? m_old : ::LoadCursor(nullptr, IDC_ARROW));
    }

private:
    bool m_on;
    HCURSOR m_old = nullptr;
};

}  // namespace

void CBrushNameDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, static_cast<int>(kNameId), m_name);
}

// Draws on a white 32-bit bitmap with GDI and copies the pixels into out. With a height of 42 the
// square runs from 2 to 38, so side is 36, and with d = 40 the name starts at x = 78.
void RenderLibraryItemBitmap(const CPaintBrush& brush, SIZE size, CArgbImage& out, int d)
{
    const int w = std::max<int>(1, size.cx), h = std::max<int>(1, size.cy);
    std::vector<DWORD> white(static_cast<std::size_t>(w) * h, 0xFFFFFFFFu);
    CBitmap bitmap;
    bitmap.CreateBitmap(w, h, 1, 32, white.data());
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    const RECT rect{2, 2, h - 4, h - 4};
    const int side = std::max(1, static_cast<int>(rect.right - rect.left));
    CArgbImage strip;
    const int k = RenderLibraryStrip(brush, side, d, strip);
    // Centred on the first dab: the rest of the strip runs out to the right of the square.
    const int dabWidth = strip.Width() - 2 * d;
    // The strip carries 2 * d pixels beyond the first dab. A strip 110 wide with d = 40 has a dab
    // of 30, which in a side of 36 starts at x = 2 + (36 - 30) / 2 = 5. A dab wider than the
    // square gets a negative offset and starts left of it.
    const POINT at{rect.left + (side - dabWidth) / 2, rect.top + (static_cast<int>(rect.bottom - rect.top) - strip.Height()) / 2};
    DrawArgbToDC(strip, dc.GetSafeHdc(), at);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.TextOut(rect.left, rect.top, "X" + std::to_string(k));
    dc.SetTextColor(RGB(0, 0, 0));
    // An empty name is measured as one space, so the text height used for centring is still that
    // of a line.
    const CSize text = dc.GetTextExtent(brush.name.empty() ? std::string(" ") : brush.name);
    dc.TextOut(rect.right + d, (h - text.cy) / 2, brush.name);
    // The bitmap has to leave the DC before its bits are read below.
    dc.SelectObject(old);
    out.Free();
    out.Create({0, 0, w, h});
    bitmap.GetBitmapBits(static_cast<DWORD>(w) * h * 4, out.pixels);
    // GDI text output does not maintain the alpha byte, so every pixel is made opaque here;
    // otherwise the lettering could come out transparent.
    for (std::size_t i = 0; i < out.PixelCount(); ++i) out.pixels[i] |= 0xFF000000u;
}

CBrushLibraryDlg::CBrushLibraryDlg() : CDialog(kTemplateId, nullptr)
{
    g_instance = this;
    SetBrushLibraryWindow(this);
}

CBrushLibraryDlg::~CBrushLibraryDlg()
{
    if (g_instance == this) g_instance = nullptr;
    if (GetBrushLibraryWindow() == this) SetBrushLibraryWindow(nullptr);
}

CBrushLibraryDlg* CBrushLibraryDlg::Instance() { return g_instance; }

BOOL CBrushLibraryDlg::CreateHidden(CWnd* parent)
{
    if (!Create(kTemplateId, parent)) return FALSE;
    // Hidden only after Create has returned, because OnInitDialog runs inside it and restores the
    // window position.
    ShowWindow(SW_HIDE);
    return TRUE;
}

CImageListCtrl* CBrushLibraryDlg::List() const
{
    // Null before the window exists or when the control is not a CImageListCtrl, so callers test
    // the result.
    return m_hWnd ? dynamic_cast<CImageListCtrl*>(GetDlgItem(static_cast<int>(kListId))) : nullptr;
}

int CBrushLibraryDlg::Selected() const
{
    const CImageListCtrl* list = List();
    const int sel = list ? list->GetCurSel() : -1;
    // The selection is checked against the entries, not only the list, so a result other than -1
    // can index m_library.brushes directly.
    return sel >= 0 && sel < static_cast<int>(m_library.brushes.size()) ? sel : -1;
}

// Stretches the list over the client area in one column. WM_SIZE can arrive before the list
// control exists, and then nothing is done.
void CBrushLibraryDlg::FitList()
{
    CImageListCtrl* list = List();
    if (!list) return;
    CRect client;
    GetClientRect(&client);
    list->MoveWindow(client);
    list->columns = 1;
    // The cell is 16 pixels narrower than the client area, so a client width of 216 gives cells of
    // 200, and it never falls below 1.
    const int width = std::max(1, client.Width() - 16);
    // A change of height alone only moves the list; the costly redraw of the pictures is kept for
    // a new cell width.
    if (width == list->cellWidth && list->cellHeight == kItemHeight) return;
    // New cells drop every picture: they are drawn again at the new width at once, so the list
    // never shows empty, and the entry chosen and the place scrolled to stay.
    const int selected = list->GetCurSel(), scrolled = list->ScrollPos();
    list->SetImageSize(width, kItemHeight);
    for (const CPaintBrush& brush : m_library.brushes) AppendItem(brush);
    list->SetCurSel(selected);
    list->ScrollTo(scrolled);
}

BOOL CBrushLibraryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CImageListCtrl* list = List()) {
        list->contextMenu = kItemMenuId;
        list->SetItemTip("Double click to set this brush as current brush");
        list->tooltipCallback = [](CImageListCtrl* grid, int) {
            grid->SetItemTip("Double click to set this brush as current brush");
        };
    }
    // The cell width must be settled before LoadLibrary, since ItemPicture renders each entry at
    // the list's current cellWidth.
    FitList();
    LoadLibrary();
    RestoreWindowPos(this, "Brush Style");
    return TRUE;
}

void CBrushLibraryDlg::ItemPicture(const CPaintBrush& brush, CArgbImage& out) const
{
    const CImageListCtrl* list = List();
    const int width = list ? list->cellWidth : 200;
    RenderLibraryItemBitmap(brush, SIZE{width, kItemHeight}, out);
}

void CBrushLibraryDlg::AppendItem(const CPaintBrush& brush)
{
    CImageListCtrl* list = List();
    if (!list) return;
    CArgbImage picture;
    ItemPicture(brush, picture);
    list->InsertPixels(-1, picture);
}

void CBrushLibraryDlg::RemakeItem(int index)
{
    CImageListCtrl* list = List();
    // An index outside the entries is ignored, so callers may pass one that has gone stale.
    if (!list || index < 0 || index >= static_cast<int>(m_library.brushes.size())) return;
    CArgbImage picture;
    ItemPicture(m_library.brushes[static_cast<std::size_t>(index)], picture);
    list->ReplacePixels(index, picture);
}

void CBrushLibraryDlg::LoadLibrary()
{
    m_library.Load();
    CImageListCtrl* list = List();
    if (!list) return;
    // The old pictures go first, so that row 0 again belongs to entry 0 once the new entries are
    // appended.
    list->RemoveAll();
    // The library's entries are shown, and kept, with an opaque black fill.
    for (CPaintBrush& brush : m_library.brushes) {
        brush.colour = CFillStyle();
        brush.colour.type = 0;
        brush.colour.color = 0xFF000000u;
        AppendItem(brush);
    }
    // Appending scrolls to the new entry; a library shows from its first.
    list->ScrollTo(0);
}

void CBrushLibraryDlg::WriteBack()
{
    std::string error;
    if (!m_library.WriteBack(&error)) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}

void CBrushLibraryDlg::SwitchLibrary(UINT command)
{
    const BrushLibraryInfo* info = LibraryOfCommand(command);
    if (!info) return;
    // Commands 1675 and 1725 switch without the wait cursor; 1725 may go on to open the file
    // dialog below.
    const CWaitCursorScope wait(command != 1675 && command != 1725);
    // The entries in memory are written before LoadLibrary replaces them, or edits made since the
    // last write would be lost.
    WriteBack();
    CBrushLibrary::SetCurrentName(info->file);
    LoadLibrary();
    // With this command an empty library leads straight to the import dialog.
    if (command == 1725 && m_library.brushes.empty()) ImportPhotoshopBrushes();
}

bool CBrushLibraryDlg::ImportFile(const std::string& path)
{
    // The file is read into a separate array, so a failed import returns before m_library or the
    // list is touched.
    CPaintBrushArray imported;
    if (!ImportAbrFile(path, imported)) {
        AfxMessageBox(FileMessageText(AbrImportError(path), path, FileReadReason(path)), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Stores pending edits of the library in use before the imported brushes take its place in
    // m_library.
    WriteBack();
    std::string error;
    // An error here is reported but does not stop the import: the list is rebuilt below from
    // whatever m_library now holds.
    if (!m_library.ReplaceWithImported(std::move(imported), &error)) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    if (CImageListCtrl* list = List()) list->RemoveAll();
    CWnd* main = AfxGetMainWnd();
    for (CPaintBrush& brush : m_library.brushes) {
        AppendItem(brush);
        // Let the list repaint during a long import, without the user reaching the main window.
        if (main && main->GetSafeHwnd()) main->EnableWindow(FALSE);
        MSG msg;
        // At most one waiting message is handled for each entry. The main window is disabled just
        // around that dispatch and enabled again before the next picture is drawn.
        if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
        if (main && main->GetSafeHwnd()) main->EnableWindow(TRUE);
    }
    const std::size_t slash = path.find_last_of("/\\");
    // Keeps the trailing slash: "D:\art\soft.abr" gives "D:\art\". A path without a slash stores
    // an empty folder, which the file dialog then ignores.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    SaveDataFile(kPhotoshopFolderRecord, folder.data(), static_cast<int>(folder.size()));
    return true;
}

void CBrushLibraryDlg::ImportPhotoshopBrushes()
{
    CFileDialog dialog(TRUE, "*.ABR", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "ABR(*.ABR)|*.ABR;*.abr||", this);
    dialog.m_ofn.lpstrTitle = "PhotoShop Brush File";
    std::vector<BYTE> record;
    std::string folder;
    if (LoadDataFile(kPhotoshopFolderRecord, record) == 1) folder = StringFromRecord(record);
    // The dialog gets a pointer into folder, so that string has to live until DoModal returns.
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    // Repaints the main window where the file dialog covered it before the import keeps the thread
    // busy.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->UpdateWindow();
    ImportFile(dialog.GetPathName());
}

void CBrushLibraryDlg::EditSelected()
{
    const int sel = Selected();
    if (sel < 0) return;
    std::unique_ptr<CBrushEditDialog> editor = MakeBrushEditDialog(this);
    if (!editor) return;
    editor->SetBrush(m_library.brushes[static_cast<std::size_t>(sel)]);
    if (editor->DoModal() != IDOK) return;
    // The entry selected when the editor closes takes the settings.
    const int now = Selected();
    if (now < 0) return;
    CPaintBrush& entry = m_library.brushes[static_cast<std::size_t>(now)];
    // The editor's settings overwrite the whole entry, so its name is saved and put back; names
    // change through RenameSelected.
    const std::string name = entry.name;
    editor->GetBrush(entry);
    entry.name = name;
    RemakeItem(now);
}

void CBrushLibraryDlg::RenameSelected()
{
    const int sel = Selected();
    if (sel < 0) return;
    CBrushNameDlg dialog(this);
    dialog.m_name = m_library.brushes[static_cast<std::size_t>(sel)].name;
    if (dialog.DoModal() != IDOK) return;
    // Writes to the entry that was selected before the dialog opened, unlike EditSelected, which
    // asks for the selection again.
    m_library.brushes[static_cast<std::size_t>(sel)].name = dialog.m_name;
    RemakeItem(sel);
}

void CBrushLibraryDlg::AddNew()
{
    std::unique_ptr<CBrushEditDialog> editor = MakeBrushEditDialog(this);
    if (!editor) return;
    CPaintBrush brush;
    editor->SetBrush(brush);
    // Cancelling leaves the library alone, because the new brush is a local until it is appended.
    if (editor->DoModal() != IDOK) return;
    editor->GetBrush(brush);
    m_library.brushes.push_back(brush);
    AppendItem(brush);
}

void CBrushLibraryDlg::RemoveSelected()
{
    const int sel = Selected();
    // Refuses to go below two entries: with three, one can be removed, and with two, none.
    if (sel < 0 || m_library.brushes.size() < 3) return;
    m_library.brushes.erase(m_library.brushes.begin() + sel);
    // The picture leaves at the same index as the entry, which keeps rows and entries aligned.
    if (CImageListCtrl* list = List()) list->RemoveImage(sel);
}

void CBrushLibraryDlg::ReplaceSelected(const CPaintBrush& brush)
{
    const int sel = Selected();
    if (sel < 0) {
        AfxMessageBox(kNoSelection);
        return;
    }
    CPaintBrush& entry = m_library.brushes[static_cast<std::size_t>(sel)];
    // The entry takes over all of the given brush except its name.
    const std::string name = entry.name;
    entry = brush;
    entry.name = name;
    RemakeItem(sel);
}

void CBrushLibraryDlg::AddBrush(const CPaintBrush& brush)
{
    CBrushNameDlg dialog(this);
    if (dialog.DoModal() != IDOK) return;
    // The name is set on a copy, so the caller's brush is not renamed.
    CPaintBrush copy(brush);
    copy.name = dialog.m_name;
    m_library.brushes.push_back(copy);
    AppendItem(copy);
}

void CBrushLibraryDlg::SendSelectedToTarget()
{
    const int sel = Selected();
    CWnd* target = GetBrushLibraryWnd();
    // Without a selection or a live target window nothing is sent, and the library never notifies
    // itself.
    if (sel < 0 || !target || target == this || !target->GetSafeHwnd()) return;
    // The header comes first so that the receiver can read lParam as an NMHDR, check the code and
    // then reach the brush. The record is on the stack and valid only while SendMessage runs, so a
    // receiver must copy what it keeps.
    struct {
        NMHDR hdr;
        CPaintBrush brush;
    } notify;
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = kListId;
    notify.hdr.code = kBrushChosenNotify;
    notify.brush = m_library.brushes[static_cast<std::size_t>(sel)];
    target->SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&notify));
}

// The check marks are set each time the menu opens, by comparing each library's file with the
// current name. The choice comes back to this window through OnCommand.
void CBrushLibraryDlg::ShowLibraryMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(kLibraryMenuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    for (const BrushLibraryInfo& info : kBrushLibraries)
        popup->CheckMenuItem(info.command, MF_BYCOMMAND | (CBrushLibrary::CurrentName() == info.file ? MF_CHECKED : MF_UNCHECKED));
    POINT at;
    ::GetCursorPos(&at);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

BOOL CBrushLibraryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Lets through menu items, accelerators and button clicks; a control's notification with a
    // non-zero code goes to the base class.
    if (HIWORD(wParam) == 0 || lParam == 0) {
        switch (id) {
        case CImageListCtrl::kEditCmd: EditSelected(); return TRUE;
        case CImageListCtrl::kRenameCmd: RenameSelected(); return TRUE;
        case kAddCmd: AddNew(); return TRUE;
        case CImageListCtrl::kRemoveCmd: RemoveSelected(); return TRUE;
        case kNothingCmd: return TRUE;
        case kImportCmd: ImportPhotoshopBrushes(); return TRUE;
        default:
            if (LibraryOfCommand(id)) {
                SwitchLibrary(id);
                return TRUE;
            }
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CBrushLibraryDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kListId) {
        // The list's edit event opens the menu of libraries here, while the apply event hands the
        // selected brush on.
        if (header->code == ILN_EDIT) {
            ShowLibraryMenu();
            return TRUE;
        }
        if (header->code == ILN_APPLY) {
            SendSelectedToTarget();
            return TRUE;
        }
        if (header->code == ILN_SELCHANGE) return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CBrushLibraryDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        // The base class handles the new size first; FitList then measures the client area.
        const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
        // The pictures follow the new width.
        FitList();
        return r;
    }
    if (message == WM_DESTROY) {
        // Position and entries are saved before the base class handles the message, while the
        // window handle and m_library are still there.
        SaveWindowPos(this, "Brush Style");
        WriteBack();
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
