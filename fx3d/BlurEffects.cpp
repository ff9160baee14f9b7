/*
 * Works out how many copies a rotating or zooming blur needs and how each is turned or scaled.
 * CopyCount derives the number from the degree, for rotation also from the picture size, and
 * PlaceCopy spreads the copies over the count it is given.
 */
#include "fx3d/BlurEffects.h"

#include "formfx/FormEffectRegistrar.h"

#include <cmath>

namespace {
const CFormEffectRegistrar<CRotateBlur> g_rotateRegistrar(3, &CRotateBlur::CreateDefault);
const CFormEffectRegistrar<CZoomBlur> g_zoomRegistrar(3, &CZoomBlur::CreateDefault);

constexpr double kHalfDegreeInRadians = 0.008726646; // pi / 360

// trunc(x), at least 1 and at most the copies a Degree may ask for (NaN gives 1).
int CountOf(double x)
{
    // The negated test also catches NaN; the cap is compared before the cast, which would be
    // undefined for a double beyond int.
    if (!(x >= 1.0)) return 1;
    return x >= CCopyBlurEffect::kMaxCopies ? CCopyBlurEffect::kMaxCopies : static_cast<int>(x);
}
} // namespace

CRotateBlur::CRotateBlur() : CFormEffectWithDialog(kTypeId, kTypeId, kPresets) {}

std::unique_ptr<CEffectParams> CRotateBlur::CreateDefault()
{
    return CRotateBlur().m_params.Create();
}

int CRotateBlur::CopyCount(int width, int height) const
{
    // One copy for every 4 pixels the corner travels.
    const double diagonal = std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height);
    // Half the diagonal is the radius, hence pi / 360: 300 x 400 at 10 degrees gives 10.9, so 10
    // copies before the cap.
    return CountOf(diagonal * 0.25 * GetDegree() * kHalfDegreeInRadians);
}

void CRotateBlur::PlaceCopy(int index, int count, int, int, Copy& copy) const
{
    // Three copies at 90 degrees get 30, 60 and 90.
    copy.angle = static_cast<float>(index + 1) * GetDegree() / static_cast<float>(count);
}

CZoomBlur::CZoomBlur() : CFormEffectWithDialog(kTypeId, kTypeId, kPresets) {}

std::unique_ptr<CEffectParams> CZoomBlur::CreateDefault()
{
    return CZoomBlur().m_params.Create();
}

int CZoomBlur::CopyCount(int, int) const
{
    return CountOf(GetDegree());
}

void CZoomBlur::PlaceCopy(int index, int count, int width, int height, Copy& copy) const
{
    // Width 100 with 5 copies runs from 1.04 down to exactly 1 at the last index.
    copy.scale = CFPoint(static_cast<float>(width + count - 1) / static_cast<float>(width + index),
                         static_cast<float>(height + count - 1) / static_cast<float>(height + index));
}
