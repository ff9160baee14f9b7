/*
 * Drives the Brush tool as a user would, through window messages, and records what came of it.
 * RunBrushScript clicks the palette button, sets the options page, drags strokes on the canvas and
 * undoes the last one. After the steps it reads pixels from the start-up painter and from the
 * rendered frame into a result that the caller judges. Positions pass between scene, canvas and
 * painter coordinates on the way. The canvas and the start-up painter must exist before the script
 * runs.
 */
#include "paint/tests/BrushScript.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "panels/BmpBtn.h"
#include "panels/CustomControls.h"
#include "platform/ControlStyles.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "shell/VexaloomApp.h"
#include "tools/BrushOptionsPage.h"
#include "tools/BrushTool.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"
#include "tools/tests/DrawScript.h"

#include <cmath>

namespace {

POINT ToCanvas(const CFPoint& scene)
{
    return SceneToCanvas(scene.x, scene.y);
}

// The way back from ToCanvas, by the inverse of the current view transform. Canvas points are
// whole pixels, so a round trip is close but not exact.
CFPoint ToScene(POINT p)
{
    CAffineMatrix inverse;
    GetViewTransform().GetInverseMatrix(inverse);
    return inverse.MapPointValue(CFPoint(static_cast<float>(p.x), static_cast<float>(p.y)));
}

// Pixels in a 9 x 9 square around a scene point that pass the test.
template <typename Test>
int CountAround(const CArgbImage& image, int x, int y, Test test)
{
    // x and y are a column and row of the buffer, and the test gets a pixel index. Positions
    // outside the image are skipped: around (0, 0) just 25 of the 81 pixels are tested.
    int n = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.Width() || py >= image.Height()) continue;
            n += test(static_cast<std::size_t>(py) * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(px));
        }
    return n;
}

// Painted pixels of the start-up painter around a canvas point.
int PaintedAround(POINT canvasPoint)
{
    CPainter* painter = StartUpPainter();
    const CArgbImage* image = painter ? painter->GetImage() : nullptr;
    // No painter or no image counts as nothing painted, so a 0 alone does not prove that a painter
    // was there.
    if (!image || !image->pixels) return 0;
    const CFPoint local = painter->SceneToLocal(ToScene(canvasPoint));
    // The image's rect is in the painter's local coordinates. With rect.left at -320, a local x of
    // -20 is column 300.
    const int x = static_cast<int>(local.x) - image->rect.left, y = static_cast<int>(local.y) - image->rect.top;
    return CountAround(*image, x, y, [&](std::size_t i) { return (image->pixels[i] >> 24) != 0; });
}

void Notify(CWnd* page, UINT id, UINT code)
{
    // Sends what a control sends its parent: id in the low word, code in the high word, and its
    // own handle. The id must exist on the page, because the control is used without a check.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(page->GetDlgItem(static_cast<int>(id))->m_hWnd));
}

}  // namespace

void PressCtrlKey(WPARAM key)
{
    // The message is handled directly rather than posted, so Ctrl reads as down for as long as the
    // handling takes.
    SetKeyStateOverride(VK_CONTROL, true);
    MSG msg{};
    msg.hwnd = GetCanvasWnd()->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    CWinApp* app = AfxGetApp();
    // Accelerators are recognised in PreTranslateMessage, so it goes first as in a normal message
    // loop. The message is dispatched to the canvas if that did not take it.
    if (!app || !app->PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Clears all overrides, including a Shift that the caller may have set.
    ClearKeyStateOverrides();
    PumpWaitingMessages();
}

std::vector<std::uint32_t> StartUpPainterPixels()
{
    CPainter* painter = StartUpPainter();
    const CArgbImage* image = painter ? painter->GetImage() : nullptr;
    if (!image || !image->pixels) return {};
    // A copy, so that the pixels can be compared after later strokes and undos have changed the
    // image.
    return std::vector<std::uint32_t>(image->pixels, image->pixels + image->PixelCount());
}

// Finds the first painter in the scene's object order. The scene is searched anew on each call,
// and the result is null if it holds no painter.
CPainter* StartUpPainter()
{
    CScene& scene = GetScene();
    for (int i = 0; i < scene.GetObjectCount(); ++i)
        if (auto* painter = dynamic_cast<CPainter*>(scene.GetObjectAt(i))) return painter;
    return nullptr;
}

POINT SceneToCanvas(float x, float y)
{
    CAffineMatrix m;
    GetViewTransform().GetMatrix(m);
    const CFPoint p = m.MapPointValue(CFPoint(x, y));
    // Rounds to the nearest pixel, also for negative values: 10.6 becomes 11 and -10.6 becomes
    // -11.
    return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
}

std::uint32_t StartUpPainterPixelAt(POINT canvasPoint)
{
    CPainter* painter = StartUpPainter();
    const CArgbImage* image = painter ? painter->GetImage() : nullptr;
    if (!image || !image->pixels) return 0;
    const CFPoint local = painter->SceneToLocal(ToScene(canvasPoint));
    // Floor rather than a cast, which would turn a local x of -0.5 into 0 and pick the
    // neighbouring pixel.
    const int x = static_cast<int>(std::floor(local.x)) - image->rect.left;
    const int y = static_cast<int>(std::floor(local.y)) - image->rect.top;
    // A point outside the image gives 0, the same as a clear pixel inside it.
    if (x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return 0;
    return image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->Width()) + static_cast<std::size_t>(x)];
}

CBrushTool* ClickBrushToolButton()
{
    CToolPaletteDlg* palette = GetToolPaletteWnd();
    CBmpBtn* button = palette ? palette->GetToolButton(CBrushTool::kPaletteId) : nullptr;
    if (!button) return nullptr;
    ::PostMessage(button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    ::PostMessage(button->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    // The click is only queued until here, so the current tool must not be asked for before the
    // pump. The result is null if the click did not make Brush the current tool.
    PumpWaitingMessages();
    return dynamic_cast<CBrushTool*>(GetCurrentToolResolved());
}

void SetBrushPageSize(CBrushToolPage& page, float size)
{
    // The control gets the address of this function's own parameter. That works because
    // SendMessage returns after the message has been handled; a posted message would find it gone.
    page.GetDlgItem(CBrushToolPage::kSizeId)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&size));
    Notify(&page, CBrushToolPage::kSizeId, CCN_CHANGE);
}

void SetBrushPageStyle(CBrushToolPage& page, int style)
{
    // CB_SETCURSEL does not notify the parent, so the page learns of the choice from the Notify
    // below. The style value serves as the list index, so the list must be in the order of the
    // style constants.
    page.GetDlgItem(CBrushToolPage::kStyleId)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(style), 0);
    Notify(&page, CBrushToolPage::kStyleId, CBN_SELCHANGE);
}

void SetBrushPageCheck(CBrushToolPage& page, UINT id, bool checked)
{
    // Checking a button from code sends no BN_CLICKED, so it is sent by hand here too.
    page.CheckDlgButton(static_cast<int>(id), checked ? BST_CHECKED : BST_UNCHECKED);
    Notify(&page, id, BN_CLICKED);
}

BrushScriptResult RunBrushScript()
{
    BrushScriptResult r;
    CScene& scene = GetScene();
    CWnd* canvas = GetCanvasWnd();
    // Each early return names the step that failed and hands back what was gathered so far; the
    // later fields keep their defaults.
    if (!canvas || !canvas->GetSafeHwnd()) return r.failure = "no canvas", r;
    int w = 0, h = 0;
    scene.GetCanvasSize(w, h);
    // Start-up made the painter to paint on: as large as the canvas, over it, on the first frame.
    CPainter* painter = StartUpPainter();
    CFrameList* frames = scene.GetFrameList();
    if (!painter || !painter->GetImage() || !frames || frames->GetCount() < 1) return r.failure = "no start-up painter", r;
    const CFPoint corner = painter->SceneToLocal(CFPoint(0.0f, 0.0f));
    const RECT& area = painter->GetImage()->rect;
    r.startUpPainterFits = painter->GetImage()->Width() == w && painter->GetImage()->Height() == h &&
                           static_cast<int>(corner.x) == area.left && static_cast<int>(corner.y) == area.top &&
                           scene.GetCurFrame() == 0 && scene.IsObjectInFrame(painter);
    CFrame* frame = frames->GetAt(0);
    // The frame as it looks before any painting.
    frame->renderStale = 1;
    // Marked stale first, so that this renders afresh.
    frame->Render(0, 0);
    // A copy, because the frame is rendered again at the end and the two pictures are compared.
    const CArgbImage blank = *frame->GetArgbImage();

    // 1. The Brush tool's button on the palette.
    CBrushTool* tool = ClickBrushToolButton();
    CTool* current = GetCurrentToolResolved();
    // Stored before the check, so a failed click still reports which tool was current.
    r.toolAfterClick = current ? current->GetId() : 0;
    if (!tool) return r.failure = "brush tool", r;
    CBrushToolPage* page = tool->GetPage();
    if (!page || !page->GetSafeHwnd() || !page->IsWindowVisible()) return r.failure = "brush page", r;

    // 2. Size 40 and "Chalk".
    SetBrushPageSize(*page, 40.0f);
    SetBrushPageStyle(*page, CPaintBrush::kChalk);
    // Read from the tool's brush and not from the page, which shows that the notifications reached
    // the tool.
    r.pageWidth = tool->GetBrush()->width;
    r.pageStyle = tool->GetBrush()->style;

    // 3. Two strokes across the canvas, the second with Shift held while the pointer drifts.
    auto at = [&](float fx, float fy) { return ToCanvas(CFPoint(static_cast<float>(w) * fx, static_cast<float>(h) * fy)); };
    CComandmanger& undo = GetComandManager();
    int steps = undo.GetUndoCount();
    // Records how many undo steps were added since the last call and moves the mark: counts of 3,
    // 4 and 5 after a start of 2 give 1, 1 and 1.
    auto countSteps = [&] {
        r.undoSteps.push_back(undo.GetUndoCount() - steps);
        steps = undo.GetUndoCount();
    };
    // Points are fractions of the canvas, so the script fits any size: (0.5, 0.2) on 1000 by 500
    // is scene point (500, 100).
    DragOnCanvas(at(0.1f, 0.2f), {at(0.2f, 0.2f), at(0.35f, 0.23f), at(0.5f, 0.2f), at(0.65f, 0.18f), at(0.8f, 0.2f)});
    countSteps();
    r.staleAfterStroke = frame->renderStale;
    r.firstStroke = PaintedAround(at(0.5f, 0.2f));
    SetKeyStateOverride(VK_SHIFT, true);
    DragOnCanvas(at(0.1f, 0.45f), {at(0.2f, 0.47f), at(0.35f, 0.5f), at(0.5f, 0.52f), at(0.65f, 0.55f), at(0.8f, 0.58f)});
    ClearKeyStateOverrides();
    countSteps();
    // The pointer drifts from 0.45 down to 0.58 of the height. A locked stroke stays at 0.45, so
    // paint is looked for there, and offTheLock counts paint where the pointer really ended.
    r.shiftStroke = PaintedAround(at(0.65f, 0.45f));
    r.offTheLock = PaintedAround(at(0.8f, 0.58f));

    // 4. "Line", and a line whose pointer wanders before it comes to rest.
    SetBrushPageCheck(*page, CBrushOptionsPage::kLineId, true);
    if (tool->GetLine() != 1) return r.failure = "line mode", r;
    // Whole pictures from before the line, after it and after the undo let the caller check that
    // the undo restored all pixels, not just those near one point.
    r.beforeLine = StartUpPainterPixels();
    DragOnCanvas(at(0.1f, 0.75f), {at(0.3f, 0.92f), at(0.6f, 0.65f), at(0.8f, 0.85f)});
    countSteps();
    r.afterLine = StartUpPainterPixels();
    // The line runs from (0.1, 0.75) to (0.8, 0.85), so its middle is (0.45, 0.8). The same spot
    // is counted again after the undo.
    r.lineBeforeUndo = PaintedAround(at(0.45f, 0.8f));

    // 5. Ctrl+Z.
    PressCtrlKey('Z');
    r.afterUndo = StartUpPainterPixels();
    r.lineAfterUndo = PaintedAround(at(0.45f, 0.8f));
    // The strip renders stale thumbnails when it paints.
    PumpUntil([&] { return frame->thumbnailStale == 0; }, 3000);
    // The flag is read again because the wait also ends when its time runs out.
    r.thumbnailFresh = frame->thumbnailStale == 0;
    frame->Render(0, 0);
    // The pixel counts must match, since one index is used in both pictures.
    if (const CArgbImage* rendered = frame->GetArgbImage(); rendered && rendered->PixelCount() == blank.PixelCount()) {
        auto changed = [&](float fx, float fy) {
            // The frame's picture starts at the scene's origin, so scene positions serve as
            // columns and rows without a shift.
            const CFPoint s(static_cast<float>(w) * fx, static_cast<float>(h) * fy);
            return CountAround(*rendered, static_cast<int>(s.x), static_cast<int>(s.y),
                               [&](std::size_t i) { return rendered->pixels[i] != blank.pixels[i]; });
        };
        // The first stroke should still differ from the blank frame, while the undone line should
        // not.
        r.frameFirstStroke = changed(0.5f, 0.2f);
        r.frameLine = changed(0.45f, 0.8f);
    }
    return r;
}
