/*
 * Runs the floating window that edits one fill, m_fill, through a colour, a gradient and an image
 * page, with a tab for each kind the bound swatch takes. Fills come in through SetFill, which
 * stores the fill, selects its tab and hands its values to the page. Edits come back from the
 * pages as WM_NOTIFY records to OnNotify, which updates m_fill and passes them to the swatch.
 * m_gradient and m_imageFile hold the last ramp and picture for a fill that has none of its own.
 * The constructor loads this state; OnDestroy and the destructor save it.
 */
#include "panels/ColorTextureDlg.h"

#include "geometry/CanvasWindow.h"
#include "geometry/KeptFile.h"
#include "geometry/StatusReport.h"
#include "panels/ColorDlg.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ImageTextureDlg.h"
#include "panels/VaryColorDlg.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/TabCtrl.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

BEGIN_MESSAGE_MAP(CColorTextureDlg, CDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CColorTextureDlg::CColorTextureDlg() : CDialog(kTemplateId)
{
    m_colorPage = std::make_unique<CColorDlg>();
    m_gradientPage = std::make_unique<CVaryColorDlg>();
    m_imagePage = std::make_unique<CImageTextureDlg>();
    LoadMaterial();
}

CColorTextureDlg::~CColorTextureDlg()
{
    // At exit no box can be shown any more; a failure keeps the old file.
    if (m_materialRead) SaveMaterial(false);
}

std::string CColorTextureDlg::MaterialPath() { return GetDataFolder() + "Material.dat"; }

// Reads four items in the order WriteMaterial stores them: fill, gradient, 32-bit colour, image
// name. A change of order on one side needs the same change on the other. An archive exception,
// such as the one for bytes that run out, becomes false.
bool ReadMaterialRecord(const std::vector<BYTE>& bytes, CFillStyle& fill, CGradient& gradient, std::string& imageFile)
{
    try {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        // Reading goes into locals, and the caller's values are assigned only after the last item
        // has come through. A record that breaks off in the image name therefore changes nothing.
        CFillStyle readFill;
        CGradient readGradient;
        readFill.Serialize(ar);
        readGradient.Serialize(ar);
        std::uint32_t colour = 0;
        ar >> colour;
        std::string image;
        ar >> image;
        // The colour word stored last is the one that counts.
        readFill.color = colour;
        fill = readFill;
        gradient = readGradient;
        imageFile = image;
        return true;
    } catch (const CException&) {
        return false;
    }
}

bool CColorTextureDlg::ReadMaterial(const std::vector<BYTE>& bytes) { return ReadMaterialRecord(bytes, m_fill, m_gradient, m_imageFile); }

std::vector<BYTE> CColorTextureDlg::WriteMaterial()
{
    CMemFile file;
    {
        // The inner scope ends the archive before Detach takes the buffer: Close flushes what the
        // archive still holds, and bytes left in it would be absent from the result.
        CArchive ar(&file, CArchive::store);
        m_fill.Serialize(ar);
        m_gradient.Serialize(ar);
        ar << static_cast<std::uint32_t>(m_fill.color);
        ar << m_imageFile;
        ar.Close();
    }
    return file.Detach();
}

// A missing file (ENOENT) is the normal first start and stays silent. Other read errors and
// damaged records are reported, and the members keep the values they had.
void CColorTextureDlg::LoadMaterial()
{
    // Set before the read, so it says that loading was tried, not that it worked. The destructor
    // saves only when it is set.
    m_materialRead = true;
    const std::string path = MaterialPath();
    std::vector<BYTE> bytes;
    if (const int error = ReadKeptFile(path, bytes)) {
        if (error != ENOENT)
            ReportFileErrorOnce(path, KeptFileUnreadableText("The file", path, error, "the default fill is used."));
        return;
    }
    if (!ReadMaterial(bytes)) ReportFileErrorOnce(path, "The file " + path + " is damaged; the default fill is used.");
}

bool CColorTextureDlg::SaveMaterial(bool report)
{
    const std::string path = MaterialPath();
    // The error code only keeps create_directories from throwing. If the folder can't be made, the
    // write below fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::vector<BYTE> bytes = WriteMaterial();
    // Cleared so that an errno left by some earlier call isn't shown as the reason for this
    // failure; EIO stands in when the write sets none.
    errno = 0;
    if (WriteFileAtomically(path, bytes.data(), bytes.size())) return true;
    if (!report) return false;
    SetLastError(errno ? static_cast<DWORD>(errno) : static_cast<DWORD>(EIO));
    ShowLastError();
    return false;
}

// The tabs are set before the refresh, because SelectTab can only select a tab that is already
// there. The swatch is not owned and must outlive the binding, since later calls ask it for its
// window. With null, all three tabs are offered and the fill stays as it is.
void CColorTextureDlg::Bind(CColorIconCtrl* swatch)
{
    m_boundSwatch = swatch;
    // A swatch that takes one kind of fill (a specular colour, a ramp) is offered only its tab:
    // the others would edit a fill it refuses.
    ShowTabsFor(swatch && swatch->GetSafeHwnd() ? swatch->AllowedType() : -1);
    RefreshFromSwatch();
}

// Builds the tab row and records in m_tabTypes which fill type each position stands for. With
// allowedType 1 the row is the single tab "Gradient", so position 0 means type 1; any value
// outside 0..2 gives all three.
void CColorTextureDlg::ShowTabsFor(int allowedType)
{
    std::vector<int> types;
    if (allowedType >= CFillStyle::kColor && allowedType <= CFillStyle::kImage) types = {allowedType};
    else types = {CFillStyle::kColor, CFillStyle::kGradient, CFillStyle::kImage};
    auto* tab = m_hWnd ? static_cast<CTabCtrl*>(GetDlgItem(kTabId)) : nullptr;
    // An unchanged row is left alone. The item count is compared too, because m_tabTypes can
    // already match while a new tab control is still empty.
    if (!tab || (types == m_tabTypes && tab->GetItemCount() == static_cast<int>(types.size()))) return;
    m_tabTypes = types;
    static const char* const names[3] = {"Color", "Gradient", "Image"};
    tab->DeleteAllItems();
    for (std::size_t i = 0; i < types.size(); ++i) tab->InsertItem(static_cast<int>(i), names[types[i]]);
    SelectTab(m_fill.type);
}

void CColorTextureDlg::RefreshFromSwatch()
{
    if (m_boundSwatch && m_boundSwatch->GetSafeHwnd()) SetFill(m_boundSwatch->GetFill());
}

CFavoriteFillDlg* CColorTextureDlg::CurrentPage() const
{
    switch (m_fill.type) {
    case CFillStyle::kGradient: return m_gradientPage.get();
    case CFillStyle::kImage: return m_imagePage.get();
    default: return m_colorPage.get();
    }
}

// Turns a fill type into its tab position through m_tabTypes. A type without a tab leaves the
// selection as it was.
void CColorTextureDlg::SelectTab(int type)
{
    if (!m_hWnd) return;
    const auto at = std::find(m_tabTypes.begin(), m_tabTypes.end(), type);
    if (at == m_tabTypes.end()) return;
    if (auto* tab = static_cast<CTabCtrl*>(GetDlgItem(kTabId))) tab->SetCurSel(static_cast<int>(at - m_tabTypes.begin()));
}

// Without a window only the fill is stored; OnInitDialog shows it later. With one, ShowPage must
// run before UpdateData(FALSE), so that the page has the new values when it refreshes its
// controls.
void CColorTextureDlg::SetFill(const CFillStyle& fill)
{
    m_fill = fill;
    if (!m_hWnd) return;
    SelectTab(m_fill.type);
    ShowPage(m_fill.type);
    if (CFavoriteFillDlg* page = CurrentPage(); page && page->GetSafeHwnd()) page->UpdateData(FALSE);
}

// Can also change m_fill: a gradient or image fill that lacks its ramp or picture gets the last
// one used. Callers that tell the swatch therefore do so after this call.
void CColorTextureDlg::ShowPage(int type)
{
    if (type < CFillStyle::kColor || type > CFillStyle::kImage) return;
    CDialog* pages[3] = {m_colorPage.get(), m_gradientPage.get(), m_imagePage.get()};
    for (int i = 0; i < 3; ++i) {
        if (!pages[i]->GetSafeHwnd()) continue;
        // The page's own flag, not IsWindowVisible: while the window itself is hidden (a swatch
        // binds before it shows the window) every page reads as invisible, and a page left
        // showing from before would stay over the one of the new fill's tab.
        const bool visible = (pages[i]->GetStyle() & WS_VISIBLE) != 0;
        if (i == type && !visible) pages[i]->ShowWindow(SW_SHOW);
        else if (i != type && visible) pages[i]->ShowWindow(SW_HIDE);
    }
    if (type == CFillStyle::kColor) {
        m_colorPage->SetColor(m_fill.color);
    } else if (type == CFillStyle::kGradient) {
        // GetGradient refreshes m_gradient when the fill has a ramp; otherwise the kept ramp goes
        // into the fill. The image branch does the same with m_imageFile.
        if (!m_fill.GetGradient(m_gradient)) m_fill.SetGradient(m_gradient);
        m_gradientPage->SetGradient(m_gradient);
    } else {
        std::string file;
        if (m_fill.GetImageFile(file)) m_imageFile = file;
        else m_fill.SetImageFile(m_imageFile);
        m_imagePage->SetImage(m_imageFile);
    }
}

// Sends the whole fill as one record. The record lives on the stack, which is enough because
// SendMessage returns only after the swatch has handled it.
void CColorTextureDlg::NotifySwatch()
{
    if (!m_boundSwatch || !m_boundSwatch->GetSafeHwnd()) return;
    FillNotify record;
    record.hdr = {m_hWnd, kTemplateId, NM_FILLCHANGE};
    record.type = m_fill.type;
    record.colour = m_fill.color;
    if (m_fill.type == CFillStyle::kGradient) {
        m_fill.GetGradient(record.gradient);
        // No single stop changed: -1 and kRampReplaced tell the swatch to take the entire ramp.
        record.stopIndex = -1;
        record.subCode = kRampReplaced;
    } else if (m_fill.type == CFillStyle::kImage) {
        m_fill.GetImageFile(record.imageFile);
    }
    m_boundSwatch->SendMessage(WM_NOTIFY, kTemplateId, reinterpret_cast<LPARAM>(&record));
}

// Lays all three pages over the placeholder control, whose screen rectangle is first turned into
// client coordinates. They end up hidden, and ShowPage then brings up one.
void CColorTextureDlg::PlacePages()
{
    CWnd* place = GetDlgItem(kPagePlaceId);
    CRect rc;
    if (place) {
        place->GetWindowRect(&rc);
        ScreenToClient(&rc);
    }
    CDialog* pages[3] = {m_colorPage.get(), m_gradientPage.get(), m_imagePage.get()};
    for (CDialog* page : pages)
        if (page->GetSafeHwnd()) {
            page->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), FALSE);
            page->ShowWindow(SW_HIDE);
        }
}

// The pages need their windows before PlacePages and ShowPage, which skip a page without one.
// Saved position and visibility are applied last.
BOOL CColorTextureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_colorPage->CreatePage(this);
    m_gradientPage->CreatePage(this);
    m_imagePage->CreatePage(this);
    PlacePages();
    // An empty list can't equal the wanted types, so ShowTabsFor builds the row for the new tab
    // control.
    m_tabTypes.clear();
    ShowTabsFor(m_boundSwatch && m_boundSwatch->GetSafeHwnd() ? m_boundSwatch->AllowedType() : -1);
    SelectTab(m_fill.type);
    ShowPage(m_fill.type);
    std::vector<BYTE> rect;
    if (LoadDataFile("Palette_Rect", rect) && rect.size() == 16) {
        // Rebuilds a little-endian 32-bit value from the bytes OnDestroy wrote. Only left and top
        // are used, as the size is not restored.
        auto word = [&rect](int i) {
            return static_cast<int>(static_cast<std::uint32_t>(rect[i * 4]) | (static_cast<std::uint32_t>(rect[i * 4 + 1]) << 8) |
                                    (static_cast<std::uint32_t>(rect[i * 4 + 2]) << 16) | (static_cast<std::uint32_t>(rect[i * 4 + 3]) << 24));
        };
        SetWindowPos(nullptr, word(0), word(1), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(SW_HIDE);
    }
    std::vector<BYTE> visible;
    if (LoadDataFile("Palette_Visible", visible) && visible.size() == 4)
        ShowWindow((visible[0] | visible[1] | visible[2] | visible[3]) ? SW_SHOW : SW_HIDE);
    return TRUE;
}

BOOL CColorTextureDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return FALSE;
    if (header->idFrom == kTabId && header->code == TCN_SELCHANGE) {
        if (auto* tab = static_cast<CTabCtrl*>(GetDlgItem(kTabId))) {
            const int index = tab->GetCurSel();
            // The position is looked up in m_tabTypes, since a swatch with one allowed type has
            // its tab at position 0 whatever that type is.
            if (index >= 0 && index < static_cast<int>(m_tabTypes.size())) m_fill.type = m_tabTypes[static_cast<std::size_t>(index)];
        }
        ShowPage(m_fill.type);
        RedrawWindow();
        NotifySwatch();
        return TRUE;
    }
    if (header->code == NM_FILLCHANGE) {
        const auto* record = reinterpret_cast<const FillNotify*>(lParam);
        bool forward = true;
        if (record->type == CFillStyle::kColor) {
            m_fill.color = record->colour;
        } else if (record->type == CFillStyle::kGradient) {
            m_fill.SetGradient(record->gradient);
            m_gradient = record->gradient;
            // Selecting a stop leaves the ramp as it is, so the swatch is not told.
            forward = record->subCode != kRampStopSelected;
        } else if (record->type == CFillStyle::kImage) {
            m_fill.SetImageFile(record->imageFile);
            m_imageFile = record->imageFile;
        }
        if (forward && m_boundSwatch && m_boundSwatch->GetSafeHwnd())
            m_boundSwatch->SendMessage(WM_NOTIFY, kTemplateId, lParam);
        return TRUE;
    }
    if (header->code == NM_COLORTRACK && header->hwndFrom == m_colorPage->GetSafeHwnd()) {
        // A colour being picked: the swatch, and whatever previews from it, follows the drag;
        // the change is complete with the NM_FILLCHANGE at the release.
        const auto* record = reinterpret_cast<const NMCOLORPICK*>(lParam);
        m_fill.color = record->colour;
        // A value above kColor means a swatch limited to gradients or images, which gets no colour
        // drag.
        if (m_boundSwatch && m_boundSwatch->GetSafeHwnd() && m_boundSwatch->AllowedType() <= CFillStyle::kColor)
            m_boundSwatch->SendMessage(WM_NOTIFY, kTemplateId, lParam);
        return TRUE;
    }
    if (header->code == NM_APPLYFAVORITE && wParam) {
        // The favourite arrives in wParam, not behind the header in lParam. It is copied before
        // SetFill starts changing the pages.
        const CFillStyle favourite = *reinterpret_cast<const CFillStyle*>(wParam);
        SetFill(favourite);
        NotifySwatch();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// A high word of 0 marks a menu choice or a button click. The favourite commands go to the page of
// the current fill type and count as handled even when that page has no window.
BOOL CColorTextureDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == 0 && (id == ID_FAVORITE_ADD || id == ID_FAVORITE_REMOVE || id == ID_FAVORITE_REPLACE)) {
        CFavoriteFillDlg* page = CurrentPage();
        if (!page || !page->GetSafeHwnd()) return TRUE;
        if (id == ID_FAVORITE_ADD) {
            if (page != m_imagePage.get()) page->current = m_fill;
            page->AddCurrent();
        } else if (id == ID_FAVORITE_REMOVE) {
            page->RemoveSelected();
        } else {
            page->current = m_fill;
            page->ReplaceSelected();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CColorTextureDlg::AddCurrentColorToLibrary(DWORD colour)
{
    if (!m_colorPage->GetSafeHwnd()) return;
    m_colorPage->colour = colour;
    m_colorPage->AddCurrent();
}

// Closing and cancelling only hide the window, so the pages and the fill stay ready for the next
// use. The record is four bytes long because OnInitDialog accepts no other length.
void CColorTextureDlg::HideToClose()
{
    SaveDataFile("Palette_Visible", "\0\0\0\0", 4);
    if (CWnd* canvas = GetCanvasWnd(); canvas && canvas->GetSafeHwnd()) canvas->RedrawWindow();
    ShowWindow(SW_HIDE);
}

void CColorTextureDlg::OnClose() { HideToClose(); }

void CColorTextureDlg::OnCancel() { HideToClose(); }

void CColorTextureDlg::OnShowWindow(BOOL show, UINT)
{
    // Only showing is recorded here. A plain hide, such as the one in CreateColorTextureWindow,
    // leaves the record alone; HideToClose writes the hidden state itself.
    if (show) SaveDataFile("Palette_Visible", "\1\0\0\0", 4);
    Default();
}

// The rectangle is read while the window still exists. The pages lose their windows here, but
// their objects stay with the dialog.
void CColorTextureDlg::OnDestroy()
{
    CRect rc;
    GetWindowRect(&rc);
    BYTE bytes[16];
    const LONG values[4] = {rc.left, rc.top, rc.right, rc.bottom};
    // Each value is stored low byte first. A left edge of 300 (0x12C) becomes 2C 01 00 00, and -8
    // becomes F8 FF FF FF, which OnInitDialog turns back into -8.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<BYTE>((static_cast<std::uint32_t>(values[i]) >> (8 * b)) & 0xFF);
    SaveDataFile("Palette_Rect", bytes, 16);
    SaveMaterial();
    CDialog* pages[3] = {m_colorPage.get(), m_gradientPage.get(), m_imagePage.get()};
    for (CDialog* page : pages)
        if (page->GetSafeHwnd()) page->DestroyWindow();
    SaveAllFavoriteFills();
    Default();
}

CColorTextureDlg& GetColorTextureDlg()
{
    // Made on first use and kept to the very end: its window goes with the main window, and no
    // window may be torn down after the window layer itself is gone.
    static CColorTextureDlg* dialog = new CColorTextureDlg;
    return *dialog;
}

// A second call finds the window and changes nothing. Create runs OnInitDialog, so the pages exist
// when this returns TRUE.
BOOL CreateColorTextureWindow(CWnd* parent)
{
    CColorTextureDlg& dialog = GetColorTextureDlg();
    if (dialog.GetSafeHwnd()) return TRUE;
    if (!dialog.Create(CColorTextureDlg::kTemplateId, parent)) return FALSE;
    // Always hidden after start-up, whatever the last run left in "Palette_Visible".
    dialog.ShowWindow(SW_HIDE);
    return TRUE;
}

void GetPickerFill(CFillStyle& out)
{
    CColorTextureDlg& dialog = GetColorTextureDlg();
    if (!dialog.GetSafeHwnd()) return;
    // Lets the visible page take in what its controls hold before the fill is copied.
    if (CFavoriteFillDlg* page = dialog.CurrentPage(); page && page->GetSafeHwnd()) page->UpdateData(TRUE);
    out = dialog.GetFill();
}

void SetPickerFill(const CFillStyle& fill) { GetColorTextureDlg().SetFill(fill); }
