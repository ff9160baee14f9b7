// A new user's typing in a field, undone with the field's own Ctrl+Z: it never goes past the
// value the field committed. Paint Filter > Blur with 20 typed into Degree and Tab (the preview
// blurs at 20), a click back into the field and Ctrl+Z twice: the field keeps 20 and Ok applies
// the blur of 20, not the dialog's first value.

#include "shell/tests/NewUserDesk.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace new_user;

namespace {

// The share of the pixels inside r that differ visibly between two shots.
double Softened(const QImage& before, const QImage& shot, const Rect& r)
{
    long changed = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const QRgb p = before.pixel(x, y), q = shot.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 12) ++changed;
        }
    return static_cast<double>(changed) / (static_cast<double>(r.w) * r.h);
}

}  // namespace

TEST(NewUserRun, ABlurDegreesOwnUndoStopsAtTheValueItCommitted)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(746); !skip.empty()) GTEST_SKIP() << skip;
    const StartedProgram started = StartWithCanvas(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const Rect window = started.window, canvas = started.canvas;
    auto at = [&](int x, int y) { return started.At(x, y); };
    // A Brush stroke on the start-up painter.
    started.Tool(desk, 7, 0);
    desk.Drag({at(60, 80), at(140, 90), at(220, 100)});
    const QImage painted = desk.SettledShot("field-blur-painted", window);
    const Rect stroke{canvas.x + 40, canvas.y + 50, 200, 80};
    const Rect screen{0, 0, 1280, 1024};

    ASSERT_TRUE(desk.OpenMenu(started.main, {"alt+l"})) << "no Paint Filter menu";
    desk.MoreKeys({"Down", "Return"});
    const std::string blur = desk.WaitForWindow("^Blur$", 30000);
    ASSERT_FALSE(blur.empty()) << "no Blur dialog";
    // The Degree field has the focus: 20 typed over the 1, Tab commits it and leaves the field.
    desk.Keys(blur, {"ctrl+a", "2", "0", "Tab"});
    // The preview of 2 comes on the way to 20: the shot waits until the preview stops changing.
    desk.SettledShotShowing("field-blur-preview", screen, [&](const QImage& shot) { return Softened(painted, shot, stroke) > 0.05; },
                            &painted);
    const QImage previewed = desk.SettledShot("field-blur-preview-20", screen);
    ASSERT_GT(Softened(painted, previewed, stroke), 0.05) << "no preview of Degree 20 on the painter";
    // A click back into the field (54 x 13 dialog units into the 171 x 52 dialog), and its own
    // undo twice: nothing of its own to take back.
    const Rect box = desk.Geometry(blur);
    desk.Click(box.x + box.w * 54 / 171, box.y + box.h * 13 / 52);
    const QImage clicked = desk.SettledShot("field-blur-clicked", screen);
    desk.Keys(blur, {"ctrl+z", "ctrl+z"});
    const QImage undone = desk.SettledShot("field-blur-after-ctrl-z", screen);
    // The digits of the field, 40 to 70 x 8 to 18 dialog units: they still read 20.
    const Rect digits{box.x + box.w * 40 / 171, box.y + box.h * 8 / 52, box.w * 30 / 171, box.h * 10 / 52};
    EXPECT_TRUE(ChangedShare(clicked, undone, digits) < 0.01 || OnlyACaretBlinked(clicked, undone, digits))
        << "Ctrl+Z in the field went past the 20 it committed";
    EXPECT_LT(ChangedShare(previewed, undone, stroke), 0.01) << "Ctrl+Z in the field changed the preview of 20";
    // "Ok", 85 x 39 dialog units into the dialog.
    desk.Click(box.x + box.w * 85 / 171, box.y + box.h * 39 / 52);
    const QImage applied = desk.SettledShotShowing(
        "field-blur-applied", screen, [&](const QImage&) { return desk.Windows("^Blur$").empty(); }, &undone);
    EXPECT_TRUE(desk.Windows("^Blur$").empty()) << "Ok did not close the dialog";
    // The stroke where the dialog did not cover it in the preview.
    const Rect open{stroke.x, stroke.y, stroke.w, std::min(stroke.h, box.y - stroke.y)};
    ASSERT_GT(open.h, 20);
    EXPECT_LT(ChangedShare(previewed, applied, open), 0.01) << "Ok applied another degree than the 20 the field committed";
    desk.Keep({"field-blur-painted", "field-blur-preview-20", "field-blur-clicked", "field-blur-after-ctrl-z", "field-blur-applied"});
}
