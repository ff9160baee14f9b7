#pragma once

// The outlines of a figure-text object, one point list per contour.

#include "geometry/GrowableArray.h"
#include "geometry/OutlineArray.h"

using COutlineList = CGrowableArray<COutlineArray>;

// Construct or destroy n point lists in place (raw storage of the caller).
void ConstructOutlineArrays(COutlineArray* first, int n);
void DestructOutlineArrays(COutlineArray* first, int n);
