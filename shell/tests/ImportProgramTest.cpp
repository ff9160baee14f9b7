// The File > Import commands in the running program, as a new user reaches them: a GIF made by
// gifsicle -O3 as a new project, a picture inserted with "Load Part" ticked, an AVI loaded, and a
// truncated GIF and a Cancel at the save prompt that leave the project as it was.

#include "geometry/ValueControl.h"
#include "media/LoadPartDlg.h"
#include "media/tests/GifFixtures.h"
#include "media/tests/MediaTestUtil.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "panels/EditCtrl.h"
#include "platform/MessageBox.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using movietest::RunCommand;

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) texts.push_back(r.text);
    return texts;
}

}  // namespace

struct ImportProgramTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override { ResetProgramState(); }
    void TearDown() override { StopProgram(app); }
};

TEST_F(ImportProgramTest, ImportsThroughTheFileMenu)
{
    if (std::system("command -v gifsicle > /dev/null && command -v ffmpeg > /dev/null") != 0)
        GTEST_SKIP() << "gifsicle and ffmpeg make the fixtures";
    // Fixtures: an animation optimised by gifsicle, a picture, a four-frame AVI, a truncated GIF.
    std::vector<GifFrame> frames{Solid(0, 0, 40, 30, 5), Solid(0, 0, 40, 30, 5), Solid(0, 0, 40, 30, 9)};
    for (int y = 10; y < 20; ++y)
        for (int x = 8; x < 20; ++x) frames[1].indices[static_cast<std::size_t>(y * 40 + x)] = 60;
    const std::string plain = folder.File("plain.gif");
    WriteGif(plain, 40, 30, Ramp(), frames, 2);
    const std::string gif = folder.File("optimised.gif");
    RunCommand("gifsicle -O3 " + plain + " -o " + gif);
    const std::string picture = folder.File("picture.png");
    RunCommand("convert -size 100x80 gradient:red-blue " + picture);
    const std::string avi = folder.File("movie.avi");
    RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=32x24:rate=25 -frames:v 4 -c:v rawvideo -pix_fmt bgr24 -y " +
               avi);
    const std::vector<BYTE> bytes = ReadFile(gif);
    const std::string truncated = folder.File("truncated.gif");
    // Cut inside the first frame's image data, before any frame is whole.
    WriteFile(truncated, std::vector<BYTE>(bytes.begin(), bytes.begin() + 40));

    // The time line draws its rows with the shipped pictures once the painters arrive.
    CopyShippedFiles(folder);
    ASSERT_TRUE(StartProgram(app));
    frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    PumpUntil([] { return false; }, 30);
    CModalScript::Reset();
    CScene& s = GetScene();

    // 1. The optimised GIF as a new project: its frames, its loop count, what a viewer shows.
    SendCommandWithFile(frame, ID_IMPORT_GIF, gif);
    ASSERT_EQ(s.GetFrameList()->GetCount(), 3);
    EXPECT_EQ(s.GetObjectCount(), 3);
    EXPECT_EQ(s.GetFrameList()->loopCount, 4);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    const std::vector<DWORD> judge = Coalesced(gif);
    for (int i = 0; i < 3 && judge.size() == 3u * 40 * 30; ++i) {
        const CArgbImage* image = dynamic_cast<CPainter*>(s.GetObjectAt(i))->GetImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(CountDifferences(std::vector<DWORD>(image->pixels, image->pixels + 40 * 30), judge.data() + 40 * 30 * i, 40 * 30), 0);
    }

    // 2. A picture inserted with "Load Part": the part dialog's W and H give the painter's size,
    // on the current frame only, one undo step.
    GetAppProfile().WriteProfileInt("Image", "LoadPart", 1);
    s.GetFrameList()->SetCurrent(1);
    s.SetCurrentFrame(1, 1);
    ModalAnswer part;
    part.result = IDOK;
    part.act = [](CWnd* dialog) {
        dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CLoadPartDlg::IDC_WIDTH))->SetValue(30);
        dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CLoadPartDlg::IDC_HEIGHT))->SetValue(20);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CLoadPartDlg::IDC_WIDTH, CCN_CHANGE), 0);
    };
    CModalScript::Push(ModalKind::Dialog, part);
    SendCommandWithFile(frame, ID_INSERT_IMAGE_FILE, picture);
    ASSERT_EQ(s.GetObjectCount(), 4);
    auto* inserted = dynamic_cast<CPainter*>(s.GetObjectAt(3));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetImage()->Width(), 30);
    EXPECT_EQ(inserted->GetImage()->Height(), 20);
    EXPECT_EQ(inserted->GetStartFrame(), 1);
    EXPECT_EQ(inserted->GetEndFrame(), 2);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 1);

    // 3. A truncated GIF says so and changes nothing; nor does Cancel at the save prompt.
    s.SetModifiedFlag(1);
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDNO);  // do not save
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    SendCommandWithFile(frame, ID_IMPORT_GIF, truncated);
    EXPECT_EQ(BoxTexts().back(), "Load File " + truncated + " Error!\nfile cut at byte 40 in frame 1");
    EXPECT_EQ(s.GetObjectCount(), 4);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 1);
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDCANCEL);
    SendCommandWithFile(frame, ID_LOAD_MOVIE, avi);
    EXPECT_EQ(s.GetObjectCount(), 4);
    EXPECT_EQ(s.GetModifiedFlag(), 1);

    // 4. The AVI loaded: one frame a movie frame.
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    SendCommandWithFile(frame, ID_LOAD_MOVIE, avi);
    EXPECT_EQ(s.GetFrameList()->GetCount(), 4);
    EXPECT_EQ(s.GetObjectCount(), 4);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    EXPECT_EQ(s.GetModifiedFlag(), 0);
}

// A GIF named on the command line is the whole project: one painter per frame, as the same
// file gives through the File menu, and nothing to undo. Start-up's blank painter belongs to
// an empty project only.
TEST_F(ImportProgramTest, AGifNamedOnTheCommandLineIsTheWholeProject)
{
    const std::string gif = folder.File("big.gif");
    WriteGif(gif, 400, 300, Ramp(), {Solid(0, 0, 400, 300, 7)});
    CopyShippedFiles(folder);
    ASSERT_TRUE(StartProgram(app, ExitStartDialog(), {gif}));
    PumpWaitingMessages();
    CScene& s = GetScene();
    int w = 0, h = 0;
    s.GetCanvasSize(w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(s.GetFrameList()->GetCount(), 1);
    ASSERT_EQ(s.GetObjectCount(), 1);
    auto* painter = dynamic_cast<CPainter*>(s.GetObjectAt(0));
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(painter->GetImage(), nullptr);
    EXPECT_EQ(painter->GetImage()->pixels[0], RampColour(7));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    EXPECT_EQ(s.GetModifiedFlag(), 0);
}

// Without a file, start-up makes the empty project's blank painter, as large as the canvas.
TEST_F(ImportProgramTest, AnEmptyStartHasItsBlankPainter)
{
    CopyShippedFiles(folder);
    ASSERT_TRUE(StartProgram(app));
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    EXPECT_NE(dynamic_cast<CPainter*>(GetScene().GetObjectAt(0)), nullptr);
}

// A project made from an imported file is the user's to place: the save prompt names the project,
// not the source, and Yes asks where to save (Cancel there writes nothing, the source least of
// all). The imported GIF's transparent colour is that project's background and not the next
// one's. Damage read past and a movie of a kind no importer reads are told, not passed over.
TEST_F(ImportProgramTest, AnImportedProjectIsSavedWhereTheUserSaysAndLeavesTheNextProjectAlone)
{
    GifFrame lime = Solid(0, 0, 40, 30, 6);
    lime.trans = 6;
    for (int x = 5; x < 30; ++x) lime.indices[static_cast<std::size_t>(12 * 40 + x)] = 3;
    std::vector<DWORD> colours = Ramp();
    colours[6] = 0x00FF00;
    const std::string gif = folder.File("anim.gif");
    WriteGif(gif, 40, 30, colours, {lime});
    const std::vector<BYTE> bytes = ReadFile(gif);
    const std::string cut = folder.File("cut.gif");
    WriteFile(cut, std::vector<BYTE>(bytes.begin(), bytes.end() - 6));
    const std::string mp4 = folder.File("clip.mp4");
    WriteFile(mp4, std::vector<BYTE>(64, 0));
    CopyShippedFiles(folder);
    ASSERT_TRUE(StartProgram(app));
    frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CScene& s = GetScene();
    const std::uint32_t background = s.GetProjectSet().fillColor;
    ASSERT_NE(background, 0xFF00FF00u);

    CModalScript::Reset();
    SendCommandWithFile(frame, ID_IMPORT_GIF, gif);
    ASSERT_EQ(s.GetObjectCount(), 1);
    EXPECT_EQ(s.GetProjectSet().fillColor, 0xFF00FF00u);
    EXPECT_TRUE(BoxTexts().empty());

    // Changed, then File > New: the prompt names the project; Yes asks where, and Cancel there
    // saves nothing and keeps the project.
    s.GetFrameList()->loopCount += 1;
    s.SetModifiedFlag(1);
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDYES);
    CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    PumpWaitingMessages();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "Save changes to anim?");
    EXPECT_EQ(CModalScript::Records(ModalKind::FileDialog).size(), 1u) << "the project was saved without asking where";
    EXPECT_FALSE(std::filesystem::exists(folder.File("anim.anb")));
    EXPECT_EQ(ReadFile(gif), bytes);
    EXPECT_EQ(s.GetObjectCount(), 1);

    // No: the new project is on the background from before the import.
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    CModalScript::Push(ModalKind::Dialog, IDOK);  // the new project's setup
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    PumpWaitingMessages();
    EXPECT_EQ(s.GetProjectSet().fillColor, background);

    // A GIF cut inside its picture data is shown as far as it was read, and the user is told.
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    SendCommandWithFile(frame, ID_IMPORT_GIF, cut);
    EXPECT_EQ(s.GetObjectCount(), 1);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind("Part of " + cut + " could not be read (file cut at byte ", 0), 0u) << BoxTexts()[0];

    // A movie of a kind no importer reads: told why, and the project stays.
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    SendCommandWithFile(frame, ID_LOAD_MOVIE, mp4);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind("Load File " + mp4 + " Error!\n", 0), 0u) << BoxTexts()[0];
    EXPECT_EQ(s.GetObjectCount(), 1);
}

// File > Open of a GIF read past damage tells what was damaged once the window names that file,
// not the project it replaced; a file that cannot be opened is told about while the project it
// leaves in place is named.
TEST_F(ImportProgramTest, TheDamageOfAnOpenedGifIsToldUnderItsOwnName)
{
    const std::string gif = folder.File("anim.gif");
    WriteGif(gif, 40, 30, Ramp(), {Solid(0, 0, 40, 30, 6), Solid(0, 0, 40, 30, 7)});
    const std::vector<BYTE> bytes = ReadFile(gif);
    const std::string cut = folder.File("cut.gif");
    WriteFile(cut, std::vector<BYTE>(bytes.begin(), bytes.end() - 6));
    const std::string bad = folder.File("bad.gif");
    WriteFile(bad, {'G', 'I', 'F'});
    CopyShippedFiles(folder);
    ASSERT_TRUE(StartProgram(app));
    frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<std::string> titles;
    const MessageBoxHandler before = SetMessageBoxHandler([&](void*, const std::string&, const std::string&, UINT) {
        titles.push_back(frame->GetWindowText());
        return IDOK;
    });
    EXPECT_NE(app->OpenDocumentFile(cut.c_str()), nullptr);
    PumpWaitingMessages();
    EXPECT_EQ(app->OpenDocumentFile(bad.c_str()), nullptr);
    PumpWaitingMessages();
    SetMessageBoxHandler(before);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].rfind("cut.gif", 0), 0u) << titles[0];
    EXPECT_EQ(titles[1].rfind("cut.gif", 0), 0u) << titles[1];
}
