// The File > Import commands: a GIF animation, a movie or a picture, as a new project or into
// the open one. The scene's importers decode the whole file before they touch the project; these
// handlers choose the file, offer a modified project for saving before it is replaced, and tell
// the user of what failed.

#include "shell/AppCommands.h"

#include "geometry/FileMessage.h"
#include "gif/ImageFileDlg.h"
#include "media/LoadPartDlg.h"
#include "model/Scene.h"
#include "platform/FileDialog.h"
#include "platform/HomeFolder.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "shell/VexaloomApp.h"
#include "tools/RememberedFolders.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr char kMovieFilter[] =
    "flash movie(*.swf)|*.swf|Microsoft windows videos(*.avi)|*.avi|Quicktime movies(*.mov)|*.mov||";
constexpr char kImageFilter[] =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.PSD;*.TIF;*.EMF;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|GIF(*.GIF)|*."
    "gif|BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|WMF(*.WMF)|*.wmf|EMF(*.EMF)|*"
    ".emf|TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";

bool IsFileWithFolder(const std::string& path)
{
    std::error_code ec;
    return path.find('/') != std::string::npos && std::filesystem::is_regular_file(path, ec);
}

// A modified project is offered for saving before an import replaces it; false on Cancel.
bool MayReplaceProject()
{
    CSkarvelDoc* doc = GetSkarvelDoc();
    return !doc || doc->SaveModified();
}

// After a new-project import: the document names the imported file, unmodified, without history.
void AdoptImportedProject(const std::string& path)
{
    if (const auto& update = GetShellServices().updateCanvasScrollBars) update(1);
    if (const auto& clear = GetShellServices().clearUndoHistory) clear();
    if (CSkarvelDoc* doc = GetSkarvelDoc()) doc->SetPathName(path);
    MarkProjectClean();
}

// The message about path, with the reason (when there is one) on a second line.
void ShowPathMessage(const char* format, const std::string& path, const std::string& reason = {})
{
    char text[1200];
    std::snprintf(text, sizeof(text), format, path.c_str());
    AfxMessageBox(FileMessageText(text, path, reason), MB_OK);
}

}  // namespace

void CVexaloomApp::OnImportGifAnimation()
{
    StopPlayback();
    CImageFileDlg dialog(TRUE, "*.GIF", nullptr, 0x226, "Files(*.Gif)|*.Gif||", m_pMainWnd);
    dialog.m_ofn.Flags = (dialog.m_ofn.Flags & ~OFN_FILEMUSTEXIST) | OFN_HIDEREADONLY;
    dialog.m_ofn.lpstrTitle = "Open GIF Animation";
    const std::string folder = LoadRememberedFolder("MovieFilePath");
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK) {
        const std::string path = dialog.GetPathName();
        if (!IsFileWithFolder(path)) {
            ShowPathMessage("%s is not exist!", path, FileReadReason(path));
        } else if (MayReplaceProject()) {
            std::string why;
            if (GetScene().ImportGifFile(path, true, &why)) {
                AdoptImportedProject(path);
                if (!why.empty()) AfxMessageBox(DamagedFileText(path, why), MB_OK);
            } else {
                ShowPathMessage("Load File %s Error!", path, why);
            }
            StoreRememberedFolder("MovieFilePath", path);
        }
    }
    OnEditMode();
}

void CVexaloomApp::ImportMovie(bool insert)
{
    StopPlayback();
    CFileDialog dialog(TRUE, "*.mpg", nullptr, 0x20, kMovieFilter, m_pMainWnd);
    dialog.m_ofn.Flags = (dialog.m_ofn.Flags & ~OFN_FILEMUSTEXIST) | OFN_HIDEREADONLY;
    dialog.m_ofn.lpstrTitle = "Movie File";
    const std::string folder = LoadRememberedFolder("MovieFilePath");
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK) {
        const std::string path = dialog.GetPathName();
        if (!IsFileWithFolder(path)) {
            ShowPathMessage("%s is not exist!", path, FileReadReason(path));
        } else if (insert || MayReplaceProject()) {
            std::string why;
            if (GetScene().ImportMovieFile(path, insert, &why)) {
                if (!insert) AdoptImportedProject(path);
                // A movie cut short brought the frames it holds; the user is told where it ends.
                if (!why.empty()) AfxMessageBox(DamagedFileText(path, why), MB_OK);
            } else if (!why.empty()) {
                ShowPathMessage("Load File %s Error!", path, why);
            }
            StoreRememberedFolder("MovieFilePath", path);
        }
    }
    OnEditMode();
}

void CVexaloomApp::OnLoadMovie()
{
    ImportMovie(false);
}

void CVexaloomApp::OnInsertMovie()
{
    ImportMovie(true);
}

void CVexaloomApp::ImportImage(bool insert)
{
    CImageFileDlg dialog(TRUE, "*.JPG", nullptr, 0x226, kImageFilter, m_pMainWnd);
    dialog.ShowLoadPart(true);
    dialog.m_ofn.lpstrTitle = "Image File";
    const std::string folder = GetAppProfile().GetProfileString("Path", "Image Open", GetHomeFolder());
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    if (CheckImageFileToImport(path)) {
        RECT part{};
        if (dialog.m_bLoadPart) {
            CLoadPartDlg partDialog(m_pMainWnd);
            partDialog.SetFileName(path);
            // Cancel there takes the whole picture.
            if (partDialog.DoModal() == IDOK) part = partDialog.GetPartRect();
        }
        if ((insert || MayReplaceProject()) && GetScene().ImportImageFile(path, insert, part) && !insert)
            AdoptImportedProject(path);
    }
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) GetAppProfile().WriteProfileString("Path", "Image Open", path.substr(0, slash + 1));
}

void CVexaloomApp::OnLoadImageFile()
{
    ImportImage(false);
}

void CVexaloomApp::OnInsertImageFile()
{
    ImportImage(true);
}
