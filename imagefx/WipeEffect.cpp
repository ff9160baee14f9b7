/*
 * Fades an object by scaling each pixel's alpha with a factor looked up through an 8-bit mask.
 * Prepare builds the mask from random blocks or a rendered gradient and keeps it while the size
 * matches; Process turns Degree and edge into a table and applies it row by row. Prepare has to
 * run first for the same size, otherwise Process copies the pixels unchanged. Prepare compares
 * sizes only, so code that alters a setting the mask depends on has to call FreeMask.
 */
#include "imagefx/WipeEffect.h"

#include "geometry/MaskBytes.h"
#include "imagefx/ImageEffectRegistrar.h"
#include "paint/Gradient.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/RandomGenerator.h"

#include <algorithm>
#include <cstring>

namespace {
const CImageEffectRegistrar<CWipeFx> g_registrar(&CWipeFx::CreateDefaultParams);

CScalarEffectParams MakeWipeParams()
{
    return CScalarEffectParams(CWipeFx::kTypeId, 50.0f, CScalarEffectParams::Compare::exact,
                               CScalarEffectParams::Storage::value, CScalarEffectParams::kFalling);
}

// The Wipe page: every edit drops the mask so the next draw builds it again, and turning the
// type to "Random" starts with a hard edge.
class CWipePageDlg : public CImageSliderPageDlg {
public:
    CWipePageDlg() : CImageSliderPageDlg(CWipeFx::kTemplateId) {}

    void SaveToEffect() override
    {
        auto* wipe = dynamic_cast<CWipeFx*>(GetEffect());
        // Read before the base class saves the controls, so that only a change to Random clears
        // the edge. An edge set later on a wipe that is already Random survives.
        const int32_t before = wipe ? wipe->type : 0;
        CImageSliderPageDlg::SaveToEffect();
        if (!wipe) return;
        wipe->FreeMask();
        if (wipe->type == CWipeFx::kRandom && before != CWipeFx::kRandom) {
            wipe->edge = 0;
            // Shows the zeroed edge in its control; otherwise the next save would read the old
            // number back.
            UpdateData(FALSE);
        }
    }
};
} // namespace

CWipeFx::CWipeFx() : CPixelEffect(kTypeId, kTemplateId, MakeWipeParams()) {}

std::unique_ptr<CEffectParams> CWipeFx::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeWipeParams());
}

std::unique_ptr<CImageEffectDlg> CWipeFx::CreateSettingsDialog(CWnd* parent)
{
    return OpenPage<CWipePageDlg>(this, parent);
}

void CWipeFx::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << type << blockSize << direction << frequency << edge;
    } else {
        // Read into locals first: if the archive throws among these five, the members and the mask
        // stay as they were.
        int32_t t = 0, b = 0, f = 0, e = 0;
        float d = 0.0f;
        ar >> t >> b >> d >> f >> e;
        type = t;
        blockSize = b;
        direction = d;
        frequency = f;
        edge = e;
        FreeMask();
    }
    m_params.Serialize(ar);
}

std::vector<CSliderField> CWipeFx::GetSliderFields()
{
    std::vector<CSliderField> fields = {
        CSliderField::List(599, {"Random", "Line change", "Circle Change", "Arc Change", "Clock Change",
                                 "Reverse Clock Change"},
                           type),
        CSliderField::Float(610, 0, 100, Degree()),
        CSliderField::Int(601, 0, 100, edge),
        CSliderField::Float(603, 0, 360, direction),
        CSliderField::Int(605, 1, 32, frequency),
        CSliderField::Int(607, 1, 64, blockSize),
    };
    // The indexes follow the order of the list above, so inserting or moving a field means
    // changing them too.
    fields[3].visible = type == kLine;
    fields[4].visible = type != kRandom;
    fields[5].visible = type == kRandom;
    return fields;
}

void CWipeFx::Step()
{
    float& d = Degree();
    d += 1.0f;
    // 100 itself is reached before the wrap: 99 steps to 100, and 100 steps to 0.
    if (d > 100.0f) d = 0.0f;
}

void CWipeFx::FreeMask()
{
    m_mask.clear();
    m_mask.shrink_to_fit();
    m_maskSize = SIZE{0, 0};
}

// The blank border around a random block, growing with edge up to half the block: block size 40
// gives 10 at edge 50 and 20 at edge 100. A negative edge can make it negative, so the callers
// clamp it to 0.
int CWipeFx::RandomMargin() const
{
    const int b = BlockSizeInUse();
    return std::min(b / 2, b * edge / 200);
}

int CWipeFx::RandomCellSize() const
{
    return BlockSizeInUse() + 2 * std::max(RandomMargin(), 0);
}

int CWipeFx::RandomBlurRadius() const
{
    return std::max(RandomMargin(), 0) / 2;
}

BOOL CWipeFx::Prepare(const DWORD*, const SIZE& size, int)
{
    const int w = size.cx, h = size.cy;
    if (!m_mask.empty() && m_maskSize.cx == w && m_maskSize.cy == h) return TRUE;
    FreeMask();
    // An empty size counts as success without a mask; Process returns early for it as well.
    if (w <= 0 || h <= 0) return TRUE;
    m_maskSize = size;
    m_mask.assign(static_cast<std::size_t>(w) * h, 0);
    if (type == kRandom) BuildRandomMask(w, h);
    else BuildGradientMask(w, h);
    return TRUE;
}

void CWipeFx::BuildRandomMask(int w, int h)
{
    // The seed comes from the clock, so a rebuild can draw a different pattern. Freeing the mask
    // between frames would make the blocks jump.
    CRandomGenerator random(static_cast<std::uint32_t>(GetClockSeconds()));
    const int b = BlockSizeInUse();
    const int m = std::max(RandomMargin(), 0);
    const int s = RandomCellSize();
    const int blur = RandomBlurRadius();
    std::vector<BYTE> cell(static_cast<std::size_t>(s) * s);
    for (int top = 0; top < h; top += s) {
        for (int left = 0; left < w; left += s) {
            std::fill(cell.begin(), cell.end(), BYTE{0});
            int v = static_cast<int>(static_cast<double>(random.Next()) * 0.00778222);
            if (v == 0) v = 1;
            // At Degree 100 the table wipes the values below 255 and keeps 255 itself, so a block
            // at 255 would never disappear.
            if (v >= 255) v = 254;
            // Only the inner b by b square gets the level. The border of m stays 0 to give the
            // blur room: block size 40 at edge 50 makes a cell of 60 with a blur radius of 5.
            for (int y = m; y < m + b; ++y) std::memset(&cell[static_cast<std::size_t>(y) * s + m], v, static_cast<std::size_t>(b));
            if (blur > 0) GaussianBlurMask(cell.data(), SIZE{s, s}, blur);
            // Cells at the right and bottom are cut to the mask: with w = 100 and s = 60 the
            // second cell copies 40 columns.
            const int rows = std::min(s, h - top), columns = std::min(s, w - left);
            for (int y = 0; y < rows; ++y)
                std::memcpy(&m_mask[static_cast<std::size_t>(top + y) * w + left], &cell[static_cast<std::size_t>(y) * s],
                            static_cast<std::size_t>(columns));
        }
    }
}

void CWipeFx::BuildGradientMask(int w, int h)
{
    // All four bytes of a colour are equal, so the single byte taken from a rendered pixel is the
    // mask level. The ends are 1 and 254, the same range the random blocks are drawn in.
    constexpr DWORD kLow = 0x01010101, kHigh = 0xFEFEFEFE;
    CGradient g;
    const int repeats = frequency < 1 ? 1 : frequency;
    auto stops = [&g](std::initializer_list<std::pair<DWORD, float>> list) {
        g.count = static_cast<WORD>(list.size());
        int i = 0;
        for (const auto& [colour, position] : list) {
            g.colors[i] = colour;
            g.positions[i] = position;
            ++i;
        }
        for (int k = 0; k + 1 < i; ++k) g.midpoints[k] = 0.5f;
    };
    switch (type) {
    case kLine:
    case kCircle:
        // The repeated ramp rises and falls back, so that neighbouring repeats meet at the same
        // level instead of jumping from high to low.
        if (repeats > 1) stops({{kLow, 0.0f}, {kHigh, 0.5f}, {kLow, 1.0f}});
        else stops({{kLow, 0.0f}, {kHigh, 1.0f}});
        g.kind = type == kLine ? CGradient::kLine : CGradient::kCircle;
        break;
    case kArc:
        stops({{kLow, 0.2f}, {kHigh, 0.8f}});
        g.kind = CGradient::kAngle;
        break;
    case kClock:
        stops({{kHigh, 0.0f}, {kLow, 1.0f}});
        g.kind = CGradient::kAngle;
        break;
    // Takes kReverseClock and also a type outside the enum, which Serialize can load since it does
    // not check the number.
    default:
        stops({{kLow, 0.0f}, {kHigh, 1.0f}});
        g.kind = CGradient::kAngle;
        break;
    }
    g.repeat = repeats;
    g.direction = direction;
    g.straightRepeat = 1;
    const std::unique_ptr<DWORD[]> pixels = RenderGradient(w, h, g);
    // Without a rendered gradient the mask keeps the zeros Prepare filled it with, and the whole
    // object gets the factor of level 0.
    if (!pixels) return;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < n; ++i) m_mask[i] = static_cast<BYTE>((pixels[i] >> 16) & 0xFF);
}

WipeTable CWipeFx::Table() const
{
    const float p = GetDegree() * 0.01f;
    const float g = static_cast<float>(edge) * 0.01f;
    const int c = WipeEdgeSteps(static_cast<double>(g));
    // The position runs to 255 + c rather than 255, so the soft edge has passed the whole ramp at
    // Degree 100. Edge 20 gives c = 51; at Degree 50, D is 306 x 0.5 = 153, so levels from 153 are
    // kept and those below 102 are wiped.
    const int D = static_cast<int>(static_cast<float>(c + 255) * p);
    return BuildWipeTable(c, D);
}

void CWipeFx::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    if (w <= 0 || h <= 0) return;
    const bool masked = !m_mask.empty() && m_maskSize.cx == w && m_maskSize.cy == h;
    const WipeTable table = Table();
    for (int y = 0; y < h; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * w;
        // Rows advance by the destination's own width, which may exceed the source's. It must hold
        // at least w columns and h rows.
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        if (!masked) {
            std::memcpy(out, in, static_cast<std::size_t>(w) * sizeof(DWORD));
            continue;
        }
        ScaleAlphaByMask(in, &m_mask[static_cast<std::size_t>(y) * w], table, out, w);
    }
}
