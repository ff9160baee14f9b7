#include "gif/ColorBoxList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// How many pixels CountColors sorts at a time, and into how many parts at most it cuts a picture.
constexpr std::size_t kCountedPart = std::size_t{1} << 16;
constexpr std::uint64_t kMostParts = 16;

constexpr BYTE Red(DWORD c) { return static_cast<BYTE>(c >> 16); }
constexpr BYTE Green(DWORD c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE Blue(DWORD c) { return static_cast<BYTE>(c); }

// One pass of a least-significant-digit radix sort on 12 bits of the 24-bit colours.
void RadixPass(const DWORD* from, DWORD* to, std::size_t n, int shift)
{
    std::array<std::size_t, 4096> start{};
    for (std::size_t i = 0; i < n; ++i) ++start[(from[i] >> shift) & 0xFFF];
    std::size_t sum = 0;
    for (std::size_t& s : start) {
        const std::size_t c = s;
        s = sum;
        sum += c;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const DWORD v = from[i];
        to[start[(v >> shift) & 0xFFF]++] = v;
    }
}

// Merges r colours, ascending, with their counts into the ascending table out, adding the
// counts of a colour that both hold. It works from the back into out's own room, so the table
// needs no second copy: what stays of out below the first merged entry is in place already, and
// the merged part then closes up behind it.
void MergeRuns(std::vector<ColorCount>& out, const DWORD* colors, const DWORD* counts, std::size_t r)
{
    const std::size_t old = out.size();
    out.resize(old + r);
    ColorCount* o = out.data();
    std::size_t a = old, b = r, w = old + r;  // one past the next to read or write
    while (a > 0 && b > 0) {
        const ColorCount x = o[a - 1];
        const DWORD c = colors[b - 1];
        const DWORD cx = CountedColor(x);
        if (cx > c) {
            o[--w] = x;
            --a;
        } else if (c > cx) {
            o[--w] = static_cast<ColorCount>(c) << 32 | counts[b - 1];
            --b;
        } else {
            o[--w] = x + counts[b - 1];
            --a;
            --b;
        }
    }
    for (; b > 0; --b) o[--w] = static_cast<ColorCount>(colors[b - 1]) << 32 | counts[b - 1];
    // out[0, a) stays; the merged entries start at w, one place further up for every colour
    // both held.
    if (w > a) {
        std::copy(o + w, o + old + r, o + a);
        out.resize(a + (old + r - w));
    }
}

}  // namespace

void CColorBox::Measure()
{
    BYTE r0 = 255, r1 = 0, g0 = 255, g1 = 0, b0 = 255, b1 = 0;
    for (LONG i = 0; i < count; ++i) {
        const DWORD c = CountedColor(first[i]);
        r0 = std::min(r0, Red(c));
        r1 = std::max(r1, Red(c));
        g0 = std::min(g0, Green(c));
        g1 = std::max(g1, Green(c));
        b0 = std::min(b0, Blue(c));
        b1 = std::max(b1, Blue(c));
    }
    minRed = r0;
    maxRed = r1;
    minGreen = g0;
    maxGreen = g1;
    minBlue = b0;
    maxBlue = b1;
    volume = count > 0 ? (maxRed - minRed + 1) * (maxGreen - minGreen + 1) * (maxBlue - minBlue + 1) : 1;
}

void CountColors(const DWORD* pixels, std::size_t n, std::vector<ColorCount>& out, std::vector<DWORD>& scratch)
{
    if (!pixels || n == 0) {
        out.clear();
        return;
    }
    CountColors(std::vector<PixelSpan>{PixelSpan{pixels, n}}, out, scratch);
}

void CountColors(const std::vector<PixelSpan>& spans, std::vector<ColorCount>& out, std::vector<DWORD>& scratch)
{
    out.clear();
    std::uint64_t total = 0;
    for (const PixelSpan& s : spans) total += s.count;
    if (total == 0) return;
    // The pixels are counted a part at a time: each part is sorted on its own and its runs are
    // merged into the colours counted so far. The working memory is that of one part (sorting a
    // whole 1024 x 768 frame at once would take 6 MB on every thread that reduces one), and a
    // part this size sorts inside the processor's caches, which pays for the merging. Every
    // merge walks all the colours so far, so a picture of many millions of pixels is cut into
    // at most kMostParts larger parts: its count stays linear in its pixels.
    const std::size_t part = static_cast<std::size_t>(
        std::min<std::uint64_t>(total, std::max<std::uint64_t>(kCountedPart, (total + kMostParts - 1) / kMostParts)));
    scratch.resize(2 * part);
    DWORD* sorted = scratch.data();
    DWORD* keys = sorted + part;
    std::size_t span = 0, at = 0;
    for (;;) {
        std::size_t m = 0;
        while (m < part && span < spans.size()) {
            const PixelSpan& s = spans[span];
            const std::size_t take = std::min(part - m, s.count - at);
            if (s.pixels) {
                for (std::size_t i = 0; i < take; ++i) keys[m + i] = s.pixels[at + i] & 0x00FFFFFFu;
            } else {
                std::fill(keys + m, keys + m + take, 0u);
            }
            m += take;
            at += take;
            if (at == s.count) {
                ++span;
                at = 0;
            }
        }
        if (m == 0) break;
        // A radix sort of the 24-bit colours in two passes, then the runs of equal ones: their
        // colours close up in keys (a run is never written past where it was read) and their
        // counts go where the sort worked.
        RadixPass(keys, sorted, m, 0);
        RadixPass(sorted, keys, m, 12);
        std::size_t r = 0;
        for (std::size_t i = 0; i < m;) {
            const DWORD c = keys[i];
            std::size_t j = i + 1;
            while (j < m && keys[j] == c) ++j;
            keys[r] = c;
            sorted[r] = static_cast<DWORD>(j - i);
            ++r;
            i = j;
        }
        MergeRuns(out, keys, sorted, r);
    }
}

CColorBoxList::CColorBoxList(int maxColors) : m_maxColors(std::clamp(maxColors, 1, 256)) {}

CColorBoxList::~CColorBoxList() = default;

void CColorBoxList::Insert(const CColorBox& box)
{
    // After every box of equal volume, before the first larger one.
    const auto at = std::upper_bound(m_boxes.begin(), m_boxes.end(), box.volume,
                                     [](LONG v, const CColorBox& b) { return v < b.volume; });
    m_boxes.insert(at, box);
}

int CColorBoxList::Build(const DWORD* pixels, LONG width, LONG height)
{
    m_boxes.clear();
    m_colors.clear();
    m_spans.clear();
    if (!pixels || width <= 0 || height <= 0) return 0;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > 0x7FFFFFFF) return 0;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<ColorCount> colors;
    std::vector<DWORD> scratch;
    CountColors(pixels, n, colors, scratch);
    scratch = {};
    return Build(std::move(colors), std::vector<PixelSpan>{PixelSpan{pixels, n}});
}

int CColorBoxList::Build(std::vector<ColorCount> colors, std::vector<PixelSpan> spans)
{
    m_boxes.clear();
    m_colors = std::move(colors);
    m_spans = std::move(spans);
    std::uint64_t total = 0;
    for (const PixelSpan& s : m_spans) total += s.count;
    if (m_colors.empty() || total == 0 || total > 0x7FFFFFFF) {
        m_colors.clear();
        m_spans.clear();
        return 0;
    }
    return Cut();
}

int CColorBoxList::Cut()
{
    CColorBox box;
    box.first = m_colors.data();
    box.count = static_cast<LONG>(m_colors.size());
    box.Measure();
    Insert(box);

    if (m_maxColors >= box.volume) return static_cast<int>(std::min<std::size_t>(m_colors.size(), 256));
    while (static_cast<int>(m_boxes.size()) < m_maxColors) {
        const CColorBox last = m_boxes.back();
        if (last.volume < 2) break;
        m_boxes.pop_back();
        Split(last);
    }
    return static_cast<int>(m_boxes.size());
}

void CColorBoxList::Split(CColorBox box)
{
    const int rr = box.maxRed - box.minRed;
    const int gr = box.maxGreen - box.minGreen;
    const int br = box.maxBlue - box.minBlue;
    int shift;  // channel position inside the colour
    int split;
    if (rr >= gr && rr >= br) {
        shift = 16;
        split = (box.minRed + box.maxRed) / 2;
    } else if (br > gr) {
        shift = 0;
        split = (box.minBlue + box.maxBlue) / 2;
    } else {
        shift = 8;
        split = (box.minGreen + box.maxGreen) / 2;
    }
    // A box's statistics do not depend on the order of its colours, so a plain partition does.
    const unsigned key = static_cast<unsigned>(split);
    ColorCount* middle = std::partition(box.first, box.first + box.count, [shift, key](ColorCount c) {
        return ((CountedColor(c) >> shift) & 0xFF) <= key;
    });
    CColorBox a;
    a.first = box.first;
    a.count = static_cast<LONG>(middle - box.first);
    a.Measure();
    CColorBox b;
    b.first = middle;
    b.count = box.count - a.count;
    b.Measure();
    Insert(a);
    Insert(b);
}

std::vector<ColorCount> CColorBoxList::TakeColors()
{
    m_boxes.clear();
    m_spans.clear();
    return std::move(m_colors);
}

int CColorBoxList::ExactColors(DWORD* out) const
{
    // The colours in the order they first occur: a scan of the pixels that ends once every
    // distinct colour (or 256 of them) has been seen.
    const std::size_t want = std::min<std::size_t>(m_colors.size(), 256);
    int found = 0;
    DWORD last = 0;
    bool haveLast = false;
    auto see = [&](DWORD c) {
        if (haveLast && c == last) return;
        last = c;
        haveLast = true;
        if (std::find(out, out + found, c) == out + found) out[found++] = c;
    };
    for (const PixelSpan& s : m_spans) {
        if (!s.pixels) {
            if (s.count) see(0);
        } else {
            for (std::size_t i = 0; i < s.count && static_cast<std::size_t>(found) < want; ++i)
                see(s.pixels[i] & 0x00FFFFFF);
        }
        if (static_cast<std::size_t>(found) >= want) break;
    }
    return found;
}

int CColorBoxList::GetPalette(DWORD* out) const
{
    if (!out || m_boxes.empty()) return 0;
    if (m_boxes.size() == 1) return ExactColors(out);
    int i = 0;
    for (const CColorBox& box : m_boxes) {
        std::uint64_t r = 0, g = 0, b = 0, n = 0;
        for (LONG k = 0; k < box.count; ++k) {
            const DWORD c = CountedColor(box.first[k]);
            const std::uint64_t m = ColorPixels(box.first[k]);
            r += Red(c) * m;
            g += Green(c) * m;
            b += Blue(c) * m;
            n += m;
        }
        out[i++] = static_cast<DWORD>(b / n) | static_cast<DWORD>(g / n) << 8 | static_cast<DWORD>(r / n) << 16;
    }
    return i;
}
