// The Brush tool as a new user meets it: the program started through its own start-up, the
// clicks and drags of the script posted to the palette and the canvas, and the start-up
// painter read afterwards. The same script runs once under Xvfb for a screenshot. Strokes
// with Alt, Ctrl and Shift, keep alpha, a Ctrl+Z typed in the middle of a stroke and the brush
// outline are posted the same way, with the keys and the pointer set between the messages.

#include "geometry/ArgbImage.h"
#include "model/BrushCursor.h"
#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "tools/BrushOptionsPage.h"
#include "tools/BrushTool.h"
#include "paint/Painter.h"
#include "paint/tests/BrushScript.h"
#include "paint/tests/StrokeActionWnd.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WinApp.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "platform/tests/ChildProcess.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

namespace {

// The program started through its own start-up, and ended again when the test is done.
class RunningProgram {
public:
    RunningProgram()
    {
        CopyShippedFiles(m_folder);
        ResetProgramState();
        ClearKeyStateOverrides();
        started = StartProgram(app);
        PumpUntil([] { return false; }, 30);
    }
    ~RunningProgram()
    {
        ClearKeyStateOverrides();
        StopProgram(app);
    }

private:
    CTestFolder m_folder;

public:
    std::unique_ptr<CVexaloomApp> app;
    BOOL started = FALSE;
};

}  // namespace

TEST(BrushScript, ANewUserPaintsStrokesAndALineAndUndoesTheLine)
{
    RunningProgram program;
    ASSERT_TRUE(program.started);

    const BrushScriptResult r = RunBrushScript();
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(r.startUpPainterFits, 1);
    EXPECT_EQ(r.toolAfterClick, 310);
    EXPECT_FLOAT_EQ(r.pageWidth, 40.0f);
    EXPECT_EQ(r.pageStyle, 2);  // "Chalk"
    // Each stroke is one undo step of the same size.
    ASSERT_EQ(r.undoSteps.size(), 3u);
    EXPECT_GT(r.undoSteps[0], 0);
    EXPECT_EQ(r.undoSteps[1], r.undoSteps[0]);
    EXPECT_EQ(r.undoSteps[2], r.undoSteps[0]);
    EXPECT_EQ(r.staleAfterStroke, 1);
    EXPECT_GT(r.firstStroke, 0);
    // Shift held the second stroke on the line of its press.
    EXPECT_GT(r.shiftStroke, 0);
    EXPECT_EQ(r.offTheLock, 0);
    EXPECT_GT(r.lineBeforeUndo, 0);
    EXPECT_NE(r.afterLine, r.beforeLine);
    // Ctrl+Z took the line away, pixel for pixel, and kept the strokes.
    EXPECT_EQ(r.lineAfterUndo, 0);
    EXPECT_TRUE(r.afterUndo == r.beforeLine);
    EXPECT_EQ(r.thumbnailFresh, 1);
    EXPECT_GT(r.frameFirstStroke, 0);
    EXPECT_EQ(r.frameLine, 0);

    // Redo paints the line again exactly; a second Undo takes it away again.
    GetComandManager().Redo();
    EXPECT_TRUE(StartUpPainterPixels() == r.afterLine);
    GetComandManager().Undo();
    EXPECT_TRUE(StartUpPainterPixels() == r.beforeLine);
}

TEST(BrushScript, UnderXvfbTheMainWindowShowsTheStrokesAndTheBrushPage)
{
    using namespace child_process;
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb shows the program; it is missing";
    CTestFolder folder;
    CopyShippedFiles(folder);
    XvfbServer server;
    if (!server.Start(321, "1280x1024x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::vector<std::string> env = {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb",
                                          "XDG_CONFIG_HOME=" + folder.Path()};
    const pid_t demo = Spawn({PAINT_BRUSH_DEMO_PATH, folder.Path()}, env);
    ASSERT_GT(demo, 0);
    const int code = WaitFor(demo, 120000);
    server.Stop();
    ASSERT_EQ(code, 0) << "the scripted run failed";

    std::map<std::string, std::string> log;
    std::ifstream in(folder.File("log.txt"));
    for (std::string key; in >> key;) std::getline(in >> std::ws, log[key]);
    EXPECT_EQ(log["failure"], "none");
    EXPECT_EQ(log["stroke"], "painted");
    EXPECT_EQ(log["line"], "undone");
    ASSERT_TRUE(std::filesystem::exists(folder.File("brush.png")));
    EXPECT_GT(std::filesystem::file_size(folder.File("brush.png")), 10000u);
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(folder.File("brush.png"), keep, std::filesystem::copy_options::overwrite_existing);
}

namespace {

// The program's own loop: accelerators first, then the window procedures.
void PumpThroughTheProgramsLoop()
{
    CWinApp* app = AfxGetApp();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (app && app->PreTranslateMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// One stroke as the queue brings it to the canvas: the press, moves with the button down,
// actions in between (a key going down, the pointer moved, a look at the painter) and the
// release; the program's loop then runs it.
class ScriptedStroke {
public:
    ScriptedStroke(CStrokeActionWnd& helper, POINT press) : m_helper(helper) { Post(WM_LBUTTONDOWN, MK_LBUTTON, press); }
    ScriptedStroke& Move(POINT p)
    {
        Post(WM_MOUSEMOVE, MK_LBUTTON, p);
        return *this;
    }
    ScriptedStroke& Then(std::function<void()> action)
    {
        m_helper.Post(std::move(action));
        return *this;
    }
    // A key as the keyboard queues it for the canvas, which holds the focus.
    ScriptedStroke& Key(WPARAM key)
    {
        ::PostMessage(GetCanvasWnd()->m_hWnd, WM_KEYDOWN, key, 1);
        return *this;
    }
    void Release(POINT p)
    {
        Post(WM_LBUTTONUP, 0, p);
        PumpThroughTheProgramsLoop();
    }

private:
    static void Post(UINT message, WPARAM flags, POINT p)
    {
        ::PostMessage(GetCanvasWnd()->m_hWnd, message, flags, MAKELPARAM(p.x, p.y));
    }
    CStrokeActionWnd& m_helper;
};

// The highest alpha of the start-up painter within (rx, ry) of a canvas point.
unsigned AlphaNear(POINT p, int rx = 1, int ry = 4)
{
    unsigned alpha = 0;
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx)
            alpha = std::max(alpha, StartUpPainterPixelAt(POINT{p.x + dx, p.y + dy}) >> 24);
    return alpha;
}

// The brush outline as the scene draws it, recorded on its way to the tools' own drawing.
class RecordedOutline : public CBrushCursorSource {
public:
    RecordedOutline() : m_tools(SetBrushCursorSource(this)) {}
    ~RecordedOutline() override { SetBrushCursorSource(m_tools); }
    int CurrentToolId() const override { return m_tools ? m_tools->CurrentToolId() : 0; }
    bool HasBrush() const override { return m_tools && m_tools->HasBrush(); }
    void DrawOutline(POINT client, float zoom) override
    {
        drawn.push_back(client);
        if (m_tools) m_tools->DrawOutline(client, zoom);
    }
    void DrawToolOverlays() override
    {
        if (m_tools) m_tools->DrawToolOverlays();
    }

    std::vector<POINT> drawn;

private:
    CBrushCursorSource* m_tools;
};

// The program started, the Brush tool chosen on the palette and its Size set to 6 on its page,
// as a user would before the strokes.
class BrushScriptStrokes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.started);
        ASSERT_TRUE(helper.CreateEx(0, "AfxWnd", "helper", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
        tool = ClickBrushToolButton();
        ASSERT_NE(tool, nullptr);
        page = tool->GetPage();
        ASSERT_NE(page, nullptr);
        SetBrushPageSize(*page, 6.0f);
        ASSERT_FLOAT_EQ(tool->GetBrush()->width, 6.0f);
        GetScene().GetCanvasSize(w, h);
        blank = StartUpPainterPixels();
        ASSERT_EQ(blank.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        undoCount = GetComandManager().GetUndoCount();
    }
    void TearDown() override
    {
        ClearKeyStateOverrides();
        helper.DestroyWindow();
    }
    // A canvas point over the painter, in scene units from its top-left corner.
    static POINT At(float x, float y) { return SceneToCanvas(x, y); }
    // One Undo takes the last stroke away exactly: the painter is as it was.
    void UndoTheStroke(const std::vector<std::uint32_t>& before)
    {
        EXPECT_EQ(GetComandManager().GetUndoCount(), undoCount + 2);
        GetComandManager().Undo();
        EXPECT_TRUE(StartUpPainterPixels() == before);
        undoCount = GetComandManager().GetUndoCount();
    }

    RunningProgram program;
    CStrokeActionWnd helper;
    CBrushTool* tool = nullptr;
    CBrushToolPage* page = nullptr;
    int w = 0, h = 0;
    std::vector<std::uint32_t> blank;
    int undoCount = 0;
};

}  // namespace

TEST_F(BrushScriptStrokes, AltAndCtrlRampThePressureExceptInLineModeAndShiftLocksTheDirection)
{
    // A stroke of 2-pixel moves along a row, with Alt held at the press and Ctrl pressed before
    // a move; the alpha along the row tells the pressure each move painted with.
    constexpr int kMoves = 118, kStep = 2;
    struct Ramp {
        const char* name;
        bool alt;
        int ctrlBeforeMove;  // 0: never
        bool line;
        // Alpha and size that do not follow the pressure: a dab shows wherever one is made.
        bool flatCurves;
    };
    const Ramp ramps[] = {
        {"plain", false, 0, false, false},
        {"alt", true, 0, false, false},
        {"ctrl", false, 10, false, true},
        {"alt then ctrl", true, 5, false, false},
        {"line", false, 0, true, false},
        {"line with alt and ctrl", true, 5, true, false},
    };
    const CPaintBrush plainBrush = *tool->GetBrush();
    const POINT start = At(8.0f, static_cast<float>(h) / 2.0f);
    std::vector<std::vector<unsigned>> profiles;
    std::vector<std::vector<std::uint32_t>> painted;
    for (const Ramp& c : ramps) {
        SCOPED_TRACE(c.name);
        SetBrushPageCheck(*page, CBrushOptionsPage::kLineId, c.line);
        ASSERT_EQ(tool->GetLine(), c.line ? 1 : 0);
        if (c.flatCurves) {
            // As the brush editor would set them.
            CPaintBrush brush = plainBrush;
            for (CPaintBrushCurve* curve : {&brush.alphaCurve, &brush.sizeCurve}) curve->points[0] = CFPoint(0.0f, 255.0f);
            tool->SetOptions(brush, 0, 0);
        } else {
            tool->SetOptions(plainBrush, 0, c.line ? 1 : 0);
        }
        ASSERT_EQ(tool->GetBrush()->startTransition, 10.0f);
        ASSERT_EQ(tool->GetBrush()->endTransition, 10.0f);

        SetKeyStateOverride(VK_MENU, c.alt);
        ScriptedStroke stroke(helper, start);
        POINT p = start;
        for (int k = 1; k <= kMoves; ++k) {
            if (k == c.ctrlBeforeMove) stroke.Then([] { SetKeyStateOverride(VK_CONTROL, true); });
            p.x += kStep;
            stroke.Move(p);
        }
        stroke.Release(p);
        ClearKeyStateOverrides();
        EXPECT_EQ(tool->GetBrush()->pressureActive, 0);
        std::vector<unsigned> alpha;
        for (int k = 0; k <= kMoves; ++k) alpha.push_back(AlphaNear(POINT{start.x + k * kStep, start.y}));
        profiles.push_back(alpha);
        painted.push_back(StartUpPainterPixels());
        UndoTheStroke(blank);
    }
    const std::vector<unsigned>& plain = profiles[0];
    const unsigned full = plain[50];
    EXPECT_GT(full, 240u);
    for (int k = 0; k < kMoves - 2; ++k) ASSERT_EQ(plain[k], full) << k;

    // Alt: the first dabs are invisible, and they fade in over 100 moves.
    const std::vector<unsigned>& alt = profiles[1];
    EXPECT_EQ(alt[0], 0u);
    EXPECT_EQ(alt[5], 0u);
    for (int k = 1; k <= 100; ++k) EXPECT_LE(alt[k - 1], alt[k]) << k;
    EXPECT_GT(alt[50], 0u);
    EXPECT_LT(alt[50], full * 3 / 4);
    EXPECT_LT(alt[98], full);
    for (int k = 102; k < kMoves - 2; ++k) EXPECT_EQ(alt[k], full) << k;

    // Ctrl before move 10: from then on the pressure falls by 0.01 a move. With curves that
    // show every dab alike, dabs go on until it is 0.001 or less, 100 moves on, and stop there.
    const std::vector<unsigned>& ctrl = profiles[2];
    for (int k = 0; k <= 108; ++k) EXPECT_GT(ctrl[k], full * 9 / 10) << k;
    for (int k = 111; k <= kMoves; ++k) EXPECT_EQ(ctrl[k], 0u) << k;

    // Ctrl during the Alt ramp puts the pressure back to full, and the end ramp follows.
    const std::vector<unsigned>& altCtrl = profiles[3];
    EXPECT_EQ(altCtrl[0], 0u);
    EXPECT_EQ(alt[7], 0u);
    EXPECT_GT(altCtrl[7], full * 9 / 10);
    for (int k = 8; k <= 100; ++k) EXPECT_LE(altCtrl[k], altCtrl[k - 1]) << k;
    for (int k = 100; k <= kMoves; ++k) EXPECT_EQ(altCtrl[k], 0u) << k;

    // In Line mode Alt and Ctrl change nothing: the same line, pixel for pixel.
    EXPECT_GT(profiles[4][60], 0u);
    EXPECT_TRUE(painted[5] == painted[4]);
    tool->SetOptions(plainBrush, 0, 0);
    SetBrushPageCheck(*page, CBrushOptionsPage::kLineId, false);

    // Shift: the first move locks the direction, and the stroke keeps to it while the pointer
    // repeats that move six times.
    struct Lock {
        POINT move;
        const char* name;
        POINT lockedEnd;  // where the locked stroke ends, from the press
    };
    const Lock locks[] = {
        {{10, 2}, "horizontal", {60, 0}},
        {{2, 10}, "vertical", {0, 60}},
        {{10, 9}, "diagonal", {54, 54}},
        {{10, -9}, "anti-diagonal", {54, -54}},
    };
    const POINT press = At(static_cast<float>(w) / 2.0f - 40.0f, static_cast<float>(h) / 2.0f);
    for (const Lock& c : locks) {
        SCOPED_TRACE(c.name);
        SetKeyStateOverride(VK_SHIFT, true);
        ScriptedStroke stroke(helper, press);
        POINT p = press;
        for (int i = 0; i < 6; ++i) {
            p.x += c.move.x;
            p.y += c.move.y;
            stroke.Move(p);
        }
        stroke.Release(p);
        ClearKeyStateOverrides();
        const POINT end{press.x + c.lockedEnd.x, press.y + c.lockedEnd.y};
        const POINT middle{press.x + c.lockedEnd.x / 2, press.y + c.lockedEnd.y / 2};
        EXPECT_GT(AlphaNear(middle, 1, 1), 0u);
        EXPECT_GT(AlphaNear(POINT{end.x - c.move.x / 2, end.y - c.move.y / 2}, 1, 1), 0u);
        // Where the pointer went, off the lock, nothing.
        EXPECT_EQ(AlphaNear(p, 1, 1), 0u);
        UndoTheStroke(blank);
    }
}

TEST_F(BrushScriptStrokes, KeepAlphaCtrlZDuringAStrokeAndTheOutlineFollowingThePointer)
{
    CPainter* painter = StartUpPainter();
    ASSERT_NE(painter, nullptr);
    CArgbImage& image = *painter->GetImage();
    auto pixel = [&](float sx, float sy) -> DWORD& {
        const CFPoint local = painter->SceneToLocal(CFPoint(sx, sy));
        return image.pixels[static_cast<std::size_t>(static_cast<int>(local.y) - image.rect.top) * image.Width() +
                            static_cast<std::size_t>(static_cast<int>(local.x) - image.rect.left)];
    };
    auto drag = [&](CFPoint from, CFPoint to, int moves) {
        ScriptedStroke stroke(helper, At(from.x, from.y));
        for (int i = 1; i <= moves; ++i)
            stroke.Move(At(from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves));
        stroke.Release(At(to.x, to.y));
    };

    {
        SCOPED_TRACE("Not Draw on the Transparent Area");
        // An opaque white square in the transparent painter, and a stroke across both.
        for (int y = 100; y < 160; ++y)
            for (int x = 100; x < 160; ++x) pixel(static_cast<float>(x), static_cast<float>(y)) = 0xFFFFFFFFu;
        const std::vector<std::uint32_t> before = StartUpPainterPixels();
        SetBrushPageCheck(*page, CBrushToolPage::kKeepAlphaId, true);
        ASSERT_EQ(tool->GetKeepAlpha(), 1);
        drag(CFPoint(40.0f, 130.0f), CFPoint(220.0f, 130.0f), 18);
        const std::vector<std::uint32_t> after = StartUpPainterPixels();
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if ((before[i] >> 24) == 0) ASSERT_EQ(after[i], before[i]) << i % image.Width() << "," << i / image.Width();
            if (after[i] != before[i]) {
                ++changed;
                ASSERT_EQ(after[i] >> 24, 0xFFu);
            }
        }
        EXPECT_GT(changed, 100);
        EXPECT_NE(pixel(130.0f, 130.0f), 0xFFFFFFFFu);
        UndoTheStroke(before);
        SetBrushPageCheck(*page, CBrushToolPage::kKeepAlphaId, false);
        ASSERT_EQ(tool->GetKeepAlpha(), 0);
        std::fill(image.pixels, image.pixels + image.PixelCount(), 0u);
    }

    {
        SCOPED_TRACE("Ctrl+Z during a stroke");
        drag(CFPoint(40.0f, 100.0f), CFPoint(200.0f, 100.0f), 16);
        const std::vector<std::uint32_t> first = StartUpPainterPixels();
        undoCount = GetComandManager().GetUndoCount();
        // Ctrl goes down halfway along the second stroke and Z is typed; Ctrl stays down until
        // the program's loop has taken everything, as the accelerator needs it.
        ScriptedStroke stroke(helper, At(40.0f, 160.0f));
        for (int x = 50; x <= 100; x += 10) stroke.Move(At(static_cast<float>(x), 160.0f));
        stroke.Then([] { SetKeyStateOverride(VK_CONTROL, true); }).Key('Z');
        for (int x = 110; x <= 200; x += 10) stroke.Move(At(static_cast<float>(x), 160.0f));
        stroke.Release(At(200.0f, 160.0f));
        ClearKeyStateOverrides();
        // Both strokes are there, the second whole, and it is one undo step.
        EXPECT_GT(AlphaNear(At(120.0f, 100.0f)), 0u);
        EXPECT_GT(AlphaNear(At(70.0f, 160.0f)), 0u);
        EXPECT_GT(AlphaNear(At(180.0f, 160.0f)), 0u);
        EXPECT_EQ(GetComandManager().GetUndoCount(), undoCount + 2);
        // Ctrl+Z now, the same way, takes the second stroke away exactly.
        SetKeyStateOverride(VK_CONTROL, true);
        ::PostMessage(GetCanvasWnd()->m_hWnd, WM_KEYDOWN, 'Z', 1);
        PumpThroughTheProgramsLoop();
        ClearKeyStateOverrides();
        EXPECT_TRUE(StartUpPainterPixels() == first);
        GetComandManager().Undo();
        EXPECT_TRUE(StartUpPainterPixels() == blank);
        undoCount = GetComandManager().GetUndoCount();
    }

    {
        SCOPED_TRACE("the outline follows the pointer");
        // The pointer moves over the canvas with the button held, and the scene draws the
        // brush outline where it is after each move.
        RecordedOutline outline;
        CWnd* canvas = GetCanvasWnd();
        CRect client;
        canvas->GetClientRect(&client);
        const POINT press{client.left + client.Width() / 3, client.top + client.Height() / 3};
        auto pointerTo = [canvas](POINT p) {
            canvas->ClientToScreen(&p);
            SetCursorPos(p.x, p.y);
        };
        SetKeyStateOverride(VK_LBUTTON, true);
        pointerTo(press);
        ScriptedStroke stroke(helper, press);
        std::vector<POINT> moves, seen;
        std::vector<int> shown;
        for (int i = 1; i <= 6; ++i) {
            const POINT p{press.x + 15 * i, press.y + (i % 2 == 0 ? 8 : 0)};
            moves.push_back(p);
            stroke.Then([=] { pointerTo(p); }).Move(p).Then([&] {
                seen.push_back(outline.drawn.empty() ? POINT{-1, -1} : outline.drawn.back());
                shown.push_back(GetScene().GetBrushOutlineFlag());
            });
        }
        stroke.Then([] { SetKeyStateOverride(VK_LBUTTON, false); });
        stroke.Release(moves.back());
        ClearKeyStateOverrides();
        ASSERT_EQ(seen.size(), moves.size());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(seen[i].x, moves[i].x) << i;
            EXPECT_EQ(seen[i].y, moves[i].y) << i;
            EXPECT_EQ(shown[i], 1) << i;
        }
        // The button is up: the outline is gone.
        EXPECT_EQ(GetScene().GetBrushOutlineFlag(), 0);
        EXPECT_GT(AlphaNear(moves[2]), 0u);
        UndoTheStroke(blank);
    }
}
