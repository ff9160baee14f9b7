// A new user's sessions with the real program (see NewUserDesk.h): a project whose picture burns
// with Fire opens, from the command line and from File > Open, and its first paints are clean.

#include "shell/tests/NewUserDesk.h"

#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "model/GraphObj.h"
#include "model/Scene.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

using namespace new_user;

namespace {

constexpr int kFireId = 10001;
constexpr QRgb kOrange = qRgb(0xE0, 0x80, 0x20);

// A project of three frames: an orange painter set alight with Fire, selected.
bool WriteFireProject(const std::string& path)
{
    return WriteNewProject(path, [](CScene& scene) {
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        CreateEmptyPainter(0, 0xFF000000u | kOrange);
        CGraphObj* painter = scene.GetObjectAt(scene.GetObjectCount() - 1);
        if (!painter) return false;
        painter->SetFrameRange(0, 3);
        std::unique_ptr<CFormEffect> fire = CFormEffectRegistry::Instance().CreateEffect(kFireId);
        if (!fire) return false;
        painter->SetFormEffect(std::move(fire));
        scene.SelectNone();
        painter->SetSelected(1);
        return true;
    });
}

// Qt's words for a paint begun inside another paint.
bool PaintedInsideAPaint(const std::string& output)
{
    for (const char* words : {"Recursive repaint", "paintEngine: Should no longer be called", "Paint device returned engine == 0"})
        if (output.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace

// Started with a project that burns with Fire named on its command line, the program shows it
// and Qt reports no paint begun inside another; File > Open of the same project again.
TEST(NewUserRun, AProjectWithFireOpensWithoutAPaintInsideAPaint)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(973); !skip.empty()) GTEST_SKIP() << skip;
    const std::string project = folder.File("fire.anb");
    ASSERT_TRUE(WriteFireProject(project));
    desk.programArguments = {project};
    const StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const QImage opened = desk.SettledShot("fire-started", started.window);
    EXPECT_FALSE(PaintedInsideAPaint(ReadText(folder.File("program.txt")))) << ReadText(folder.File("program.txt"));
    ASSERT_TRUE(desk.OpenProject(started.main, project));
    const QImage reopened = desk.SettledShot("fire-reopened", started.window, 15000, &opened);
    EXPECT_FALSE(PaintedInsideAPaint(ReadText(folder.File("program.txt")))) << ReadText(folder.File("program.txt"));
    desk.Keep({"fire-started", "fire-reopened"});
}
