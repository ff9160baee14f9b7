#pragma once

// Union and difference of selection polygons. Each operation replaces the contents of the list
// it is given by the result outlines.

#include "geometry/AreaPolygon.h"

class Bool_Engine;

void SetupBooleanEngine(Bool_Engine& engine);

// The union of all polygons of the list; holes come back as outlines of their own.
void UnionPolygons(CAreaPolygonList& list);
// a minus the union of the list, each result with its holes joined in.
void SubtractPolygons(CAreaPolygonList& list, const CAreaPolygon& a);
// The union of the first count - groupB polygons with the last groupB; polygons of fewer than
// 3 points are left out. Results have their holes joined in.
void UnionPolygonGroups(CAreaPolygonList& list, int groupB);
// The same, with every polygon keeping its direction, so that an inner outline running the
// other way stays a hole (a glyph's counter).
void UnionPolygonGroupsOriented(CAreaPolygonList& list, int groupB);
