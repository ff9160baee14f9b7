#pragma once

// The per-pixel kernels of the retouch tools (Blur, Daub, Light, Saturation, Clone) and the
// eraser, and the painter segment that steps a kernel along one pointer segment. A kernel works
// on the footprint: the brush's tool mask placed with its top-left at (x - w/2, y - h/2) and
// clipped to the image. s is the tool-mask byte of a footprint pixel, m the selection-mask byte
// of the image pixel; pixels with m = 0 never change.

#include "geometry/FPoint.h"
#include "geometry/GrowableArray.h"
#include "platform/WinTypes.h"

#include <functional>
#include <vector>

class CArgbImage;
class CBrushPaintTarget;
class CMaskImage;
class CPaintBrush;

// The pixels a kernel changes: width x height pixels, stride = width, with one selection byte
// per pixel.
struct CRetouchTarget {
    DWORD* pixels = nullptr;
    const BYTE* mask = nullptr;
    int width = 0;
    int height = 0;
};

// Softens the footprint shrunk by one pixel on every side, row by row in place: the left and
// right neighbours come from the image as it is, the ones above and below from `snapshot` (the
// image at the start of the stroke, the same size). The centre weighs more the wider the
// footprint, so one application of a large brush is gentle.
void BlurKernel(CRetouchTarget target, const DWORD* snapshot, const CMaskImage& tool, POINT at);

// The paint a Daub stroke carries: one colour per tool-mask pixel and whether it holds paint.
struct CDaubBuffers {
    std::vector<DWORD> colour;
    std::vector<BYTE> set;
    // Made anew with `cells` empty cells: the first segment of every stroke.
    void Reset(std::size_t cells);
};
// Picks the colours under the footprint up into the buffers (moving each carried colour toward
// the image by 1 - strength) and lays the carried colours down through the tool mask. A cell
// that holds no paint yet only picks up, so the first application changes nothing.
void DaubKernel(CRetouchTarget target, const CMaskImage& tool, POINT at, float strength, CDaubBuffers& buffers);

// The Light tool's 256 levels for a range (0 dark, 1 medium, 2 bright), a strength (degree x
// 0.005) and the direction (1 brightens, 0 darkens).
void BuildLightTable(int range, float strength, int add, int table[256]);
// Each colour channel of a visited pixel through the level table, weighted by the selection;
// alpha stays.
void LightKernel(CRetouchTarget target, const CMaskImage& tool, POINT at, const int table[256], int add);

// Raises (increase 1) or lowers the saturation by strength / 2, weighted by the tool and
// selection masks; hue, value and alpha stay (up to the truncation of the colour round trip).
void SaturationKernel(CRetouchTarget target, const CMaskImage& tool, POINT at, float strength, int increase);

// Composites the source, tiled over the image from its origin, onto the footprint shrunk by one
// pixel on every side, its alpha scaled by the tool and selection masks.
void CloneKernel(CRetouchTarget target, const CMaskImage& tool, POINT at, const CArgbImage& source);

// Lowers the alpha of the pixels under an erase mask (keep values: 0 erases fully, 255 leaves
// the pixel as it is) centred on the point, or, while pen pressure is active, placed by the
// mask's own origin. A pixel whose alpha reaches 0 becomes 0x00000000.
void EraseStamp(const CMaskImage& erase, POINT at, CRetouchTarget target, bool pressureActive);
// One erase mask at every point of the line p0..p1 (p1 excluded); a first segment erases its
// start once more. The mask is rescaled for the pressure blended from p0 to p1 along the line.
void EraseLine(CRetouchTarget target, CPaintBrush& brush, POINT p0, POINT p1, bool first, float pressure0,
               float pressure1);

// One pointer segment of a retouch tool on a painter: both canvas points into image pixels, the
// segment rectangle grown by half the tool mask and 2 pixels reported before and after, and the
// kernel run at p0 (first segment) and then at every spacing-th point, the tail carried to the
// next segment. Returns the rectangle.
RECT RetouchPainterSegment(CBrushPaintTarget& painter, CPaintBrush& brush, bool first, const CFPoint& p0,
                           const CFPoint& p1, CPointArray& carried,
                           const std::function<void(CRetouchTarget, POINT)>& kernel);
// The eraser's segment: the rectangle grown by half the brush width and 2 pixels, EraseLine with
// the two pressures. Returns the rectangle.
RECT ErasePainterSegment(CBrushPaintTarget& painter, CPaintBrush& brush, bool first, const CFPoint& p0,
                         const CFPoint& p1, float pressure0, float pressure1);
