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
    int decorations = 0;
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

// The pieces of the scripts, for other scripted runs too. A press at `from`, moves through the
// points with the button down and the release at the last one, posted to the canvas; with pump 0
// the messages wait in the queue for a drag that follows at once (the star takes two).
void DragOnCanvas(POINT from, const std::vector<POINT>& through, int pump = 1);
// Makes the tool with this id current, as its palette button does; false when there is none.
bool ChooseTool(int id);
// New objects copy the current decoration set, by default a black face, as is the canvas: a
// colour picked before drawing makes a shape that shows.
void PickFaceColour(DWORD argb);
