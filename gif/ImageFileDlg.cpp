#include "gif/ImageFileDlg.h"

#include "media/ImageCodecs.h"
#include "media/ImageFile.h"
#include "paint/FillStyle.h"
#include "platform/Button.h"
#include "platform/Profile.h"
#include "platform/ReadWithin.h"

#include <cstdio>
#include <filesystem>

namespace {

// The preview is a fill swatch ("ColorIconCtrl"): its fill is set with this message, wParam 1.
constexpr UINT kSwatchSetFill = 1280;

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

BEGIN_MESSAGE_MAP(CImageFileDlg::CPage, CDialog)
ON_BN_CLICKED(CImageFileDlg::IDC_PREVIEW_CHECK, OnPreview)
ON_BN_CLICKED(CImageFileDlg::IDC_LOAD_PART, OnLoadPart)
END_MESSAGE_MAP()

namespace {

// The thumbnails are read as the program reads pictures, quietly: a picture the program cannot
// read has no thumbnail, and nothing is said about it while the user only looks at the folder.
bool ReadThumbnailPicture(const std::string& path, std::vector<DWORD>& pixels, int& width, int& height)
{
    CImageFile file;
    int left = 0, top = 0;
    if (!file.Open(path) || !file.GetRect(left, top, width, height) || width <= 0 || height <= 0 ||
        width > kMaxImageSide || height > kMaxImageSide)
        return false;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return file.ReadPixels(pixels.data(), width, height) != 0;
}

} // namespace

CImageFileDlg::CImageFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                             CWnd* parent, bool pattern)
    : CFileDialog(open, defaultExt, fileName, flags | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter, parent),
      m_page(*this), m_templateId(pattern ? IDD_PATTERN : IDD)
{
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    m_bLoadPart = GetAppProfile().GetProfileInt("Image", "LoadPart", 0) ? 1 : 0;
    SetExtraPage(&m_page, m_templateId);
    SetThumbnailView(true, &ReadThumbnailPicture);
}

INT_PTR CImageFileDlg::DoModal()
{
    const INT_PTR result = CFileDialog::DoModal();
    SaveLoadPart();
    return result;
}

void CImageFileDlg::SaveLoadPart()
{
    GetAppProfile().WriteProfileInt("Image", "LoadPart", m_bLoadPart ? 1 : 0);
}

void CImageFileDlg::OnFileNameChange()
{
    if (m_page.GetSafeHwnd()) m_page.ShowFile(GetCurrentPath());
}

RECT CImageFileDlg::FitPreview(const RECT& area, int w, int h)
{
    const long long L = area.left, T = area.top, W = area.right - area.left, H = area.bottom - area.top;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return RECT{area.left, area.top, area.left, area.top};
    // The area is square in dialog units but seldom in pixels: the picture takes the side that
    // limits it and is centred along the other.
    if (h * W <= w * H) {
        const long long height = h * W / w;
        const long long top = T + (H - height) / 2;
        return RECT{static_cast<LONG>(L), static_cast<LONG>(top), static_cast<LONG>(L + W), static_cast<LONG>(top + height)};
    }
    const long long width = H * w / h;
    const long long left = L + (W - width) / 2;
    return RECT{static_cast<LONG>(left), static_cast<LONG>(T), static_cast<LONG>(left + width), static_cast<LONG>(T + H)};
}

BOOL CImageFileDlg::CPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* loadPart = GetDlgItem(IDC_LOAD_PART)) loadPart->ShowWindow(m_owner.m_showLoadPart ? SW_SHOW : SW_HIDE);
    UpdateData(FALSE);
    ShowFile(m_owner.GetCurrentPath());
    return TRUE;
}

void CImageFileDlg::CPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_PREVIEW_CHECK, m_owner.m_bPreview);
    DDX_Check(dx, IDC_LOAD_PART, m_owner.m_bLoadPart);
}

void CImageFileDlg::CPage::OnPreview()
{
    UpdateData(TRUE);
    ShowFile(m_shown);
}

void CImageFileDlg::CPage::OnLoadPart()
{
    UpdateData(TRUE);
    m_owner.SaveLoadPart();
}

void CImageFileDlg::CPage::ShowFile(const std::string& path)
{
    m_shown = path;
    CWnd* preview = GetDlgItem(IDC_PREVIEW);
    CWnd* area = GetDlgItem(IDC_PREVIEW_AREA);
    struct Size {
        bool known = false;
        int width = 0, height = 0;
    };
    // The picture is read off the UI thread, as the dialog's thumbnails are: a file whose read
    // blocks (a slow mount, the kernel's log) leaves its size unknown after a moment instead of
    // freezing the dialog, and gets no preview. Only a picture that has just been read in time
    // is read again, by the preview's swatch.
    const Size read = IsFile(path) ? ReadWithin<Size>(kFileDialogReadWait, [path] {
                                         Size s;
                                         CImageFile file;
                                         int left = 0, top = 0;
                                         s.known = file.Open(path) && file.GetRect(left, top, s.width, s.height) &&
                                                   s.width > 0 && s.height > 0;
                                         file.Close();
                                         return s;
                                     }).value_or(Size{})
                                   : Size{};
    const bool known = read.known;
    const int width = read.width, height = read.height;
    char size[48] = "Unknown";
    if (known) std::snprintf(size, sizeof(size), "[%d X %d]", width, height);
    SetDlgItemText(IDC_SIZE, size);
    if (!preview) return;
    if (!m_owner.m_bPreview || !known || !area) {
        preview->ShowWindow(SW_HIDE);
        return;
    }
    CRect box;
    area->GetWindowRect(&box);
    ScreenToClient(&box);
    const RECT fit = FitPreview(box, width, height);
    preview->MoveWindow(fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top);
    CFillStyle fill;
    fill.type = CFillStyle::kImage;
    fill.SetImageFile(path);
    preview->SendMessage(kSwatchSetFill, 1, reinterpret_cast<LPARAM>(&fill));
    preview->ShowWindow(SW_SHOW);
    preview->RedrawWindow();
}
