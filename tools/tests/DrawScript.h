#pragma once

// What a new user does with the drawing tools in the running program, step by step: rectangles,
// a rounded rectangle, an ellipse, two stars (the second with 7 points typed into the star page),
// a closed curve whose node is then moved, a free-hand shape, a band zoom, a pan, a wheel step
// out, and one Undo. Every press, move and release is posted to the canvas as the mouse would.
// The program must be started (main window, palette, panels) before it runs.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

struct DrawScriptRecord {
    std::string kind;
    int nodes = 0;
    // Scene-space bounds of the outline.
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct DrawScriptResult {
    std::string failure;  // empty when every step ran
    std::vector<DrawScriptRecord> objects;
    // Where the first rectangle was dragged, mapped to the scene when it was drawn.
    float rectLeft = 0, rectTop = 0, rectRight = 0, rectBottom = 0;
    float zoomAfterBand = 0, zoomAfterWheel = 0;
    float panDx = 0, panDy = 0;
    int objectsBeforeUndo = 0;
    int movedNodeOk = 0;
    std::string statusAfterBand;
};

// The failure when start-up made no tools: the palette is not part of the program yet.
constexpr const char* kNoPalette = "no palette";

DrawScriptResult RunDrawScript();

// Single steps of the script for other scripted runs: make the palette's tool current (false when
// it is not there), and drag on the canvas from a point through others (canvas client points).
bool ChooseCanvasTool(int id);
void DragOnCanvas(POINT from, const std::vector<POINT>& through);
