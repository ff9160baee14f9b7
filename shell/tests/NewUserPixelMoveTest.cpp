// A new user's session with the real program (see NewUserDesk.h): pixels of a picture selected,
// copied, pasted and dragged, the drag undone and redone while another frame is shown; back at the
// picture's frame the floating pixels show where the step left them, inside their dashed outline.

#include "shell/tests/NewUserDesk.h"

#include "media/ImageObjectFromFile.h"
#include "geometry/ArgbImage.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

using namespace new_user;

namespace {

constexpr QRgb kBlue = qRgb(0x20, 0x40, 0xE0);
constexpr QRgb kGreen = qRgb(0x20, 0xC0, 0x40);

// Of the pixels in a band three pixels wide along the edges of `box`, the share that is neither
// the picture's green nor the blue under it: the selection's dashes.
double OutlineShare(const QImage& shot, const Rect& box)
{
    int counted = 0, dashed = 0;
    for (int y = box.y - 3; y < box.y + box.h + 3; ++y)
        for (int x = box.x - 3; x < box.x + box.w + 3; ++x) {
            const bool inner = x >= box.x + 3 && x < box.x + box.w - 3 && y >= box.y + 3 && y < box.y + box.h - 3;
            if (inner || x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
            ++counted;
            const QRgb p = shot.pixel(x, y);
            if (!Near(p, kGreen, 40) && !Near(p, kBlue, 40)) ++dashed;
        }
    return counted ? static_cast<double>(dashed) / counted : 0.0;
}

}  // namespace

// A project of three frames: a blue picture on all of them and, on the first only, a green
// painter over the canvas, green on its left half and clear on its right (a picture imported
// as a frame). A square of the green is
// selected with the rectangle selection tool, copied and pasted (Ctrl+C, Ctrl+V), and the pasted
// pixels are dragged onto the blue. At the second frame Ctrl+Z takes the drag back and Ctrl+Y
// gives it again; back at the first frame the green square stands on the blue inside its outline.
TEST(NewUserRun, APasteAndMoveUndoneAndRedoneAtAnotherFrameKeepsItsOutline)
{
    CTestFolder folder;
    UserDesk desk(folder);
    if (const std::string skip = desk.Open(956); !skip.empty()) GTEST_SKIP() << skip;
    const std::vector<std::string> shots = {"pixels-start", "pixels-selected", "pixels-moved", "pixels-other-frame",
                                            "pixels-undone", "pixels-redone", "pixels-back"};
    struct KeepShots {
        UserDesk& desk;
        const std::vector<std::string>& names;
        ~KeepShots() { desk.Keep(names); }
    } keepShots{desk, shots};

    const std::string picture = folder.File("blue.png");
    QImage blue(64, 48, QImage::Format_RGB32);
    blue.fill(kBlue);
    ASSERT_TRUE(blue.save(QString::fromStdString(picture), "PNG"));
    const std::string project = folder.File("three.anb");
    ASSERT_TRUE(WriteNewProject(project, [&](CScene& scene) {
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        if (!CreateImageObjectFromFile(picture, 0, 3, RECT{})) return false;
        CreateEmptyPainter(0, 0xFF000000u | kGreen);
        auto* painter = dynamic_cast<CPainter*>(scene.GetObjectAt(scene.GetObjectCount() - 1));
        if (!painter) return false;
        painter->SetFrameRange(0, 1);
        // Green on the left half, clear on the right: pixels dragged there show on the blue.
        auto image = std::make_unique<CArgbImage>();
        image->Create(painter->GetImageRect());
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x)
                image->pixels[y * image->Width() + x] = image->rect.left + x < 0 ? 0xFF000000u | kGreen : 0u;
        painter->SetImage(std::move(image));
        scene.SelectNone();
        painter->SetSelected(1);
        scene.SetCurrentFrame(0, 1);
        return true;
    }));
    desk.programArguments = {project};
    StartedProgram started = StartProgram(desk, folder);
    ASSERT_TRUE(started.error.empty()) << started.error;
    const std::string main = started.main;
    const Rect window = started.window;
    const QImage start = desk.SettledShot("pixels-start", window);
    // The canvas is the green and blue box in the window's upper part; the strip's thumbnails
    // are below it, the first one green and blue, the others blue.
    const Rect upper{window.x + 220, window.y, window.w - 220, window.h * 2 / 3};
    const Rect green = ColourBox(start, upper, kGreen), blueBox = ColourBox(start, upper, kBlue);
    ASSERT_GT(green.w, 100) << "the canvas does not show the painter";
    ASSERT_GT(blueBox.w, 100) << "the canvas does not show the picture";
    const Rect canvas{green.x, green.y, blueBox.x + blueBox.w - green.x, green.h};
    const int stripTop = canvas.y + canvas.h + 20;
    const Rect strip{window.x + 220, stripTop, window.w / 2 - 220, window.y + window.h - 20 - stripTop};
    const Rect firstThumb = ColourBox(start, strip, kGreen), thumbs = ColourBox(start, strip, kBlue);
    ASSERT_GT(firstThumb.w, 10) << "no thumbnail of the painter in the strip";
    const int cell = (thumbs.x + thumbs.w - firstThumb.x) / 3;
    auto showFrame = [&](int index) { desk.Click(firstThumb.x + cell * index + cell / 2, firstThumb.y + firstThumb.h / 2); };
    auto at = [&](int x, int y) { return std::pair{canvas.x + x, canvas.y + y}; };

    // The rectangle selection tool, the third button of the palette's second row: a square of
    // the green selected, copied and pasted over the painter.
    started.Tool(desk, 2, 1);
    desk.Drag({at(20, 20), at(50, 50), at(80, 80)});
    const QImage selected = desk.SettledShotShowing(
        "pixels-selected", window, [&](const QImage& shot) { return ChangedShare(start, shot, canvas) > 0.001; }, &start);
    ASSERT_GT(ChangedShare(start, selected, canvas), 0.001) << "no selection outline on the canvas";
    desk.Keys(main, {"ctrl+c"});
    desk.Keys(main, {"ctrl+v"});

    // The pasted pixels dragged 110 to the right and 100 down, onto the blue.
    desk.Drag({at(50, 50), at(70, 70), at(120, 120), at(160, 150)});
    const Rect movedBox{canvas.x + 130, canvas.y + 120, 60, 60};
    auto showsMoved = [&](const QImage& shot) { return ColourShare(shot, Rect{movedBox.x + 5, movedBox.y + 5, 50, 50}, kGreen) > 0.9; };
    const QImage moved = desk.SettledShotShowing("pixels-moved", window, showsMoved, &selected);
    ASSERT_TRUE(showsMoved(moved)) << "the pasted pixels were not dragged onto the blue";
    const double outlineMoved = OutlineShare(moved, movedBox);
    ASSERT_GT(outlineMoved, 0.08) << "no outline round the dragged pixels";

    // The second frame shows only the blue picture; the drag is undone and redone there.
    showFrame(1);
    auto onlyBlue = [&](const QImage& shot) { return ColourShare(shot, canvas, kGreen) < 0.001; };
    const QImage other = desk.SettledShotShowing("pixels-other-frame", window, onlyBlue, &moved);
    ASSERT_TRUE(onlyBlue(other)) << "the second frame still shows the painter";
    desk.Keys(main, {"ctrl+z"});
    const QImage undone = desk.SettledShot("pixels-undone", window);
    desk.Keys(main, {"ctrl+y"});
    const QImage redone = desk.SettledShot("pixels-redone", window);
    EXPECT_TRUE(onlyBlue(redone)) << "the painter of the first frame shows on the second";

    showFrame(0);
    const QImage back = desk.SettledShotShowing("pixels-back", window, showsMoved, &redone);
    ASSERT_TRUE(showsMoved(back)) << "back at the first frame the dragged pixels are not where the redone drag left them";
    EXPECT_GT(OutlineShare(back, movedBox), 0.08) << "the dragged pixels show without their outline (before: "
                                                 << outlineMoved << " of the band dashed)";
}
