#pragma once

// The one description of a brush: the stroke brush of every graphic object, the brush of each
// painter tool (kept in the data folder between sessions), an entry of a brush library, the
// brush of a brush decoration. A plain record copied by value; every replacement of its settings
// drops what the brush engine built from the old ones.

#include "geometry/FPoint.h"
#include "geometry/FRect.h"
#include "geometry/StampBrush.h"
#include "model/TextureRef.h"
#include "paint/FillStyle.h"
#include "paint/PaintBrushCurve.h"

#include <cstdint>
#include <string>
#include <string_view>

class CArchive;
class CCurveModel;
class CMaskImage;

class CPaintBrush : public CStampBrush {
public:
    static constexpr int kMaxTransparencyPoints = 256;
    enum Shape { kElliptical = 0, kRectangular = 1 };
    enum Style { kPaintBrush = 0, kBristle, kChalk, kOilPaint, kChineseBrush, kCrayon, kCharCoal };

    CPaintBrush();
    CPaintBrush(const CPaintBrush& other);
    ~CPaintBrush();
    // Every setting, the colour included.
    CPaintBrush& operator=(const CPaintBrush& other);
    // Every setting but the colour.
    void CopySettingsFrom(const CPaintBrush& other);
    // This brush between a (t = 0) and b (t = 1): the sizes, transitions, spacing and style
    // strengths blend, the colour through the fill's tween, and the transparency curve point by
    // point when both have the same count; everything else stays.
    void Tween(const CPaintBrush& a, const CPaintBrush& b, float t);
    // The brush record. A reader reads what the build in force has and leaves the rest; a point
    // count outside 2..256 fails the read and leaves the brush as it was.
    void Serialize(CArchive& ar);

    CPaintBrushCurve& GetAlphaCurve() { return alphaCurve; }
    CPaintBrushCurve& GetSizeCurve() { return sizeCurve; }

    void InvertTransparencyCurve();   // y becomes 255 - y in every slot
    void MirrorTransparencyCurve();   // swaps the y of point i and count - 1 - i, i < count / 2
    void ResetTransparencyCurve();    // (0, 255), (255, 0), count 2
    // The control points of a curve model, at most 256; fewer than two leave the curve alone.
    void SetTransparencyCurve(const CCurveModel& model);
    // Gives a model the line mode, the points and the range 0..255 on both axes.
    void LoadTransparencyCurve(CCurveModel& model) const;

    // The width a stroke uses: at least 1 pixel, so that a damaged or tiny width still draws.
    float GetStrokeWidth() const;
    // A square stamp mask of the stroke width's integer side, by shape through the transparency
    // curve. Stamp bitmaps are not shipped with this program: a bitmap id takes the shape too.
    void RenderStampMask(CMaskImage& mask) const;
    // The distance between dabs at a pen pressure 0..1: spacing percent of the width, scaled by
    // the "Size Sensitivity" curve unless the pressure is 1; at least 1 pixel.
    float GetDabSpacing(float pressure);
    // The corners of the dab quad around the origin: a square of half side stroke width / 2 + 3
    // (room for the stamp texture's margin), scaled by the aspect, then turned by the angle.
    void GetStampQuad(CFPoint corners[4]) const;
    // The bounding box of the dab quad, centred on the origin: only its size is meaningful.
    CFRect GetStampBounds() const;

    // What outline stroking asks of a brush. The spacing is the distance between dabs in pixels
    // (GetDabSpacing at full pressure). Setting it replaces that distance for a stroke, which lets a
    // whole number of dabs fit an outline; setting the distance the settings give ends the
    // replacement, so the stored spacing percent never drifts through a stroke.
    void PrepareStamps() override;
    float GetStampSpacing() const override;
    void SetStampSpacing(float distance) override;
    // Places the dabs of one straight piece (carrying the distance on to the next piece) and
    // returns its direction in degrees. Drawing a dab needs the brush engine's dab images, which
    // this brush does not build yet: the image is left as it is.
    float StrokeSegment(CArgbImage& image, int mode, const CFPoint& from, const CFPoint& to, bool first,
                        float& carriedDistance, float previousDirection, const float pressure[2]) override;

    std::int32_t shape = kElliptical;
    float width = 16.0f;            // stamp size in pixels
    float aspect = 1.0f;            // stamp height relative to its width
    float angle = 0.0f;             // stamp rotation, degrees
    float spacing = 30.0f;          // between dabs, percent of the width
    float endTransition = 10.0f;    // simulated-pressure fade at a stroke's end, percent
    float startTransition = 10.0f;  // and at its start
    // Opacity (y) by distance from the stamp centre scaled to 0..255 (x).
    CFPoint transparencyPoints[kMaxTransparencyPoints];
    std::int32_t transparencyCount = 2;
    CPaintBrushCurve alphaCurve;  // "Alpha Sensitivity": pressure to opacity
    CPaintBrushCurve sizeCurve;   // "Size Sensitivity": pressure to dab size
    std::int32_t stampBitmapId = -1;  // -1: the stamp comes from shape and transparency curve
    CFillStyle colour;
    std::int32_t transparencyLineMode = 0;  // 1 polyline, 0 spline
    std::int32_t trackDirection = 0;        // 1: dabs turn with the stroke
    std::int32_t pressureActive = 0;        // set by the tools during a stroke; copied, never stored
    CTextureRef shapeTexture;  // multiplies the stamp; degree is a factor
    CTextureRef texture;       // "Texture": lightens and darkens each dab; degree in percent
    CTextureRef tone;          // "Tone": multiplies each dab's opacity; its scale word is "Reverse"
    std::int32_t scaleTexture = 1;  // "Scale": the shape texture is resampled to the stamp size
    std::int32_t style = kPaintBrush;
    float distribute = 0.5f;  // spread of the "Chinese Brush" splatter
    float density = 0.9f;     // strength of the style effect
    std::string name;

private:
    // The dab distance a stroke put in place of the settings' one; 0 when none.
    float m_strokeDabDistance = 0.0f;

    void CopySettings(const CPaintBrush& other, bool withColour);
    // Spacing percent x stroke width, before the 1-pixel floor.
    float SettingsDabDistance() const;
    // Drops what the engine built from the settings; the cursor outline survives an assignment.
    void FreeProducts(bool cursorToo);
};

// The brush kept as "<name>.dat" in the data folder: a bare brush record. Loading does nothing
// when the record is missing, unreadable or damaged (then 0); saving creates the data folder and
// returns 0 when the file cannot be written.
int LoadDataSettings(std::string_view name, CPaintBrush& brush);
int SaveDataSettings(std::string_view name, CPaintBrush& brush);

// Builds in which brush record fields first appear.
constexpr int kBrushTransitionBuild = 45;
constexpr int kBrushLineModeBuild = 43;
constexpr int kBrushDirectionBuild = 50;
constexpr int kBrushCurvesBuild = 51;
