// The wizards in the running main window (offscreen, dialogs answered by script): the Animation
// Wizard's pages and what Finish builds from picture and movie files, the Button Create Wizard's
// button and its kept style, the objects wizard after a creation tool, and the predefined key
// frames on the selected object with their undo.

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/StatusText.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "panels/EditCtrl.h"
#include "panels/PredefKeyFramesDlg.h"
#include "platform/ComboBox.h"
#include "platform/Dialog.h"
#include "platform/FileDialog.h"
#include "platform/ListBox.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/TestFolder.h"
#include "geometry/ValueControl.h"
#include "shell/AnimationWizard.h"
#include "shell/AppCommands.h"
#include "shell/ButtonWizardDlg.h"
#include "shell/LoadSampleDlg.h"
#include "shell/MainFrm.h"
#include "shell/SkarvelDoc.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "tools/ObjectsWizardDlg.h"
#include "tools/RectTool.h"
#include "tools/RememberedFolders.h"
#include "tools/ToolManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Drives the real main window with no user present. A test queues the answers to the dialogs it
// expects, sends a menu command, and then reads the scene, the profile and the script's records.
// The queue has to be filled before the command goes out, because the dialogs run and close while
// the command is still being handled.
struct WizardsTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    // Belongs to the application object, so Start fetches it again after a restart; a pointer kept
    // from the earlier run would dangle.
    CMainFrame* frame = nullptr;

    void SetUp() override
    {
        ResetProgramState();
        // The wizard's settings live in one object shared by the whole process. Without a fresh
        // copy here, a size or file list from an earlier test would decide what the pages show at
        // first.
        CAnimationWizardState::Get() = CAnimationWizardState();
        Start();
    }
    void TearDown() override { StopProgram(app); }
    // Shared by SetUp and Restart. It leaves the profile and the wizard state alone, so a test can
    // see what outlives a run.
    void Start()
    {
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // The condition stays false, so the pump runs to its limit and start-up messages are
        // handled before a test begins. The script is reset after that, which keeps anything shown
        // during start-up out of the test's records.
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        EmptyTheStartingProject();
    }
    // Unlike SetUp this skips ResetProgramState, so saved settings carry over. Start also resets
    // the dialog script, so records counted afterwards begin at zero.
    void Restart()
    {
        StopProgram(app);
        Start();
    }
    void Command(UINT id)
    {
        // SendMessage returns after the command is handled, including the modal dialogs it opened.
        // Messages posted meanwhile are still waiting then, hence the pump before the test looks
        // at results.
        frame->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
    // Queues the reply to one coming dialog: act works on the open dialog, then result closes it.
    // Replies are used in the order they were pushed, so a chain of pages needs its answers in
    // page order.
    static void Answer(int result, std::function<void(CWnd*)> act = {})
    {
        ModalAnswer a;
        a.result = result;
        a.act = std::move(act);
        CModalScript::Push(ModalKind::Dialog, a);
    }
    static std::vector<UINT> DialogsShown()
    {
        std::vector<UINT> ids;
        // For a dialog the record's flags hold its resource number, which lets a test compare the
        // dialogs shown with a list such as 1322, 1323, 1321, 1320.
        for (const ModalRecord& r : CModalScript::Records(ModalKind::Dialog)) ids.push_back(r.flags);
        return ids;
    }
    // Writes a picture of one solid colour into the test folder and returns its full path. A
    // failed write is reported here and not later as a puzzling missing object.
    std::string Png(const std::string& name, int w = 40, int h = 30)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 40));
        const std::string path = folder.File(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    std::string Movie(const std::string& name, int frames)
    {
        return movietest::MakeTestMovie(folder.Path(), name, frames, 32, 24);
    }
    CScene& Scene() { return GetScene(); }
    int FrameCount() { return Scene().GetFrameList()->GetCount(); }
    // A Curver over the frames [start, end), selected.
    CGraphObj* AddShape(int start, int end)
    {
        CBezierPath path;
        const RECT r{0, 0, 20, 20};
        path.CreateShape(0, &r, 0.0f);
        auto shape = std::make_unique<CCurver>(path);
        shape->OnAfterLoad();
        shape->CenterOrigin();
        shape->SetFrameRange(start, end);
        // The scene takes ownership on the next line, so the plain pointer has to be taken first.
        // It is good while the scene keeps this object; after an undo or a new project the object
        // must be fetched again.
        CGraphObj* raw = shape.get();
        Scene().AddObject(std::move(shape));
        raw->SetSelected(1);
        return raw;
    }
};

// Setting the value in code does not count as an edit by the user, so the end-of-change notice is
// sent by hand; the page recalculates from that notice. The assertion can leave early because the
// function returns nothing.
void SetField(CWnd* dialog, int id, int value)
{
    auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetValue(value);
    // What leaving the field sends.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, CCN_ENDCHANGE), reinterpret_cast<LPARAM>(field->m_hWnd));
}

// A choice in a combo box, as the user's click sends it.
void Choose(CWnd* dialog, int id, int item)
{
    auto* combo = dynamic_cast<CComboBox*>(dialog->GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << id;
    combo->SetCurSel(item);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
}

// Gives -1 for a control that is absent or of another kind, so the caller's comparison fails with
// a readable value instead of a crash. Fractions are cut off.
int FieldValue(CWnd* dialog, int id)
{
    auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(id));
    return field ? static_cast<int>(field->GetValue()) : -1;
}

int CanvasWidth()
{
    int w = 0, h = 0;
    GetScene().GetCanvasSize(w, h);
    return w;
}

}  // namespace

// ---- Animation Wizard ------------------------------------------------------------------------------

TEST(AnimationWizardNames, MoviesAreToldByTheirLastThreeLetters)
{
    // The comparison ignores case and looks at the last three characters without asking for a dot:
    // "gif" alone counts as a movie, "a.gif.png" ends in "png" and does not, and "if" is too short
    // to match.
    const struct {
        const char* path;
        bool movie;
    } cases[] = {{"A.GIF", true}, {"a.gif.png", false}, {"clip.avi", true}, {"clip.FLC", true},
                 {"pic.png", false}, {"if", false}, {"gif", true}};
    for (const auto& c : cases) EXPECT_EQ(IsWizardMovieFile(c.path), c.movie) << c.path;
}

TEST_F(WizardsTest, FinishLaysTheFilesEndToEndWithTheirEntrancesOverTheExits)
{
    const std::string a = Png("a.png"), b = Png("b.png"), missing = folder.File("gone.png");
    const std::string long40 = Movie("long.avi", 40), short10 = Movie("short.avi", 10);
    struct Range {
        int start, end;
    };
    // The expected ranges follow from 6 frames of entrance, 6 of stay and 6 of exit. The second
    // picture starts at 6 + 6 = 12, where the first one's exit begins, and ends at 12 + 19 = 31. A
    // 10-frame movie is shorter than the 18 frames of the effects, so its end moves out to 18.
    // With no files one frame remains, and a width of 0 gives a canvas 4 wide.
    const struct {
        const char* name;
        std::vector<std::string> files;
        int width;
        int frames;
        std::vector<Range> objects;
        int canvasWidth;
    } cases[] = {
        {"no files", {}, 234, 1, {}, 234},
        {"two images", {a, b}, 234, 31, {{0, 19}, {12, 31}}, 234},
        {"40-frame movie: the stay grows", {long40}, 234, 41, {{0, 40}}, 234},
        {"10-frame movie: the end grows", {short10}, 234, 19, {{0, 18}}, 234},
        // The next item starts where the missing one would have.
        {"missing file skipped", {a, missing, b}, 234, 31, {{0, 19}, {12, 31}}, 234},
        {"zero width", {}, 0, 1, {}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table's cases share one running program, so each begins with an empty scene;
        // otherwise objects from the case before could hide a wrong count.
        EmptyTheStartingProject();
        CAnimationWizardState state;
        state.width = c.width;
        for (const std::string& path : c.files) {
            CWizardFileItem item;
            item.path = path;
            state.files.push_back(item);
        }
        // The builder is called directly here, without the pages, and returns the project's new
        // frame count. The scene's own count is checked against the same number.
        EXPECT_EQ(BuildWizardAnimation(state), c.frames);
        EXPECT_EQ(FrameCount(), c.frames);
        EXPECT_EQ(CanvasWidth(), c.canvasWidth);
        ASSERT_EQ(Scene().GetObjectCount(), static_cast<int>(c.objects.size()));
        for (std::size_t i = 0; i < c.objects.size(); ++i) {
            CGraphObj* o = Scene().GetObjectAt(static_cast<int>(i));
            EXPECT_EQ(o->GetStartFrame(), c.objects[i].start) << i;
            EXPECT_EQ(o->GetEndFrame(), c.objects[i].end) << i;
            // Fade in and fade out: four keys of the transparency.
            EXPECT_EQ(o->GetKeySet().GetTransparencyTrack()->GetKeyCount(), 4) << i;
        }
        // The build counts as a new project and not as an edit, so there is no step back to the
        // scene before it.
        EXPECT_FALSE(GetComandManager().CanUndo());
        // A file that cannot be loaded does not stop the build; its name goes to the status text,
        // which is looked at just for the case that has one.
        if (std::find(c.files.begin(), c.files.end(), missing) != c.files.end())
            EXPECT_NE(GetStatusText().find("gone.png"), std::string::npos) << GetStatusText();
    }
    // The stay of the long movie took up the frames the movie has beyond the default times.
    CAnimationWizardState state;
    CWizardFileItem item;
    item.path = long40;
    state.files = {item};
    BuildWizardAnimation(state);
    CScalarKeyTrack* fade = Scene().GetObjectAt(0)->GetKeySet().GetTransparencyTrack();
    ASSERT_EQ(fade->GetKeyCount(), 4);
    ASSERT_NE(fade->GetKey(2), nullptr);
    // Key 2 is where the exit starts. The movie has 40 - 18 = 22 frames more than the default
    // times, so the stay grows from 6 to 28 and the exit begins at 6 + 28 = 34, leaving 6 frames
    // up to the end at 40.
    EXPECT_EQ(fade->GetKey(2)->GetFrame(), 6 + 28);
}

TEST_F(WizardsTest, TheMenuCommandRunsThePagesInChainAndFinishBuilds)
{
    const std::string a = Png("a.png"), b = Png("b.png");
    // Size: 320 x 240 from the list.
    Answer(CWizardSizePage::kNext, [](CWnd* page) {
        auto* sizes = dynamic_cast<CComboBox*>(page->GetDlgItem(CWizardSizePage::kSizes));
        ASSERT_NE(sizes, nullptr);
        EXPECT_EQ(sizes->GetCount(), 19);
        // This starting row depends on the fresh wizard state from SetUp. Choosing row 10 below
        // must also fill the width field, which shows that the list and the fields are linked.
        EXPECT_EQ(sizes->GetCurSel(), 7);
        Choose(page, CWizardSizePage::kSizes, 10);
        EXPECT_EQ(FieldValue(page, CWizardSizePage::kWidth), 320);
    });
    // Files: two pictures through Add Image.
    Answer(CWizardFilesPage::kNext, [&](CWnd* page) {
        ModalAnswer files;
        files.result = IDOK;
        files.files = {a, b, folder.File("absent.png")};
        // Pushed before the click, because the file dialog opens and closes within the SendMessage
        // below. It has its own kind, so the page answers still waiting in the queue are not used
        // up by it.
        CModalScript::Push(ModalKind::FileDialog, files);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CWizardFilesPage::kAddImage, BN_CLICKED), 0);
        auto* list = dynamic_cast<CListBox*>(page->GetDlgItem(CWizardFilesPage::kList));
        ASSERT_NE(list, nullptr);
        // The dialog hands over three paths, but the page takes in the two that exist. The absent
        // one is still counted in LastPaths further down, since that holds the dialog's own
        // answer.
        EXPECT_EQ(list->GetCount(), 2);
    });
    Answer(CWizardRatePage::kNext, [](CWnd* page) { SetField(page, CWizardRatePage::kDelay, 8); });
    Answer(CWizardDonePage::kFinish);
    Command(ID_ANIMATION_WIZARD);
    // Each page is recorded as it closes, the innermost of the nested pages first.
    EXPECT_EQ(DialogsShown(), (std::vector<UINT>{1322, 1323, 1321, 1320}));
    EXPECT_EQ(CanvasWidth(), 320);
    EXPECT_EQ(Scene().GetObjectCount(), 2);
    EXPECT_EQ(FrameCount(), 31);
    EXPECT_EQ(Scene().GetSystemSet().defaultFrameDelay, 8);
    EXPECT_EQ(CFileDialog::LastPaths().size(), 3u);
    // The folder of the picked pictures is remembered with a slash at its end, so the comparison
    // has to add one.
    EXPECT_EQ(LoadRememberedFolder("ImageFilePath"), folder.Path() + "/");
}

TEST_F(WizardsTest, BackKeepsTheFilesFromTheRatePageAndTheSizePageEmptiesThem)
{
    const std::string a = Png("a.png");
    // The starting value -1 cannot be a row count. If a page were not reached, its script would
    // not run and the check would fail instead of passing by chance on 0.
    int rowsOnReturn = -1, rowsAfterSizePage = -1;
    Answer(CWizardSizePage::kNext);
    // The cast to the files page is unchecked and relies on the order of the answers: a page added
    // to or taken from the chain would pass some other dialog to it.
    Answer(CWizardFilesPage::kNext, [&](CWnd* page) { static_cast<CWizardFilesPage*>(page)->AddFiles({a}); });
    Answer(CWizardRatePage::kPrev);
    Answer(CWizardFilesPage::kPrev, [&](CWnd* page) { rowsOnReturn = static_cast<int>(static_cast<CWizardFilesPage*>(page)->Rows().size()); });
    Answer(CWizardSizePage::kNext);
    Answer(IDCANCEL, [&](CWnd* page) { rowsAfterSizePage = static_cast<int>(static_cast<CWizardFilesPage*>(page)->Rows().size()); });
    Command(ID_ANIMATION_WIZARD);
    EXPECT_EQ(rowsOnReturn, 1);
    EXPECT_EQ(rowsAfterSizePage, 0);
}

TEST_F(WizardsTest, DeleteOnTheFilesPageIsOfferedExactlyWhileARowIsSelected)
{
    const std::string a = Png("a.png"), b = Png("b.png");
    // The states are gathered with a label and compared in one go after the wizard has closed, so
    // a failure shows the whole course of the button and not just the first wrong step.
    std::vector<std::pair<std::string, bool>> seen;
    Answer(CWizardSizePage::kNext);
    Answer(IDCANCEL, [&](CWnd* page) {
        auto* files = static_cast<CWizardFilesPage*>(page);
        auto enabled = [&] { return files->GetDlgItem(CWizardFilesPage::kDelete)->IsWindowEnabled() != FALSE; };
        auto* list = dynamic_cast<CListBox*>(page->GetDlgItem(CWizardFilesPage::kList));
        ASSERT_NE(list, nullptr);
        seen.emplace_back("an empty list", enabled());
        files->AddFiles({a, b});
        seen.emplace_back("files just added", enabled());
        // Changing the selection in code sends no notice to the parent window. The LBN_SELCHANGE
        // that a click would cause is therefore sent separately, and the button's state is read
        // after it.
        for (int row = 0; row < list->GetCount(); ++row) list->SetSel(row, FALSE);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CWizardFilesPage::kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
        seen.emplace_back("no row selected", enabled());
        list->SetSel(1, TRUE);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CWizardFilesPage::kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
        seen.emplace_back("a row selected", enabled());
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CWizardFilesPage::kDelete, BN_CLICKED), 0);
        seen.emplace_back("the selected row deleted", enabled());
        // Row 1 was the selected one, so of the two files one is left. It is not selected in its
        // turn, which is why the button ends up disabled although the list is not empty.
        EXPECT_EQ(files->Rows().size(), 1u);
    });
    Command(ID_ANIMATION_WIZARD);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"an empty list", false}, {"files just added", true}, {"no row selected", false},
        {"a row selected", true}, {"the selected row deleted", false}};
    EXPECT_EQ(seen, expected);
}

TEST_F(WizardsTest, CancelOnAnyPageAndTheSavePromptsCancelChangeNothing)
{
    AddShape(0, 1);
    GetComandManager().Clear();
    const int canvas = CanvasWidth();
    // Every sequence goes one page further than the one before and then cancels, so leaving is
    // tried on all four pages.
    const std::vector<int> toCancel[] = {
        {IDCANCEL},
        {CWizardSizePage::kNext, IDCANCEL},
        {CWizardSizePage::kNext, CWizardFilesPage::kNext, IDCANCEL},
        {CWizardSizePage::kNext, CWizardFilesPage::kNext, CWizardRatePage::kNext, IDCANCEL},
    };
    for (const auto& pages : toCancel) {
        for (int result : pages) Answer(result, [](CWnd* page) {
            // The same script runs on every page, and the test for the width control limits the
            // typing to the size page. The 500 gives a cancelled run a changed size that it must
            // not apply to the canvas.
            if (page->GetDlgItem(CWizardSizePage::kWidth)) SetField(page, CWizardSizePage::kWidth, 500);
        });
        Command(ID_ANIMATION_WIZARD);
        EXPECT_EQ(Scene().GetObjectCount(), 1) << pages.size();
        EXPECT_EQ(CanvasWidth(), canvas) << pages.size();
    }
    // Finish on a modified project asks first; Cancel there leaves it.
    GetSkarvelDoc()->SetModifiedFlag(TRUE);
    // The document and the scene each carry a modified flag, and both are set so that the project
    // counts as changed.
    Scene().SetModifiedFlag(TRUE);
    // The page constants belong to different classes; converting them to int gives the braced list
    // the single element type the loop needs.
    for (int result : {int(CWizardSizePage::kNext), int(CWizardFilesPage::kNext), int(CWizardRatePage::kNext), int(CWizardDonePage::kFinish)})
        Answer(result);
    CModalScript::Push(ModalKind::MessageBox, IDCANCEL);
    Command(ID_ANIMATION_WIZARD);
    // The records have not been reset since SetUp, so a count of one also shows that the four
    // cancelled runs above asked nothing.
    EXPECT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);
    EXPECT_EQ(Scene().GetObjectCount(), 1);
    EXPECT_EQ(CanvasWidth(), canvas);
}

TEST_F(WizardsTest, ATypedSizeJoinsTheListForTheRun)
{
    Answer(IDCANCEL, [](CWnd* page) {
        SetField(page, CWizardSizePage::kHeight, 60);
        SetField(page, CWizardSizePage::kWidth, 100);
        auto* sizes = dynamic_cast<CComboBox*>(page->GetDlgItem(CWizardSizePage::kSizes));
        // The two edits pass through a size of the old width and the new height, yet the list ends
        // up just one row longer than its usual 19. The typed size is the last row, index 19.
        EXPECT_EQ(sizes->GetCount(), 20);
        EXPECT_EQ(sizes->GetCurSel(), 19);
        // A listed size is found, not added again.
        SetField(page, CWizardSizePage::kWidth, 480);
        EXPECT_EQ(sizes->GetCount(), 20);
        EXPECT_EQ(sizes->GetCurSel(), 12);
    });
    Command(ID_ANIMATION_WIZARD);
    // The first run was cancelled, but its typed size is still listed when the wizard opens again
    // in the same run of the program.
    Answer(IDCANCEL, [](CWnd* page) {
        auto* sizes = dynamic_cast<CComboBox*>(page->GetDlgItem(CWizardSizePage::kSizes));
        ASSERT_EQ(sizes->GetCount(), 20);
        EXPECT_EQ(sizes->FindStringExact(-1, "100 x 60 Pixels"), 19);
    });
    Command(ID_ANIMATION_WIZARD);
}

// A wizard builds a new project: not the opened sample's file (File > New and Save would then
// write over the shipped sample) and not on its settings, whatever project was open. A sample
// changed and saved is asked a new name for.
TEST_F(WizardsTest, AWizardStartsAnUntitledProjectOnTheDefaultSettings)
{
    // The program looks for samples in this folder, so the test puts a fresh copy there;
    // overwriting removes whatever an earlier run may have left.
    std::filesystem::create_directories(SampleFolder());
    const std::string sample = SampleFolder() + "/Shapes Dance.anb";
    std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Sample/Shapes Dance.anb", sample,
                               std::filesystem::copy_options::overwrite_existing);
    // Reads the file anew on each call, so the comparison at the end sees what is on disk then and
    // not a stored copy.
    const auto sampleBytes = [&] {
        std::ifstream in(sample, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string original = sampleBytes();
    const CProjectSet defaults;
    struct Case {
        const char* wizard;
        UINT command;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"animation", ID_ANIMATION_WIZARD,
         {CWizardSizePage::kNext, CWizardFilesPage::kNext, CWizardRatePage::kNext, CWizardDonePage::kFinish}},
        {"button", ID_BUTTON_WIZARD, {IDOK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wizard);
        // What the previous wizard built is not kept.
        MarkProjectClean();
        ASSERT_NE(app->OpenDocumentFile(sample.c_str()), nullptr);
        // The pointer is used again after the wizard has run: the new project is built in the same
        // document object, which loses its path and title.
        CSkarvelDoc* doc = GetSkarvelDoc();
        ASSERT_EQ(doc->GetPathName(), sample);
        // A precondition for the checks below. If the sample had the default background, finding
        // the default after the wizard would prove nothing.
        ASSERT_NE(Scene().GetProjectSet().fillColor, defaults.fillColor) << "the sample's own background";
        for (int page : c.pages) Answer(page);
        Command(c.command);
        EXPECT_EQ(doc->GetPathName(), "");
        EXPECT_EQ(doc->GetTitle().find("Shapes Dance"), std::string::npos) << doc->GetTitle();
        EXPECT_EQ(Scene().GetProjectSet().fillColor, defaults.fillColor);
        EXPECT_EQ(Scene().GetProjectSet().quality, defaults.quality);
        EXPECT_FLOAT_EQ(Scene().GetProjectSet().ditherDegree, defaults.ditherDegree);
    }

    // The sample itself, changed and saved: the save dialog asks where, offering its name only.
    MarkProjectClean();
    ASSERT_NE(app->OpenDocumentFile(sample.c_str()), nullptr);
    // Clears the records of the wizard runs, so that the count of one file dialog below belongs to
    // this save alone.
    CModalScript::Reset();
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
    // A cancelled save dialog makes the save fail and leaves the document on the sample's path.
    // The second attempt therefore starts from the same situation and has to ask again.
    EXPECT_FALSE(GetSkarvelDoc()->DoSave(FALSE));
    ASSERT_EQ(CModalScript::Records(ModalKind::FileDialog).size(), 1u);
    EXPECT_EQ(GetSkarvelDoc()->GetPathName(), sample);
    ModalAnswer elsewhere;
    elsewhere.result = IDOK;
    elsewhere.files = {folder.File("mine.anb")};
    CModalScript::Push(ModalKind::FileDialog, elsewhere);
    EXPECT_TRUE(GetSkarvelDoc()->DoSave(FALSE));
    EXPECT_EQ(GetSkarvelDoc()->GetPathName(), folder.File("mine.anb"));
    EXPECT_TRUE(std::filesystem::exists(folder.File("mine.anb")));
    EXPECT_EQ(sampleBytes(), original) << "the shipped sample is never written";
}

// ---- Button Create Wizard ---------------------------------------------------------------------------

TEST(ButtonWizardLayout, RadiusShapeAndTextEdge)
{
    // A radius of 30 is cut to 24, just under half of the height of 50. A rounded rectangle with
    // radius 0 becomes path type 0, the same as a plain rectangle, which ignores its radius. For
    // the deep edge the inner height is 50 - 2 * 20 = 10, and a quarter of that in whole numbers
    // is 2. A button of size 0 gives zeros and no negative values.
    const struct {
        int width, height, radius, shape, edge;
        int pathType, builtRadius, textEdge;
    } cases[] = {
        {100, 50, 30, CButtonStyle::kRoundRectangle, 2, 6, 24, 2},
        {100, 50, 0, CButtonStyle::kRoundRectangle, 2, 0, 0, 2},
        {100, 50, 10, CButtonStyle::kRectangle, 2, 0, 0, 2},
        {100, 50, 10, CButtonStyle::kEllipse, 2, 9, 10, 2},
        // A deep edge on a low button: the text keeps a quarter of the inner height.
        {100, 50, 10, CButtonStyle::kEllipse, 20, 9, 10, 2},
        {0, 0, 10, CButtonStyle::kRoundRectangle, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CButtonStyle style;
        style.width = c.width;
        style.height = c.height;
        style.arcRadius = c.radius;
        style.shape = c.shape;
        style.edgeLength = c.edge;
        const ButtonShape shape = ButtonShapeOf(style);
        EXPECT_EQ(shape.pathType, c.pathType) << c.width << "x" << c.height << " r" << c.radius;
        EXPECT_EQ(shape.radius, c.builtRadius) << c.radius;
        EXPECT_EQ(ButtonTextLayoutOf(style).edge, c.textEdge) << c.edge;
    }
}

TEST_F(WizardsTest, TheButtonIsTwoFramesOfOutlinesAndOneKeyedTextWithTheStyleKept)
{
    AddShape(0, 1);
    GetSkarvelDoc()->SetModifiedFlag(TRUE);
    // The modified project is offered for saving first: No, and the button replaces it.
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    // The width of 120 is the value looked for after the restart, so this OK both builds the
    // button and saves its style.
    Answer(IDOK, [](CWnd* dialog) { SetField(dialog, CButtonWizardDlg::kWidth, 120); });
    Command(ID_BUTTON_WIZARD);
    EXPECT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);
    EXPECT_EQ(DialogsShown(), std::vector<UINT>{1392});
    ASSERT_EQ(Scene().GetObjectCount(), 3);
    EXPECT_EQ(FrameCount(), 2);
    std::vector<std::string> kinds;
    for (int i = 0; i < 3; ++i) kinds.push_back(Scene().GetObjectAt(i)->GetTypeName());
    EXPECT_EQ(kinds, (std::vector<std::string>{"Curver", "Curver", "Text"}));
    // The first outline ends where the second starts, at frame 1, and the end is not part of a
    // range. So each of the two frames shows one outline, while the text spans both.
    EXPECT_EQ(Scene().GetObjectAt(0)->GetEndFrame(), 1);
    EXPECT_EQ(Scene().GetObjectAt(1)->GetStartFrame(), 1);
    CGraphObj* text = Scene().GetObjectAt(2);
    EXPECT_EQ(text->GetStartFrame(), 0);
    EXPECT_EQ(text->GetEndFrame(), 2);
    text->SetFrame(0, 0);
    // Copied by value before the text moves to frame 1, so the raised position is still there to
    // compare with. The pressed text sits 2 to the right and 2 lower.
    const CFPoint up = text->TransformField().position;
    text->SetFrame(1, 0);
    EXPECT_FLOAT_EQ(text->TransformField().position.x, up.x + 2);
    EXPECT_FLOAT_EQ(text->TransformField().position.y, up.y + 2);
    EXPECT_FALSE(GetComandManager().CanUndo());
    EXPECT_FALSE(GetComandManager().CanRedo());
    // The canvas is the raised button's size.
    EXPECT_GT(CanvasWidth(), 100);

    // The style is back after a restart.
    Restart();
    int shownWidth = -1;
    std::string shownFont;
    Answer(IDCANCEL, [&](CWnd* dialog) {
        shownWidth = FieldValue(dialog, CButtonWizardDlg::kWidth);
        if (auto* fonts = dynamic_cast<CComboBox*>(dialog->GetDlgItem(CButtonWizardDlg::kFont)))
            if (const int chosen = fonts->GetCurSel(); chosen >= 0) fonts->GetLBText(chosen, shownFont);
    });
    Command(ID_BUTTON_WIZARD);
    EXPECT_EQ(shownWidth, 120);
    // The default family shows chosen even where this system has no font of that name.
    EXPECT_EQ(shownFont, CButtonStyle().font);
    // The restart emptied the project, and a cancelled wizard adds nothing to it.
    EXPECT_EQ(Scene().GetObjectCount(), 0);
}

// The button as the frames render it: its face in the inner colour beside the text, and the text
// darker than the face, raised and pressed.
TEST_F(WizardsTest, TheButtonRendersItsFaceColourAroundDarkerText)
{
    const CButtonStyle style;
    ASSERT_TRUE(BuildButtonProject(style));
    const ButtonTextLayout layout = ButtonTextLayoutOf(style);
    // Splits a pixel into red, green and blue from the high byte down and drops the alpha byte, so
    // colours can be compared channel by channel.
    auto channels = [](DWORD p) { return std::array<int, 3>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}; };
    for (int frame = 0; frame < 2; ++frame) {
        CFrame* f = Scene().GetFrameList()->GetAt(frame);
        f->Render(frame, 0);
        const CArgbImage* image = f->GetArgbImage();
        ASSERT_NE(image, nullptr);
        const int w = image->Width(), h = image->Height();
        // The text box must lie inside the image, because the loops below index the pixel array
        // directly with the box's edges and nothing else checks the range.
        ASSERT_GT(w, layout.box.right);
        ASSERT_GT(h, layout.box.bottom);
        // Left of the text, clear of the edge and of the relief's slopes.
        const DWORD face = image->pixels[static_cast<std::size_t>(h / 2) * w + w / 8];
        const auto want = channels(style.innerColour.color), got = channels(face);
        // Shading shifts the face a little from the chosen colour, so every channel may differ by
        // up to 48 of 255.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 48) << "frame " << frame << " face " << std::hex << face;
        // Starts at the sum for pure white, the highest there is, so the first darker pixel
        // already replaces it.
        int darkest = 3 * 255;
        for (int y = layout.box.top; y < layout.box.bottom; ++y)
            for (int x = layout.box.left; x < layout.box.right; ++x) {
                const auto p = channels(image->pixels[static_cast<std::size_t>(y) * w + x]);
                darkest = std::min(darkest, p[0] + p[1] + p[2]);
            }
        // Compares sums of three channels. For a grey face of 192, 192 and 192 the sum is 576, so
        // some pixel in the text box must come below 426; slight shading alone would not pass as
        // text.
        EXPECT_LT(darkest + 150, got[0] + got[1] + got[2]) << "frame " << frame << ": no text darker than the face";
    }
}

TEST_F(WizardsTest, ButtonStyleFileReadsOldGbkTextAndRefusesDamagedFiles)
{
    CButtonStyle style;
    style.text = "x";
    const std::string path = folder.File("Button");
    ASSERT_TRUE(style.Save(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Closed before the same path is opened for writing further down.
    in.close();
    // Width, height, edge, then the font string "Arial" and the text "x" behind their lengths.
    const std::size_t textAt = 12 + 1 + 5;
    ASSERT_EQ(bytes[textAt], 1);
    ASSERT_EQ(bytes[textAt + 1], 'x');
    bytes[textAt] = 2;
    bytes[textAt + 1] = static_cast<char>(0xB0);
    // The text grows from one byte to two, so the second byte is inserted rather than written over
    // the next field. B0 A1 is one character in GBK, and it must come back as three bytes of
    // UTF-8.
    bytes.insert(bytes.begin() + static_cast<long>(textAt) + 2, static_cast<char>(0xA1));
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before Load opens the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CButtonStyle read;
    ASSERT_TRUE(read.Load(path));
    EXPECT_EQ(read.text, "\xE5\x95\x8A");  // U+554A

    // Cut short: the defaults stay.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), 14);
    CButtonStyle damaged;
    // A marker value: if Load wrote into the style before finding the damage, the 77 would be
    // gone.
    damaged.width = 77;
    EXPECT_FALSE(damaged.Load(path));
    EXPECT_EQ(damaged.width, 77);
}

TEST_F(WizardsTest, AZeroWideButtonBuildsAPixelBody)
{
    CButtonStyle style;
    // With an edge of 2 on both sides, a width of 0 would leave less than nothing inside. The
    // build must still succeed with its full set of three objects and two frames.
    style.width = 0;
    style.edgeLength = 2;
    ASSERT_TRUE(BuildButtonProject(style));
    EXPECT_EQ(Scene().GetObjectCount(), 3);
    EXPECT_EQ(FrameCount(), 2);
}

// ---- objects wizard ---------------------------------------------------------------------------------

TEST_F(WizardsTest, ObjectsWizardShowsUntilTheUserTurnsItOff)
{
    // The reference is used on both sides of the restarts below, so the profile object has to
    // outlive a single run of the program.
    CProfile& profile = GetAppProfile();
    profile.DeleteKey("After Create Wizard", "Never Ask");
    // A flag for the whole process, handed out by reference. Another test may have left it set,
    // and then the wizard would not appear at all.
    CObjectsWizardDlg::NotAskThisRun() = 0;
    // A profile without "Never Ask" shows it; the last action comes preselected.
    profile.WriteProfileInt("After Create Wizard", "Select", 3);
    int preselected = -1;
    Answer(IDOK, [&](CWnd* dialog) {
        preselected = static_cast<CObjectsWizardDlg*>(dialog)->m_nextAction;
        dialog->CheckDlgButton(CObjectsWizardDlg::kNotAskThisRun, 1);
    });
    ShowAfterCreateWizard();
    EXPECT_EQ(preselected, 3);
    EXPECT_EQ(DialogsShown().size(), 1u);
    // "Not Ask me Next Time": not again in this run ...
    ShowAfterCreateWizard();
    // The script has not been reset, so a count that stays at one means the second call opened
    // nothing.
    EXPECT_EQ(DialogsShown().size(), 1u);
    // ... but after a restart.
    Restart();
    Answer(IDOK, [&](CWnd* dialog) { dialog->CheckDlgButton(CObjectsWizardDlg::kNeverAsk, 1); });
    ShowAfterCreateWizard();
    // One again and not two, because Restart cleared the records.
    EXPECT_EQ(DialogsShown().size(), 1u);
    EXPECT_EQ(profile.GetProfileInt("After Create Wizard", "Never Ask", -1), 1);
    // "Never Ask me Again" holds after a restart too.
    Restart();
    ShowAfterCreateWizard();
    EXPECT_TRUE(DialogsShown().empty());
}

TEST_F(WizardsTest, ObjectsWizardActionsSwitchToTheirToolsOrOpenTheKeyFrames)
{
    CToolManager& tools = Scene().GetToolManager();
    // The shape is selected, which the action that opens the key-frames dialog depends on: without
    // a selected object that dialog does not appear.
    AddShape(0, 10);
    const struct {
        int action;
        int tool;  // -1: no tool change, the key-frames dialog instead
    } cases[] = {{0, 298}, {1, 330}, {3, 376}, {4, 378}, {2, -1}};
    for (const auto& c : cases) {
        CModalScript::Reset();
        tools.SelectTool(tools.IndexOfTool(298));
        const int before = tools.GetCurrentIndex();
        Answer(IDOK, [&](CWnd* dialog) {
            static_cast<CObjectsWizardDlg*>(dialog)->m_nextAction = c.action;
            // Copies the member into the dialog's controls. OK reads the choice back from the
            // controls, so setting the member alone would be undone.
            dialog->UpdateData(FALSE);
        });
        // The second answer is queued just for the action that opens another dialog; for the
        // others it would be left over in the queue.
        if (c.tool < 0) Answer(IDCANCEL);
        // Both switches that keep the wizard away are turned off for each case, the one for this
        // run and the one saved in the profile.
        CObjectsWizardDlg::NotAskThisRun() = 0;
        GetAppProfile().WriteProfileInt("After Create Wizard", "Never Ask", 0);
        ShowAfterCreateWizard();
        if (c.tool < 0) {
            // The key-frames dialog runs from the wizard's OK, so it closes first.
            EXPECT_EQ(DialogsShown(), (std::vector<UINT>{1368, 240}));
            EXPECT_EQ(tools.GetCurrentIndex(), before);
        } else {
            EXPECT_EQ(tools.GetCurrentIndex(), tools.IndexOfTool(c.tool)) << c.action;
        }
        EXPECT_EQ(GetAppProfile().GetProfileInt("After Create Wizard", "Select", -1), c.action);
    }
}

// ---- predefined key frames ---------------------------------------------------------------------------

TEST_F(WizardsTest, KeyFrameEffectLengthensTheObjectAndTheProjectAsOneUndoStep)
{
    Scene().GetFrameList()->SetFrameCount(10, 0, 0);
    CGraphObj* object = AddShape(0, 10);
    // Adding the shape may itself have been recorded, so the history is emptied; the single undo
    // below then applies to the effect.
    GetComandManager().Clear();
    const int keys = object->GetKeySet().GetTransparencyTrack()->GetKeyCount();
    Answer(IDOK);
    Command(ID_KEY_FRAME_EFFECT);
    // The 10 frames grow to 19, the same length the Animation Wizard gives a picture with its
    // default times. The project has to follow, since the object would otherwise reach past its
    // last frame.
    EXPECT_EQ(object->GetEndFrame(), 19);
    EXPECT_EQ(FrameCount(), 19);
    EXPECT_EQ(object->GetKeySet().GetTransparencyTrack()->GetKeyCount(), keys + 4);
    Command(ID_EDIT_UNDO);
    // Fetched again, because the undo may have put another object in the scene and the earlier
    // pointer must not be relied on.
    object = Scene().GetObjectAt(0);
    EXPECT_EQ(object->GetEndFrame(), 10);
    EXPECT_EQ(FrameCount(), 10);
    // The fade's keys are gone (the undo may leave one key of the object's own opacity).
    EXPECT_LE(object->GetKeySet().GetTransparencyTrack()->GetKeyCount(), keys + 1);
}

TEST_F(WizardsTest, KeyFrameEffectCancelStillKeepsTheChosenPresetsAndNoSelectionDoesNothing)
{
    CGraphObj* object = AddShape(0, 10);
    Answer(IDCANCEL, [](CWnd* dialog) {
        Choose(dialog, CPredefKeyFramesDlg::kInEffect, 0);
    });
    Command(ID_KEY_FRAME_EFFECT);
    // The fallback of -5 is no preset number, so for the exit below, a setting that was not
    // written cannot be mistaken for the expected 3.
    const int chosen = GetAppProfile().GetProfileInt("Predefine key frames", "In", -5);
    EXPECT_NE(chosen, 2);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Predefine key frames", "Out", -5), 3);
    EXPECT_EQ(object->GetEndFrame(), 10);

    object->SetSelected(0);
    // Drops the record of the first dialog, so the empty list below speaks for the second command
    // alone.
    CModalScript::Reset();
    Command(ID_KEY_FRAME_EFFECT);
    EXPECT_TRUE(DialogsShown().empty());
    // The history was not emptied in this test, so this covers the cancelled dialog as well:
    // neither command left a step to undo.
    EXPECT_FALSE(GetComandManager().CanUndo());
}
