#include "imagefx/NoiseEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "platform/RandomGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <vector>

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

// The generator's sequence drawn eight at a time: lane l holds draw n + l and jumps eight steps
// at once (the step applied eight times is again a multiply and an add), so the lanes share no
// chain of multiplies and the block fills as vector code. The draws come out in the generator's
// own order, each turned into its noise in a second pass over the block.
class NoiseBlocks {
public:
    static constexpr int kSize = 768;  // a multiple of 8 and of the 3 draws of a pixel

    explicit NoiseBlocks(std::uint32_t seed)
    {
        // The state after l + 1 steps gives draw l; the step composed with itself is the jump.
        std::uint32_t state = seed;
        for (std::uint32_t& lane : m_lanes) {
            state = state * kMul + kAdd;
            lane = state;
        }
        for (int i = 0; i < 8; ++i) {
            m_jumpAdd = m_jumpAdd * kMul + kAdd;
            m_jumpMul *= kMul;
        }
    }
    // The noise of the next block of draws.
    template <class Noise>
    const int* Fill(const Noise& noise)
    {
        for (int i = 0; i < kSize; i += 8)
            for (int l = 0; l < 8; ++l) {
                m_block[i + l] = static_cast<int>((m_lanes[l] >> 16) & 0x7FFF);
                m_lanes[l] = m_lanes[l] * m_jumpMul + m_jumpAdd;
            }
        for (int& n : m_block) n = noise(n);
        return m_block.data();
    }

private:
    static constexpr std::uint32_t kMul = 214013u, kAdd = 2531011u;
    std::array<std::uint32_t, 8> m_lanes{};
    std::uint32_t m_jumpMul = 1, m_jumpAdd = 0;
    std::array<int, kSize> m_block{};
};

// n pixels moved by noise[3x], [3x + 1] and [3x + 2].
void MoveRun(const DWORD* in, DWORD* out, int n, const int* noise)
{
    for (int x = 0; x < n; ++x) {
        const DWORD p = in[x];
        const int r = ClampByte(ChannelR(p) + noise[3 * x]);
        const int g = ClampByte(ChannelG(p) + noise[3 * x + 1]);
        const int b = ClampByte(ChannelB(p) + noise[3 * x + 2]);
        out[x] = (p & 0xFF000000u) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(b);
    }
}

template <class Noise>
void MoveAll(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
             std::uint32_t seed, const Noise& noise)
{
    NoiseBlocks blocks(seed);
    const int* block = nullptr;
    int used = NoiseBlocks::kSize;
    for (int y = 0; y < sourceSize.cy; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        for (int x = 0; x < sourceSize.cx;) {
            if (used == NoiseBlocks::kSize) {
                block = blocks.Fill(noise);
                used = 0;
            }
            const int n = std::min(sourceSize.cx - x, (NoiseBlocks::kSize - used) / 3);
            MoveRun(in + x, out + x, n, block + used);
            x += n;
            used += 3 * n;
        }
    }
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
    const auto seed = static_cast<std::uint32_t>(NowSeconds());
    // For a degree whose noise stays far inside the int range the noise of a draw is worked out
    // in place, a plain truncation the compiler can vectorise.
    if (std::fabs(d) <= 1.0e6f) {
        MoveAll(source, sourceSize, destination, destinationSize, seed, [d](int i) {
            return static_cast<int>(d * (static_cast<float>(i) * 0.00003051851f - 0.5f));
        });
        return;
    }
    // Any other (stored) degree: each draw's noise tabled with the clamped truncation.
    std::vector<int> noise(CRandomGenerator::kMax + 1);
    for (int i = 0; i <= CRandomGenerator::kMax; ++i)
        noise[i] = TruncClamped(d * (static_cast<float>(i) * 0.00003051851f - 0.5f));
    MoveAll(source, sourceSize, destination, destinationSize, seed, [&noise](int i) { return noise[i]; });
}
