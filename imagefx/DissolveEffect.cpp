/*
 * Scatters an image by letting each opaque pixel copy a randomly chosen one along a set direction.
 * Degree sets the reach, and Process draws two random numbers per opaque pixel from the effect's
 * own generator, so the result depends on how many were drawn before. Samples that land on the
 * border come back transparent, which is how the image thins out.
 */
#include "imagefx/DissolveEffect.h"

#include "geometry/FileVersion.h"
#include "imagefx/ImageEffectRegistrar.h"
#include "platform/Archive.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace {
const CImageEffectRegistrar<CDissolveEffect> g_registrar(&CDissolveEffect::CreateDefaultParams);
}

std::unique_ptr<CEffectParams> CDissolveEffect::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId));
}

void CDissolveEffect::Serialize(CArchive& ar)
{
    m_params.Serialize(ar);
    if (ar.IsStoring()) {
        ar << direction;
    } else {
        // Builds before the direction was stored still overwrite the field with 0, so no earlier
        // value survives a load.
        int32_t d = 0;
        if (GetFileBuild() >= kDissolveDirectionBuild) ar >> d;
        direction = d;
    }
}

void CDissolveEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    if (w <= 0 || h <= 0) return;
    // Held drawing steps: each drawing scatters the pixels from the generator's first seed.
    if (DrawingStepsHeld()) m_random.Seed(1);
    const double diagonal = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
    // A 300 x 400 image has a diagonal of 500, so Degree 10 gives a reach of 50; direction 0 then
    // makes dx 50 and dy 0.
    const int a = static_cast<int>(diagonal * static_cast<double>(GetDegree()) * 0.01);
    const double angle = static_cast<double>(direction) * 2.0 * 0.00872664625;
    const int dx = static_cast<int>(a * std::cos(angle));
    const int dy = static_cast<int>(a * std::sin(angle));
    // With any displacement the border counts as transparent, so samples that reach it vanish.
    const auto at = [&](int x, int y) {
        const DWORD p = source[static_cast<std::size_t>(y) * w + x];
        if (a != 0 && (x == 0 || y == 0 || x == w - 1 || y == h - 1)) return p & 0x00FFFFFFu;
        return p;
    };
    for (int y = 0; y < h; ++y) {
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        for (int x = 0; x < w; ++x) {
            const DWORD p = at(x, y);
            if ((p >> 24) == 0) {
                out[x] = p;
                continue;
            }
            const int r1 = m_random.Next();
            const int r2 = m_random.Next();
            // Clamping keeps the sample inside the image and sends overshoots to the border.
            const int sx = std::clamp(x + r1 * dx / CRandomGenerator::kMax, 0, w - 1);
            const int sy = std::clamp(y + r2 * dy / CRandomGenerator::kMax, 0, h - 1);
            out[x] = at(sx, sy);
        }
    }
}
