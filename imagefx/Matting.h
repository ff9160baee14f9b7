#pragma once

// Object extraction: between an inner outline (certainly foreground) and an outer outline
// (everything outside is background) every pixel of the band gets an opacity estimated from the
// colours of the nearest foreground and background samples; the opacities multiply the
// picture's alpha. Outlines are integer points in the picture's pixel coordinates.

#include "geometry/ArgbImage.h"
#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "geometry/GrowableArray.h"
#include "platform/WinTypes.h"

#include <string>

// Reports how far the rows have come (position 0 hides the progress) and the status text.
class CMattingProgress {
public:
    virtual ~CMattingProgress() = default;
    virtual void SetRange(int low, int high) = 0;
    virtual void SetPos(int pos) = 0;
    virtual void SetText(const std::string& text) = 0;
};

// The status bar's progress where the shell offers one; null: no progress is shown.
void SetMattingProgress(CMattingProgress* progress);

// True while ExtractByMatting runs its rows: the main window then takes no input that changes the
// project, so the picture cannot go away under the loop.
bool IsMattingRunning();

// Changes the picture's alpha in place once every row is done. Pending window messages are
// handled once per row; Esc stops the work and leaves the picture as it was. Returns 1 when the
// matte was applied, 0 when Esc stopped it.
int ExtractByMatting(const CPointArray& inner, const CPointArray& outer, CArgbImage& picture);

// The pieces, exposed for their own tests.
// Every pixel inside the polygon (alternate rule) or on its outline becomes value.
void PaintPolygonMap(const CPointArray& polygon, DWORD* map, int width, int height, DWORD value);
// The nearest point of the closed polygon's edges to p (the closing edge examined first).
CFPoint FindNearestOutlinePoint(const CFPointArray& polygon, const CFPoint& p);
// Mean colour of the window's pixels whose label equals value, weighted by distance from the
// centre; (0, 255, 0) when none lies within the radius.
void WeightedMeanColor(const RECT& window, const DWORD* labels, DWORD value, const DWORD* pixels, int width,
                       const CFPoint& centre, float c, float& r, float& g, float& b);
// Divides by the sum when it is above 0.001; returns the intensity 0.114 r + 0.588 g + 0.298 b.
float NormalizeChromaticity(float& r, float& g, float& b);
