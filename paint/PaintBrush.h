#pragma once

// The one description of a brush: the stroke brush of every graphic object, the brush of each
// painter tool (kept in the data folder between sessions), an entry of a brush library, the
// brush of a brush decoration. A plain record copied by value; every replacement of its settings
// drops what the brush engine built from the old ones.

#include "geometry/ArgbImage.h"
#include "geometry/FPoint.h"
#include "geometry/FRect.h"
#include "geometry/GrowableArray.h"
#include "geometry/MaskImage.h"
#include "geometry/StampBrush.h"
#include "model/TextureRef.h"
#include "paint/BrushStyles.h"
#include "paint/FillStyle.h"
#include "paint/PaintBrushCurve.h"
#include "paint/PixelOps.h"
#include "platform/RandomGenerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CArchive;
class CCurveModel;
class CGLTexture;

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
    // curve.
    void RenderStampMask(CMaskImage& mask) const;
    // The stamp mask the engine uses: from the stamp bitmap when the brush names one that exists
    // (and whose first pixel is not black), else by shape.
    void BuildStampMask(CMaskImage& mask) const;
    // The distance between dabs at a pen pressure 0..1: spacing percent of the width, scaled by
    // the "Size Sensitivity" curve unless the pressure is 1; at least 1 pixel.
    float GetDabSpacing(float pressure);

    // --- The brush engine: pictures built from the settings and kept until they change. ---
    // Rebuilds the dab images (current dab, base stamp, transformed dab) from the settings; runs
    // after every change of the settings and before the first PrepareDab. A brush with aspect
    // or angle has its stamp drawn through OpenGL once, here.
    void BuildStamp();
    // Makes the dab for the canvas position (x, y), the stroke direction in degrees and the pen
    // pressure 0..1, starting again from the base stamp. Returns 1.
    int PrepareDab(int x, int y, float direction, float pressure);
    // The dab to composite after PrepareDab; its rectangle is centred on (0, 0).
    CArgbImage& GetDab();
    bool HasDab() const { return m_dab.pixels != nullptr; }
    // The pick-up buffer of "Oil Paint" (one cell per current dab pixel); null for other styles.
    PickupCell* GetOilSamples() { return m_oilSamples.empty() ? nullptr : m_oilSamples.data(); }
    // Whether the last BuildStamp drew the stamp through OpenGL.
    bool StampBuiltOnGL() const { return m_builtOnGL; }
    const CArgbImage& GetBaseStamp() const { return m_baseStamp; }

    // The stamp uploaded with a 3-pixel transparent margin, for drawing dabs through OpenGL;
    // null when there is no context or the upload fails.
    CGLTexture* BuildStampTexture();
    CGLTexture* GetStampTexture() { return m_stampTexture.get(); }
    void FreeStampTexture();

    // The shape mask of the retouch tools, origin (side / 2, side / 2).
    CMaskImage* BuildToolMask();
    CMaskImage* GetToolMask() { return m_toolMask.get(); }
    // The erase tool's masks: the inverted shape (255 keeps) and its pressure-scaled copy.
    void BuildEraseMasks();
    void ScaleEraseMask(float pressure);
    CMaskImage* GetEraseMask();

    // The brush cursor: the outlines of the tool mask, drawn through OpenGL at (x, y).
    const std::vector<std::unique_ptr<CPointArray>>& BuildCursorOutline();
    void FreeCursorOutline();
    void DrawCursorOutline(float x, float y, DWORD colour, float scale, bool invert);

    // "Set As Brush Size": the width becomes the shape texture's mean side.
    void SetWidthFromShapeTexture();

    // The brush's own generator: the styles draw from it, so that a stroke is repeatable.
    CRandomGenerator& Random() { return m_random; }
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
    // Places the dabs of one straight piece into the image (carrying the distance on to the next
    // piece) and returns its direction in degrees; the dabs keep the brush's angle.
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
    // Style shaping and the shape texture on a stamp mask; loads the tone and texture pictures.
    void ApplyStyleAndTextures(CMaskImage& mask);
    void BuildStampOnGL();
    // The turned or squeezed stamp without the renderer (no display, or a worker thread).
    void BuildTurnedStampOnCPU();
    // The stamp over the fill with a 3-pixel transparent margin: the stamp texture's picture.
    void BuildPaddedStamp(CArgbImage& image);
    void ModulateByTone(CArgbImage& dab, int x, int y) const;
    void ModulateByTexture(CArgbImage& dab, int x, int y) const;
    bool UsesTransformedDab() const;

    CArgbImage m_dab;             // the last prepared dab, before pressure and direction
    CArgbImage m_baseStamp;       // the stamp before style processing
    CArgbImage m_transformedDab;  // turned and scaled for pressure and direction
    std::unique_ptr<CGLTexture> m_stampTexture;
    std::unique_ptr<CMaskImage> m_toneMask;
    std::unique_ptr<CMaskImage> m_toolMask;
    std::unique_ptr<CMaskImage> m_textureMask;
    std::vector<PickupCell> m_oilSamples;
    std::unique_ptr<COilParticles> m_oil;
    CCrayonMap m_crayonMap;
    std::vector<std::unique_ptr<CPointArray>> m_cursorOutline;
    std::vector<BYTE> m_strokeMask;  // all-255 selection for outline strokes
    CRandomGenerator m_random{1};
    bool m_builtOnGL = false;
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
