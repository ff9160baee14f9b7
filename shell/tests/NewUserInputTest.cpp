// A new user's sessions with the program's input under a modal dialog and on greyed controls:
// a click in a greyed number field leaves the program answering, and a key typed into the objects
// wizard runs no command of the main window behind it.

#include "shell/tests/NewUserDesk.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

using namespace new_user;

namespace {

// Whether two pixels differ enough to tell a field's white face from its greyed one.
bool Differs(QRgb p, QRgb q)
{
    return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 12;
}

// The fields that greyed between two shots within `area`: each band of changed rows as tall as a
// field (a greyed label's text is lower), split into its runs of changed columns as wide as a
// field, top to bottom.
std::vector<std::vector<Rect>> GreyedRows(const QImage& before, const QImage& after, const Rect& area)
{
    auto changed = [&](int x, int y) {
        return x < before.width() && y < before.height() && x < after.width() && y < after.height() &&
               Differs(before.pixel(x, y), after.pixel(x, y));
    };
    std::vector<std::vector<Rect>> rows;
    int y = area.y;
    while (y < area.y + area.h) {
        auto rowChanged = [&](int row) {
            int n = 0;
            for (int x = area.x; x < area.x + area.w; ++x) n += changed(x, row);
            return n >= 8;
        };
        if (!rowChanged(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < area.y + area.h && rowChanged(y)) ++y;
        const int bottom = y;
        if (bottom - top < 12) continue;
        std::vector<Rect> runs;
        int start = -1, gap = 0;
        for (int x = area.x; x <= area.x + area.w; ++x) {
            bool column = false;
            for (int r = top; r < bottom && x < area.x + area.w && !column; ++r) column = changed(x, r);
            if (column) {
                if (start < 0) start = x;
                gap = 0;
            } else if (start >= 0 && ++gap > 3) {
                if (x - gap - start >= 40) runs.push_back(Rect{start, top, x - gap - start + 1, bottom - top});
                start = -1;
            }
        }
        rows.push_back(runs);
    }
    return rows;
}

} // namespace

// A fresh start, the Load Sample list closed with Escape, a click on the start-up painter and one
// beside the canvas: nothing is selected and the transform page greys. One click in its greyed
// "End" field, and the program still answers: Ctrl+B brings "Global info", where a click in the
// "Loop Count" field that "Infinite loop" greys leaves the dialog answering Escape, and File >
// Exit ends the program.
TEST(NewUserRun, AClickInAGreyedNumberFieldLeavesTheProgramAnswering)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(971); !skip.empty()) GTEST_SKIP() << skip;
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots() { desk.Keep({"greyed-selected", "greyed-page", "greyed-end-clicked", "greyed-global-info", "greyed-loop-clicked"}); }
    } keepShots{desk};
    fs::remove_all(desk.UserFolder());
    desk.showStartDialog = true;
    StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    {
        const std::string list = desk.WaitForWindow("^Load Sample$", 90000, started.pid);
        ASSERT_FALSE(list.empty());
        desk.Keys(list, {"Escape"});
        ASSERT_TRUE(Eventually([&] { return desk.Windows("^Load Sample$", started.pid).empty(); }, 30000));
    }
    ASSERT_TRUE(MainWindowEnabledAgain(desk)) << "the main window did not come back enabled after Load Sample";
    const std::string main = started.main;
    const Rect window = started.window;
    const Rect canvas = FindCanvas(desk.SettledShot("greyed-start", window), window);
    ASSERT_GE(canvas.w, 200) << "no canvas found on the screen";

    // The start-up painter clicked: the transform page shows its settings. Then a click beside
    // the canvas: nothing selected, the page greys.
    started.Tool(desk, 0, 0);
    desk.Click(canvas.x + 40, canvas.y + 40);
    const Rect panel{window.x, window.y + 60, 260, window.h - 60};
    const QImage selected = desk.SettledShot("greyed-selected", window);
    desk.Click(canvas.x - 40, canvas.y + canvas.h / 2);
    const QImage greyed = desk.SettledShotShowing(
        "greyed-page", window, [&](const QImage& shot) { return GreyedRows(selected, shot, panel).size() >= 4; }, &selected);
    // The lowest row of two greyed fields is "Start" and "End".
    Rect end;
    for (const std::vector<Rect>& row : GreyedRows(selected, greyed, panel))
        if (row.size() >= 2) end = row.back();
    ASSERT_GT(end.w, 0) << "no greyed fields found on the transform page";
    std::printf("the greyed End field: %s\n", Describe(end).c_str());

    // One click in "End": the program answers Ctrl+B with "Global info".
    desk.Click(end.x + end.w / 2, end.y + end.h / 2);
    desk.Shot("greyed-end-clicked");
    desk.Keys(main, {"ctrl+b"});
    const std::string info = desk.WaitForWindow("^Global info$", 30000);
    ASSERT_FALSE(info.empty()) << "the program did not answer after a click in the greyed End field\n"
                               << desk.WhyStuck(started.pid, "greyed-end");
    const Rect box = desk.ReadyDialog(info);
    ASSERT_GT(box.w, 0) << "Global info never painted";
    const DialogUnits d{box, 220, 120};
    // "Infinite loop" ticked (a click ticks it when it is not): "Loop Count" greys.
    const auto [lx, ly] = d.At(66, 26);
    const auto [rx, ry] = d.At(114, 32);
    const Rect loop{lx, ly, rx - lx, ry - ly};
    QImage shown = desk.SettledShot("greyed-global-info", box);
    if (ColourShare(shown, loop, qRgb(0xFF, 0xFF, 0xFF)) > 0.5) {
        desk.Click(d.At(12, 12));
        shown = desk.SettledShotShowing(
            "greyed-global-info", box, [&](const QImage& s) { return ColourShare(s, loop, qRgb(0xFF, 0xFF, 0xFF)) < 0.5; }, &shown);
    }
    ASSERT_LT(ColourShare(shown, loop, qRgb(0xFF, 0xFF, 0xFF)), 0.5) << "\"Loop Count\" did not grey";
    desk.Click(d.At(90, 29));
    desk.Shot("greyed-loop-clicked");
    // The dialog still takes typing: in "Comment", Ctrl+Z takes the typing back and Ctrl+Y gives
    // it again (X11's own redo key is Ctrl+Shift+Z); Ctrl+A then selects it, and the X selection
    // holds what the field shows.
    desk.Click(d.At(110, 70));
    desk.Xdo({"type", "--delay", "30", "loop"});
    desk.MoreKeys({"ctrl+z", "ctrl+y", "ctrl+a"});
    EXPECT_TRUE(Eventually([&] { return desk.Selection("PRIMARY") == "loop"; }, 20000))
        << "Ctrl+Y did not give the typing back: the comment holds \"" << desk.Selection("PRIMARY") << "\"";
    desk.Keys(info, {"Escape"});
    EXPECT_TRUE(Eventually([&] { return desk.Windows("^Global info$").empty(); }, 30000))
        << "Global info did not answer Escape after a click in the greyed Loop Count\n"
        << desk.WhyStuck(started.pid, "greyed-loop");
    ASSERT_TRUE(MainWindowEnabledAgain(desk));
    ASSERT_TRUE(desk.ChooseExit(main)) << "the File menu did not open";
    EXPECT_TRUE(ExitedWithZero(desk, started.pid, folder));
}

// The objects wizard on: a rectangle drawn brings it up. F10 typed into it (and Down, which moves
// the wizard's keyboard focus, so that the wizard shows it has read the F10 before it) converts
// nothing behind it: after Escape the saved project holds the start-up painter and the rectangle.
TEST(NewUserRun, F10UnderTheObjectsWizardConvertsNothing)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(973); !skip.empty()) GTEST_SKIP() << skip;
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots() { desk.Keep({"modal-wizard", "modal-wizard-keys", "modal-after"}); }
    } keepShots{desk};
    // This user has the objects wizard on.
    std::ofstream(desk.UserFolder() + "/VLM.ini") << ReadText(std::string(VEXALOOM_SOURCE_DIR) + "/resources/VLMDefault.ini");
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string main = started.main;
    const Rect window = started.window;

    started.Tool(desk, 3, 0);
    desk.Drag({started.At(20, 20), started.At(60, 50), started.At(110, 90)});
    const std::string wizard = desk.WaitForWindow("^Objects Wizared$", 30000);
    ASSERT_FALSE(wizard.empty()) << "drawing a rectangle brought no objects wizard";
    const Rect box = desk.ReadyDialog(wizard);
    ASSERT_GT(box.w, 0) << "the objects wizard never painted";
    const QImage before = desk.SettledShot("modal-wizard", window);
    desk.Keys(wizard, {"F10", "Down"});
    const QImage after = desk.SettledShotShowing(
        "modal-wizard-keys", window, [&](const QImage& s) { return ChangedShare(before, s, box) > 0.0; }, &before);
    EXPECT_GT(ChangedShare(before, after, box), 0.0) << "the wizard did not take Down";
    desk.Keys(wizard, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Objects Wizared$").empty(); }, 30000)) << "Escape did not close the wizard";
    ASSERT_TRUE(MainWindowEnabledAgain(desk));
    desk.SettledShot("modal-after", window);

    const std::string saved = folder.File("wizard.anb");
    ASSERT_TRUE(desk.SaveAs(main, saved));
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved); }, 30000));
    ASSERT_TRUE(desk.WaitForName(main, "wizard.anb - Vexaloom", 30000)) << desk.Name(main);
    const std::vector<std::string> kinds = SavedObjectKinds(saved);
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_EQ(CountOf(kinds, "Painter"), 1) << "F10 under the wizard converted the rectangle";
    EXPECT_EQ(CountOf(kinds, "Curver"), 1);
    ASSERT_TRUE(desk.ChooseExit(main)) << "the File menu did not open";
    EXPECT_TRUE(ExitedWithZero(desk, started.pid, folder));
}

// File > Open, "/proc/" typed into the dialog and Return: the dialog lists /proc, where the
// kernel's log blocks every read once its waiting messages are read (they are, first), and the
// program keeps answering: the dialog shows the folder, closes on the first Escape, and the main
// window brings "Global info" with Ctrl+B before File > Exit ends the program.
TEST(NewUserRun, AFileDialogListsProcAndTheProgramKeepsAnswering)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(973); !skip.empty()) GTEST_SKIP() << skip;
    struct KeepShots {
        UserDesk& desk;
        ~KeepShots() { desk.Keep({"proc-typed", "proc-listed"}); }
    } keepShots{desk};
    if (const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK); fd >= 0) {
        char chunk[8192];
        while (::read(fd, chunk, sizeof chunk) > 0) {
        }
        ::close(fd);
    }
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    desk.Keys(started.main, {"ctrl+o"});
    const std::string dialog = desk.WaitForWindow("^Open$", 30000, started.pid);
    ASSERT_FALSE(dialog.empty()) << "Ctrl+O brought no Open dialog";
    const Rect box = desk.ReadyDialog(dialog);
    ASSERT_GT(box.w, 0) << "the Open dialog never painted";
    const std::set<std::string> shown = desk.VisibleWindowsOf(dialog);
    desk.Xdo({"mousemove", std::to_string(box.x + box.w / 2), std::to_string(box.y + box.h / 2), "windowfocus", dialog,
              "sleep", "0.3", "type", "--delay", "6", "/proc/"});
    desk.ListSettled(dialog, shown);
    const QImage typed = desk.Shot("proc-typed", box);
    desk.Xdo({"key", "Return"});
    // The list of /proc comes in: the dialog paints it, which a program stuck in a read never does.
    const QImage listed = desk.SettledShotShowing(
        "proc-listed", box, [&](const QImage& shot) { return ChangedShare(typed, shot, Rect{0, 0, box.w, box.h}) > 0.02; },
        &typed);
    EXPECT_GT(ChangedShare(typed, listed, Rect{0, 0, box.w, box.h}), 0.02) << "the dialog did not show /proc";
    // Return opened /proc and emptied the name field: no list of completions comes up over the
    // folder's rows, and the first Escape closes the dialog.
    const auto closed = [&] { return desk.Windows("^Open$", started.pid).empty(); };
    desk.Keys(dialog, {"Escape"});
    ASSERT_TRUE(Eventually(closed, 30000))
        << "the Open dialog did not close on the first Escape after listing /proc\n" << desk.WhyStuck(started.pid, "proc-listed");
    ASSERT_TRUE(MainWindowEnabledAgain(desk));
    desk.Keys(started.main, {"ctrl+b"});
    const std::string info = desk.WaitForWindow("^Global info$", 30000, started.pid);
    ASSERT_FALSE(info.empty()) << "the main window did not answer Ctrl+B\n" << desk.WhyStuck(started.pid, "proc-main");
    desk.Keys(info, {"Escape"});
    ASSERT_TRUE(Eventually([&] { return desk.Windows("^Global info$", started.pid).empty(); }, 30000));
    ASSERT_TRUE(desk.ChooseExit(started.main)) << "the File menu did not open";
    EXPECT_TRUE(ExitedWithZero(desk, started.pid, folder));
}
