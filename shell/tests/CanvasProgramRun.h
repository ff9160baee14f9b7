#pragma once

// The program started through its own start-up on an emptied project of a given canvas size, and
// what a test does in it as a user would: choose a tool on the palette, press, drag, click and
// paint brush strokes on the canvas, at the canvas point that shows a scene point.

#include "geometry/AffineMatrix.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/FrameOperations.h"
#include "model/Scene.h"
#include "paint/FillStyle.h"
#include "paint/PaintBrush.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "tools/BrushTool.h"
#include "tools/ToolManager.h"

#include <cmath>
#include <memory>

class CanvasProgramRun {
public:
    // With `shippedFiles`, the user folder holds what an installation ships (records, cursors,
    // pictures, the first window layout) before the start.
    CanvasProgramRun(int canvasWidth, int canvasHeight, bool shippedFiles = true)
    {
        ResetProgramState();
#ifdef VEXALOOM_SOURCE_DIR
        if (shippedFiles) CopyShippedFiles(folder);
#else
        (void)shippedFiles;
#endif
        started = StartProgram(app);
        if (!started) return;
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        EmptyTheStartingProject();
        GetScene().SetCanvasSize(canvasWidth, canvasHeight);
        canvas = app->GetCanvas();
    }
    ~CanvasProgramRun() { StopProgram(app); }
    CanvasProgramRun(const CanvasProgramRun&) = delete;
    CanvasProgramRun& operator=(const CanvasProgramRun&) = delete;

    // An empty painter of the colour over the canvas, the project's only object, with no undo
    // step behind it.
    static void AddEmptyPainter(DWORD colour)
    {
        CreateEmptyPainter(GetScene().GetCurFrame(), colour);
        GetComandManager().Clear();
    }
    // The tool chosen through the palette; the current tool (a group's current sub-tool).
    static CTool* Choose(int id)
    {
        CToolManager& tools = GetScene().GetToolManager();
        tools.SelectTool(tools.IndexOfTool(id));
        PumpWaitingMessages();
        return GetCurrentToolResolved();
    }
    void Post(UINT message, POINT p, WPARAM keys = 0)
    {
        ::PostMessage(canvas->m_hWnd, message, keys, MAKELPARAM(p.x, p.y));
    }
    // A press, `steps` moves along the straight line and the release, all with `keys` held.
    void Drag(POINT from, POINT to, WPARAM keys = 0, int steps = 4)
    {
        Post(WM_LBUTTONDOWN, from, MK_LBUTTON | keys);
        for (int k = 1; k <= steps; ++k)
            Post(WM_MOUSEMOVE, POINT{from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps}, MK_LBUTTON | keys);
        Post(WM_LBUTTONUP, to, keys);
        PumpWaitingMessages();
    }
    void Click(POINT p, WPARAM keys = 0) { Drag(p, p, keys); }
    // A stroke of the Brush tool in a plain colour; false when the tool is missing.
    bool BrushStroke(DWORD colour, float width, POINT from, POINT to)
    {
        auto* brush = dynamic_cast<CBrushTool*>(Choose(CBrushTool::kPaletteId));
        if (!brush) return false;
        CPaintBrush b = *brush->GetBrush();
        b.width = width;
        b.colour.type = CFillStyle::kColor;
        b.colour.color = colour;
        brush->SetOptions(b, 0, 0);
        Drag(from, to);
        return true;
    }
    // The canvas point that shows a scene point.
    static POINT At(float x, float y)
    {
        CAffineMatrix toCanvas;
        GetViewTransform().GetMatrix(toCanvas);
        const CFPoint p = toCanvas.MapPointValue(CFPoint(x, y));
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    }

    // Its own user folder: the program's one-copy lock lives there, and other program runs of
    // the test suite start at the same time.
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CSceneWnd* canvas = nullptr;
    bool started = false;
};
