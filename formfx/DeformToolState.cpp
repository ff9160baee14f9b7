/*
 * Keeps one set of tool choices for the whole process in file-level variables and function-local
 * statics. SetDeformTool updates the tool and the Offset flag together, and the sub-tool accessors
 * check the index before touching the array.
 */
#include "formfx/DeformToolState.h"

#include <algorithm>

namespace {
int g_tool = static_cast<int>(DeformTool::Enlarge);
int g_offsetTool = 0;
int g_subTools[kDeformToolCount] = {};
} // namespace

void SetDeformTool(int index)
{
    if (index < 0 || index >= kDeformToolCount) return;
    g_tool = index;
    g_offsetTool = index == static_cast<int>(DeformTool::Offset) ? 1 : 0;
}

int GetDeformTool() { return g_tool; }
int IsOffsetTool() { return g_offsetTool; }
int GetDeformSubTool() { return GetDeformSubToolOf(g_tool); }

int GetDeformSubToolOf(int tool)
{
    return tool >= 0 && tool < kDeformToolCount ? g_subTools[tool] : 0;
}

void SetDeformSubToolOf(int tool, int subTool)
{
    // Out-of-range sub-tools are pulled in, -1 to 0 and 5 to 2, so readers can index three-entry
    // tables.
    if (tool >= 0 && tool < kDeformToolCount) g_subTools[tool] = std::clamp(subTool, 0, 2);
}

CDeformBrush& DeformBrush()
{
    static CDeformBrush brush;
    return brush;
}

std::vector<CFPoint>& DeformStrokeHistory()
{
    static std::vector<CFPoint> history;
    return history;
}
