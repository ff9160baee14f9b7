/*
 * Lists the icon groups of a chosen program file as thumbnails and hands out the selected one at
 * its full size. The path comes from the stored record or from OnBrowse, and both lead to
 * LoadIcons, which fills m_file, the list and m_shown together. GetSelectedIconImage goes back
 * from the list's selection through m_shown to a group in m_file, so these three have to change as
 * one. OnInitDialog fits the thumbnail side before it loads, because LoadIcons draws at that size.
 */
#include "tools/IconExtractDlg.h"

#include "geometry/ArgbImage.h"
#include "panels/CustomControls.h"
#include "panels/ImageListCtrl.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <filesystem>

int CIconExtractDlg::s_thumbSize = 48;

BEGIN_MESSAGE_MAP(CIconExtractDlg, CScenePage)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

bool IsFile(const std::string& path)
{
    // The error_code overload makes a missing or unreachable path answer false instead of
    // throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

CIconExtractDlg::CIconExtractDlg() : CScenePage(kTemplateId)
{
    RegisterCustomControls(nullptr);
    LoadStringRecord("EXEFile", m_path);
}

CImageListCtrl* CIconExtractDlg::List() const
{
    return dynamic_cast<CImageListCtrl*>(GetDlgItem(static_cast<int>(kListId)));
}

void CIconExtractDlg::FitThumbnails(int width, int& columns, int& side)
{
    // A list narrower than one thumbnail still gets one column.
    columns = std::max(1, (width - 16) / std::max(1, side));
    // The width left over is shared among the columns: width 216 and side 48 give 200 / 48 = 4
    // columns, then a side of 200 / 4 = 50. Fitting 50 to the same width again gives 4 and 50, so
    // the shared size does not creep when pages are reopened.
    side = std::max(1, (width - 16) / columns);
}

BOOL CIconExtractDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // The Windows system files these read are not here.
    for (UINT id : {kWindowsIconsId, kExplorerIconsId})
        if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(FALSE);
    if (CImageListCtrl* list = List()) {
        CRect outer;
        list->GetWindowRect(&outer);
        int columns = 1;
        FitThumbnails(outer.Width(), columns, s_thumbSize);
        list->SetImageSize(s_thumbSize, s_thumbSize);
        list->columns = std::max(1, outer.Width() / s_thumbSize);
        if (CWnd* frame = GetDlgItem(static_cast<int>(kFrameId))) {
            // MoveWindow wants the dialog's client coordinates, while GetWindowRect gave screen
            // ones. The frame ends up one pixel outside the list on each side.
            ScreenToClient(&outer);
            frame->MoveWindow(outer.left - 1, outer.top - 1, outer.Width() + 2, outer.Height() + 2);
        }
    }
    // Without a file of its own the page stays empty.
    if (IsFile(m_path)) {
        SetDlgItemText(static_cast<int>(kPathId), m_path);
        LoadIcons(m_path);
    }
    return TRUE;
}

void CIconExtractDlg::OnDestroy()
{
    SaveStringRecord("EXEFile", m_path);
    Default();
}

BOOL CIconExtractDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (id == kBrowseId && code == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CIconExtractDlg::OnBrowse()
{
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY,
                       "Execuable Files(*.exe)|*.exe|Dynamic link libray(*.dll)|*.dll||", this);
    dialog.m_ofn.lpstrTitle = "Select executable File";
    std::string folder;
    if (LoadStringRecord("IconFilePath", folder) && !folder.empty()) dialog.m_ofn.lpstrInitialDir = folder;
    // Cancelling leaves the path, the stored folder and the list as they were.
    if (dialog.DoModal() != IDOK) return;
    m_path = dialog.GetPathName();
    std::string parent = std::filesystem::path(m_path).parent_path().string();
    if (!parent.empty() && parent.back() != '/') parent += '/';
    SaveStringRecord("IconFilePath", parent);
    SetDlgItemText(static_cast<int>(kPathId), m_path);
    LoadIcons(m_path);
}

void CIconExtractDlg::LoadIcons(const std::string& path)
{
    // Callers here pass m_path itself, which survives the self-assignment. The path is kept even
    // if loading fails, and OnDestroy then stores it.
    m_path = path;
    m_shown.clear();
    CImageListCtrl* list = List();
    if (list) list->RemoveAll();
    if (!m_file.LoadFile(path)) return;
    const int side = s_thumbSize;
    const COLORREF back = GetSysColor(COLOR_BTNFACE);
    // A COLORREF has red in its lowest byte, the image pixels have blue there, so the channels are
    // swapped: 0x00112233 becomes 0xFF332211.
    const DWORD background = 0xFF000000u | (static_cast<DWORD>(GetRValue(back)) << 16) |
                             (static_cast<DWORD>(GetGValue(back)) << 8) | GetBValue(back);
    for (int g = 0; g < static_cast<int>(m_file.GetGroupNames().size()); ++g) {
        PeIcon icon;
        if (!m_file.LoadGroupIcon(g, icon)) continue;
        const std::vector<DWORD> drawn = RenderIcon(icon, background & 0x00FFFFFFu);
        CArgbImage thumb;
        thumb.Create(RECT{0, 0, side, side});
        std::fill(thumb.pixels, thumb.pixels + static_cast<std::size_t>(side) * side, background);
        // Icons are centred, not scaled. With side 50, a 32 pixel icon starts at 9; a 64 pixel one
        // starts at -7, and the bounds tests below keep only its columns and rows 7 to 56.
        const int ox = (side - icon.width) / 2, oy = (side - icon.height) / 2;
        for (int y = 0; y < icon.height; ++y) {
            if (oy + y < 0 || oy + y >= side) continue;
            for (int x = 0; x < icon.width; ++x) {
                if (ox + x < 0 || ox + x >= side) continue;
                thumb.pixels[static_cast<std::size_t>(oy + y) * side + ox + x] =
                    0xFF000000u | drawn[static_cast<std::size_t>(y) * icon.width + x];
            }
        }
        if (list) list->InsertPixels(list->GetCount(), thumb);
        // Pushed only for groups that got a thumbnail, so positions match the list: if group 1 of
        // three is unreadable, m_shown is {0, 2} and thumbnail 1 means group 2.
        m_shown.push_back(g);
    }
}

std::unique_ptr<CArgbImage> CIconExtractDlg::GetSelectedIconImage()
{
    CImageListCtrl* list = List();
    const int selected = list ? list->GetCurSel() : -1;
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_shown.size()) return nullptr;
    PeIcon icon;
    if (!m_file.LoadGroupIcon(m_shown[static_cast<std::size_t>(selected)], icon)) return nullptr;
    // Read again from the file data, since the thumbnail is cropped and already blended with the
    // button colour.
    const std::vector<DWORD> pixels = RebuildIconAlpha(icon);
    auto image = std::make_unique<CArgbImage>();
    image->Create(RECT{0, 0, icon.width, icon.height});
    std::copy(pixels.begin(), pixels.end(), image->pixels);
    return image;
}
