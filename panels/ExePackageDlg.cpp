/*
 * Collects the settings of an executable animation package and writes the package. The dialog's
 * constructor renders the frames into a blob, and its handlers move values between the controls, a
 * settings block and a few strings, recomputing the size estimate when the sound, the closing
 * picture or the message changes. ExportAnimationPackage drives it all: it shows the dialog, tests
 * the target, drops an unusable sound and hands everything to the writer. The getters see what the
 * last exchange stored, so a handler reads the controls before it changes a member and writes them
 * back afterwards.
 */
#include "panels/ExePackageDlg.h"

#include "gif/CheckFileOpen.h"
#include "model/ReferencedFileCheck.h"
#include "model/Scene.h"
#include "panels/ColorIconCtrl.h"
#include "platform/CommonDialogs.h"
#include "platform/ComboBox.h"
#include "platform/DataFile.h"
#include "platform/FileDialog.h"
#include "platform/Folders.h"
#include "platform/HomeFolder.h"
#include "platform/ListBox.h"
#include "platform/MessageBox.h"
#include "platform/MessageMap.h"
#include "platform/Profile.h"
#include "geometry/StatusText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both the first entry of the style list and the mark for no closing picture. The header spells
// the same text as the initial m_styleName, so the two must stay equal.
constexpr const char* kNone = "(None)";
// The position in the table is what gets stored: DDX_CBIndex puts the item's index into kStartPos
// or kEndPos, so "Center" is saved as 9. Reordering the entries would change the meaning of stored
// values.
const char* const kStartPlaces[] = {"Random", "Left", "Right", "Top", "Bottom", "Left top ",
                                    "Left bottom ", "Right top ", "Right bottom ", "Center"};
const char* const kEndPlaces[] = {"Random", "Left", "Right", "Top", "Bottom", "Left top ",
                                  "Left bottom ", "Right top", "Right bottom ", "Center"};

std::string Lower(std::string s)
{
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The slash is kept: "/home/a/b.gif" gives "/home/a/". A bare file name gives an empty string,
// which StartFolder later treats as nothing remembered.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder a file dialog starts in: the remembered one, else the user's home.
std::string StartFolder(const char* record)
{
    std::string folder;
    if (LoadStringRecord(record, folder) && !folder.empty()) return folder;
    return GetHomeFolder();
}

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

}  // namespace

BEGIN_MESSAGE_MAP(CExePackageDlg, CDialog)
    ON_LBN_SELCHANGE(737, OnStyleChange)
    ON_BN_CLICKED(751, OnImportStyle)
    ON_BN_CLICKED(753, OnSelectSound)
    ON_BN_CLICKED(761, OnSelectPackage)
    ON_BN_CLICKED(767, OnFont)
    ON_EN_CHANGE(770, OnMessageChange)
END_MESSAGE_MAP()

CExePackageDlg::CExePackageDlg(CWnd* parent) : CDialog(IDD, parent)
{
    // The sound the project names, found or not: a sound that has gone is left out of the
    // package by name, and the user sees which file it was.
    m_soundPath = GetScene().GetNamedAudioFile();
    m_styleFill.type = CFillStyle::kImage;
    const CProfile& profile = GetAppProfile();
    // The closing size is the part of the block that outlives the dialog: it is loaded here, 256
    // by 256 at first use, and the destructor stores it again.
    m_block.SetInt(AnimAttribOffset::kClosingWidth, profile.GetProfileInt("EXE Export", "Width", 256));
    m_block.SetInt(AnimAttribOffset::kClosingHeight, profile.GetProfileInt("EXE Export", "Height", 256));
    // The blob has to exist before the estimate, which counts its size. A false result reaches the
    // caller through HasFrames.
    m_hasFrames = BuildAnimationBlob(m_blob);
    ComputeEstimate();
}

// Runs after Cancel as well as OK, so a closing size already read into the block is remembered
// even when no package was written.
CExePackageDlg::~CExePackageDlg()
{
    CProfile& profile = GetAppProfile();
    profile.WriteProfileInt("EXE Export", "Width", m_block.GetInt(AnimAttribOffset::kClosingWidth));
    profile.WriteProfileInt("EXE Export", "Height", m_block.GetInt(AnimAttribOffset::kClosingHeight));
}

// Uses the block and message as last read from the controls; OnOK does that reading before the
// dialog closes.
std::vector<BYTE> CExePackageDlg::BuildAttrib() const
{
    return BuildAnimAttrib(m_block, m_message);
}

// Leaves m_blob empty, so an estimate computed afterwards would no longer include the frames.
std::vector<BYTE> CExePackageDlg::TakeBlob()
{
    return std::move(m_blob);
}

std::string CExePackageDlg::ShippedStyleFolder()
{
    return GetModuleFolder() + "/Gif/";
}

// The data folder is joined without a separator and so has to end in a slash, while the module
// folder gets one added. Both results end in a slash, and file names are appended to them
// directly.
std::string CExePackageDlg::UserStyleFolder()
{
    return GetDataFolder() + "Gif/";
}

// Makes one pass per extension, so all GIF names come before the EMF names. The extension is
// compared in lower case, so "A.GIF" is listed, but names stay case-sensitive: "a.gif" and "A.gif"
// are two entries.
std::vector<std::string> CExePackageDlg::ListStyles()
{
    std::vector<std::string> names = {kNone};
    for (const char* extension : {".gif", ".emf"}) {
        // Sorted by name, each once; the user's copy stands in for a shipped one of that name.
        std::set<std::string> found;
        for (const std::string& folder : {UserStyleFolder(), ShippedStyleFolder()}) {
            std::error_code ec;
            // With the error code given, a folder that does not exist yields an empty range
            // instead of an exception, as before the first import.
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
                if (!entry.is_regular_file(ec)) continue;
                const std::string name = entry.path().filename().string();
                if (Lower(entry.path().extension().string()) == extension) found.insert(name);
            }
        }
        names.insert(names.end(), found.begin(), found.end());
    }
    return names;
}

// The user's copy wins if it exists. The shipped path is returned without a test, so a result that
// isn't empty is no proof that the file is there.
std::string CExePackageDlg::GetClosingPicturePath() const
{
    if (m_styleName.empty() || m_styleName == kNone) return {};
    struct stat st{};
    const std::string user = UserStyleFolder() + m_styleName;
    if (::stat(user.c_str(), &st) == 0) return user;
    return ShippedStyleFolder() + m_styleName;
}

// Adds up the frames, the player, the sound if it can be found, the closing picture and the
// settings record. Called from the constructor too, when there is no window yet; the text then
// waits in m_sizeText for the first exchange.
void CExePackageDlg::ComputeEstimate()
{
    long long total = static_cast<long long>(m_blob.size()) + static_cast<long long>(GetPlayerExeSize());
    struct stat st{};
    if (!m_soundPath.empty() && ::stat(m_soundPath.c_str(), &st) == 0) total += st.st_size;
    const std::string picture = GetClosingPicturePath();
    if (!picture.empty()) total += EstimateClosingPictureSize(picture);
    // Together with the 128 below this gives the record's L + 127 bytes: a message of 5 characters
    // adds 4 + 128 = 132, and one of a single character 128.
    if (m_message.size() >= 2) total += static_cast<long long>(m_message.size()) - 1;
    total += 128;
    m_estimate = total;
    // Whole kilobytes, rounded down: 2047 bytes show as "1 KB".
    m_sizeText = std::to_string(total / 1024) + " KB";
    ShowEstimate();
}

void CExePackageDlg::ShowEstimate()
{
    // Only the size box is refreshed: rewriting the message box here would report a change
    // of the message again.
    if (m_hWnd && GetDlgItem(658)) SetDlgItemText(658, m_sizeText);
}

BOOL CExePackageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id : {775, 777}) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
        if (!combo) continue;
        combo->ResetContent();
        for (const char* place : id == 775 ? kStartPlaces : kEndPlaces) combo->AddString(place);
    }
    // The combos and the list are filled before the exchange, since an index can be selected only
    // once its item exists.
    FillStyleList();
    UpdateData(FALSE);
    return TRUE;
}

void CExePackageDlg::DoDataExchange(CDataExchange* dx)
{
    using namespace AnimAttribOffset;
    // Writing the message box reports a change of its text. The flag keeps OnMessageChange and
    // OnNotify from starting a second exchange inside this one, which would read controls that are
    // only half filled.
    m_inExchange = true;
    if (auto* list = static_cast<CListBox*>(GetDlgItem(737))) {
        if (dx->m_bSaveAndValidate) {
            const int index = list->GetCurSel();
            if (index >= 0) m_styleName = list->GetText(index);
        } else {
            // When loading, the item is found again by name; a name that is not in the list leaves
            // the selection as it was.
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetText(i) == m_styleName) list->SetCurSel(i);
        }
    }
    // The block stores its fields by offset, so the exchange works on local copies, and these go
    // back into the block only when saving.
    int sizeMode = m_block.GetInt(kClosingSizeMode);
    int width = m_block.GetInt(kClosingWidth);
    int height = m_block.GetInt(kClosingHeight);
    int loopMode = m_block.GetInt(kLoopMode);
    int loops = m_block.GetInt(kLoopCount);
    int start = m_block.GetInt(kStartPos);
    int end = m_block.GetInt(kEndPos);
    DDX_Radio(dx, 741, sizeMode);
    DDX_Text(dx, 747, width);
    DDX_Text(dx, 749, height);
    DDX_Radio(dx, 763, loopMode);
    DDX_Text(dx, 765, loops);
    DDX_CBIndex(dx, 775, start);
    DDX_CBIndex(dx, 777, end);
    DDX_Text(dx, 735, m_soundPath);
    DDX_Text(dx, 758, m_packagePath);
    DDX_Text(dx, 770, m_message);
    DDX_Text(dx, 658, m_sizeText);
    // The style preview only shows the chosen picture; nothing is read back from it.
    if (!dx->m_bSaveAndValidate) DDX_ColorIconFill(dx, 739, m_styleFill);
    // The message colour is a COLORREF; the swatch holds 0xFFRRGGBB.
    const COLORREF textColour = static_cast<COLORREF>(m_block.GetInt(kTextColor));
    // Red is the low byte of a COLORREF, so pure red 0x000000FF becomes 0xFFFF0000 here and turns
    // back into 0x000000FF on saving.
    DWORD swatchColour = 0xFF000000u | static_cast<DWORD>(GetRValue(textColour)) << 16 |
                         static_cast<DWORD>(GetGValue(textColour)) << 8 | GetBValue(textColour);
    DDX_ColorIconColor(dx, 783, swatchColour);
    if (dx->m_bSaveAndValidate) {
        if (GetDlgItem(783))
            m_block.SetInt(kTextColor, static_cast<int>(RGB(swatchColour >> 16 & 0xFF, swatchColour >> 8 & 0xFF,
                                                            swatchColour & 0xFF)));
        // The numeric boxes keep to their ranges, as the numeric edit does.
        m_block.SetInt(kClosingSizeMode, sizeMode == 1 ? 1 : 0);
        // The limit applies to the stored value, not to the box: a typed 20 is stored as 48, and
        // the box shows 48 after the next UpdateData(FALSE).
        m_block.SetInt(kClosingWidth, Clamp(width, 48, 1000));
        m_block.SetInt(kClosingHeight, Clamp(height, 48, 1000));
        m_block.SetInt(kLoopMode, loopMode == 1 ? 1 : 0);
        m_block.SetInt(kLoopCount, Clamp(loops, 1, 65536));
        // A combo without a selection gives -1; the earlier place is then kept.
        if (start >= 0) m_block.SetInt(kStartPos, start);
        if (end >= 0) m_block.SetInt(kEndPos, end);
    }
    m_inExchange = false;
}

// Always falls back to "(None)", the first item, so after an import the new style is listed but
// not yet chosen.
void CExePackageDlg::FillStyleList()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(737));
    if (!list) return;
    list->ResetContent();
    for (const std::string& name : ListStyles()) list->AddString(name);
    list->SetCurSel(0);
    m_styleName = kNone;
    UpdateStyleFill();
}

// The order matters: the name is read from the list, the preview fill is built from it, the
// exchange shows that fill, and the estimate then counts the new picture.
void CExePackageDlg::OnStyleChange()
{
    UpdateData(TRUE);
    UpdateStyleFill();
    UpdateData(FALSE);
    ComputeEstimate();
}

void CExePackageDlg::UpdateStyleFill()
{
    // Starts from a fresh fill so that choosing "(None)" does not leave the previous picture in
    // the preview.
    m_styleFill = CFillStyle();
    m_styleFill.type = CFillStyle::kImage;
    if (const std::string path = GetClosingPicturePath(); !path.empty()) m_styleFill.SetImageFile(path);
}

void CExePackageDlg::OnImportStyle()
{
    CFileDialog dialog(FALSE, "Files(*.gif)", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                       "All Formats|*.GIF;*.EMF\t|GIF(*.GIF)|*.gif\t|EMF(*.EMF)|*.emf\t||", this);
    dialog.m_ofn.lpstrTitle = "Import image File";
    dialog.m_ofn.lpstrInitialDir = StartFolder("gIFFilePath");
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    SaveStringRecord("gIFFilePath", FolderOf(path));
    std::error_code ec;
    std::filesystem::create_directories(UserStyleFolder(), ec);
    const std::string target = UserStyleFolder() + std::filesystem::path(path).filename().string();
    // Reuses the error code: if the folder could not be created, the copy into it fails as well,
    // and that failure is the one reported.
    std::filesystem::copy_file(path, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) AfxMessageBox(target + " could not be written: " + ec.message());
    FillStyleList();
    UpdateData(FALSE);
    ComputeEstimate();
}

void CExePackageDlg::OnSelectSound()
{
    CFileDialog dialog(FALSE, "Files(*.wav)|*.mp3|", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                       "Files(*.wav;*.mp3)|*.wav;*.mp3||", this);
    dialog.m_ofn.lpstrTitle = "Select sound File";
    dialog.m_ofn.lpstrInitialDir = StartFolder("SounrdFilePath");
    if (dialog.DoModal() != IDOK) return;
    // Saves what the user has typed so far. It has to come before the assignment, because the
    // exchange also reads the sound box and would put the old path back.
    UpdateData(TRUE);
    m_soundPath = dialog.GetPathName();
    SaveStringRecord("SounrdFilePath", FolderOf(m_soundPath));
    UpdateData(FALSE);
    ComputeEstimate();
}

// Works like OnSelectSound, but leaves the estimate alone, since the target's path adds nothing to
// the size.
void CExePackageDlg::OnSelectPackage()
{
    CFileDialog dialog(FALSE, "Files(*.exe)", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                       "Files(*.exe)|*.exe|", this);
    dialog.m_ofn.lpstrTitle = "Select executable File";
    dialog.m_ofn.lpstrInitialDir = StartFolder("ExeFilePath");
    if (dialog.DoModal() != IDOK) return;
    UpdateData(TRUE);
    m_packagePath = dialog.GetPathName();
    SaveStringRecord("ExeFilePath", FolderOf(m_packagePath));
    UpdateData(FALSE);
}

void CExePackageDlg::OnFont()
{
    using namespace AnimAttribOffset;
    // Brings a text colour picked in the swatch into the block before the font dialog is given it.
    UpdateData(TRUE);
    LOGFONT lf{};
    const std::string face = m_block.GetFaceName();
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
    lf.lfHeight = m_block.GetWord(kFontHeight);
    lf.lfWidth = m_block.GetWord(kFontWidth);
    lf.lfWeight = m_block.GetInt(kBold) ? 900 : 500;
    lf.lfItalic = static_cast<BYTE>(m_block.GetInt(kItalic) != 0);
    lf.lfCharSet = 1;
    lf.lfOutPrecision = 8;
    lf.lfQuality = 4;
    CFontDialog dialog(&lf, 0, nullptr, this);
    dialog.m_color = static_cast<COLORREF>(m_block.GetInt(kTextColor));
    if (dialog.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    m_block.SetFaceName(chosen.lfFaceName);
    // A LOGFONT height may be negative, and the block keeps it in a word. A height of -24 is
    // stored as 24, with a width of 12.
    const int height = std::min(std::abs(static_cast<int>(chosen.lfHeight)), 0xFFFF);
    m_block.SetWord(kFontHeight, height);
    m_block.SetWord(kFontWidth, height / 2);
    m_block.SetInt(kItalic, chosen.lfItalic ? 1 : 0);
    m_block.SetInt(kBold, chosen.lfWeight == 700 ? 1 : 0);
}

void CExePackageDlg::OnMessageChange()
{
    if (m_inExchange) return;
    UpdateData(TRUE);
    ComputeEstimate();
}

// Any notification first brings the members up to date with the controls, unless it was raised by
// an exchange in progress.
BOOL CExePackageDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!m_inExchange) UpdateData(TRUE);
    return CDialog::OnNotify(wParam, lParam, result);
}

void CExePackageDlg::OnOK()
{
    UpdateData(TRUE);
    // Returning without the base call keeps the dialog open, so the caller gets IDOK only with a
    // package path.
    if (m_packagePath.empty()) {
        AfxMessageBox("Please enter executable file!", MB_OK);
        return;
    }
    CDialog::OnOK();
}

void ExportAnimationPackage(CWnd* parent)
{
    // The project's files are looked for before the dialog renders the frames; a box about one
    // waits until the package is written.
    const CExportFileCheck files(GetScene());
    CExePackageDlg dialog(parent);
    if (!dialog.HasFrames()) {
        SetStatusText("Export Animation Package cancelled: the frames were not prepared");
        return;
    }
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPackagePath();
    // The target is tested without being emptied: an existing package survives a failed export.
    if (!CheckFileOpen(path)) return;
    // A sound that is not there or cannot be read is left out, and the result says so: a package
    // never claims a sound it does not carry.
    std::string sound = dialog.GetSoundPath();
    std::string leftOut;
    if (!sound.empty()) {
        if (const ReferencedFileState state = CheckPackageSound(sound); state != ReferencedFileState::Present) {
            leftOut = ". " + SoundLeftOutText(sound, state, "package");
            sound.clear();
        }
    }
    SetStatusText("Export Animation Package");
    // The blob is moved out rather than copied. The other arguments don't depend on it, so the
    // order in which they are evaluated does not matter.
    if (WriteExePackage(path, sound, dialog.GetClosingPicturePath(), dialog.BuildAttrib(), dialog.TakeBlob()))
        SetStatusText("Export Animation Package finished" + leftOut);
}
