/*
 * Keeps a brush's settings and derives the stamp mask, stamp outline and dab distance from them.
 * CopySettings is the shared list of settings behind copying, assignment and reading from an
 * archive; what is built from the settings is handled apart from them. A dab distance set for the
 * stroke takes precedence over the one the settings give, for as long as it is above 0.
 * StrokeSegment passes the image, a full mask and the brush itself to the path renderer.
 */
#include "paint/PaintBrush.h"

#include "geometry/AffineMatrix.h"
#include "geometry/CurveModel.h"
#include "geometry/FileVersion.h"
#include "geometry/GLTexture.h"
#include "geometry/MaskImage.h"
#include "model/TweenValues.h"
#include "paint/BrushSegment.h"
#include "paint/PixelOps.h"
#include "paint/StampMask.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Stamps are square masks of the width's side: a width from a damaged record must not ask for
// gigabytes. The editor offers up to 255 pixels.
constexpr float kMaxStrokeWidth = 4096.0f;

}  // namespace

CPaintBrush::CPaintBrush()
{
    ResetCurveSlots(transparencyPoints, {0.0f, 255.0f}, {255.0f, 0.0f});
    colour.type = 0;
    colour.color = 0xff0000ff;
    shapeTexture.degree = 0.5f;
    texture.degree = 50.0f;
    tone.degree = 50.0f;
}

// Takes over settings only; the other brush's stroke mask and stroke dab distance are not carried
// over.
CPaintBrush::CPaintBrush(const CPaintBrush& other)
{
    CopySettings(other, true);
}

CPaintBrush::~CPaintBrush()
{
    FreeProducts(true);
}

CPaintBrush& CPaintBrush::operator=(const CPaintBrush& other)
{
    if (this == &other) return *this;
    CopySettings(other, true);
    // The products belong to the old settings, so they are freed once the new ones are in. The
    // self-assignment test above keeps them when nothing changes.
    FreeProducts(false);
    return *this;
}

// Like assignment, but this brush keeps its own colour.
void CPaintBrush::CopySettingsFrom(const CPaintBrush& other)
{
    if (this == &other) return;
    CopySettings(other, false);
    FreeProducts(false);
}

// A setting missing from this list would be lost in copies and in Serialize, which reads into a
// temporary brush and takes it over through here.
void CPaintBrush::CopySettings(const CPaintBrush& other, bool withColour)
{
    shape = other.shape;
    width = other.width;
    aspect = other.aspect;
    angle = other.angle;
    spacing = other.spacing;
    endTransition = other.endTransition;
    startTransition = other.startTransition;
    // Copies the slots beyond the used count too, since Tween and InvertTransparencyCurve run over
    // the whole array.
    std::copy(std::begin(other.transparencyPoints), std::end(other.transparencyPoints), transparencyPoints);
    transparencyCount = other.transparencyCount;
    alphaCurve = other.alphaCurve;
    sizeCurve = other.sizeCurve;
    stampBitmapId = other.stampBitmapId;
    if (withColour) colour = other.colour;
    transparencyLineMode = other.transparencyLineMode;
    trackDirection = other.trackDirection;
    pressureActive = other.pressureActive;
    shapeTexture = other.shapeTexture;
    texture = other.texture;
    tone = other.tone;
    scaleTexture = other.scaleTexture;
    style = other.style;
    distribute = other.distribute;
    density = other.density;
    name = other.name;
}

// Shape, stamp bitmap, textures, tone, style, name and the alpha and size curves are not blended;
// they stay as this brush has them.
void CPaintBrush::Tween(const CPaintBrush& a, const CPaintBrush& b, float t)
{
    // This brush may be a or b: blend from copies.
    const CPaintBrush from(a), to(b);
    width = TweenFloat(from.width, to.width, t);
    aspect = TweenFloat(from.aspect, to.aspect, t);
    angle = TweenFloat(from.angle, to.angle, t);
    endTransition = TweenFloat(from.endTransition, to.endTransition, t);
    startTransition = TweenFloat(from.startTransition, to.startTransition, t);
    spacing = TweenFloat(from.spacing, to.spacing, t);
    distribute = TweenFloat(from.distribute, to.distribute, t);
    density = TweenFloat(from.density, to.density, t);
    CFillStyle::Tween(from.colour, to.colour, colour, t);
    // Points are paired by index, which needs equal counts. Otherwise this brush keeps its own
    // curve.
    if (from.transparencyCount == to.transparencyCount) {
        for (int i = 0; i < kMaxTransparencyPoints; ++i) {
            transparencyPoints[i].x = TweenFloat(from.transparencyPoints[i].x, to.transparencyPoints[i].x, t);
            transparencyPoints[i].y = TweenFloat(from.transparencyPoints[i].y, to.transparencyPoints[i].y, t);
        }
    }
}

void CPaintBrush::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The same n is written and used as the loop limit, so the record holds as many points as
        // it announces.
        const int n = UsedCurvePoints(transparencyCount);
        ar << shape << width << aspect << spacing << angle << endTransition << startTransition
           << static_cast<std::int32_t>(n) << stampBitmapId;
        for (int i = 0; i < n; ++i) ar << transparencyPoints[i].x << transparencyPoints[i].y;
        ar << transparencyLineMode << trackDirection;
        shapeTexture.Serialize(ar);
        texture.Serialize(ar);
        tone.Serialize(ar);
        ar << style << scaleTexture << distribute << density << name;
        alphaCurve.Serialize(ar);
        sizeCurve.Serialize(ar);
        colour.Serialize(ar);
        return;
    }
    // Read into a copy so that a damaged record leaves this brush as it was; the engine's
    // products stay, their owners rebuild them before drawing.
    const int build = GetFileBuild();
    // Starting from this brush's settings means that fields an older build didn't store keep their
    // present values.
    CPaintBrush read(*this);
    ar >> read.shape >> read.width >> read.aspect >> read.spacing >> read.angle;
    // Each build check must skip exactly the fields that files of that age lack; otherwise all
    // later reads would be shifted.
    if (build >= kBrushTransitionBuild) ar >> read.endTransition >> read.startTransition;
    read.transparencyCount = ReadCurvePointCount(ar);
    ar >> read.stampBitmapId;
    for (int i = 0; i < read.transparencyCount; ++i) ar >> read.transparencyPoints[i].x >> read.transparencyPoints[i].y;
    if (build >= kBrushLineModeBuild) ar >> read.transparencyLineMode;
    if (build >= kBrushDirectionBuild) ar >> read.trackDirection;
    read.shapeTexture.Serialize(ar);
    if (build >= kBrushDirectionBuild) {
        read.texture.Serialize(ar);
        read.tone.Serialize(ar);
    }
    ar >> read.style >> read.scaleTexture >> read.distribute >> read.density >> read.name;
    if (build >= kBrushCurvesBuild) {
        read.alphaCurve.Serialize(ar);
        read.sizeCurve.Serialize(ar);
    }
    read.colour.Serialize(ar);
    // Not an assignment, because operator= would also free the products.
    CopySettings(read, true);
}

void CPaintBrush::InvertTransparencyCurve()
{
    for (CFPoint& p : transparencyPoints) p.y = 255.0f - p.y;
}

// Only the heights change places, the x positions stay: (0,255), (100,50), (255,0) becomes (0,0),
// (100,50), (255,255). With an odd count the middle point is left alone.
void CPaintBrush::MirrorTransparencyCurve()
{
    const int n = UsedCurvePoints(transparencyCount);
    for (int i = 0; i < n / 2; ++i) std::swap(transparencyPoints[i].y, transparencyPoints[n - 1 - i].y);
}

// The slots after the second keep their old points, but the count of 2 takes them out of use.
void CPaintBrush::ResetTransparencyCurve()
{
    transparencyPoints[0] = {0.0f, 255.0f};
    transparencyPoints[1] = {255.0f, 0.0f};
    transparencyCount = 2;
}

void CPaintBrush::SetTransparencyCurve(const CCurveModel& model)
{
    const int n = std::min(model.GetPointCount(), kMaxTransparencyPoints);
    // A curve needs two points, so a shorter model changes nothing. Points beyond the array's size
    // were already cut off above.
    if (n < 2) return;
    for (int i = 0; i < n; ++i) transparencyPoints[i] = model.Points()[i];
    transparencyCount = n;
}

void CPaintBrush::LoadTransparencyCurve(CCurveModel& model) const
{
    LoadCurvePoints(model, transparencyLineMode, transparencyPoints, transparencyCount);
}

float CPaintBrush::GetStrokeWidth() const
{
    // The result lies in 1..4096. NaN fails the comparison and gives 1, as does a width of 0.4.
    return width >= 1.0f ? std::min(width, kMaxStrokeWidth) : 1.0f;
}

void CPaintBrush::RenderStampMask(CMaskImage& mask) const
{
    // The fraction is dropped, so a width of 12.7 gives a mask of 12 x 12; the side is never below
    // 1.
    const int side = static_cast<int>(GetStrokeWidth());
    mask.Create(side, side, 0);
    mask.x = mask.y = 0;
    CCurveModel curve;
    LoadTransparencyCurve(curve);
    // The curve's x range ends at half the side in whole pixels: 6 for a side of 13, 0 for a side
    // of 1.
    curve.SetRange(0.0f, static_cast<float>(side / 2), 0.0f, 255.0f);
    curve.Rebuild();
    if (shape == kRectangular)
        RenderSquareStampMask(mask, curve);
    else
        RenderRoundStampMask(mask, curve);
}

float CPaintBrush::SettingsDabDistance() const
{
    // Spacing is a percentage of the stroke width: 25 at a width of 40 gives 10 pixels.
    return spacing * GetStrokeWidth() * 0.01f;
}

float CPaintBrush::GetDabSpacing(float pressure)
{
    float d = m_strokeDabDistance > 0.0f ? m_strokeDabDistance : SettingsDabDistance();
    // The size curve takes pressure as 0..100 and answers in percent: at pressure 0.5 it is read
    // at 50, and a value of 60 turns a distance of 10 into 6. Full pressure skips the curve.
    if (pressure != 1.0f) d *= sizeCurve.Evaluate(pressure * 100.0f) * 0.01f;
    // At least one pixel, so that a stroke moves on with each dab; NaN ends up as 1 too.
    return d >= 1.0f ? d : 1.0f;
}

void CPaintBrush::GetStampQuad(CFPoint corners[4]) const
{
    // Half the stroke width plus a margin of 3 pixels: a width of 20 gives corners at 13 from the
    // centre before scaling.
    const float h = GetStrokeWidth() * 0.5f + 3.0f;
    CAffineMatrix m, rotate;
    m.SetScale({1.0f, aspect});
    rotate.SetRotate(angle);
    m.Multiply(rotate);
    const CFPoint square[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int i = 0; i < 4; ++i) corners[i] = m.MapPointValue(square[i]);
}

CFRect CPaintBrush::GetStampBounds() const
{
    CFPoint corners[4];
    GetStampQuad(corners);
    CFRect bounds;
    // Starts from a real corner so that the loop can only widen it. A width of 20 with aspect 0.5
    // and no rotation ends as -13..13 by -6.5..6.5.
    bounds.Set(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const CFPoint& p : corners) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.right = std::max(bounds.right, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return bounds;
}

void CPaintBrush::PrepareStamps()
{
    BuildStamp();
}

// The distance without the effect of pressure, with the same lower limit of 1 as GetDabSpacing.
float CPaintBrush::GetStampSpacing() const
{
    const float d = m_strokeDabDistance > 0.0f ? m_strokeDabDistance : SettingsDabDistance();
    return d >= 1.0f ? d : 1.0f;
}

void CPaintBrush::SetStampSpacing(float distance)
{
    const float own = SettingsDabDistance();
    // A distance equal to what the settings give is stored as 0, so later changes of width or
    // spacing still take effect. If the settings give 0.4, GetStampSpacing reports 1, and setting
    // that 1 again also counts as unchanged.
    const bool settings = distance == own || (own < 1.0f && distance == 1.0f);
    m_strokeDabDistance = settings || !(distance > 0.0f) ? 0.0f : distance;
}

float CPaintBrush::StrokeSegment(CArgbImage& image, int, const CFPoint& from, const CFPoint& to, bool first,
                                 float& carriedDistance, float previousDirection, const float* pressure)
{
    // An object image has no selection: every pixel takes the dabs.
    const std::size_t n = image.PixelCount();
    // Kept between calls and refilled only when the number of pixels changes.
    if (m_strokeMask.size() != n) m_strokeMask.assign(n, 255);
    // Without pressure values both ends of the segment count as full pressure.
    const float full[2] = {1.0f, 1.0f};
    CDabTarget target{&image, m_strokeMask.data()};
    return RenderBrushPathSegment(target, *this, from, to, false, first, carriedDistance, previousDirection, true,
                                  pressure ? pressure : full);
}

int LoadDataSettings(std::string_view name, CPaintBrush& brush)
{
    // A damaged record must not stop the tool that owns the brush from starting: the brush keeps
    // its settings, as for a missing record.
    try {
        return LoadObjectDataFile(name, brush);
    } catch (const CException&) {
        // Serialize leaves the brush untouched when a read throws, so returning 0 is enough here.
        // Exceptions outside the CException family still reach the caller.
        return 0;
    }
}

int SaveDataSettings(std::string_view name, CPaintBrush& brush)
{
    try {
        return SaveObjectDataFile(name, brush);
    } catch (const CException&) {
        // A failed save is reported as 0 instead of an exception, so callers have to check the
        // result.
        return 0;
    }
}
