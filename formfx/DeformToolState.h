#pragma once

// The deform tool chosen in Free form's panel, shared by every Free form effect and the panel
// for the whole run: the current tool, the sub-tool of each tool button (Enlarge and Shrink act
// on both axes, x only or y only), the tool's size and strength, and the recent cursor positions
// of the stroke in progress.

#include "formfx/LatticeDeform.h"
#include "geometry/FPoint.h"

#include <vector>

enum class DeformTool : int {
    Drag = 0,
    Offset = 1,
    Enlarge = 2,
    Shrink = 3,
    AntiClockwise = 4,
    Clockwise = 5,
    SpecialEnlarge = 6,
    SpecialShrink = 7,
    Resume = 8,
    ToolSize = 9,
};
constexpr int kDeformToolCount = 10;
// Positions kept for the stroke direction estimate.
constexpr size_t kStrokeHistoryLength = 11;

// Stores the tool (indices outside 0..9 are ignored) and the Offset flag with it.
void SetDeformTool(int index);
int GetDeformTool();
int IsOffsetTool();
// The sub-tool of the current tool: 0 both axes, 1 horizontal, 2 vertical.
int GetDeformSubTool();
int GetDeformSubToolOf(int tool);
// Kept to 0..2.
void SetDeformSubToolOf(int tool, int subTool);

// The tool's size, inner radius and strength, as the panel and a Shift+drag on the canvas leave
// them. They are where the user stands, not part of any effect's value or record: an effect read
// back (by Undo or Redo, or from a file) sizes the tool as the user last left it, and sizing the
// tool changes nothing a project saves.
CDeformBrush& DeformBrush();

// The stroke's recent positions in the effect's local coordinates, oldest first.
std::vector<CFPoint>& DeformStrokeHistory();
