#include "imagefx/NoiseEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "platform/RandomGenerator.h"

#include <ctime>

namespace {
const CImageEffectRegistrar<CNoiseEffect> g_registrar(&CNoiseEffect::CreateDefaultParams);

std::function<std::int64_t()>& Clock()
{
    static std::function<std::int64_t()> clock;
    return clock;
}

std::int64_t NowSeconds()
{
    const auto& clock = Clock();
    return clock ? clock() : static_cast<std::int64_t>(std::time(nullptr));
}
} // namespace

std::unique_ptr<CEffectParams> CNoiseEffect::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId));
}

void CNoiseEffect::SetClockForTesting(std::function<std::int64_t()> clock)
{
    Clock() = std::move(clock);
}

void CNoiseEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const float d = GetDegree() * 2.55f;
    CRandomGenerator random(static_cast<std::uint32_t>(NowSeconds()));
    // The noise of each of the 32768 draws, worked out once per call.
    std::vector<int> noise(CRandomGenerator::kMax + 1);
    for (int i = 0; i <= CRandomGenerator::kMax; ++i)
        noise[i] = TruncClamped(d * (static_cast<float>(i) * 0.00003051851f - 0.5f));
    const auto moved = [&](int channel) { return ClampByte(channel + noise[random.Next()]); };
    for (int y = 0; y < sourceSize.cy; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        for (int x = 0; x < sourceSize.cx; ++x) {
            const DWORD p = in[x];
            const int r = moved(ChannelR(p));
            const int g = moved(ChannelG(p));
            const int b = moved(ChannelB(p));
            out[x] = PackArgb(ChannelA(p), r, g, b);
        }
    }
}
