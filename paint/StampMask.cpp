/*
 * Fills brush stamp masks by sampling a curve at distances from the centre, measured in pixels.
 * Both renderers write into bits the caller has already allocated, with rows packed at mask.width
 * bytes, and leave a mask without bits or size untouched. Curve results pass through CurveByte, so
 * the curve itself may run outside 0 to 255.
 */
#include "paint/StampMask.h"

#include "geometry/CurveModel.h"
#include "geometry/MaskImage.h"

#include <algorithm>
#include <cmath>

namespace {

// Curve values below 0 give 0, above 255 give 255, others truncate.
BYTE CurveByte(CCurveModel& curve, float x)
{
    const float v = curve.Evaluate(x);
    // The negated test also sends NaN to 0; converting NaN to a byte would be undefined.
    if (!(v >= 0.0f)) return 0;
    if (v > 255.0f) return 255;
    return static_cast<BYTE>(v);
}

}  // namespace

void RenderRoundStampMask(CMaskImage& mask, CCurveModel& curve)
{
    if (!mask.bits || mask.width <= 0 || mask.height <= 0) return;
    if (mask.width == 1 && mask.height == 1) {
        mask.bits[0] = 255;
        return;
    }
    const int c = std::max(mask.width, mask.height) / 2;
    for (int i = 0; i < mask.height; ++i) {
        BYTE* row = mask.bits + static_cast<std::size_t>(i) * mask.width;
        for (int j = 0; j < mask.width; ++j) {
            // Distances are taken at pixel centres: side 4 gives c = 2 and offsets -1.5, -0.5, 0.5
            // and 1.5. Its corners, at distance 2.12, lie beyond the radius.
            const float dx = static_cast<float>(j - c) + 0.5f;
            const float dy = static_cast<float>(i - c) + 0.5f;
            const float sq = dx * dx + dy * dy;
            const float d = sq < 0.0001f ? 0.0f : std::sqrt(sq);
            if (d > static_cast<float>(c)) {
                row[j] = 0;
                continue;
            }
            row[j] = CurveByte(curve, mask.width == 1 ? 0.25f : d);
        }
    }
}

void RenderSquareStampMask(CMaskImage& mask, CCurveModel& curve)
{
    if (!mask.bits || mask.width <= 0 || mask.height <= 0) return;
    const int s = std::min(mask.width, mask.height);
    // Side 5 gives rings at distances 2, 1 and 0, the last a single pixel; side 4 gives 1 and 0.
    for (int k = 0; s - 1 - k >= k; ++k) {
        const BYTE v = CurveByte(curve, static_cast<float>(std::max(0, (s - 1) / 2 - k)));
        const int far = s - 1 - k;
        for (int j = k; j <= far; ++j) {
            mask.bits[static_cast<std::size_t>(k) * mask.width + j] = v;
            mask.bits[static_cast<std::size_t>(far) * mask.width + j] = v;
            mask.bits[static_cast<std::size_t>(j) * mask.width + k] = v;
            mask.bits[static_cast<std::size_t>(j) * mask.width + far] = v;
        }
    }
}
