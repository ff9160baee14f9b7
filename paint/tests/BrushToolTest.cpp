/*
 * Runs CBrushTool the way the program does, from window messages, and checks the image it paints
 * and the options it keeps. A press handler pumps the message queue itself and returns only when
 * the stroke is over, so a test must post its moves, button-up and actions before it calls Press
 * or PenPress. The fake host, registered for the length of a test, supplies the painter, the
 * canvas window and the pen packets, and records what the tool asks of it. The later tests work
 * through the options page, the brush library and editor, and new curves.
 */
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "model/BrushDecoration.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "paint/BrushDrawCtrl.h"
#include "paint/BrushLibraryWnd.h"
#include "paint/BrushSegment.h"
#include "paint/tests/StrokeActionWnd.h"
#include "panels/BrushEditDlg.h"
#include "panels/CustomControls.h"
#include "platform/ModalScript.h"
#include "platform/ControlStyles.h"
#include "platform/Messages.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/BrushOptionsPage.h"
#include "tools/BrushTool.h"
#include "tools/PainterToolHost.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace {

// The tool owns this object and drops it when the stroke ends, so it holds only references to the
// host's image, mask and counter, where the results stay readable. It keeps no original pixels:
// RestoreBefore changes nothing and returns an empty rectangle, so redrawing in line mode can't be
// tested with it.
class ImagePainter : public CPainterStroke {
public:
    explicit ImagePainter(CArgbImage& image, std::vector<BYTE>& mask, int& invalidations)
        : m_image(image), m_mask(mask), m_invalidations(invalidations)
    {
    }
    CArgbImage* GetPaintImage() override { return &m_image; }
    const BYTE* GetPaintMask() override { return m_mask.data(); }
    CFPoint CanvasToObject(const CFPoint& p) override { return p; }
    void ReportBefore(const RECT&) override {}
    void ReportAfter(const RECT&) override {}
    RECT RestoreBefore() override { return {}; }
    void SetTextureRect(const RECT&) override {}
    void MarkChanged() override {}
    void Invalidate() override { ++m_invalidations; }

private:
    CArgbImage& m_image;
    std::vector<BYTE>& m_mask;
    int& m_invalidations;
};

class FakeHost : public CPainterToolHost {
public:
    FakeHost()
    {
        // The image has the size of the canvas window, 200 by 100, and object space equals canvas
        // space. A test therefore finds canvas point (x, y) at index y * 200 + x.
        image.Create({0, 0, 200, 100});
        image.Fill(0);
        mask.assign(image.PixelCount(), 255);
    }
    std::unique_ptr<CPainterStroke> BeginPainterStroke(POINT p, bool) override
    {
        // A null result is how the host says there is nothing to paint on. The stroke counter
        // rises only after this check.
        if (!hasPainter || p.x < 0 || p.y < 0 || p.x >= 200 || p.y >= 100) return nullptr;
        ++strokes;
        return std::make_unique<ImagePainter>(image, mask, invalidations);
    }
    CWnd* GetCanvas() override { return canvas; }
    void RedrawCanvas() override { ++redraws; }
    void ShowStatus(const std::string& text) override { status = text; }
    // Hands out one packet per call, oldest first. With none left it returns false at once,
    // without waiting and without touching pressure, and that ends a pen stroke.
    bool WaitTabletPacket(int, float& pressure) override
    {
        if (packets.empty()) return false;
        pressure = packets.front();
        packets.pop_front();
        return true;
    }
    void UpdateBrushCursor(POINT p) override { cursor.push_back(p); }

    int Painted() const
    {
        int n = 0;
        for (std::size_t i = 0; i < image.PixelCount(); ++i) n += image.pixels[i] != 0;
        return n;
    }

    CArgbImage image;
    std::vector<BYTE> mask;
    // Not owned: the fixture points it at its own window.
    CWnd* canvas = nullptr;
    bool hasPainter = true;
    int strokes = 0, redraws = 0, invalidations = 0;
    std::string status;
    std::deque<float> packets;
    std::vector<POINT> cursor;
};

class BrushToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue and the key overrides are not part of the fixture, so they are cleared before
        // and after a test to keep leftovers out of the next stroke.
        ResetMessageQueue();
        ClearKeyStateOverrides();
        ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, 0));
        ASSERT_TRUE(helper.CreateEx(0, "AfxWnd", "helper", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
        host.canvas = &canvas;
        SetPainterToolHost(&host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so it is unregistered before it and the windows go
        // away.
        SetPainterToolHost(nullptr);
        ClearKeyStateOverrides();
        helper.DestroyWindow();
        canvas.DestroyWindow();
        ResetMessageQueue();
    }
    // Only queues the move. Nothing is painted until a press starts pumping messages.
    void Move(int x, int y) { PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Up(int x, int y) { PostMessage(canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    static void Press(CBrushTool& tool, int x, int y)
    {
        CPoint p(x, y);
        tool.OnLButtonDown(0, &p);
    }
    static void PenPress(CBrushTool& tool, int x, int y, float pressure)
    {
        CPoint p(x, y);
        tool.OnPenDown(0, &p, pressure);
    }
    // The action takes its place in the queue among the moves, so it runs in the middle of the
    // stroke, after the moves posted before it.
    void Action(std::function<void()> f)
    {
        helper.Post(std::move(f));
    }

    CTestFolder folder;
    CWnd canvas;
    CStrokeActionWnd helper;
    FakeHost host;
};

}  // namespace

TEST_F(BrushToolTest, StrokeFromPostedMessages)
{
    CBrushTool tool;
    EXPECT_EQ(GetBrushToolBrush(), tool.GetBrush());
    EXPECT_FLOAT_EQ(tool.GetBrush()->width, 30.0f);
    CPaintBrush brush = *tool.GetBrush();
    // The brush is edited as a copy and given back through SetOptions, the same way in the tests
    // that follow.
    brush.width = 6.0f;
    tool.SetOptions(brush, 0, 0);
    for (int x = 20; x <= 120; x += 10) Move(x, 50);
    Move(120, 50);  // no movement: ignored
    PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(150, 50));  // button not down: ignored
    Up(120, 50);
    Press(tool, 10, 50);
    EXPECT_EQ(host.strokes, 1);
    EXPECT_EQ(host.invalidations, 1);
    EXPECT_NE(host.image.pixels[50 * 200 + 60], 0u);
    // Pixel 140 lies between the last real move at 120 and the ignored one at 150, so it would be
    // painted if a move without the button counted.
    EXPECT_EQ(host.image.pixels[50 * 200 + 140], 0u);
    // The brush outline followed the pointer while the button was down.
    ASSERT_FALSE(host.cursor.empty());
    EXPECT_EQ(host.cursor.back().x, 120);
    EXPECT_EQ(CStrokeHistory::Points().GetSize(), 0);
    // Ignored messages must be taken off the queue as well, not left behind.
    EXPECT_EQ(GetQueuedMessageCount(), 0);
}

TEST_F(BrushToolTest, NoPainterSaysSo)
{
    CBrushTool tool;
    host.hasPainter = false;
    // No move or button-up is queued, so the press has to give up by itself when the host offers
    // no painter.
    Press(tool, 10, 10);
    EXPECT_EQ(host.status, "There is not selected painter object for paint!");
    EXPECT_EQ(host.Painted(), 0);
    EXPECT_EQ(host.invalidations, 0);
}

TEST_F(BrushToolTest, DocumentInputWaitsAndOtherMessagesRun)
{
    CBrushTool tool;
    CPaintBrush brush = *tool.GetBrush();
    brush.width = 6.0f;
    tool.SetOptions(brush, 0, 0);
    Move(30, 50);
    // Ctrl+Z and an Undo command during the stroke do nothing to it; a notification runs.
    PostMessage(helper.m_hWnd, WM_KEYDOWN, 'Z', 0);
    PostMessage(helper.m_hWnd, WM_COMMAND, 57643, 0);
    int notified = 0;
    // The lambda holds a reference to a local, so it has to run before the test ends; Press sees
    // to that by pumping the queue.
    Action([&] { ++notified; });
    Move(60, 50);
    Up(60, 50);
    Press(tool, 10, 50);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(helper.documentInput, 0);
    // Pixel 45 lies between the moves to 30 and 60, so paint there shows that the stroke went on
    // past the held-back key and command.
    EXPECT_NE(host.image.pixels[50 * 200 + 45], 0u);
}

TEST_F(BrushToolTest, CtrlDuringTheStrokeStartsTheEndRamp)
{
    CBrushTool tool;
    CPaintBrush brush = *tool.GetBrush();
    brush.width = 6.0f;
    brush.endTransition = 100.0f;  // 0.1 per move
    tool.SetOptions(brush, 0, 0);
    Move(15, 50);
    // Press blocks until the stroke ends, so the key can only go down through a queued action,
    // here right after the first move.
    Action([] { SetKeyStateOverride(VK_CONTROL, true); });
    // The moves go from 20 to 185 in steps of 5. At 0.1 per move the ramp is used up after ten of
    // them, at x = 65, so pixel 25 gets paint and pixel 150 none.
    for (int x = 20; x < 190; x += 5) Move(x, 50);
    Up(190, 50);
    Press(tool, 10, 50);
    // After ten moves the pressure is gone and no more dabs are laid.
    EXPECT_NE(host.image.pixels[50 * 200 + 25], 0u);
    EXPECT_EQ(host.image.pixels[50 * 200 + 150], 0u);
    // The end of the stroke switches pressure off again, otherwise the next stroke would start
    // with the faded value.
    EXPECT_EQ(tool.GetBrush()->pressureActive, 0);
}

TEST_F(BrushToolTest, PenStrokeTakesPressureAndEndsWhenPacketsStop)
{
    CBrushTool tool;
    CPaintBrush brush = *tool.GetBrush();
    brush.width = 16.0f;
    tool.SetOptions(brush, 0, 0);
    // Four packets serve the first four moves, up to x = 120. The fifth, to 150, is still painted,
    // then no packet is found and the stroke ends with the move to 180 still queued.
    host.packets = {0.2f, 0.2f, 1.0f, 1.0f};
    int painted = 0;
    Action([&] { ++painted; });
    for (int x = 30; x <= 180; x += 30) Move(x, 50);
    PenPress(tool, 10, 50, 0.2f);
    EXPECT_EQ(painted, 1);  // a posted notification ran during the stroke
    EXPECT_EQ(host.invalidations, 1);
    EXPECT_EQ(tool.GetBrush()->pressureActive, 0);
    // Light pressure early, full pressure late: a thinner, fainter start.
    const DWORD early = host.image.pixels[50 * 200 + 40] >> 24;
    const DWORD late = host.image.pixels[50 * 200 + 110] >> 24;
    EXPECT_LT(early, late);
    // Row 44 is 6 pixels above the line. A brush of width 16 reaches about 8 pixels from its
    // centre at full pressure, but not that far at 0.2.
    EXPECT_EQ(host.image.pixels[44 * 200 + 40], 0u);
    EXPECT_NE(host.image.pixels[44 * 200 + 110], 0u);
    // The packets stopped after the fifth move: the stroke ended there, and the sixth move
    // is left for the program.
    EXPECT_NE(host.image.pixels[50 * 200 + 140], 0u);
    EXPECT_EQ(host.image.pixels[50 * 200 + 170], 0u);
    EXPECT_EQ(GetQueuedMessageCount(), 1);
}

TEST_F(BrushToolTest, BrushSurvivesARestart)
{
    {
        CBrushTool tool;
        CPaintBrush brush = *tool.GetBrush();
        brush.width = 42.0f;
        brush.style = CPaintBrush::kChalk;
        tool.SetOptions(brush, 0, 0);
    }
    // The first tool is destroyed at the end of the block above, so this one can only get the
    // brush from what was stored outside the tool.
    CBrushTool again;
    EXPECT_FLOAT_EQ(again.GetBrush()->width, 42.0f);
    EXPECT_EQ(again.GetBrush()->style, CPaintBrush::kChalk);
}

TEST_F(BrushToolTest, PageEditsTheToolsBrush)
{
    CBrushTool tool;
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, "AfxWnd", "panel", WS_OVERLAPPED, 0, 0, 320, 480, nullptr, 0));
    // The panel is the parent for the page and is needed only while CreateOptionsPanel runs, so it
    // is taken back right after.
    SetToolOptionsPanel(&panel);
    auto* page = dynamic_cast<CBrushToolPage*>(tool.CreateOptionsPanel());
    SetToolOptionsPanel(nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetBrush().width, 30.0f);
    EXPECT_EQ(page->IsDlgButtonChecked(CBrushOptionsPage::kRoundShapeId), BST_CHECKED);

    // Size 40 and "Chalk", as a user sets them: the tool takes them at once.
    float size = 40.0f;
    CWnd* sizeSlider = page->GetDlgItem(CBrushToolPage::kSizeId);
    ASSERT_NE(sizeSlider, nullptr);
    // The value travels as a pointer to a float in lParam. Setting it does not stand for a user's
    // change, so the test sends the CCN_CHANGE notification itself.
    sizeSlider->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&size));
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CBrushToolPage::kSizeId, CCN_CHANGE),
                      reinterpret_cast<LPARAM>(sizeSlider->m_hWnd));
    EXPECT_FLOAT_EQ(tool.GetBrush()->width, 40.0f);
    // CB_SETCURSEL does not raise CBN_SELCHANGE, so the page hears of the new style only through
    // the command sent next.
    page->GetDlgItem(CBrushToolPage::kStyleId)->SendMessage(CB_SETCURSEL, CPaintBrush::kChalk, 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CBrushToolPage::kStyleId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(CBrushToolPage::kStyleId)->m_hWnd));
    EXPECT_EQ(tool.GetBrush()->style, CPaintBrush::kChalk);
    // A changed option must leave the brush with a dab ready, not just with new field values.
    EXPECT_TRUE(tool.GetBrush()->HasDab());

    // Line, keep alpha and the square shape.
    page->CheckDlgButton(CBrushOptionsPage::kLineId, BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CBrushOptionsPage::kLineId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(CBrushOptionsPage::kLineId)->m_hWnd));
    EXPECT_EQ(tool.GetLine(), 1);
    page->CheckDlgButton(CBrushToolPage::kKeepAlphaId, BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CBrushToolPage::kKeepAlphaId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(CBrushToolPage::kKeepAlphaId)->m_hWnd));
    EXPECT_EQ(tool.GetKeepAlpha(), 1);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CBrushOptionsPage::kSquareShapeId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(CBrushOptionsPage::kSquareShapeId)->m_hWnd));
    EXPECT_EQ(tool.GetBrush()->shape, CPaintBrush::kRectangular);
    // The preview shows the page's brush.
    auto* preview = dynamic_cast<CBrushDrawCtrl*>(page->GetDlgItem(CBrushOptionsPage::kPreviewId));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Brush().style, CPaintBrush::kChalk);
    EXPECT_EQ(preview->Brush().shape, CPaintBrush::kRectangular);
    // The tool is deactivated while the page's window still exists; destroying the panel first
    // would take the page away under it.
    tool.Deactivate();
    panel.DestroyWindow();
}

// The page's Aspect keeps the whole percent typed into it, 0 to 100: the tool's brush holds it
// as the fraction, and the page shows it again as typed.
TEST_F(BrushToolTest, AspectTypedOnThePageIsTheAspectKept)
{
    CBrushTool tool;
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, "AfxWnd", "panel", WS_OVERLAPPED, 0, 0, 320, 480, nullptr, 0));
    SetToolOptionsPanel(&panel);
    auto* page = dynamic_cast<CBrushToolPage*>(tool.CreateOptionsPanel());
    SetToolOptionsPanel(nullptr);
    ASSERT_NE(page, nullptr);
    CWnd* field = page->GetDlgItem(CBrushToolPage::kAspectId);
    ASSERT_NE(field, nullptr);
    // All 101 values are tried because rounding trouble hits only some of them. The float nearest
    // to 0.29 lies just below it, so a conversion back to percent that cuts off instead of
    // rounding may give 28.
    for (int typed = 0; typed <= 100; ++typed) {
        {
            CDataExchange dx(page, FALSE);
            int value = typed;
            // FALSE in the exchange means from the variable to the control, so this types the
            // value in. The page learns of it from the CCN_CHANGE below.
            DDX_SliderEditInt(&dx, CBrushToolPage::kAspectId, value);
        }
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CBrushToolPage::kAspectId, CCN_CHANGE), reinterpret_cast<LPARAM>(field->m_hWnd));
        // Compared without tolerance: the brush must hold exactly the float that dividing by 100
        // gives.
        EXPECT_EQ(tool.GetBrush()->aspect, static_cast<float>(typed) / 100.0f) << typed;
        // Writes the page's own data back into the control, so the number read next is what the
        // page holds and not what was typed.
        page->UpdateData(FALSE);
        CDataExchange dx(page, TRUE);
        // Starts at a value outside 0 to 100, so a read that sets nothing can't pass.
        int shown = -1;
        DDX_SliderEditInt(&dx, CBrushToolPage::kAspectId, shown);
        EXPECT_EQ(shown, typed);
    }
    tool.Deactivate();
    panel.DestroyWindow();
}

// A brush chosen in the library and one edited in the editor (opened from the preview) reach
// the tool; both keep the page's colour, and the page is the library's target while it lives.
TEST_F(BrushToolTest, LibraryBrushAndEditorReachTheTool)
{
    // Must come before the double-click below, which opens the editor through what this installs.
    InstallBrushEditDialog();
    CBrushTool tool;
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, "AfxWnd", "panel", WS_OVERLAPPED, 0, 0, 320, 480, nullptr, 0));
    SetToolOptionsPanel(&panel);
    auto* page = dynamic_cast<CBrushToolPage*>(tool.CreateOptionsPanel());
    SetToolOptionsPanel(nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetBrushLibraryWnd(), page);
    const DWORD colour = tool.GetBrush()->colour.color;

    // The NMHDR has to be the first member: lParam carries one address, read first as the header
    // and then, by its code, as the whole struct with the brush.
    struct {
        NMHDR hdr;
        CPaintBrush brush;
    } chosen;
    chosen.hdr = {nullptr, 1161, kBrushChosenNotify};
    chosen.brush.width = 57.0f;
    chosen.brush.style = CPaintBrush::kCrayon;
    // A colour unlike the tool's own, so the check below would notice if it were taken over along
    // with the width and style.
    chosen.brush.colour.color = 0xFF123456u;
    page->SendMessage(WM_NOTIFY, 1161, reinterpret_cast<LPARAM>(&chosen));
    EXPECT_EQ(tool.GetBrush()->width, 57.0f);
    EXPECT_EQ(tool.GetBrush()->style, CPaintBrush::kCrayon);
    EXPECT_EQ(tool.GetBrush()->colour.color, colour);

    CPaintBrush edited;
    edited.width = 30.0f;
    edited.style = CPaintBrush::kChalk;
    ModalAnswer ok;
    ok.result = IDOK;
    // Runs while the editor is open and puts the edited brush into it, after which the dialog
    // closes with IDOK. The brush is captured by reference and must live until then.
    ok.act = [&](CWnd* editor) { dynamic_cast<CBrushEditDlg*>(editor)->SetBrush(edited); };
    // The answer is queued before the double-click, because SendMessage returns only after the
    // modal editor has closed.
    CModalScript::Push(ModalKind::Dialog, ok);
    CWnd* preview = page->GetDlgItem(CBrushOptionsPage::kPreviewId);
    ASSERT_NE(preview, nullptr);
    preview->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(tool.GetBrush()->width, 30.0f);
    EXPECT_EQ(tool.GetBrush()->style, CPaintBrush::kChalk);  // the Brush page keeps the style
    EXPECT_EQ(tool.GetBrush()->colour.color, colour);
    tool.Deactivate();
    panel.DestroyWindow();
    // Clears the script so that no answer or record reaches a later test.
    CModalScript::Reset();
}

TEST_F(BrushToolTest, NewOpenCurvesCopyTheToolsBrush)
{
    CBrushTool tool;
    CPaintBrush brush = *tool.GetBrush();
    brush.style = CPaintBrush::kCharCoal;
    brush.width = 44.0f;
    // The curve is given no brush below, so its stroke can only take the style from the tool,
    // which must still be alive when the curve is made.
    tool.SetOptions(brush, 0, 0);
    CBezierPath path;
    path.AddNode(0.0f, 0.0f);
    path.AddNode(50.0f, 10.0f);
    CCurver curve(path, 5);
    ASSERT_EQ(curve.GetDecorations().GetCount(), 1);
    auto* stroke = dynamic_cast<CBrushDecoration*>(curve.GetDecorations().GetAt(0));
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->brush.style, CPaintBrush::kCharCoal);
    // The width passed to the curve, 5, replaces the tool's 44; the style is copied.
    EXPECT_FLOAT_EQ(stroke->brush.width, 5.0f);
}
