#pragma once

#include "geometry/RgbToHsv.h"

// The OpenGL primitives that tools, edit handles and effects draw their overlays with, in view
// coordinates after the scene: frames, fills, circles, arcs, curves, dashed outlines. Colours
// are 0xAARRGGBB words. A blend flag of 0 draws with alpha blending; 1 inverts what lies below
// (source factor one minus destination colour, destination factor zero), which with white
// makes a line that a second draw removes.
//
// Also the small helpers kept with them: HSV conversions, the TrueType font list.

#include "geometry/FPoint.h"
#include "platform/GdiObject.h"
#include "platform/WinTypes.h"

class CShapeSet;

#include <string>
#include <vector>

void GLFillRect(const RECT& r, DWORD color, int invert);
void GLFrameRect(const RECT& r, DWORD color, int invert);
// Nothing for a radius below 1 pixel.
void GLDrawCircle(const CFPoint& center, int radius, DWORD color, int invert);
void GLDrawArc(float radius, const CFPoint& center, float startX, float startY, float endX, float endY, DWORD color,
               int invert);
void GLDrawArc(float radius, const CFPoint& center, const CFPoint& start, const CFPoint& end, DWORD color, int invert);
// Joined cubic segments from count = 3k + 1 integer points as one flattened line strip; with one
// point the strip only starts. Inverting also switches blending on.
void GLDrawBezier(const POINT* points, unsigned count, DWORD color, int invert);
void GLDrawDashedPolygon(const CFPoint* points, int count, int marching, int phase);
void GLDrawDashedPolyline(const CFPoint* points, int count, int marching, int phase);
void GLDrawInvertPolyline(const POINT* points, int count);
void GLDrawPolyline(const POINT* points, int count, DWORD color);

// The number of chords of a circle of radius r (at least 1) that stay within half a pixel.
int CircleSegmentCount(int radius);
// The dash pattern of a marching outline at a phase: 0x0F0F rotated right by phase mod 16.
WORD DashPattern(int phase);
// Cuts the arc from p0 to p1 around `center` into chords; appends each chord's two end points.
void FlattenArc(const CFPoint& p0, const CFPoint& p1, const CFPoint& center, float radius,
                std::vector<CFPoint>& out);

// result = from + (to - from) t, point by point (node points and both handles), with from's
// outline structure. Shapes whose structures differ (outline or node counts) cannot be paired
// point by point: result becomes a copy of from.
void TweenOutlinePoints(const CShapeSet& from, const CShapeSet& to, CShapeSet& result, float t);

void HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue);

// A screen-compatible bitmap of size.cx x size.cy made from 32-bit top-down pixels (blue, green,
// red, reserved bytes); null for an empty size. The caller deletes it.
HBITMAP CreateDib32(const DWORD* pixels, SIZE size);

// Appends the names of the installed TrueType font families.
void GetTrueTypeFontNames(std::vector<std::string>& names);

// Sets the GL colour from an 0xAARRGGBB word and the blend function from the flag (blending
// itself is not switched on).
void GLSetColorAndBlend(DWORD color, int invert);
