/*
 * Breaks the object into rectangles and slides them apart as the degree grows. Prepare has the
 * pattern built: Split cuts the object recursively into leaves and Build gives each a random
 * displaced position. Process then turns the degree into a distance in pixels, and Draw copies
 * each piece that far along its way. Prepare must run before GetOutputSize and Process, as both
 * rely on the size it recorded. Piece rectangles are in output coordinates, where the object sits
 * one radius in from the left and top.
 */
#include "imagefx/CrackEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/RandomGenerator.h"

#include <algorithm>
#include <cstring>

namespace {
const CImageEffectRegistrar<CCrackEffect> g_registrar(&CCrackEffect::CreateDefaultParams);

// The Crack page: every edit, Progress included, cracks the object anew at the next draw.
class CCrackPageDlg : public CImageSliderPageDlg {
public:
    CCrackPageDlg() : CImageSliderPageDlg(CCrackEffect::kTemplateId) {}
    void SaveToEffect() override
    {
        if (auto* crack = dynamic_cast<CCrackEffect*>(GetEffect())) crack->SetDirty();
        CImageSliderPageDlg::SaveToEffect();
    }
};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// An edge moved from `from` towards `to` by at most `by`.
LONG Towards(LONG from, LONG to, int by)
{
    if (from < to) return std::min<LONG>(from + by, to);
    return std::max<LONG>(from - by, to);
}
} // namespace

template <class Random>
void CCrackPattern::Split(const DWORD* source, RECT r, int depth, bool acrossX, Random& random)
{
    const int w = Width(r), h = Height(r);
    // A part with no area is an empty leaf.
    if (w <= 0 || h <= 0) return;
    if (depth == 0 || (w <= 2 && h <= 2)) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            const DWORD* row = source + static_cast<std::size_t>(y - m_radius) * m_width + (r.left - m_radius);
            // A leaf whose pixels are all 0 is dropped, as Draw clears the output first.
            if (std::any_of(row, row + w, [](DWORD p) { return p != 0; })) {
                m_pieces.push_back(Piece{r, r});
                return;
            }
        }
        return;
    }
    RECT first = r, second = r;
    // For a side above 2 the cut falls between 2 and the side less 1: with w 10, a remainder of 0
    // gives 2 and 9 gives 9. A side of 1 or 2 goes wholly to the first part.
    if (acrossX) {
        // The cut stays inside the rectangle: a one-pixel-wide part is never made wider.
        const int e = std::min(std::max(random.Next() % w, 2), w);
        first.right = second.left = r.left + e;
    } else {
        const int e = std::min(std::max(random.Next() % h, 2), h);
        first.bottom = second.top = r.top + e;
    }
    // Each part is cut next across its longer side, a square one by height. The first part uses up
    // its random numbers before the second starts, so swapping the calls changes the pattern a
    // seed gives.
    Split(source, first, depth - 1, Height(first) < Width(first), random);
    Split(source, second, depth - 1, Height(second) < Width(second), random);
}

void CCrackPattern::Build(const DWORD* source, int w, int h, int radius, int depth, std::uint32_t seed)
{
    m_pieces.clear();
    m_width = w;
    m_height = h;
    m_radius = std::max(radius, 1);
    if (w <= 0 || h <= 0 || !source) return;
    CRandomGenerator random(seed);
    Split(source, RECT{m_radius, m_radius, w + m_radius, h + m_radius}, depth, true, random);
    // The list keeps the leaves in the reverse of the order the split found them.
    std::reverse(m_pieces.begin(), m_pieces.end());
    for (Piece& p : m_pieces) {
        // With radius 10 a remainder of 0 gives -10 and 19 gives 9, so a displaced piece still
        // fits the margin around the object.
        const int dx = random.Next() % (2 * m_radius) - m_radius;
        const int dy = random.Next() % (2 * m_radius) - m_radius;
        p.displaced = RECT{p.own.left + dx, p.own.top + dy, p.own.right + dx, p.own.bottom + dy};
    }
}

void CCrackPattern::Draw(const DWORD* source, DWORD* destination, int W, int H, int distance) const
{
    if (W <= 0 || H <= 0) return;
    std::memset(destination, 0, static_cast<std::size_t>(W) * H * sizeof(DWORD));
    // Later pieces overwrite earlier ones, zero pixels included, so the list order decides which
    // is on top.
    for (const Piece& p : m_pieces) {
        // Opposite edges share one offset and one limit, so a piece keeps its size. Each axis
        // stops on reaching its own target.
        const RECT current{Towards(p.own.left, p.displaced.left, distance), Towards(p.own.top, p.displaced.top, distance),
                           Towards(p.own.right, p.displaced.right, distance),
                           Towards(p.own.bottom, p.displaced.bottom, distance)};
        const RECT clip{std::max<LONG>(current.left, 0), std::max<LONG>(current.top, 0),
                        std::min<LONG>(current.right, W), std::min<LONG>(current.bottom, H)};
        if (clip.right <= clip.left || clip.bottom <= clip.top) continue;
        // Only the part inside the output is copied, from the matching place in the piece.
        const int sx = p.own.left - m_radius + (clip.left - current.left);
        const std::size_t n = static_cast<std::size_t>(clip.right - clip.left);
        for (LONG y = clip.top; y < clip.bottom; ++y) {
            const int sy = p.own.top - m_radius + (y - current.top);
            std::memcpy(destination + static_cast<std::size_t>(y) * W + clip.left,
                        source + static_cast<std::size_t>(sy) * m_width + sx, n * sizeof(DWORD));
        }
    }
}

std::unique_ptr<CEffectParams> CCrackEffect::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId));
}

std::unique_ptr<CImageEffectDlg> CCrackEffect::CreateSettingsDialog(CWnd* parent)
{
    return OpenPage<CCrackPageDlg>(this, parent);
}

int CCrackEffect::RadiusInUse() const
{
    return std::clamp(radius, 1, kMaxRadius);
}

void CCrackEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << radius << crackDegree;
    } else {
        int32_t r = 0, d = 0;
        ar >> r >> d;
        // Radius 0 or less would divide by zero in the offsets and a huge one grows the output
        // without bound: the dialog's range holds for stored values too.
        radius = std::clamp(r, 1, kMaxRadius);
        // Kept as stored; Prepare limits it to 0..32 when it builds.
        crackDegree = d;
        m_dirty = true;
    }
    m_params.Serialize(ar);
}

SIZE& CCrackEffect::GetOutputSize(SIZE& out) const
{
    const int r = RadiusInUse();
    out = SIZE{m_width + 2 * r + 1, m_height + 2 * r + 1};
    return out;
}

BOOL CCrackEffect::Prepare(const DWORD* source, const SIZE& size, int)
{
    // The pattern is kept while the size stays the same and nothing marks it dirty, so pieces hold
    // their courses as the degree changes.
    if (!m_dirty && size.cx == m_width && size.cy == m_height) return TRUE;
    m_width = std::max<LONG>(size.cx, 0);
    m_height = std::max<LONG>(size.cy, 0);
    m_pattern.Build(source, m_width, m_height, RadiusInUse(), std::clamp(crackDegree, 0, 32),
                    static_cast<std::uint32_t>(GetClockSeconds()));
    m_dirty = false;
    return TRUE;
}

void CCrackEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int W = destinationSize.cx, H = destinationSize.cy;
    if (W <= 0 || H <= 0) return;
    // The pattern steps through the source by the recorded width, so another size gives a blank
    // output.
    if (sourceSize.cx != m_width || sourceSize.cy != m_height) {
        std::memset(destination, 0, static_cast<std::size_t>(W) * H * sizeof(DWORD));
        return;
    }
    // Rounds to the nearest pixel: radius 10 at degree 36 gives 3.6, plus 0.5, cut to 4.
    const int distance = static_cast<int>(static_cast<float>(RadiusInUse()) * GetDegree() * 0.01f + 0.5f);
    m_pattern.Draw(source, destination, W, H, distance);
}
