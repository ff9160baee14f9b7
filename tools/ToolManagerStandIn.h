#pragma once

// How option pages and drawing tools reach the tool manager, the edit handles' curve editor,
// object picking and the canvas's observer: each function is one call of the tool framework.

#include "platform/WinTypes.h"

#include <vector>

class CBezierPath;
class CGraphObj;

// A page changed a setting: the current tool copies it (the tool manager's UpdateCurrentTool).
void UpdateCurrentToolFromPage();
// The tool with the id hears of changed options with the object.
void TellToolOptionsChanged(int toolId, CGraphObj* object);
// The curve editor of an object's edit handles, or null.
CBezierPath* GetCurvePathEditor(CGraphObj* object);
// The edit handles delete the active node of the curve editor with undo.
void DeleteCurveEditorSelection(CGraphObj* object);
// Change kind 4 from the canvas window's observer.
void BroadcastObjectsChanged();
// The topmost object under a canvas point (the edit handles' object picking), or null.
CGraphObj* HitTestObjectAt(const POINT& point);
