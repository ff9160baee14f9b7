/*
 * Manages the picture path of an image fill: it is shown in an edit box and a swatch, replaced
 * through the open dialog, and kept between sessions. The constructor reads imageFile from a
 * stored record, OnInitDialog shows it and OnDestroy writes it back. ChooseImage changes that path
 * and notifies the owner, while AddCurrent only adds favourites and leaves imageFile as it was.
 * Both share RunOpenDialog and store the folder it starts in next time.
 */
#include "panels/ImageTextureDlg.h"

#include "gif/ImageFileDlg.h"
#include "media/ImagePaths.h"
#include "panels/BmpBtn.h"
#include "panels/ColorIconCtrl.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/HomeFolder.h"
#include "platform/MessageMap.h"

#include <filesystem>

namespace {

const char* const kImageFilter =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.TIF;*.EMF;*.PSD;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|GIF(*.GIF)|*.gif|"
    "BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|WMF(*.WMF)|*.wmf|EMF(*.EMF)|*.emf|"
    "TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";

bool IsFile(const std::string& path)
{
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string FolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    // Adds the slash only where it is lacking: "/a/b.png" gives "/a/", and "/b.png" gives "/"
    // rather than "//".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

BEGIN_MESSAGE_MAP(CImageTextureDlg, CFavoriteFillDlg)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CImageTextureDlg::CImageTextureDlg(CWnd* parent) : CFavoriteFillDlg(kTemplateId, parent)
{
    std::string stored;
    if (LoadStringRecord("ImageTexRegName", stored)) imageFile = stored;
}

BOOL CImageTextureDlg::OnInitDialog()
{
    CFavoriteFillDlg::OnInitDialog();
    if (auto* open = dynamic_cast<CBmpBtn*>(GetDlgItem(kOpenButtonId))) {
        const std::string picture = GetDataImagePath("OpenFile");
        open->SetButtonInfo({IsFile(picture) ? picture : std::string(), 0, "Open Image File"});
        open->ShowWindow(SW_SHOW);
    }
    SetDlgItemText(kPathEditId, imageFile);
    if (auto* swatch = dynamic_cast<CColorIconCtrl*>(GetDlgItem(kSwatchId))) swatch->SetTextureFile(imageFile);
    // Names the favourites' file, so it is set before they are loaded.
    fileName = "ImageTexture.dat";
    LoadFavorites(2);
    return TRUE;
}

void CImageTextureDlg::OnDestroy()
{
    SaveStringRecord("ImageTexRegName", imageFile);
    Default();
}

void CImageTextureDlg::ShowImage()
{
    // The picture may be set before the page has a window; imageFile then waits for OnInitDialog
    // to show it.
    if (!m_hWnd) return;
    SetDlgItemText(kPathEditId, imageFile);
    if (auto* swatch = dynamic_cast<CColorIconCtrl*>(GetDlgItem(kSwatchId))) swatch->SetTextureFile(imageFile);
}

void CImageTextureDlg::SetImage(const std::string& path)
{
    imageFile = ResolveImagePath(path);
    if (IsFile(imageFile)) ShowImage();
}

void CImageTextureDlg::SyncCurrent()
{
    current.type = CFillStyle::kImage;
    current.SetImageFile(imageFile);
}

std::vector<std::string> CImageTextureDlg::RunOpenDialog(bool multiple)
{
    std::string folder;
    // Until a folder has been stored, the dialog starts in the home folder.
    if (!LoadStringRecord("ImageFilePath", folder) || folder.empty()) folder = GetHomeFolder() + "/";
    CImageFileDlg dialog(TRUE, "*.tga", nullptr, OFN_HIDEREADONLY | (multiple ? OFN_ALLOWMULTISELECT : 0), kImageFilter, this);
    dialog.m_ofn.lpstrTitle = "Image File";
    dialog.m_ofn.lpstrInitialDir = folder;
    // An empty list stands for a cancelled dialog, and both callers then leave everything as it
    // was, the stored folder included.
    if (dialog.DoModal() != IDOK) return {};
    return dialog.GetPathNames();
}

void CImageTextureDlg::ChooseImage()
{
    const std::vector<std::string> chosen = RunOpenDialog(false);
    if (chosen.empty()) return;
    const std::string& path = chosen.front();
    if (IsFile(path)) {
        imageFile = path;
        ShowImage();
    }
    SaveStringRecord("ImageFilePath", FolderOf(path));
    FillNotify record;
    // Carries the swatch's id, so the owner sees a fill change of the swatch. SendMessage returns
    // only after the owner has handled it, so the record can live on the stack.
    record.hdr = {m_hWnd, kSwatchId, NM_FILLCHANGE};
    record.type = CFillStyle::kImage;
    record.imageFile = imageFile;
    if (CWnd* to = GetOwner()) to->SendMessage(WM_NOTIFY, kSwatchId, reinterpret_cast<LPARAM>(&record));
}

void CImageTextureDlg::AddCurrent()
{
    const std::vector<std::string> chosen = RunOpenDialog(true);
    if (chosen.empty()) return;
    for (const std::string& path : chosen) {
        if (!IsFile(path)) continue;
        current.type = CFillStyle::kImage;
        current.SetImageFile(path);
        // The favourite and its thumbnail are appended together, which keeps list and grid in the
        // same order. After the loop current holds the last picture added.
        Favorites().push_back(current);
        AppendThumbnail(current);
    }
    // Written once after the loop, not once for each picture.
    SaveFavorites();
    SaveStringRecord("ImageFilePath", FolderOf(chosen.front()));
}

BOOL CImageTextureDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The bitmap button's own BBN_CLICK opens the dialog; its plain click is swallowed.
    if (LOWORD(wParam) == kOpenButtonId && HIWORD(wParam) == BN_CLICKED) return TRUE;
    return CFavoriteFillDlg::OnCommand(wParam, lParam);
}

BOOL CImageTextureDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kOpenButtonId && header->code == BBN_CLICK) {
        ChooseImage();
        return TRUE;
    }
    return CFavoriteFillDlg::OnNotify(wParam, lParam, result);
}
