/*
 * Writes the project as an animated GIF, plus a small HTML page that refers to it, into a private
 * temporary folder and shows the GIF in a browser view. WritePreview has to come before Create or
 * ShowPreview, because ShowPreview navigates only when a GIF path is stored. The paths are stored
 * after a successful write, so an empty path means there is no file. The folder is kept between
 * writes and goes with the window or the object.
 */
#include "shell/BrowserPreviewView.h"

#include "geometry/StatusText.h"
#include "gif/GifSaveFileDlg.h"
#include "gif/ImageFileStream.h"
#include "gif/ProjectGif.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Folders.h"
#include "platform/MessageMap.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string_view>
#include <vector>

namespace {

constexpr UINT kBrowserViewId = 1000;
bool g_failGifWrites = false;

// Creates a new file of a unique name in the folder, opened for writing; the name comes back in
// path. Null when none could be made.
std::FILE* CreateUniqueFile(const std::filesystem::path& folder, const char* extension, std::string& path)
{
    std::string pattern = (folder / "VLXXXXXX").string() + extension;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps fills in the six X's just before the suffix and must be told its length, 4 for
    // ".gif". It changes the buffer in place, hence the writable, zero-terminated copy.
    const int fd = ::mkstemps(name.data(), static_cast<int>(std::char_traits<char>::length(extension)));
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(name.data());
        return nullptr;
    }
    path = name.data();
    return file;
}

} // namespace

std::string FileUrlOfPath(const std::string& path)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) url += static_cast<char>(c);
        else url += {'%', hex[c >> 4], hex[c & 15]};
    }
    return url;
}

IMPLEMENT_DYNCREATE(CBrowserPreviewView, CHtmlView)

BEGIN_MESSAGE_MAP(CBrowserPreviewView, CHtmlView)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBrowserPreviewView::CBrowserPreviewView() = default;

CBrowserPreviewView::~CBrowserPreviewView()
{
    // Repeats the cleanup of OnDestroy for an object whose window was never created; after
    // OnDestroy the paths are empty and both calls do nothing.
    RemoveFiles();
    RemoveFolder();
}

void CBrowserPreviewView::SetFailGifWritesForTest(bool fail) { g_failGifWrites = fail; }

BOOL CBrowserPreviewView::Create(const RECT& rect, CWnd* parent)
{
    if (!CreateEx(0, "AfxFrameOrView", "IE", WS_CHILD | WS_BORDER, rect, parent, kBrowserViewId)) return FALSE;
    ShowPreview();
    return TRUE;
}

void CBrowserPreviewView::OnDestroy()
{
    Stop();
    RemoveFiles();
    RemoveFolder();
    CHtmlView::OnDestroy();
}

void CBrowserPreviewView::RemoveFiles()
{
    for (std::string* path : {&m_gifPath, &m_pagePath}) {
        if (!path->empty()) ::unlink(path->c_str());
        path->clear();
    }
}

void CBrowserPreviewView::RemoveFolder()
{
    if (m_folder.empty()) return;
    std::error_code error;
    // The error_code overload reports failure without throwing, which matters because the
    // destructor calls this.
    std::filesystem::remove_all(m_folder, error);
    m_folder.clear();
}

void CBrowserPreviewView::WritePreview()
{
    // The old animation stops before its file goes.
    Stop();
    RemoveFiles();
    if (m_folder.empty()) m_folder = CreatePrivateTempFolder();
    if (m_folder.empty() || !WriteGif()) {
        SetStatusText("Browser preview: the animation could not be written to a temporary file");
        return;
    }
    WritePage();
}

bool CBrowserPreviewView::WriteGif()
{
    CFrameList* list = GetScene().GetFrameList();
    if (!list) return false;
    const int count = list->GetCount();
    // A cancelled optimisation writes no GIF.
    std::unique_ptr<std::vector<CDibImage*>> frames = list->PrepareFramesForExport(1, 0, 0);
    // A count that differs from the list's is refused as well, since the encoder below is given
    // count, not the vector's size.
    if (!frames || static_cast<int>(frames->size()) != count || count == 0) return false;
    std::string path;
    std::FILE* file = CreateUniqueFile(m_folder, ".gif", path);
    if (!file) return false;
    bool ok = !g_failGifWrites;
    {
        CImageFileStream stream(file);
        ok = ok && EncodeProjectGif(&stream, frames->data(), count);
    }
    // fclose stands first so that the file is closed even after a failed encoding. Its result
    // counts because buffered data may fail to reach the disk only at this point.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return false;
    }
    m_gifPath = path;
    return true;
}

bool CBrowserPreviewView::WritePage()
{
    std::string path;
    std::FILE* file = CreateUniqueFile(m_folder, ".htm", path);
    if (!file) return false;
    // FileUrlOfPath leaves & and ' as they are, so the URL still needs escaping for the attribute.
    const std::string page =
        "<html><body><p><img src=\"" + HtmlEscapeAttribute(FileUrlOfPath(m_gifPath)) + "\"></p></body></html>\n";
    const bool ok = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    if (std::fclose(file) != 0 || !ok) {
        ::unlink(path.c_str());
        return false;
    }
    m_pagePath = path;
    return true;
}

void CBrowserPreviewView::ShowPreview()
{
    Stop();
    if (!m_gifPath.empty()) Navigate2(m_gifPath);
}
