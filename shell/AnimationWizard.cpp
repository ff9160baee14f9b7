/*
 * Leads the user through four modal pages and then turns the chosen files into a new animation.
 * The pages share one CAnimationWizardState: the size page writes width and height straight into
 * it, while the files page edits its own copy of the rows and hands that over on Next. The frame
 * delay bypasses the state and goes into the scene's system settings. Finish first lets the open
 * project be saved, then BuildWizardAnimation reads the state, replaces the project and places the
 * objects along the frames.
 */
#include "shell/AnimationWizard.h"

#include "gif/ImageFileDlg.h"
#include "geometry/StatusText.h"
#include "geometry/ValueControl.h"
#include "media/ImageObjectFromFile.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/InOutEffect.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"
#include "panels/PredefKeyFramesDlg.h"
#include "platform/ComboBox.h"
#include "platform/FileDialog.h"
#include "platform/ListBox.h"
#include "shell/AppCommands.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "shell/ProjectReplacement.h"
#include "tools/RememberedFolders.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kPredefinedSizes[][2] = {
    {60, 60},   {75, 75},   {120, 90},  {120, 120}, {120, 240}, {180, 150}, {230, 33},
    {234, 60},  {300, 250}, {320, 200}, {320, 240}, {336, 280}, {480, 60},  {512, 482},
    {600, 440}, {640, 480}, {755, 550}, {800, 600}, {1024, 768},
};
// An index into kPredefinedSizes counted from 0, so a row inserted above it shifts the choice. It
// names the same size as the default width and height of the state.
constexpr int kInitialSize = 7;  // 234 x 60
// The smallest canvas side, as Project Setup keeps it: a zero side would leave nothing to draw
// and divide the output scale by zero.
constexpr int kMinSide = 4;

// GIF is offered here as well as under movies. BuildWizardAnimation goes by the file name, so a
// GIF picked as an image is still loaded as a movie.
constexpr char kImageFilter[] =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.PSD;*.TIF;*.EMF;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|"
    "GIF(*.GIF)|*.gif|BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|"
    "WMF(*.WMF)|*.wmf|EMF(*.EMF)|*.emf|TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";
constexpr char kMovieFilter[] = "All Formats|*.GIF;*.AVI;*.FLC|GIF(*.GIF)|*.GIF|AVI(*.AVI)|*.AVI|FLC(*.FLC)|*.FLC||";

// The cast gives null when the control is missing or of another kind, so callers test the result
// before they use it.
CComboBox* Combo(CWnd* dialog, int id) { return dynamic_cast<CComboBox*>(dialog->GetDlgItem(id)); }
CListBox* List(CWnd* dialog, int id) { return dynamic_cast<CListBox*>(dialog->GetDlgItem(id)); }

void SetEditRange(CWnd* dialog, int id, int minimum, int maximum)
{
    if (auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(id))) field->SetRange(minimum, maximum);
}

// The effects of an item over its three spans from frame s on.
void ApplyItemEffects(CGraphObj* object, const CWizardFileItem& item, int s, int stay)
{
    // Neighbouring spans share their border frame: with s = 12 and three times of 6 the calls
    // cover 12 to 18, 18 to 24 and 24 to 30. The stay is an argument because the build lengthens
    // it for a long movie.
    CInOutEffectMap& map = GetInOutEffects();
    map.Apply(item.inEffect, object, s, s + item.inTime);
    map.Apply(item.stayEffect, object, s + item.inTime, s + item.inTime + stay);
    map.Apply(item.outEffect, object, s + item.inTime + stay, s + item.inTime + stay + item.outTime);
}

}  // namespace

// Copies the table into growing lists, since typed sizes are appended later. Entry i of widths and
// entry i of heights make one size, so both have to grow together.
CAnimationWizardState::CAnimationWizardState()
{
    for (const auto& size : kPredefinedSizes) {
        widths.push_back(size[0]);
        heights.push_back(size[1]);
    }
}

CAnimationWizardState& CAnimationWizardState::Get()
{
    static CAnimationWizardState state;
    return state;
}

std::string WizardSizeText(int width, int height)
{
    // Two ints need at most 11 characters each, so the text fits. OnSizeTyped looks sizes up by
    // this exact text, so list entries have to be made here.
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d Pixels", width, height);
    return text;
}

bool IsWizardMovieFile(const std::string& path)
{
    if (path.size() < 3) return false;
    std::string tail = path.substr(path.size() - 3);
    // tolower is undefined for most negative values, which a plain char can hold; hence the step
    // through unsigned char.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "avi" || tail == "gif" || tail == "flc";
}

int BuildWizardAnimation(const CAnimationWizardState& state)
{
    CScene& scene = GetScene();
    StartWizardProject();
    // The fields accept 0, so a typed 0 x 60 becomes a 4 x 60 canvas here. The state keeps the
    // typed value.
    const int width = std::max(state.width, kMinSide), height = std::max(state.height, kMinSide);
    scene.SetCanvasSize(width, height);
    scene.GetProjectSet().outputWidth = width;
    scene.GetProjectSet().outputHeight = height;
    CFrameList* frames = scene.GetFrameList();

    // s is the first frame of the item being placed, end the last frame of the latest one placed.
    // For two images with the default times 6 + 6 + 6, the first runs from 0 to 18, the second
    // starts at 18 - 6 = 12 and ends at 30.
    int s = 0, end = 0;
    std::string skipped;
    const int count = static_cast<int>(state.files.size());
    for (int i = 0; i < count; ++i) {
        const CWizardFileItem& item = state.files[static_cast<std::size_t>(i)];
        const bool last = i == count - 1;
        int stay = item.stayTime;
        CGraphObj* object = nullptr;
        int itemEnd = 0;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(item.path, ec)) {
            // Gone since it was chosen: the status bar names it below, without a box per file.
        } else if (IsWizardMovieFile(item.path)) {
            object = CreateMovieObjectFromFile(item.path, s);
            if (object) {
                // n is the movie's own length, t the length the item asks for. With n = 40 and t =
                // 18 the stay grows by 22 to 28, so the three spans add up to 40 and the exit
                // covers the final 6 frames. When t is not below n, the object's range is set to t
                // instead.
                const int n = object->GetEndFrame() - s;
                const int t = item.inTime + item.stayTime + item.outTime;
                if (t < n) stay += n - t;
                else object->SetFrameRange(s, s + t);
                itemEnd = s + std::max(t, n);
            }
        } else {
            itemEnd = s + item.inTime + item.stayTime + item.outTime;
            object = CreateImageObjectFromFile(item.path, s, itemEnd + 1, RECT{});
        }
        if (!object) {
            // The next item takes the place this one would have had.
            skipped += (skipped.empty() ? "" : ", ") + item.path;
            continue;
        }
        if (frames) frames->InvalidateObjectFrames(object);
        ApplyItemEffects(object, item, s, stay);
        object->SetFrame(scene.GetCurFrame(), 0);
        end = itemEnd;
        if (!last) s = itemEnd - item.outTime;
    }
    // Frames count from 0, so a last frame of 30 means 31 frames. If nothing was loaded, end is
    // still 0 and one frame is asked for.
    if (frames) frames->SetFrameCount(end + 1, 0, 0);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    FinishReplacingProject(ReplacingRoad::AnimationWizard);
    // Said last, so that the loading and the redraws do not take it off the status bar.
    if (!skipped.empty()) SetStatusText("Not loaded: " + skipped);
    return frames ? frames->GetCount() : 0;
}

// ---- size page ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizardSizePage, CDialog)
    ON_BN_CLICKED(CWizardSizePage::kNext, OnNext)
    ON_CBN_SELCHANGE(CWizardSizePage::kSizes, OnSizeChosen)
    ON_CONTROL(CCN_ENDCHANGE, CWizardSizePage::kWidth, OnSizeTyped)
    ON_CONTROL(CCN_ENDCHANGE, CWizardSizePage::kHeight, OnSizeTyped)
END_MESSAGE_MAP()

BOOL CWizardSizePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CAnimationWizardState& state = CAnimationWizardState::Get();
    // Opening this page, also by Prev from the files page, starts the file list afresh.
    state.files.clear();
    LoadSizes();
    if (CComboBox* sizes = Combo(this, kSizes)) sizes->SetCurSel(kInitialSize);
    SetEditRange(this, kWidth, 0, 1068);
    SetEditRange(this, kHeight, 0, 768);
    UpdateData(FALSE);
    return TRUE;
}

void CWizardSizePage::LoadSizes()
{
    CComboBox* sizes = Combo(this, kSizes);
    if (!sizes) return;
    const CAnimationWizardState& state = CAnimationWizardState::Get();
    sizes->ResetContent();
    // Entry i of the box must be entry i of widths and heights, because OnSizeChosen uses the box
    // position as an index into them.
    for (std::size_t i = 0; i < state.widths.size(); ++i) sizes->AddString(WizardSizeText(state.widths[i], state.heights[i]));
}

void CWizardSizePage::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The fields are bound to the shared state directly, so UpdateData(TRUE) changes it at once
    // and cancelling the page does not take that back.
    CAnimationWizardState& state = CAnimationWizardState::Get();
    DDX_EditCtrlInt(dx, kWidth, state.width);
    DDX_EditCtrlInt(dx, kHeight, state.height);
}

void CWizardSizePage::OnSizeChosen()
{
    UpdateData(TRUE);
    CComboBox* sizes = Combo(this, kSizes);
    const int item = sizes ? sizes->GetCurSel() : -1;
    CAnimationWizardState& state = CAnimationWizardState::Get();
    if (item < 0 || item >= static_cast<int>(state.widths.size())) return;
    state.width = state.widths[static_cast<std::size_t>(item)];
    state.height = state.heights[static_cast<std::size_t>(item)];
    // Shows the chosen size in the two fields; otherwise the next UpdateData(TRUE) would read the
    // old numbers back over the state.
    UpdateData(FALSE);
}

void CWizardSizePage::OnSizeTyped()
{
    UpdateData(TRUE);
    CComboBox* sizes = Combo(this, kSizes);
    if (!sizes) return;
    CAnimationWizardState& state = CAnimationWizardState::Get();
    const std::string text = WizardSizeText(state.width, state.height);
    const int found = sizes->FindStringExact(-1, text);
    if (found >= 0) {
        sizes->SetCurSel(found);
        return;
    }
    // A size typed in joins the list for the rest of the run.
    state.widths.push_back(state.width);
    state.heights.push_back(state.height);
    sizes->SetCurSel(sizes->AddString(text));
}

void CWizardSizePage::OnNext()
{
    if (!UpdateData(TRUE)) return;
    // EndDialog only marks this page as finished; its modal loop ends once the handler returns.
    // The next page therefore runs inside this handler, and it gets GetParent() as its owner
    // rather than the closing page.
    EndDialog(IDOK);
    CWizardFilesPage next(GetParent());
    next.DoModal();
}

// ---- files page --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizardFilesPage, CDialog)
    ON_BN_CLICKED(CWizardFilesPage::kNext, OnNext)
    ON_BN_CLICKED(CWizardFilesPage::kPrev, OnPrev)
    ON_BN_CLICKED(CWizardFilesPage::kAddImage, OnAddImage)
    ON_BN_CLICKED(CWizardFilesPage::kAddMovie, OnAddMovie)
    ON_BN_CLICKED(CWizardFilesPage::kDelete, OnDelete)
    ON_LBN_SELCHANGE(CWizardFilesPage::kList, OnListChange)
    ON_CONTROL(CCN_ENDCHANGE, CWizardFilesPage::kInTime, OnTimeChange)
    ON_CONTROL(CCN_ENDCHANGE, CWizardFilesPage::kStayTime, OnTimeChange)
    ON_CONTROL(CCN_ENDCHANGE, CWizardFilesPage::kOutTime, OnTimeChange)
    ON_CBN_SELCHANGE(CWizardFilesPage::kInEffect, OnEffectChange)
    ON_CBN_SELCHANGE(CWizardFilesPage::kOutEffect, OnEffectChange)
END_MESSAGE_MAP()

BOOL CWizardFilesPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A copy, so edits reach the state only in OnNext. Coming back from the rate page shows the
    // rows handed over before.
    m_rows = CAnimationWizardState::Get().files;
    if (CListBox* list = List(this, kList))
        for (const CWizardFileItem& item : m_rows) list->AddString(item.path);
    FillInOutEffectCombo(this, kInEffect, CInOutEffect::kIn, -1);
    FillInOutEffectCombo(this, kOutEffect, CInOutEffect::kOut, -1);
    for (int id : {kInTime, kStayTime, kOutTime}) SetEditRange(this, id, 0, 100000);
    UpdateData(FALSE);
    UpdateDeleteButton();
    return TRUE;
}

void CWizardFilesPage::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, kInTime, m_inTime);
    DDX_EditCtrlInt(dx, kStayTime, m_stayTime);
    DDX_EditCtrlInt(dx, kOutTime, m_outTime);
}

std::vector<int> CWizardFilesPage::SelectedRows() const
{
    const CListBox* list = dynamic_cast<const CListBox*>(const_cast<CWizardFilesPage*>(this)->GetDlgItem(kList));
    return list ? list->GetSelItems() : std::vector<int>{};
}

void CWizardFilesPage::AddFiles(const std::vector<std::string>& paths)
{
    CListBox* list = List(this, kList);
    for (const std::string& path : paths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        CWizardFileItem item;
        item.path = path;
        // m_rows and the list box have to grow in the same order, since row numbers from the box
        // index m_rows; a sorting list box would break this.
        m_rows.push_back(item);
        if (list) list->SetSel(list->AddString(path), TRUE);
    }
    UpdateDeleteButton();
}

// Delete acts on the selected rows, so it is offered only while there is one to delete.
void CWizardFilesPage::UpdateDeleteButton()
{
    if (CWnd* button = GetDlgItem(kDelete)) button->EnableWindow(!SelectedRows().empty());
}

void CWizardFilesPage::OnAddImage()
{
    CImageFileDlg dialog(TRUE, "*.JPG", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER, kImageFilter, this);
    dialog.m_ofn.lpstrTitle = "Image File";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("ImageFilePath");
    if (dialog.DoModal() != IDOK) return;
    AddFiles(dialog.GetPathNames());
    // The first path stands for the folder to remember. Images and movies use separate names, so
    // neither choice moves the other's starting folder.
    if (!dialog.GetPathNames().empty()) StoreRememberedFolder("ImageFilePath", dialog.GetPathNames().front());
}

void CWizardFilesPage::OnAddMovie()
{
    CFileDialog dialog(TRUE, "*.GIF", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER, kMovieFilter, this);
    dialog.m_ofn.lpstrTitle = "Movie File";
    dialog.m_ofn.lpstrInitialDir = LoadRememberedFolder("VideoFilePath");
    if (dialog.DoModal() != IDOK) return;
    AddFiles(dialog.GetPathNames());
    if (!dialog.GetPathNames().empty()) StoreRememberedFolder("VideoFilePath", dialog.GetPathNames().front());
}

void CWizardFilesPage::OnDelete()
{
    CListBox* list = List(this, kList);
    std::vector<int> rows = SelectedRows();
    // Reverse iterators give descending order, so a deletion does not shift a row still to come.
    // For rows 1 and 3, row 3 goes first; the other way round, old row 3 would have moved to 2 and
    // the wrong one would go.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(m_rows.size())) continue;
        m_rows.erase(m_rows.begin() + row);
        if (list) list->DeleteString(static_cast<UINT>(row));
    }
    UpdateDeleteButton();
}

void CWizardFilesPage::OnListChange()
{
    UpdateDeleteButton();
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || rows.front() >= static_cast<int>(m_rows.size())) return;
    const CWizardFileItem& item = m_rows[static_cast<std::size_t>(rows.front())];
    m_inTime = item.inTime;
    m_stayTime = item.stayTime;
    m_outTime = item.outTime;
    CInOutEffectMap& map = GetInOutEffects();
    // The item stores an effect id but the combo box needs a position, which the map supplies. If
    // the lookup gives null, the combo box stays as it is.
    if (CInOutEffect* in = map.Find(item.inEffect); in && Combo(this, kInEffect)) Combo(this, kInEffect)->SetCurSel(in->comboIndex);
    if (CInOutEffect* out = map.Find(item.outEffect); out && Combo(this, kOutEffect)) Combo(this, kOutEffect)->SetCurSel(out->comboIndex);
    UpdateData(FALSE);
}

void CWizardFilesPage::OnTimeChange()
{
    UpdateData(TRUE);
    for (int row : SelectedRows()) {
        if (row < 0 || row >= static_cast<int>(m_rows.size())) continue;
        // All three fields go to each selected row, so changing one time also gives these rows the
        // other two times shown.
        CWizardFileItem& item = m_rows[static_cast<std::size_t>(row)];
        item.inTime = m_inTime;
        item.stayTime = m_stayTime;
        item.outTime = m_outTime;
    }
}

void CWizardFilesPage::OnEffectChange()
{
    const int in = SelectedInOutEffect(this, kInEffect), out = SelectedInOutEffect(this, kOutEffect);
    for (int row : SelectedRows()) {
        if (row < 0 || row >= static_cast<int>(m_rows.size())) continue;
        m_rows[static_cast<std::size_t>(row)].inEffect = in;
        m_rows[static_cast<std::size_t>(row)].outEffect = out;
    }
}

void CWizardFilesPage::OnPrev()
{
    // The rows are not handed over here, since the size page empties the file list when it opens.
    EndDialog(IDCANCEL);
    CWizardSizePage previous(GetParent());
    previous.DoModal();
}

void CWizardFilesPage::OnNext()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
    // Stored before the rate page runs, because Prev there opens a new files page that fills
    // itself from the state.
    CAnimationWizardState::Get().files = m_rows;
    m_rows.clear();
    CWizardRatePage next(GetParent());
    next.DoModal();
}

// ---- rate page ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizardRatePage, CDialog)
    ON_BN_CLICKED(CWizardRatePage::kNext, OnNext)
    ON_BN_CLICKED(CWizardRatePage::kPrev, OnPrev)
END_MESSAGE_MAP()

BOOL CWizardRatePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetEditRange(this, kDelay, 1, 50);
    UpdateData(FALSE);
    return TRUE;
}

void CWizardRatePage::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Bound to a setting of the scene and not to the wizard state, so the delay changes as soon as
    // Next is pressed and stays changed if the last page is cancelled.
    DDX_EditCtrlInt(dx, kDelay, GetScene().GetSystemSet().defaultFrameDelay);
}

void CWizardRatePage::OnPrev()
{
    EndDialog(IDCANCEL);
    CWizardFilesPage previous(GetParent());
    previous.DoModal();
}

void CWizardRatePage::OnNext()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
    CWizardDonePage next(GetParent());
    next.DoModal();
}

// ---- done page ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizardDonePage, CDialog)
    ON_BN_CLICKED(CWizardDonePage::kFinish, OnFinish)
    ON_BN_CLICKED(CWizardDonePage::kPrev, OnPrev)
END_MESSAGE_MAP()

void CWizardDonePage::OnPrev()
{
    EndDialog(IDCANCEL);
    CWizardRatePage previous(GetParent());
    previous.DoModal();
}

void CWizardDonePage::OnFinish()
{
    EndDialog(IDOK);
    // A modified project is offered for saving first; Cancel there ends the wizard unchanged.
    if (CSkarvelDoc* doc = GetSkarvelDoc(); doc && !doc->SaveModified()) return;
    BuildWizardAnimation(CAnimationWizardState::Get());
}

void RunAnimationWizard(CWnd* parent)
{
    CWizardSizePage first(parent);
    // Returns only when the whole chain of pages has ended, as the later pages run inside this
    // one's handlers.
    first.DoModal();
}
