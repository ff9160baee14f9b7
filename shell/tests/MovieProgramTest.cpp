// Movies in the running program, as a new user meets them: a project holding a Movie object
// opened from File > Open shows the video's first frame, and Capture > Grab Video Frames turns
// four frames of a movie into painters on consecutive frames.

#include "geometry/ArgbImage.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/MovieObject.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "panels/GrabFramesDlg.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

TEST(MovieProgramRun, OpenAMovieProjectAndGrabFourFrames)
{
    // Its own user folder: the program's one-copy lock lives there.
    CTestFolder folder;
    CopyShippedFiles(folder);
    ResetProgramState();
    std::unique_ptr<CVexaloomApp> app;
    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CModalScript::Reset();
    EmptyTheStartingProject();
    CScene& s = GetScene();
    s.SetCanvasSize(64, 48);

    // The test writes the project: one Movie object over the canvas.
    const std::string avi = movietest::MakeTestMovie(folder.Path(), "clip.avi", 100, 64, 48, 25);
    ASSERT_NE(CreateMovieObjectFromFile(avi, 0), nullptr);
    const std::string project = folder.File("movie.anb");
    ASSERT_TRUE(s.SaveFile(project));
    EmptyTheStartingProject();
    s.SetModifiedFlag(0);

    SendCommandWithFile(frame, ID_FILE_OPEN, project);
    ASSERT_EQ(s.GetObjectCount(), 1);
    auto* movie = dynamic_cast<CMovieObject*>(s.GetObjectAt(0));
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->HasVideo());
    EXPECT_GE(s.GetFrameList()->GetCount(), 100);
    // The first frame shows the video's first frame.
    CFrame* first = s.GetFrameList()->GetAt(0);
    first->Render(0, 0);
    const CArgbImage* image = first->GetArgbImage();
    ASSERT_NE(image, nullptr);
    const DWORD expected = movietest::FrameColour(0) & 0xFFFFFF;
    EXPECT_EQ(image->pixels[static_cast<std::size_t>(image->Width()) * (image->Height() / 2) + image->Width() / 2] & 0xFFFFFF,
              expected);

    // Capture > Grab Video Frames: the movie from its file dialog, Count 4 a second apart,
    // Extract, Exit.
    const int before = s.GetFrameList()->GetCount();
    ModalAnswer file;
    file.result = IDOK;
    file.files = {avi};
    CModalScript::Push(ModalKind::FileDialog, file);
    ModalAnswer grab;
    grab.result = IDCANCEL;
    grab.act = [](CWnd* w) {
        auto* d = dynamic_cast<CGrabFramesDlg*>(w);
        ASSERT_NE(d, nullptr);
        d->m_count = 4;
        d->UpdateData(FALSE);
        d->SendMessage(WM_COMMAND, IDOK, 0);
    };
    CModalScript::Push(ModalKind::Dialog, grab);
    frame->SendMessage(WM_COMMAND, ID_GRAB_VIDEO_FRAMES, 0);
    PumpWaitingMessages();
    std::vector<CPainter*> painters;
    for (int i = 0; i < s.GetObjectCount(); ++i)
        if (auto* p = dynamic_cast<CPainter*>(s.GetObjectAt(i))) painters.push_back(p);
    ASSERT_EQ(painters.size(), 4u);
    for (std::size_t i = 1; i < painters.size(); ++i)
        EXPECT_EQ(painters[i]->GetStartFrame(), painters[i - 1]->GetStartFrame() + 1);
    EXPECT_GE(s.GetFrameList()->GetCount(), before);
    StopProgram(app);
}
