#pragma once

// What a new user does with the Brush tool in the running program: picks the tool on the
// palette, sets Size 40 and "Chalk" on its page, paints two strokes across the start-up painter
// (the second with Shift held), ticks "Line" and draws a straight line, then presses Ctrl+Z.
// Every press, move and release is posted to the canvas as the mouse would. The program must
// be started (main window, palette, panels) before it runs.

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CBrushTool;
class CBrushToolPage;
class CPainter;

struct BrushScriptResult {
    std::string failure;  // empty when every step ran
    // Start-up made a painter as large as the canvas, over it, on the first frame.
    int startUpPainterFits = 0;
    int toolAfterClick = 0;
    float pageWidth = 0.0f;
    int pageStyle = -1;
    // Painted pixels (alpha above 0) in a small square around a point of each stroke.
    int firstStroke = 0;
    int shiftStroke = 0;
    // Where the Shift stroke's pointer went, off its locked line.
    int offTheLock = 0;
    int lineBeforeUndo = 0;
    int lineAfterUndo = 0;
    // Undo steps each stroke added.
    std::vector<int> undoSteps;
    // The painter's pixels before the line, after it, and after Ctrl+Z.
    std::vector<std::uint32_t> beforeLine, afterLine, afterUndo;
    // The frame was stale right after a stroke; after Ctrl+Z its thumbnail was rendered again.
    int staleAfterStroke = 0;
    int thumbnailFresh = 0;
    // Painted pixels at the first stroke and at the line in the frame rendered after Ctrl+Z.
    int frameFirstStroke = 0;
    int frameLine = 0;
};

BrushScriptResult RunBrushScript();

// The start-up painter's pixels now.
std::vector<std::uint32_t> StartUpPainterPixels();

// The pieces of the script, for other scripted runs of the Brush tool.
// The painter the program made at start-up: the first painter of the scene; null when none.
CPainter* StartUpPainter();
// A scene point in the canvas window's client coordinates, through the view as it is now.
POINT SceneToCanvas(float x, float y);
// The start-up painter's pixel under a canvas point; 0 outside its image.
std::uint32_t StartUpPainterPixelAt(POINT canvasPoint);
// A click on the Brush tool's palette button; the tool when it became current, else null.
CBrushTool* ClickBrushToolButton();
// The Brush page's controls changed as a user changes them, each followed by the notification
// the control sends: the Size slider, the Style list, and a check box ("Line", keep alpha).
void SetBrushPageSize(CBrushToolPage& page, float size);
void SetBrushPageStyle(CBrushToolPage& page, int style);
void SetBrushPageCheck(CBrushToolPage& page, UINT id, bool checked);
// A key with Ctrl held, as the program's message loop takes it: accelerators first.
void PressCtrlKey(WPARAM key);
