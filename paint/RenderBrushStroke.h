#pragma once

// The stroked picture of a graphic object: its outlines drawn as a row of brush dabs through
// OpenGL. Every dab is drawn twice. The first pass gathers coverage the way "over" gathers
// alpha; the second gathers colour weighted by the same amounts; dividing the one by the other
// gives the straight colour where dabs overlap, which a single blended pass cannot.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CArgbImage;
class CBrushMesh;
class CFillStyle;
class CPaintBrush;
class CShapeSet;

// Overwrites the target with the stroke of every outline; outline coordinates are taken in the
// target's own coordinates (its rectangle's top-left is the frame's origin). The dabs show the
// brush's stamp in the fill's colour; the fill and the brush are only read. Without a renderer,
// or away from the thread that owns its contexts, the target is left transparent.
void RenderBrushStroke(const CShapeSet& outlines, const CPaintBrush& brush, const CFillStyle& fill, CArgbImage& target);

// Draws the mesh in opaque white at the dab points of every outline, moved by `shift`: each
// outline gets trunc(length / spacing) dabs at full pressure, equally spaced from its first
// point (an outline shorter than the spacing gets none). Returns the number of dabs drawn.
int DrawDabsAlongPaths(const CShapeSet& outlines, CPaintBrush& brush, CBrushMesh& mesh, const CFPoint& shift);

// The frame's top-left part of `part`'s size, read into that part of the target. ReadBackAlpha
// keeps only the alpha (the colour becomes 0); ReadBackColour divides the frame's colour by the
// alpha already in the target (saturating at 255) and clears pixels of alpha 0.
void ReadBackAlpha(CArgbImage& target, const RECT& part);
void ReadBackColour(CArgbImage& target, const RECT& part);
