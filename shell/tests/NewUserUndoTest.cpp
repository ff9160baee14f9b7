// A new user's changes that take no undo step of their own, undone and redone from the Edit
// menu: each is taken back first and given again, and the step before it stays whole. A Free
// form stroke before a new Grid Size, a simulated combo box's text typed on its page, and a
// painter's name typed on the Painter object page.

#include "shell/tests/NewUserDesk.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

using namespace new_user;

namespace {

// Edit > Undo ("u") or Edit > Redo ("r", which another item shares: Return takes the first).
void EditMenu(UserDesk& desk, const std::string& main, const std::string& item)
{
    ASSERT_TRUE(desk.OpenMenu(main, {"alt+e"}));
    if (item == "r")
        desk.MoreKeys({"r", "Return"});
    else
        desk.MoreKeys({item});
}

}  // namespace

// A striped picture with Free form, the Drag tool's stroke bending it, then the Grid Size slider
// clicked further along its track: the lattice goes to rest and the stripes straighten. Edit >
// Undo gives the stroke back at the old size; a second Undo takes the stroke away; Redo twice
// gives the stroke and then the new size again.
TEST(NewUserRun, AGridSizeClickedAfterAStrokeIsUndoneBeforeTheStroke)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(971); !skip.empty()) GTEST_SKIP() << skip;
    StripedPictureDesk d;
    StartWithStripedPictureSelected(desk, folder, d);
    if (HasFatalFailure()) return;
    const std::string& main = d.main;
    const Rect window = d.window, canvas = d.canvas;
    const Rect screen{0, 0, 1280, 1024};
    auto panelAt = [&](int x, int y) { return std::pair{window.x + x, window.y + 156 + y}; };

    ASSERT_TRUE(ChooseFormEffect(desk, main, 1)) << "no Keyframes Setup for Free form";
    const QImage chosen = desk.SettledShot("undo-ffd-chosen", screen, 15000, &d.selected);
    // The FFD button, the fifth of the palette's third row; the Drag tool, the panel's first.
    desk.Click(window.x + 16 + 4 * 28, window.y + 54 + 2 * 28);
    desk.Click(panelAt(52, 24).first, panelAt(52, 24).second);
    const QImage tool = desk.SettledShot("undo-ffd-drag-tool", screen);
    const int x = canvas.x + 110, y = canvas.y + 120;
    desk.Drag({{x, y}, {x + 10, y + 5}, {x + 20, y + 10}, {x + 30, y + 15}});
    const QImage stroked = desk.SettledShotShowing(
        "undo-ffd-stroke", screen, [&](const QImage& shot) { return ChangedShare(tool, shot, canvas) > 0.003; }, &tool);
    ASSERT_GT(ChangedShare(tool, stroked, canvas), 0.003) << "the Drag tool did not pull the picture";

    // "Grid Size" (2 to 64) under the panel's sliders: a click near its track's right end.
    const auto [sizeX, sizeY] = panelAt(160, 210);
    desk.Click(sizeX, sizeY);
    const QImage resized = desk.SettledShotShowing(
        "undo-ffd-grid-size", screen, [&](const QImage& shot) { return ChangedShare(tool, shot, canvas) < 0.002; }, &stroked);
    ASSERT_LT(ChangedShare(tool, resized, canvas), 0.002) << "a new Grid Size did not put the lattice to rest";

    EditMenu(desk, main, "u");
    const QImage undone = desk.SettledShotShowing(
        "undo-ffd-undone", screen, [&](const QImage& shot) { return ChangedShare(stroked, shot, canvas) < 0.002; }, &resized);
    EXPECT_LT(ChangedShare(stroked, undone, canvas), 0.002) << "Undo did not give the stroke back";
    EditMenu(desk, main, "u");
    const QImage unstroked = desk.SettledShotShowing(
        "undo-ffd-undone-twice", screen, [&](const QImage& shot) { return ChangedShare(tool, shot, canvas) < 0.002; }, &undone);
    EXPECT_LT(ChangedShare(tool, unstroked, canvas), 0.002) << "the second Undo did not take the stroke away";
    EditMenu(desk, main, "r");
    const QImage restroked = desk.SettledShotShowing(
        "undo-ffd-redone", screen, [&](const QImage& shot) { return ChangedShare(stroked, shot, canvas) < 0.002; }, &unstroked);
    EXPECT_LT(ChangedShare(stroked, restroked, canvas), 0.002) << "Redo did not give the stroke back";
    EditMenu(desk, main, "r");
    const QImage reresized = desk.SettledShotShowing(
        "undo-ffd-redone-twice", screen, [&](const QImage& shot) { return ChangedShare(tool, shot, canvas) < 0.002; }, &restroked);
    EXPECT_LT(ChangedShare(tool, reresized, canvas), 0.002) << "the second Redo did not give the new Grid Size back";
    desk.Keep({"undo-ffd-chosen", "undo-ffd-stroke", "undo-ffd-grid-size", "undo-ffd-undone", "undo-ffd-undone-twice",
               "undo-ffd-redone", "undo-ffd-redone-twice"});
}

// The Simulate Control Maker: a combo box dragged out, then "Simple" typed into the page's text
// box, which the box shows at once. Edit > Undo takes the text back and leaves the box; Redo
// gives the text again; two Undos take the box away.
TEST(NewUserRun, ASimulatedControlsTypedTextIsUndoneBeforeTheControl)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(972); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    const std::string& main = started.main;
    const QImage empty = desk.SettledShot("undo-sc-empty", window);
    // The "SC" button, the third of the third row, held down offers the maker.
    ASSERT_TRUE(HoldToolGroup(desk, window, 2, 2, "undo-sc-menu", 60)) << "holding the SC button offered no tools";
    desk.MoreKeys({"Down", "Return"});
    const QImage page = desk.SettledShot("undo-sc-page", window);
    // ComboBox, the ninth of the page's type bar.
    desk.Click(window.x + 14 + 8 * 26, window.y + 136);
    desk.Drag({started.At(40, 40), started.At(100, 52), started.At(160, 64)});
    const Rect box{canvas.x + 40, canvas.y + 40, 120, 24};
    const QImage made = desk.SettledShotShowing(
        "undo-sc-combo", window, [&](const QImage& shot) { return ChangedShare(page, shot, box) > 0.1; }, &page);
    ASSERT_GT(ChangedShare(page, made, box), 0.1) << "no combo box where the rectangle was dragged";

    desk.Click(window.x + 108, window.y + 399);
    desk.Xdo({"key", "--delay", "120", "ctrl+a", "S", "i", "m", "p", "l", "e"});
    const QImage typed = desk.SettledShotShowing(
        "undo-sc-typed", window, [&](const QImage& shot) { return ChangedShare(made, shot, box) > 0.0; }, &made);
    ASSERT_GT(ChangedShare(made, typed, box), 0.0) << "the text typed on the page did not reach the box";

    EditMenu(desk, main, "u");
    const QImage undone = desk.SettledShotShowing(
        "undo-sc-undone", window, [&](const QImage& shot) { return ChangedShare(typed, shot, box) > 0.02; }, &typed);
    EXPECT_GT(ChangedShare(typed, undone, box), 0.02) << "Undo did not take the typed text back";
    EXPECT_GT(ChangedShare(empty, undone, box), 0.1) << "Undo took the box away with the text";
    EditMenu(desk, main, "r");
    const QImage redone = desk.SettledShotShowing(
        "undo-sc-redone", window, [&](const QImage& shot) { return ChangedShare(typed, shot, box) < 0.01; }, &undone);
    EXPECT_LT(ChangedShare(typed, redone, box), 0.01) << "Redo did not give the typed text again";
    EditMenu(desk, main, "u");
    EditMenu(desk, main, "u");
    const QImage gone = desk.SettledShotShowing(
        "undo-sc-gone", window, [&](const QImage& shot) { return ChangedShare(empty, shot, box) < 0.02; }, &redone);
    EXPECT_LT(ChangedShare(empty, gone, box), 0.02) << "two Undos did not take the box away";
    desk.Keep({"undo-sc-page", "undo-sc-combo", "undo-sc-typed", "undo-sc-undone", "undo-sc-redone", "undo-sc-gone"});
}

// A brush stroke on a painter, then the Painter object page's Name typed as "ab": the timeline's
// row follows. Edit > Undo takes the name back and keeps the stroke; a second Undo takes the
// stroke; Redo twice gives both again.
TEST(NewUserRun, APaintersTypedNameIsUndoneBeforeTheStroke)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(973); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect& window = started.window;
    const std::string& main = started.main;
    auto at = [&](int x, int y) { return started.At(x, y); };
    const Rect area{started.canvas.x + 40, started.canvas.y + 40, 180, 140};
    const QImage empty = desk.SettledShot("undo-paint-empty", window);
    // "Create Paint Object" (the seventh button of the first row) drags out a painter; the Brush
    // beside it paints a stroke.
    started.Tool(desk, 6, 0);
    desk.Drag({at(40, 40), at(120, 100), at(220, 180)});
    started.Tool(desk, 7, 0);
    desk.Drag({at(60, 90), at(130, 92), at(200, 90)});
    const QImage stroke = desk.SettledShotShowing(
        "undo-paint-stroke", window, [&](const QImage& shot) { return ChangedShare(empty, shot, area) > 0.02; }, &empty);
    ASSERT_GT(ChangedShare(empty, stroke, area), 0.02) << "the brush stroke does not show";

    // The Painter object page: its Name field under the paint area's four. The timeline's row of
    // the painter shows its name.
    started.Tool(desk, 6, 0);
    const QImage page = desk.SettledShot("undo-paint-page", window, 15000, &stroke);
    const Rect row{window.x + 740, window.y + 598, 90, 24};
    desk.Click(window.x + 160, window.y + 230);
    desk.Xdo({"key", "--delay", "120", "a", "b"});
    const QImage named = desk.SettledShotShowing(
        "undo-paint-named", window, [&](const QImage& shot) { return ChangedShare(page, shot, row) > 0.02; }, &page);
    ASSERT_GT(ChangedShare(page, named, row), 0.02) << "the typed name does not show in the timeline";

    // The page's handles stand over the canvas from here on: the shots compare with the page's.
    EditMenu(desk, main, "u");
    const QImage undone = desk.SettledShotShowing(
        "undo-paint-undone", window, [&](const QImage& shot) { return ChangedShare(page, shot, row) < 0.01; }, &named);
    EXPECT_LT(ChangedShare(page, undone, row), 0.01) << "Undo did not take the name back";
    EXPECT_LT(ChangedShare(page, undone, area), 0.002) << "Undo took the stroke away";
    EditMenu(desk, main, "u");
    const QImage unstroked = desk.SettledShotShowing(
        "undo-paint-undone-twice", window, [&](const QImage& shot) { return ChangedShare(page, shot, area) > 0.01; }, &undone);
    EXPECT_GT(ChangedShare(page, unstroked, area), 0.01) << "the second Undo did not take the stroke away";
    EditMenu(desk, main, "r");
    EditMenu(desk, main, "r");
    const QImage redone = desk.SettledShotShowing(
        "undo-paint-redone", window, [&](const QImage& shot) { return ChangedShare(named, shot, row) < 0.01; }, &unstroked);
    EXPECT_LT(ChangedShare(page, redone, area), 0.002) << "Redo did not give the stroke back";
    EXPECT_LT(ChangedShare(named, redone, row), 0.01) << "Redo did not give the name back";
    desk.Keep({"undo-paint-stroke", "undo-paint-page", "undo-paint-named", "undo-paint-undone", "undo-paint-undone-twice",
               "undo-paint-redone"});
}
