// The mask, skirl, frame size and extract-object tools in the running program, as a new user
// meets them: an ellipse gets a mask outline and half transparency, is skewed, a second frame
// gets its own rectangle, and the ellipse's foreground is extracted between two outlines.

#include "geometry/ArgbImage.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "panels/SliderCtrlBar.h"
#include "shell/tests/CanvasProgramRun.h"
#include "tools/ExtractObjectDlg.h"
#include "tools/ExtractObjectTool.h"
#include "tools/MaskTool.h"
#include "tools/MaskToolDlg.h"
#include "tools/RectTool.h"
#include "tools/SkirlTool.h"
#include "tools/ToolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

POINT At(float x, float y) { return CanvasProgramRun::At(x, y); }

class MaskToolsRun : public CanvasProgramRun {
public:
    MaskToolsRun() : CanvasProgramRun(200, 150) {}

    // A closed stroke around the centre, for the extract tool's create mode.
    void Circle(float cx, float cy, float r)
    {
        Post(WM_LBUTTONDOWN, At(cx + r, cy), MK_LBUTTON);
        for (int k = 1; k <= 24; ++k) {
            const float a = static_cast<float>(k) * 3.14159265f / 12.0f;
            Post(WM_MOUSEMOVE, At(cx + r * std::cos(a), cy + r * std::sin(a)), MK_LBUTTON);
        }
        Post(WM_LBUTTONUP, At(cx + r, cy));
        PumpWaitingMessages();
    }
};

}  // namespace

TEST(MaskToolsProgramRun, MaskSkewFrameRectangleAndExtraction)
{
    MaskToolsRun run;
    ASSERT_TRUE(run.started);
    // 1. An ellipse, then its mask outline clicked node by node and half transparency.
    run.Choose(380);
    run.Drag(At(40, 30), At(160, 120));
    CGraphObj* ellipse = GetScene().GetCurrentObject();
    ASSERT_NE(ellipse, nullptr);
    run.Choose(CMaskTool::kId);
    SetMaskPenMode(0);
    run.Post(WM_LBUTTONDOWN, At(60, 50), MK_LBUTTON);
    run.Post(WM_LBUTTONUP, At(60, 50));
    for (POINT p : {At(140, 50), At(140, 100)}) {
        run.Post(WM_LBUTTONDOWN, p, MK_LBUTTON);
        run.Post(WM_LBUTTONUP, p);
    }
    run.Post(WM_LBUTTONDBLCLK, At(60, 100), MK_LBUTTON);
    run.Post(WM_LBUTTONUP, At(60, 100));
    PumpWaitingMessages();
    EXPECT_GE(ellipse->GetMaskPath().GetCount(), 3);
    EXPECT_EQ(GetMaskPenMode(), 1);
    auto* maskTool = dynamic_cast<CMaskTool*>(GetScene().GetToolManager().FindTool(CMaskTool::kId));
    ASSERT_NE(maskTool, nullptr);
    CMaskToolDlg* page = maskTool->GetPage();
    ASSERT_NE(page, nullptr);
    auto* slider = dynamic_cast<CSliderCtrlBar*>(page->GetDlgItem(CMaskToolDlg::kTransparencyId));
    ASSERT_NE(slider, nullptr);
    slider->SetPos(50);
    NMHDR header{slider->m_hWnd, CMaskToolDlg::kTransparencyId, SLN_RELEASE};
    page->SendMessage(WM_NOTIFY, CMaskToolDlg::kTransparencyId, reinterpret_cast<LPARAM>(&header));
    EXPECT_FLOAT_EQ(ellipse->GetMask().transparency, 0.5f);
    SetMaskPenMode(0);

    // 2. The skirl tool: a drag to the left skews it.
    run.Choose(330);
    run.Drag(At(100, 75), At(80, 75));
    EXPECT_GT(ellipse->shearPoint.x, 0.0f);

    // 3. A second frame with its own rectangle.
    GetScene().GetFrameList()->SetFrameCount(2, 0, 0);
    GetScene().SetCurrentFrame(1, 0);
    PumpWaitingMessages();
    run.Choose(326);
    run.Drag(At(20, 20), At(120, 90));
    const RECT r = GetScene().GetFrameList()->GetAt(1)->GetInfo().rect;
    EXPECT_NEAR(r.left, 20, 1);
    EXPECT_NEAR(r.top, 20, 1);
    EXPECT_NEAR(r.right, 120, 1);
    EXPECT_NEAR(r.bottom, 90, 1);
    GetScene().SetCurrentFrame(0, 0);
    PumpWaitingMessages();

    // 4. Both outlines drawn with the extract tool, then the extraction, converting the ellipse.
    run.Choose(CExtractObjectTool::kId);
    auto* extract = dynamic_cast<CExtractObjectTool*>(GetScene().GetToolManager().FindTool(CExtractObjectTool::kId));
    ASSERT_NE(extract, nullptr);
    CExtractObjectDlg* extractPage = extract->GetPage();
    ASSERT_NE(extractPage, nullptr);
    extractPage->SetOutline(0);
    extractPage->OnOutlineOrPen();
    run.Circle(100, 75, 15);
    extractPage->SetOutline(1);
    extractPage->OnOutlineOrPen();
    run.Circle(100, 75, 55);
    EXPECT_GE(extract->GetPath(0).GetCount(), 2);
    EXPECT_GE(extract->GetPath(1).GetCount(), 2);
    GetScene().SelectNone();
    ellipse->SetSelected(1);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    extractPage->BeginExtract();
    ASSERT_NE(GetScene().GetCurrentObject(), nullptr);
    EXPECT_EQ(GetScene().GetCurrentObject()->GetTypeName(), "Painter");
    EXPECT_EQ(GetScene().GetObjectCount(), 1);
    extractPage->SetOutline(0);
    extractPage->OnOutlineOrPen();
}

namespace {

// The first frame as the export reads it: the frame's rendering, made anew when stale.
std::vector<DWORD> ExportedPixels()
{
    CFrame* frame = GetScene().GetFrameList()->GetAt(0);
    frame->Render(0, 0);
    const CArgbImage* image = frame->GetArgbImage();
    if (!image || !image->pixels) return {};
    return std::vector<DWORD>(image->pixels, image->pixels + image->PixelCount());
}

}  // namespace

// A Shift drag of the skirl tool tapers the rectangle by its share of the width, and the frame
// the export reads shows the taper at once, as it shows it after Ctrl+Z and Ctrl+Y build the
// object anew. (The object's world shape kept the fill's rasterizer of the last build and tapered
// it again with every build, until the object's bounds held no picture and the old one stayed.)
TEST(MaskToolsProgramRun, ATaperDragReachesTheExportedFrame)
{
    MaskToolsRun run;
    ASSERT_TRUE(run.started);
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);  // the Objects Wizard, escaped
    run.Choose(CRectTool::kId);
    run.Drag(At(40, 40), At(160, 110));
    CGraphObj* rectangle = GetScene().GetCurrentObject();
    ASSERT_NE(rectangle, nullptr);
    const std::vector<DWORD> plain = ExportedPixels();
    ASSERT_FALSE(plain.empty());

    run.Choose(CSkirlTool::kId);
    run.Drag(At(100, 75), At(60, 75), MK_SHIFT);
    ASSERT_EQ(GetScene().GetCurrentObject(), rectangle);
    EXPECT_NEAR(rectangle->taperPoint.x, 40.0f * 100.0f / 124.0f, 0.5f);
    const std::vector<DWORD> tapered = ExportedPixels();
    EXPECT_TRUE(tapered != plain) << "the exported frame keeps the plain rectangle";
    ASSERT_NE(rectangle->GetImage(), nullptr);

    GetComandManager().Undo();
    GetComandManager().Redo();
    PumpWaitingMessages();
    EXPECT_TRUE(ExportedPixels() == tapered) << "Ctrl+Z and Ctrl+Y draw another picture";
}
