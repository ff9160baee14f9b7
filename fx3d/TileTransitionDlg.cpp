/*
 * Extends the tile page with the transition image: a swatch that shows it and a button that picks
 * it. A chosen file goes from the open dialog to the effect, which loads it, and then back to the
 * swatch, with the undo snapshot taken before the change and completed after it. The folder of the
 * chosen file is stored as the starting place for the next time.
 */
#include "fx3d/TileTransitionDlg.h"

#include "fx3d/TileTransitionEffect.h"
#include "gif/ImageFileDlg.h"
#include "model/ObjectUndo.h"
#include "paint/FillStyle.h"
#include "platform/DataFile.h"
#include "platform/HomeFolder.h"

#include <filesystem>

namespace {
// The swatch ("ColorIconCtrl") takes a fill with this message, wParam 1.
constexpr UINT kSwatchSetFill = 1280;
constexpr const char* kFolderRecord = "ImageFilePath";

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
} // namespace

void CTileTransitionDlg::UpdateFromEffect()
{
    CTileDlg::UpdateFromEffect();
    if (!GetSafeHwnd()) return;
    if (auto* effect = dynamic_cast<CTileTransitionEffect*>(GetEffect())) ShowImage(effect->GetImageFile());
}

void CTileTransitionDlg::ShowImage(const std::string& path)
{
    CWnd* swatch = GetDlgItem(kImageIcon);
    if (!swatch) return;
    CFillStyle fill;
    fill.type = CFillStyle::kImage;
    fill.SetImageFile(path);
    if (!IsFile(path)) fill.color = 0;
    // SendMessage returns only after the swatch has handled the message, so the address of the
    // local fill stays valid for that long.
    swatch->SendMessage(kSwatchSetFill, 1, reinterpret_cast<LPARAM>(&fill));
    swatch->RedrawWindow();
}

void CTileTransitionDlg::ChooseImage()
{
    auto* effect = dynamic_cast<CTileTransitionEffect*>(GetEffect());
    if (!effect) return;
    std::string folder;
    std::error_code ec;
    // A remembered folder that no longer exists gives way to the home folder.
    if (!LoadStringRecord(kFolderRecord, folder) || !std::filesystem::is_directory(folder, ec))
        folder = GetHomeFolder() + "/";
    CImageFileDlg dialog(TRUE, "*.tga", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kImageFilter, this);
    dialog.m_ofn.lpstrTitle = "Image File";
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() == IDOK) {
        const std::string path = dialog.GetPathName();
        // A full path to an existing file: anything else names no picture.
        if (IsFile(path) && path.find_first_of("/\\") != std::string::npos) {
            // The snapshot has to hold the old image, so it is taken before SetImageFile.
            SaveUndoOfSelectedObject();
            effect->SetImageFile(path, CTileTransitionEffect::LoadFailure::messageBox);
            RecordCurrentObjectUndo();
            // The effect is asked for its path because a file that could not be read leaves it
            // empty, and the swatch must show that.
            ShowImage(effect->GetImageFile());
            UpdateData(FALSE);
            std::string chosen = std::filesystem::path(path).parent_path().string();
            if (chosen.empty() || chosen.back() != '/') chosen += '/';
            SaveStringRecord(kFolderRecord, chosen);
        }
    }
    NMHDR header{};
    header.hwndFrom = GetSafeHwnd();
    header.code = static_cast<UINT>(EFFECTNOTIFY_CHANGED);
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

BOOL CTileTransitionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kChooseImage && HIWORD(wParam) == BN_CLICKED) {
        ChooseImage();
        return TRUE;
    }
    return CTileDlg::OnCommand(wParam, lParam);
}
