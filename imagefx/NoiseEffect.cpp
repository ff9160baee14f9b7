#include "imagefx/NoiseEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "imagefx/VectorLoops.h"
#include "platform/Clock.h"

#include <cmath>
#include <cstring>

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
    return clock ? clock() : GetClockSeconds();
}

// The generator's step applied k times: state -> state * mul + add.
struct Jump {
    std::uint32_t mul = 1, add = 0;
};

Jump Steps(std::int64_t k)
{
    Jump j;
    for (std::int64_t i = 0; i < k; ++i) {
        j.mul *= 214013u;
        j.add = j.add * 214013u + 2531011u;
    }
    return j;
}

// The noise of N pixels at a time. Pixel k of the picture (row by row) takes draws 3k, 3k + 1
// and 3k + 2 of one generator seeded with the clock: each channel keeps a vector of generator
// states, lane l at the draw of the group's pixel l, and the whole vector jumps a group ahead in
// one multiply and add. Draws come out as they would one after another, but the lanes share no
// chain of multiplies. A noise beyond +/-1024 clamps each channel just as the noise itself would,
// so the float is held there before it becomes an int.
template <int N>
inline void MoveRows(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                     std::uint32_t seed, float d)
{
    typedef typename LaneTypes<N>::Floats Floats;
    typedef typename LaneTypes<N>::Ints Ints;
    typedef typename LaneTypes<N>::Words Words;
    Words laneMul[3], laneAdd[3];
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < N; ++l) {
            const Jump j = Steps(3 * l + c + 1);
            laneMul[c][l] = j.mul;
            laneAdd[c][l] = j.add;
        }
    const Jump group = Steps(3 * N), row = Steps(3 * static_cast<std::int64_t>(sourceSize.cx));
    const int n = sourceSize.cx;
    std::uint32_t rowState = seed;
    for (int y = 0; y < sourceSize.cy; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        Words state[3];
        for (int c = 0; c < 3; ++c) state[c] = rowState * laneMul[c] + laneAdd[c];
        for (int x = 0; x < n; x += N) {
            const int count = n - x < N ? n - x : N;
            // Whole groups copy a fixed size, which stays a plain vector load and store.
            Words p = Words{};
            if (count == N) std::memcpy(&p, in + x, sizeof(p));
            else std::memcpy(&p, in + x, static_cast<std::size_t>(count) * sizeof(DWORD));
            Words result = p & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const Ints draw = (Ints)((state[c] >> 16) & 0x7FFFu);
                state[c] = state[c] * group.mul + group.add;
                Floats noise = d * (__builtin_convertvector(draw, Floats) * 0.00003051851f - 0.5f);
                noise = noise < -1024.0f ? -1024.0f : noise;
                noise = noise > 1024.0f ? 1024.0f : noise;
                const int shift = 16 - 8 * c;
                Ints v = (Ints)((p >> shift) & 0xFFu) + __builtin_convertvector(noise, Ints);
                v = v < 0 ? 0 : v;
                v = v > 255 ? 255 : v;
                result |= (Words)v << shift;
            }
            if (count == N) std::memcpy(out + x, &result, sizeof(result));
            else std::memcpy(out + x, &result, static_cast<std::size_t>(count) * sizeof(DWORD));
        }
        rowState = rowState * row.mul + row.add;
    }
}

void MoveRowsPortable(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                      std::uint32_t seed, float d)
{
    MoveRows<4>(source, sourceSize, destination, destinationSize, seed, d);
}

VEXALOOM_AVX2_LOOP void MoveRowsAvx2(const DWORD* source, const SIZE& sourceSize, DWORD* destination,
                                     const SIZE& destinationSize, std::uint32_t seed, float d)
{
    MoveRows<8>(source, sourceSize, destination, destinationSize, seed, d);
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
    float d = GetDegree() * 2.55f;
    // A degree that is not a number (from a file) moves nothing, as a noise of 0.
    if (std::isnan(d)) d = 0.0f;
    const auto seed = static_cast<std::uint32_t>(NowSeconds());
    if (UseAvx2Loops()) MoveRowsAvx2(source, sourceSize, destination, destinationSize, seed, d);
    else MoveRowsPortable(source, sourceSize, destination, destinationSize, seed, d);
}
