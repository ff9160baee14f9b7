#pragma once

// What a new user does with the Brush tool in the running program: picks the tool on the
// palette, sets Size 40 and "Chalk" on its page, paints two strokes across the start-up painter
// (the second with Shift held), ticks "Line" and draws a straight line, then presses Ctrl+Z.
// Every press, move and release is posted to the canvas as the mouse would. The program must
// be started (main window, palette, panels) before it runs.

#include <cstdint>
#include <string>
#include <vector>

struct BrushScriptResult {
    std::string failure;  // empty when every step ran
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
