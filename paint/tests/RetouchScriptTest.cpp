// The painter tools as a new user meets them in the running program: a new painter dragged out
// and named, two brush strokes, Blur and Daub across their boundary, Light, Saturation, Clone,
// an erased line and Ctrl+Z, every press, move and release posted to the canvas as the mouse
// would.

#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "geometry/ViewTransform.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/TCItem.h"
#include "paint/Painter.h"
#include "paint/tests/BrushScript.h"
#include "platform/ControlStyles.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"
#include "tools/BrushTool.h"
#include "tools/PainterTool.h"
#include "tools/RetouchTools.h"
#include "tools/ToolManager.h"
#include "tools/tests/DrawScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the pixels, so a snapshot taken before a stroke stays comparable after it. A null
// painter, a missing image and a missing buffer each give an empty vector.
std::vector<DWORD> PixelsOf(CPainter* p)
{
    const CArgbImage* im = p ? p->GetImage() : nullptr;
    return im && im->pixels ? std::vector<DWORD>(im->pixels, im->pixels + im->PixelCount()) : std::vector<DWORD>{};
}

// BM_SETCHECK changes the box without telling its parent, so the page is also sent the BN_CLICKED
// a real click would produce. If the page or control is missing, nothing is set and the next
// stroke uses the option already in force.
void Check(CWnd* page, UINT id, bool on)
{
    CWnd* box = page ? page->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!box) return;
    box->SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box->m_hWnd));
}

}  // namespace

TEST(RetouchScript, ANewUserRetouchesANewPainterAndUndoesTheErasedLine)
{
    CTestFolder folder;
    CopyShippedFiles(folder);
    // skip_existing matters where a file is already in the test folder: without it the copy would
    // throw instead of leaving that file alone.
    std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Image", folder.File("Image"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    ResetProgramState();
    ClearKeyStateOverrides();
    std::unique_ptr<CVexaloomApp> app;
    ASSERT_TRUE(StartProgram(app));
    PumpUntil([] { return false; }, 30);

    CScene& scene = GetScene();
    int w = 0, h = 0;
    scene.GetCanvasSize(w, h);
    // Positions are fractions of the canvas, so the script does not depend on its size: on a 640 x
    // 480 canvas, (0.5, 0.5) becomes scene point (320, 240) before conversion to canvas
    // coordinates.
    auto at = [&](float fx, float fy) { return SceneToCanvas(static_cast<float>(w) * fx, static_cast<float>(h) * fy); };

    // 1. "Create Paint Object": a painter over the middle of the canvas, named "photo".
    ASSERT_TRUE(ChooseTool(CPainterTool::kId));
    const int before = scene.GetObjectCount();
    DragOnCanvas(at(0.2f, 0.2f), {at(0.5f, 0.5f), at(0.8f, 0.8f)});
    ASSERT_EQ(scene.GetObjectCount(), before + 1);
    auto* painter = dynamic_cast<CPainter*>(scene.GetObjectAt(scene.GetObjectCount() - 1));
    ASSERT_NE(painter, nullptr);
    auto* painterTool = dynamic_cast<CPainterTool*>(GetCurrentToolResolved());
    ASSERT_NE(painterTool, nullptr);
    CWnd* page = painterTool->GetOptionsPanel();
    ASSERT_TRUE(page && page->GetDlgItem(CPainterDlg::kNameId));
    page->SetDlgItemText(CPainterDlg::kNameId, "photo");
    // The notification carries the control's id in the low word and EN_CHANGE in the high word, as
    // an edit control reports typing; the painter's name is checked only after it.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CPainterDlg::kNameId, EN_CHANGE),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(CPainterDlg::kNameId)->m_hWnd));
    EXPECT_EQ(painter->GetSourceName(), "photo");

    // 2. Two coloured strokes with the Brush tool.
    CBrushTool* brush = ClickBrushToolButton();
    ASSERT_NE(brush, nullptr);
    // The strokes run at 0.4 and 0.46 of the canvas height, so the vertical drags from 0.38 to
    // 0.48 further down cross both colours.
    for (const auto& [colour, y] : {std::pair<DWORD, float>{0xffe02020u, 0.4f}, {0xff2020e0u, 0.46f}}) {
        // Starting from a copy of the current brush changes only the fill and the width and leaves
        // its other settings as they were.
        CPaintBrush b = *brush->GetBrush();
        b.colour.type = CFillStyle::kColor;
        b.colour.color = colour;
        b.width = 24.0f;
        brush->SetOptions(b, 0, 0);
        DragOnCanvas(at(0.25f, y), {at(0.5f, y), at(0.75f, y)});
    }
    std::vector<DWORD> last = PixelsOf(painter);
    // Counts the pixels that differ from the last snapshot, then makes the current image the new
    // snapshot. Each call therefore measures only the step since the previous call, and a second
    // call for the same step would return 0.
    auto changedSince = [&] {
        const std::vector<DWORD> now = PixelsOf(painter);
        int n = 0;
        for (std::size_t i = 0; i < now.size() && i < last.size(); ++i) n += now[i] != last[i];
        last = now;
        return n;
    };

    // 3. Blur across the boundary between the colours, 4. then Daub.
    ASSERT_TRUE(ChooseTool(CBlurTool::kId));
    CWnd* blurPage = GetCurrentToolResolved()->GetOptionsPanel();
    Check(blurPage, CRetouchToolPage::kFlagId, false);
    DragOnCanvas(at(0.3f, 0.38f), {at(0.3f, 0.43f), at(0.3f, 0.48f)});
    EXPECT_GT(changedSince(), 0) << "blur";
    Check(blurPage, CRetouchToolPage::kFlagId, true);
    DragOnCanvas(at(0.4f, 0.38f), {at(0.4f, 0.43f), at(0.4f, 0.48f)});
    EXPECT_GT(changedSince(), 0) << "daub";

    // 5. Light darkens one area, Saturation lowers another.
    ASSERT_TRUE(ChooseTool(CLightTool::kId));
    // The same control id serves several tools: cleared, it means blur, darken or lower
    // saturation, depending on the tool whose page is showing.
    Check(GetCurrentToolResolved()->GetOptionsPanel(), CRetouchToolPage::kFlagId, false);
    DragOnCanvas(at(0.5f, 0.4f), {at(0.55f, 0.42f), at(0.6f, 0.44f)});
    EXPECT_GT(changedSince(), 0) << "light";
    ASSERT_TRUE(ChooseTool(CSaturationTool::kId));
    Check(GetCurrentToolResolved()->GetOptionsPanel(), CRetouchToolPage::kFlagId, false);
    DragOnCanvas(at(0.65f, 0.4f), {at(0.68f, 0.43f), at(0.7f, 0.46f)});
    EXPECT_GT(changedSince(), 0) << "saturation";

    // 6. Bricks.
    ASSERT_TRUE(ChooseTool(CCloneTool::kId));
    DragOnCanvas(at(0.3f, 0.65f), {at(0.5f, 0.66f), at(0.7f, 0.65f)});
    EXPECT_GT(changedSince(), 0) << "clone";
    // The changedSince call just above has moved the snapshot past the clone stroke, so this is
    // the picture the undo must bring back.
    const std::vector<DWORD> beforeErase = last;

    // 7. The eraser with "Line".
    ASSERT_TRUE(ChooseTool(CEraseTool::kId));
    Check(GetCurrentToolResolved()->GetOptionsPanel(), CBrushOptionsPage::kLineId, true);
    // The drag starts among the coloured strokes and ends near the cloned band, so the line has
    // painted pixels to erase.
    DragOnCanvas(at(0.3f, 0.45f), {at(0.5f, 0.6f), at(0.7f, 0.66f)});
    EXPECT_GT(changedSince(), 0) << "erase";

    // 8. Ctrl+Z takes the erased line away and keeps every other step.
    PressCtrlKey('Z');
    EXPECT_TRUE(PixelsOf(painter) == beforeErase);
    ASSERT_NE(painter->GetTimeLineItem(), nullptr);
    EXPECT_EQ(painter->GetTimeLineItem()->caption, "photo");
    CFrame* frame = scene.GetFrameList()->GetAt(scene.GetCurFrame());
    ASSERT_NE(frame, nullptr);
    // The thumbnail is refreshed while messages are pumped, so the test waits for it within a
    // limit. The wait's own result is not used; the check after it reports a timeout.
    PumpUntil([&] { return frame->thumbnailStale == 0; }, 3000);
    EXPECT_EQ(frame->thumbnailStale, 0);

    ClearKeyStateOverrides();
    StopProgram(app);
}
