// A new user's sessions with the real program (see NewUserDesk.h): the first starts: the files, the
// layout and a sample loaded at start-up.

#include "shell/tests/NewUserDesk.h"

#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "media/ImageObjectFromFile.h"
#include "media/tests/MovieTestUtil.h"
#include "model/DecorationSet.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"
#include "platform/Profile.h"
#include "platform/Wnd.h"
#include "shell/tests/DeskPatternWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace new_user;

// The first start: the splash and its progress lines, the main window with its parts, the Effect
// menu, Save As, New, Open and the recent files with the title following, F9, the window and
// its panes brought back at the next start, the default layout, and a second copy refused.
TEST(NewUserRun, StartUpFilesLayoutAndASecondCopy)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(440); !skip.empty()) GTEST_SKIP() << skip;
    const std::string profile = desk.UserFolder() + "/VLM.ini";
    const pid_t first = desk.Launch("first");
    ASSERT_GT(first, 0);

    // The splash comes first and tells how far start-up has come, in its bottom line: only that
    // line is taken while it changes, as often as the screen can be read, and the whole screen
    // each time a new line shows; the last of those is kept. How many of the lines a reader of
    // the screen catches depends on how fast start-up runs against the reads (on a loaded or a
    // fast machine only the last one may be seen): the lines in their order are the in-process
    // start-up test's; here a progress line must show on the splash.
    const std::string splash = desk.WaitForWindow("^Vexaloom$", 90000, first);
    ASSERT_FALSE(splash.empty()) << "no splash: " << ReadText(folder.File("first.txt"));
    const Rect box = desk.Geometry(splash);
    ASSERT_GE(box.w, 100);
    ASSERT_GE(box.h, 40);
    const Rect strip{box.x + 3, box.y + box.h - 18, box.w - 6, 18};
    std::vector<QImage> lines;
    int shots = 0, blank = 0;
    Eventually([&] {
        const QImage line = desk.Shot("splash-line", strip);
        if (line.isNull()) return false;
        ++shots;
        // Light text over the dark picture; none while the main window comes up over the splash
        // (it is raised again) and once it has gone.
        if (ColourShare(line, Rect{0, 0, line.width(), line.height()}, qRgb(255, 255, 255)) < 0.01)
            return ++blank % 5 == 0 && desk.Windows("^Vexaloom$", first).empty();
        if (lines.empty() || lines.back() != line) {
            lines.push_back(line);
            desk.Shot("splash");
        }
        return false;
    }, 60000);
    EXPECT_GE(lines.size(), 1u) << "the splash showed no progress line in " << shots << " shots";

    const std::string main = desk.WaitForMainWindow(first, UserDesk::SplashEnd::WaitedOut);
    ASSERT_FALSE(main.empty()) << ReadText(folder.File("first.txt"));
    EXPECT_EQ(desk.Name(main), "Untitled - Vexaloom");
    Rect window = desk.Geometry(main);
    EXPECT_GE(window.w, 800);
    EXPECT_GE(window.h, 600);
    EXPECT_GE(window.x, 0);
    EXPECT_LE(window.x + window.w, 1280);
    const QImage started = desk.SettledShot("main", window);
    ASSERT_FALSE(started.isNull());

    // The Effect menu (Alt+C) and, below Key Frame Effect, its first submenu, the 2D form effects.
    desk.Keys(main, {"alt+c"});
    const QImage menu = desk.SettledShot("effect-menu0", window, 15000, &started);
    desk.MoreKeys({"Down", "Right"});
    const QImage submenu = desk.SettledShotShowing(
        "effect-menu", window, [&](const QImage& shot) { return ChangedShare(menu, shot, window) > 0.0005; }, &menu);
    EXPECT_GT(ChangedShare(started, menu, window), 0.005) << "Alt+C opened no menu";
    EXPECT_GT(ChangedShare(menu, submenu, window), 0.0005) << "the 2D Form Effect submenu did not open";
    desk.MoreKeys({"Escape", "Escape", "Escape"});

    // Save As writes the project; the title follows the file.
    const std::string docs = folder.File("docs");
    fs::create_directories(docs);
    const std::string saved = docs + "/first.anb";
    ASSERT_TRUE(desk.SaveAs(main, saved));
    EXPECT_TRUE(Eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }, 30000));
    EXPECT_TRUE(desk.WaitForName(main, "first.anb - Vexaloom", 30000)) << desk.Name(main);

    // New, then the recent file from the File menu, then New and Open.
    EXPECT_TRUE(desk.NewProject(main)) << "File > New showed no Project Setup";
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+f"}));
    desk.SettledShot("file-menu", window);
    desk.MoreKeys({"1"});
    EXPECT_TRUE(desk.WaitForName(main, "first.anb - Vexaloom", 30000)) << "the recent file did not open: " << desk.Name(main);
    EXPECT_TRUE(desk.NewProject(main)) << "File > New showed no Project Setup";
    EXPECT_TRUE(desk.WaitForName(main, "Untitled - Vexaloom", 30000)) << desk.Name(main);
    ASSERT_TRUE(desk.OpenProject(main, saved));
    EXPECT_TRUE(desk.WaitForName(main, "first.anb - Vexaloom", 30000)) << desk.Name(main);

    // F9 hides the lower pane (the frame bar) and shows it again.
    const Rect lower{window.x + 260, window.y + window.h - 150, window.w - 280, 100};
    const QImage withPane = desk.SettledShot("pane-shown", window);
    desk.Keys(main, {"F9"});
    const QImage hidden = desk.SettledShotShowing(
        "pane-hidden", window, [&](const QImage& shot) { return ChangedShare(withPane, shot, lower) > 0.2; }, &withPane);
    EXPECT_GT(ChangedShare(withPane, hidden, lower), 0.2) << "F9 did not hide the lower pane";
    desk.Keys(main, {"F9"});
    const QImage shownAgain = desk.SettledShotShowing(
        "pane-shown-again", window, [&](const QImage& shot) { return ChangedShare(withPane, shot, lower) < 0.02; }, &hidden);
    EXPECT_LT(ChangedShare(withPane, shownAgain, lower), 0.02) << "F9 did not bring the lower pane back";

    // The bar between the editor and the lower pane dragged 80 pixels up, then the window moved
    // and resized; all of it comes back at the next start.
    const int barY = window.y + 541, barX = window.x + 700;
    desk.Drag({{barX, barY}, {barX, barY - 30}, {barX, barY - 60}, {barX, barY - 80}});
    const QImage dragged = desk.SettledShotShowing(
        "dragged", window, [&](const QImage& shot) { return ChangedShare(shownAgain, shot, lower) > 0.05; }, &shownAgain);
    EXPECT_GT(ChangedShare(shownAgain, dragged, lower), 0.05) << "the splitter bar did not move";
    desk.Xdo({"windowmove", main, "60", "40"});
    desk.Xdo({"windowsize", main, "1100", "850"});
    EXPECT_TRUE(Eventually([&] {
        const Rect r = desk.Geometry(main);
        return r.x == 60 && r.y == 40 && r.w == 1100 && r.h == 850;
    }, 30000));
    window = desk.Geometry(main);
    const QImage beforeQuit = desk.SettledShot("before-quit", window);
    ASSERT_TRUE(desk.ChooseExit(main));
    EXPECT_TRUE(ExitedWithZero(desk, first, folder, "first"));
    EXPECT_NEAR(FirstPaneSize(profile), 440, 3) << ReadText(profile);
    EXPECT_TRUE(fs::exists(desk.UserFolder() + "/Data/SK Rect.dat"));

    const pid_t again = desk.Launch("again");
    const std::string main2 = desk.WaitForMainWindow(again, UserDesk::SplashEnd::WaitedOut);
    ASSERT_FALSE(main2.empty()) << ReadText(folder.File("again.txt"));
    const Rect restored = desk.Geometry(main2);
    EXPECT_EQ(restored.x, 60);
    EXPECT_EQ(restored.y, 40);
    EXPECT_EQ(restored.w, 1100);
    EXPECT_EQ(restored.h, 850);
    const QImage afterStart = desk.SettledShot("restarted", restored);
    // The same panes in the same places; only the texts of the status bar and the title may differ.
    const Rect panes{restored.x, restored.y, restored.w, restored.h - 30};
    EXPECT_LT(ChangedShare(beforeQuit, afterStart, panes), 0.03) << "the window's panes did not come back as they were";

    // View > Load Default Windows Layout (the last entry of the View menu) puts the bar back.
    ASSERT_TRUE(desk.OpenMenu(main2, {"alt+v"}));
    desk.MoreKeys({"Up", "Return"});
    const QImage defaults = desk.SettledShotShowing(
        "default-layout", restored, [&](const QImage& shot) { return ChangedShare(afterStart, shot, panes) > 0.05; }, &afterStart);
    EXPECT_GT(ChangedShare(afterStart, defaults, panes), 0.05) << "the default layout changed nothing";

    // A second copy while this one runs says so and ends.
    const pid_t second = desk.Launch("second");
    const std::string message = desk.WaitForWindow("^Vexaloom$", 60000, second);
    ASSERT_FALSE(message.empty()) << ReadText(folder.File("second.txt"));
    desk.SettledShot("second-copy", desk.Geometry(message));
    desk.Keys(message, {"Return"});
    const int secondCode = WaitFor(second, 60000);
    EXPECT_NE(secondCode, 0);
    EXPECT_NE(secondCode, -2) << "the second copy did not end";
    EXPECT_EQ(::kill(again, 0), 0) << "the first copy ended too";

    ASSERT_TRUE(desk.ChooseExit(main2));
    EXPECT_TRUE(ExitedWithZero(desk, again, folder, "again"));
    EXPECT_NEAR(FirstPaneSize(profile), 520, 3) << "the default layout's editor height was not kept: " << ReadText(profile);
    desk.Keep({"splash", "main", "effect-menu", "file-menu", "pane-hidden", "before-quit", "restarted", "default-layout",
               "second-copy"});
}

// Every start ends in Load Sample: a double click plays a shipped sample while the list stays;
// Stop, the box ticked and Load. Ctrl+A, Delete, Ctrl+Z and Ctrl+Y with the keyboard in no
// control; the save prompt at Exit answered by Escape. The next start shows Project Setup instead, where 320 x
// 240 is picked from the "Size" list; at the third its Ok is clicked while the splash lives.
TEST(NewUserRun, LoadSampleAtStartThenProjectSetupAtTheNext)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(640); !skip.empty()) GTEST_SKIP() << skip;
    desk.showStartDialog = true;
    const pid_t first = desk.Launch("first");
    ASSERT_GT(first, 0);
    const std::string list = desk.WaitForWindow("^Load Sample$", 90000, first);
    ASSERT_FALSE(list.empty()) << ReadText(folder.File("first.txt"));
    // The splash takes the first press anywhere while it shows, as it would a user's: the double
    // click below waits until it has closed by itself.
    const std::string main = desk.WaitForMainWindow(first, UserDesk::SplashEnd::WaitedOut);
    ASSERT_FALSE(main.empty());
    // Dialog units of the template (196 x 150) to the screen.
    const Rect box = desk.ScreenGeometry(list);
    auto at = [&](int x, int y) { return std::make_pair(box.x + x * box.w / 196, box.y + y * box.h / 150); };
    // Each shot waits for the dialog or window it is about to be painted to its bottom right
    // corner: the bare screen around them is never painted, and a wait for it runs out.
    const QImage shown = desk.SettledShot("load-sample", box);

    // The first sample, double-clicked, opens and plays; the list stays open.
    const auto [ex, ey] = at(30, 20);
    desk.Xdo({"mousemove", std::to_string(ex), std::to_string(ey), "sleep", "0.1", "click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(desk.WaitForName(main, "Bouncing Ball.anb - Vexaloom", 30000)) << desk.Name(main);
    const Rect window = desk.Geometry(main);
    // A playing canvas never settles: the shot is taken once it differs from the list's.
    const QImage playing = desk.SettledShot("sample-playing", window, 1000, &shown);
    EXPECT_FALSE(desk.Windows("^Load Sample$", first).empty()) << "the double click closed the list";
    // Playback changes the canvas from one shot to the next.
    EXPECT_TRUE(Eventually([&] { return ChangedShare(playing, desk.Shot("sample-later"), window) > 0.001; }, 15000))
        << "the sample does not play";

    // Stop, the box ticked, Load: the list closes and the flag is kept.
    const auto [sx, sy] = at(166, 41);
    desk.Click(sx, sy);
    const auto [cx, cy] = at(10, 125);
    desk.Click(cx, cy);
    const auto [lx, ly] = at(166, 87);
    desk.Click(lx, ly);
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Load Sample$", first).empty(); }, 30000));
    EXPECT_TRUE(Eventually([&] { return fs::exists(desk.UserFolder() + "/Data/ShowNextTime.dat"); }, 30000));

    // The Select tool, a click on the canvas, Ctrl+A and Delete: every object goes, and with it
    // the page that showed the selection; the keyboard is in no control. Ctrl+Z brings them back.
    desk.Click(window.x + 16, window.y + 54);
    desk.Click(window.x + window.w / 2, window.y + 120);
    desk.Keys(main, {"ctrl+a"});
    const QImage all = desk.SettledShot("all-selected", window, 15000, &playing);
    desk.MoreKeys({"Delete"});
    const QImage deleted = desk.SettledShot("all-deleted", window, 15000, &all);
    const double gone = ChangedShare(all, deleted, window);
    EXPECT_GT(gone, 0.005) << "Ctrl+A and Delete took nothing away";
    desk.MoreKeys({"ctrl+z"});
    const QImage back = desk.SettledShotShowing(
        "delete-undone", window, [&](const QImage& shot) { return ChangedShare(deleted, shot, window) > gone / 2; }, &deleted);
    EXPECT_GT(ChangedShare(deleted, back, window), gone / 2) << "Ctrl+Z after Delete brought nothing back";
    // Ctrl+Y takes them away again: the project is no longer the sample that was loaded.
    desk.MoreKeys({"ctrl+y"});
    const QImage redone = desk.SettledShotShowing(
        "delete-redone", window, [&](const QImage& shot) { return ChangedShare(back, shot, window) > gone / 2; }, &back);
    EXPECT_GT(ChangedShare(back, redone, window), gone / 2) << "Ctrl+Y did not take the objects away again";

    // File > Exit on the changed project: Escape in "Save changes to ...?" is Cancel, and the
    // program stays; then No lets it end.
    ASSERT_TRUE(desk.ChooseExit(main));
    ASSERT_TRUE(Eventually([&] { return !desk.Windows("^Vexaloom$", first).empty(); }, 60000)) << "File > Exit asked nothing";
    const std::string prompt = desk.Windows("^Vexaloom$", first).front();
    desk.SettledShot("save-prompt", desk.ScreenGeometry(prompt));
    desk.Keys(prompt, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Vexaloom$", first).empty(); }, 30000)) << "Escape left the prompt open";
    desk.SettledShot("save-prompt-escaped", window);
    EXPECT_FALSE(desk.Windows("Vexaloom$", first).empty()) << "Escape let the program end";
    ASSERT_TRUE(desk.ExitWithoutSaving(main, first)) << desk.exitMissed;
    EXPECT_TRUE(ExitedWithZero(desk, first, folder, "first"));

    // The next start: Project Setup instead of the list; 320 x 240 from the "Size" list, Ok.
    const pid_t again = desk.Launch("again");
    const std::string setup = desk.WaitForWindow("^Project Setup$", 90000, again);
    ASSERT_FALSE(setup.empty()) << ReadText(folder.File("again.txt"));
    EXPECT_TRUE(desk.Windows("^Load Sample$", again).empty());
    // The splash would take the first click on the dialog.
    ASSERT_FALSE(desk.WaitForMainWindow(again, UserDesk::SplashEnd::WaitedOut).empty());
    const Rect sbox = desk.ScreenGeometry(setup);
    auto in = [&](int x, int y) { return std::make_pair(sbox.x + x * sbox.w / 252, sbox.y + y * sbox.h / 176); };
    const QImage asked = desk.SettledShot("project-setup", sbox);
    const auto [px, py] = in(76, 22);
    desk.Click(px, py);
    const QImage opened = desk.SettledShot("size-list", sbox, 15000, &asked);
    // The entries in list order: 320 x 240 is the eleventh.
    desk.MoreKeys({"Home", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    desk.SettledShot("size-picked", sbox, 15000, &opened);
    const auto [ox, oy] = in(163, 161);
    desk.Click(ox, oy);
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$", again).empty(); }, 30000));
    const std::string main2 = desk.WaitForWindow(" - Vexaloom$", 30000, again);
    desk.SettledShot("after-setup", desk.Geometry(main2));
    ASSERT_TRUE(desk.ChooseExit(main2));
    EXPECT_TRUE(ExitedWithZero(desk, again, folder, "again"));
    // The settings kept at exit hold the size picked (behind the record's length word).
    const std::string record = ReadText(desk.UserFolder() + "/Data/Project_Set.dat");
    ASSERT_GE(record.size(), 12u);
    auto word = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(record[at]) | static_cast<unsigned char>(record[at + 1]) << 8);
    };
    EXPECT_EQ(word(4), 320);
    EXPECT_EQ(word(8), 240);

    // A third start, with Project Setup's Ok clicked as soon as it shows, while the splash lives
    // on behind the main window: the click reaches the dialog.
    const pid_t third = desk.Launch("third");
    const std::string setup3 = desk.WaitForWindow("^Project Setup$", 90000, third);
    ASSERT_FALSE(setup3.empty()) << ReadText(folder.File("third.txt"));
    const Rect tbox = desk.ScreenGeometry(setup3);
    const bool splashLives = !desk.Windows("^Vexaloom$", third).empty();
    desk.SettledShot("project-setup-early", tbox);
    desk.Click(tbox.x + 163 * tbox.w / 252, tbox.y + 161 * tbox.h / 176);
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Project Setup$", third).empty(); }, 30000))
        << "Ok clicked during the splash did nothing (the splash was " << (splashLives ? "still there" : "gone") << ")";
    const std::string main3 = desk.WaitForMainWindow(third, UserDesk::SplashEnd::WaitedOut);
    ASSERT_FALSE(main3.empty());
    desk.SettledShot("after-early-ok", desk.Geometry(main3));
    ASSERT_TRUE(desk.ChooseExit(main3));
    EXPECT_TRUE(ExitedWithZero(desk, third, folder, "third"));
    desk.Keep({"load-sample", "sample-playing", "all-selected", "all-deleted", "delete-undone", "save-prompt",
               "save-prompt-escaped", "project-setup", "size-list", "size-picked", "after-setup", "project-setup-early",
               "after-early-ok"});
}

// Every way the program ends is one road. The window manager's close (Alt+F4 under openbox, as
// its title-bar button) asks about a changed project; No ends the program within seconds, every
// record it keeps for the next run written, and the next start comes up at once. A signal from
// outside (SIGTERM) with a changed project ends it without a prompt, the records written too. A
// copy killed outright keeps no later start out.
TEST(NewUserRun, ClosingTheWindowOrEndingTheSessionLosesNothing)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(940); !skip.empty()) GTEST_SKIP() << skip;
    const std::string data = desk.UserFolder() + "/Data/";
    // The records a run writes as it ends: the profile, the recording settings, the system and
    // project settings, the main window's place, the current decorations.
    const std::vector<std::string> records = {desk.UserFolder() + "/VLM.ini", data + "Record Setup.sys", data + "System_Set.dat",
                                              data + "Project_Set.dat", data + "SK Rect.dat", data + "Current Vurev.dat"};
    auto writtenSince = [&](fs::file_time_type since) {
        std::string stale;
        for (const std::string& r : records) {
            std::error_code ec;
            if (!fs::exists(r, ec) || fs::last_write_time(r, ec) < since) stale += " " + fs::path(r).filename().string();
        }
        return stale;
    };
    // A change the user would lose: the start-up picture dragged aside with the Select tool, the
    // tool every start begins with.
    auto change = [&](const StartedProgram& p, const std::string& shot) {
        const Rect area{p.canvas.x - 60, p.canvas.y - 60, p.canvas.w + 120, p.canvas.h + 120};
        const QImage before = desk.SettledShot(shot + "-before", p.window);
        const int cx = p.canvas.w / 2, cy = p.canvas.h / 2;
        desk.Drag({p.At(cx, cy), p.At(cx + 20, cy + 15), p.At(cx + 40, cy + 30)});
        const QImage after = desk.SettledShotShowing(
            shot, p.window, [&](const QImage& s) { return ChangedShare(before, s, area) > 0.002; }, &before);
        return ChangedShare(before, after, area) > 0.002;
    };

    const StartedProgram first = StartWithCanvas(desk, folder);
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_TRUE(change(first, "close-changed")) << "the picture did not move";
    const auto closedAt = fs::file_time_type::clock::now();
    // The window manager's close: openbox, started now, frames the window, and Alt+F4 closes the
    // active window as the close button of its title bar does. It goes again afterwards, so that
    // the later starts are placed as the other sessions' are.
    if (const std::string skip = desk.StartWindowManager(); !skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(Eventually([&] { return desk.Property(first.main, "_NET_FRAME_EXTENTS").find('=') != std::string::npos; }, 30000))
        << "openbox did not frame the window";
    desk.Activate(first.main, true);
    desk.MoreKeys({"alt+F4"});
    const std::string prompt = desk.WaitForWindow("^Vexaloom$", 30000, first.pid);
    ASSERT_FALSE(prompt.empty()) << "closing the window asked nothing about the changed project: " << ReadText(folder.File("program.txt")) << desk.WhyStuck(first.pid, "close");
    desk.SettledShot("close-prompt", desk.ScreenGeometry(prompt));
    desk.Keys(prompt, {"n"});
    int status = -1;
    EXPECT_TRUE(Eventually([&] { return ::waitpid(first.pid, &status, WNOHANG) == first.pid; }, 5000))
        << "the program ran on after its window closed: " << desk.WhyStuck(first.pid, "close");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(folder.File("program.txt"));
    EXPECT_EQ(writtenSince(closedAt), "") << "records not written at the close";
    desk.StopWindowManager();

    // Started again at once; SIGTERM with a changed project.
    const StartedProgram second = StartWithCanvas(desk, folder);
    ASSERT_TRUE(second.error.empty()) << "the start after the close did not come up: " << second.error;
    ASSERT_TRUE(change(second, "term-changed")) << "the picture did not move";
    const auto termAt = fs::file_time_type::clock::now();
    ASSERT_EQ(::kill(second.pid, SIGTERM), 0);
    EXPECT_TRUE(ExitedWithZero(desk, second.pid, folder));
    EXPECT_EQ(writtenSince(termAt), "") << "records not written when the session ended";

    // A copy killed outright: the next start comes up all the same.
    const pid_t killed = desk.Launch("killed");
    ASSERT_FALSE(desk.WaitForMainWindow(killed, UserDesk::SplashEnd::WaitedOut).empty()) << ReadText(folder.File("killed.txt"));
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    const pid_t last = desk.Launch("last");
    const std::string main4 = desk.WaitForMainWindow(last, UserDesk::SplashEnd::WaitedOut);
    ASSERT_FALSE(main4.empty()) << "a killed copy kept the next start out: " << ReadText(folder.File("last.txt"));
    desk.SettledShot("after-kill", desk.Geometry(main4));
    ASSERT_TRUE(desk.ChooseExit(main4));
    EXPECT_TRUE(ExitedWithZero(desk, last, folder, "last"));
    desk.Keep({"close-changed", "close-prompt", "term-changed", "after-kill"});
}
