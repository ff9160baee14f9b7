// Edits that set no modified flag, made with real input in a saved project: File > New asks
// about each all the same, Cancel keeps the project, Yes saves it, and the saved file has it.

#include "shell/tests/NewUserDesk.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"

#include <gtest/gtest.h>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <algorithm>

namespace fs = std::filesystem;
using namespace new_user;

namespace {

struct SavedFacts {
    int loopCount = -1;
    std::string sound;
    std::vector<std::string> painterNames;
};

SavedFacts ReadFacts(const std::string& path)
{
    SavedFacts facts;
    ReadSavedProject(path, [&](CScene& scene) {
        facts.loopCount = scene.GetFrameList() ? scene.GetFrameList()->loopCount : -1;
        facts.sound = scene.GetAudioFile();
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* painter = dynamic_cast<CPainter*>(scene.GetObjectAt(i))) facts.painterNames.push_back(painter->GetSourceName());
    });
    return facts;
}

}  // namespace

// A painter's name typed on the paint object tool's page, Edit > Global info (Ctrl+B) for five
// plays, another sound path typed on the Audio page and its bits clicked: after each, File > New asks; Cancel leaves
// the project as it is, Yes saves it before the new project starts, and the file opened again
// holds the edit.
TEST(NewUserRun, EditsWithoutAModifiedFlagAreAskedAboutAtFileNewAndSaved)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(967); !skip.empty()) GTEST_SKIP() << skip;
    const std::string home = MakeHome(folder);
    const StartedProgram started = StartWithCanvas(desk, folder, home);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string& main = started.main;
    const Rect& window = started.window;
    const pid_t program = started.pid;
    auto away = [&] { desk.Xdo({"mousemove", std::to_string(window.x + 130), std::to_string(window.y + 12), "sleep", "0.2"}); };

    // A paint object, then the project saved.
    started.Tool(desk, 6, 0);
    desk.Drag({started.At(20, 20), started.At(120, 100), started.At(200, 180)});
    const std::string project = home + "/kept.anb";
    ASSERT_TRUE(desk.SaveAs(main, project));
    ASSERT_TRUE(desk.WaitForName(main, "kept.anb - Vexaloom", 30000)) << desk.Name(main);
    const SavedFacts first = ReadFacts(project);

    // File > New on the edited project: Cancel keeps it (no Project Setup, the same title), Yes
    // saves it and the new project starts; the saved file is read back.
    auto askedCancelledThenSaved = [&](const std::string& shot) -> testing::AssertionResult {
        away();
        desk.SettledShot(shot + "-edited", window);
        desk.Keys(main, {"ctrl+n"});
        std::string prompt = desk.WaitForWindow("^Vexaloom$", 30000, program);
        if (prompt.empty()) return testing::AssertionFailure() << "File > New asked nothing";
        desk.SettledShot(shot + "-asked", desk.Geometry(prompt));
        desk.Keys(prompt, {"Escape"});
        if (!Eventually([&] { return desk.Windows("^Vexaloom$", program).empty(); }, 30000))
            return testing::AssertionFailure() << "Cancel left the question open";
        if (!desk.Windows("^Project Setup$", program).empty())
            return testing::AssertionFailure() << "Cancel went on to a new project";
        if (desk.Name(main) != "kept.anb - Vexaloom") return testing::AssertionFailure() << "after Cancel: " << desk.Name(main);
        desk.Keys(main, {"ctrl+n"});
        prompt = desk.WaitForWindow("^Vexaloom$", 30000, program);
        if (prompt.empty()) return testing::AssertionFailure() << "the second File > New asked nothing";
        desk.Keys(prompt, {"y"});
        const std::string setup = desk.WaitForWindow("^Project Setup$", 30000, program);
        if (setup.empty()) return testing::AssertionFailure() << "Yes did not go on to the new project";
        desk.Keys(setup, {"Escape"});
        if (!Eventually([&] { return desk.Windows("^Project Setup$", program).empty(); }, 30000))
            return testing::AssertionFailure() << "Project Setup stayed";
        return testing::AssertionSuccess();
    };
    auto reopen = [&] {
        ASSERT_TRUE(desk.OpenProject(main, project));
        ASSERT_TRUE(desk.WaitForName(main, "kept.anb - Vexaloom", 30000)) << desk.Name(main);
    };

    // The painter's name, typed in the page's Name field (the new painter is still selected).
    desk.SettledShot("name-page", window);
    desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(window.x + 200), std::to_string(window.y + 230), "sleep", "0.1"},
                              UserDesk::TripleClick(),
                              {"sleep", "0.2", "type", "--delay", "60", "abc"}}));
    desk.MoreKeys({"Tab"});
    ASSERT_TRUE(askedCancelledThenSaved("name"));
    auto named = [](const SavedFacts& facts) {
        return std::count(facts.painterNames.begin(), facts.painterNames.end(), "abc");
    };
    EXPECT_EQ(named(ReadFacts(project)), 1);
    EXPECT_EQ(named(first), 0);
    reopen();

    // Edit > Global info: Infinite loop unticked, Loop Count 5, Ok.
    desk.Keys(main, {"ctrl+b"});
    const std::string info = desk.WaitForWindow("^Global info$", 30000, program);
    ASSERT_FALSE(info.empty()) << "Ctrl+B showed no Global info";
    const Rect infoBox = desk.ScreenGeometry(info);
    auto inInfo = [&](int x, int y) { return std::make_pair(infoBox.x + x * infoBox.w / 220, infoBox.y + y * infoBox.h / 120); };
    desk.SettledShot("loop-dialog", infoBox);
    desk.Click(inInfo(12, 12));
    const auto [fx, fy] = inInfo(80, 29);
    desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(fx), std::to_string(fy), "sleep", "0.1"}, UserDesk::TripleClick(),
                              {"sleep", "0.2", "type", "--delay", "60", "5"}}));
    desk.SettledShot("loop-typed", infoBox);
    desk.Click(inInfo(132, 106));
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Global info$", program).empty(); }, 30000)) << "Ok left Global info open";
    ASSERT_TRUE(askedCancelledThenSaved("loop"));
    const int savedLoop = ReadFacts(project).loopCount;
    EXPECT_NE(savedLoop, first.loopCount);
    EXPECT_EQ(savedLoop, 6) << "five plays are stored as 6";
    reopen();

    // The audio tool's page: a path typed in "Audio File", Tab.
    // A sound of no samples: a project keeps the path of a sound it can read.
    const std::string wave = home + "/voice.wav";
    {
        const unsigned char header[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                          0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
        std::ofstream(wave, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    }
    started.Tool(desk, 7, 2);
    away();
    desk.SettledShot("audio-page", window);
    desk.Xdo(UserDesk::Words({{"mousemove", std::to_string(window.x + 100), std::to_string(window.y + 155), "sleep", "0.1"},
                              UserDesk::TripleClick(),
                              {"sleep", "0.2", "type", "--delay", "30", wave}}));
    desk.MoreKeys({"Tab"});
    // Then the recording format, as a user trying the page would: 16 Bit, then 8 bit again.
    desk.Click(window.x + 113, window.y + 251);
    desk.SettledShot("sound-16bit", window);
    desk.Click(window.x + 31, window.y + 251);
    ASSERT_TRUE(askedCancelledThenSaved("sound"));
    EXPECT_EQ(ReadFacts(project).sound, wave);

    ASSERT_TRUE(desk.ChooseExit(main));
    if (const std::string save = desk.WaitForWindow("^Vexaloom$", 10000, program); !save.empty()) desk.Keys(save, {"n"});
    EXPECT_TRUE(ExitedWithZero(desk, program, folder));
    desk.Keep({"name-page", "name-edited", "name-asked", "loop-dialog", "loop-typed", "loop-edited", "loop-asked", "audio-page",
               "sound-16bit", "sound-edited", "sound-asked"});
}
