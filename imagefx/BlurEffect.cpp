#include "imagefx/BlurEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
const CImageEffectRegistrar<CBlurEffect> g_registrar(&CBlurEffect::CreateDefaultParams);

struct Sums {
    int a = 0, r = 0, g = 0, b = 0;
    void Add(DWORD p)
    {
        a += ChannelA(p);
        r += ChannelR(p);
        g += ChannelG(p);
        b += ChannelB(p);
    }
    void Remove(DWORD p)
    {
        a -= ChannelA(p);
        r -= ChannelR(p);
        g -= ChannelG(p);
        b -= ChannelB(p);
    }
    DWORD Average(const struct Divider& d) const;
};

// Division of a window's sums (at most d x 255) by d = 2r as a multiply and a shift, with a
// multiplier of 32 bits so that the compiler can vectorise it: with m = floor(2^k / d) + 1 the
// quotient is exact while sum x d < 2^k; k = 32 holds that for d below 4096 and k = 40 for d
// below 65536, where m still fits 32 bits; wider windows divide.
struct Divider {
    explicit Divider(int divisor)
        : d(divisor), shift(divisor < 4096 ? 32 : 40),
          m(divisor < 65536 ? static_cast<std::uint32_t>((std::uint64_t{1} << shift) / static_cast<std::uint64_t>(divisor) + 1) : 0)
    {
    }
    int operator()(std::uint32_t sum) const
    {
        return m ? static_cast<int>((static_cast<std::uint64_t>(sum) * m) >> shift) : static_cast<int>(sum / static_cast<std::uint32_t>(d));
    }
    int d;
    int shift;
    std::uint32_t m;
};

DWORD Sums::Average(const Divider& d) const
{
    return PackArgb(d(a), d(r), d(g), d(b));
}

// One line of n pixels, `step` apart, into out (same step): output i averages the window
// [i - r, i + r) over 2r, pixels past the ends counting as 0, except that while the window's
// right end is past the line during the first r outputs the last pixel is counted again.
void BlurLine(const DWORD* in, DWORD* out, int n, std::ptrdiff_t step, int r)
{
    const Divider divisor(2 * r);
    Sums s;
    for (int i = 0; i < r; ++i) s.Add(in[i * step]);
    for (int i = 0; i < r; ++i) {
        out[i * step] = s.Average(divisor);
        s.Add(in[std::min(n - 1, r + i) * step]);
    }
    for (int i = r; i < n - r; ++i) {
        out[i * step] = s.Average(divisor);
        s.Remove(in[(i - r) * step]);
        s.Add(in[(i + r) * step]);
    }
    for (int i = std::max(r, n - r); i < n; ++i) {
        out[i * step] = s.Average(divisor);
        s.Remove(in[(i - r) * step]);
    }
}

// The column pass row by row: the same sums as BlurLine for every column at once, each channel
// in an array of its own, so that the memory is read in order and each row's update is vector
// code.
void BlurColumns(const DWORD* in, DWORD* out, int w, int h, int r)
{
    const Divider divisor(2 * r);
    const std::size_t n = static_cast<std::size_t>(w);
    std::vector<std::uint32_t> sums(4 * n, 0);
    std::uint32_t* const sa = sums.data();
    std::uint32_t* const sr = sa + n;
    std::uint32_t* const sg = sr + n;
    std::uint32_t* const sb = sg + n;
    auto row = [&](int y) { return in + static_cast<std::size_t>(y) * w; };
    auto addRow = [&](int y) {
        const DWORD* p = row(y);
        for (std::size_t x = 0; x < n; ++x) {
            sa[x] += p[x] >> 24;
            sr[x] += (p[x] >> 16) & 0xFF;
            sg[x] += (p[x] >> 8) & 0xFF;
            sb[x] += p[x] & 0xFF;
        }
    };
    auto removeRow = [&](int y) {
        const DWORD* p = row(y);
        for (std::size_t x = 0; x < n; ++x) {
            sa[x] -= p[x] >> 24;
            sr[x] -= (p[x] >> 16) & 0xFF;
            sg[x] -= (p[x] >> 8) & 0xFF;
            sb[x] -= p[x] & 0xFF;
        }
    };
    auto writeRow = [&](int y) {
        DWORD* o = out + static_cast<std::size_t>(y) * w;
        if (!divisor.m) {
            for (std::size_t x = 0; x < n; ++x) o[x] = PackArgb(divisor(sa[x]), divisor(sr[x]), divisor(sg[x]), divisor(sb[x]));
            return;
        }
        const std::uint64_t m = divisor.m;
        const int shift = divisor.shift;
        const auto q = [m, shift](std::uint32_t sum) { return static_cast<DWORD>((sum * m) >> shift); };
        for (std::size_t x = 0; x < n; ++x) o[x] = (q(sa[x]) << 24) | (q(sr[x]) << 16) | (q(sg[x]) << 8) | q(sb[x]);
    };
    for (int y = 0; y < r; ++y) addRow(y);
    for (int y = 0; y < r; ++y) {
        writeRow(y);
        addRow(std::min(h - 1, r + y));
    }
    for (int y = r; y < h - r; ++y) {
        writeRow(y);
        removeRow(y - r);
        addRow(y + r);
    }
    for (int y = std::max(r, h - r); y < h; ++y) {
        writeRow(y);
        removeRow(y - r);
    }
}
} // namespace

std::unique_ptr<CEffectParams> CBlurEffect::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId, CScalarEffectParams::kBlur));
}

void CBlurEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) ar << direction;
    else ar >> direction;
    m_params.Serialize(ar);
}

SIZE CBlurEffect::Radii(int w, int h) const
{
    const long double a = static_cast<long double>(direction) * 0.017453292L;
    const long double degree = GetDegree();
    // A stored degree beyond any image is held before it is truncated.
    const auto radius = [](long double v, int limit) {
        v = std::fabs(v);
        if (!(v < static_cast<long double>(limit))) return std::max(0, limit);
        return static_cast<int>(v);
    };
    return SIZE{radius(std::cos(a) * degree, w - 1), radius(std::sin(a) * degree, h - 1)};
}

// The output has the source's size (no output size of its own), so both advance by w.
void CBlurEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE&)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    if (w <= 0 || h <= 0) return;
    const SIZE r = Radii(w, h);
    const int rx = r.cx, ry = r.cy;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    if (rx == 0 && ry == 0) {
        std::memcpy(destination, source, count * sizeof(DWORD));
        return;
    }
    std::vector<DWORD> temp(count);
    const DWORD* columnsFrom = source;
    if (rx > 0) {
        DWORD* rows = ry > 0 ? temp.data() : destination;
        for (int y = 0; y < h; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * w;
            BlurLine(source + at, rows + at, w, 1, rx);
        }
        columnsFrom = temp.data();
    }
    if (ry > 0) BlurColumns(columnsFrom, destination, w, h, ry);
}

std::vector<CSliderField> CBlurEffect::GetSliderFields()
{
    return {CSliderField::Float(613, 0, 360, direction), CSliderField::Float(611, 0, 256, Degree())};
}
