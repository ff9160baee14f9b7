/*
 * Turns a styled text into glyph outlines. Build runs the whole path: the stored text is decoded
 * to character codes, cut into lines of glyphs, and arranged as stacked lines, round a circle or
 * along a path; then copies of the glyphs' outlines go into the shape set. The glyphs stay the
 * source: bending along a curve warps them and collects the copies again, and ExportOutlines reads
 * the glyphs, not the copies. Offset therefore moves both.
 */
#include "geometry/TextModel.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/FloatToInt.h"
#include "geometry/PathLength.h"
#include "geometry/PathMapper.h"
#include "geometry/PathSampler.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/QuadMapper.h"
#include "platform/Font.h"
#include "platform/GlyphOutline.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>

namespace {

// (x, y) to (-y, x) for quarter = 1, to (y, -x) for quarter = -1, exactly.
CAffineMatrix QuarterTurn(int quarter)
{
    // BuildLine's turn by -1 and Build's turn by 1 cancel exactly, since the entries are plain 0,
    // 1 and -1 rather than rounded sines.
    CAffineMatrix m;
    m.m[0] = 0.0f;
    m.m[1] = static_cast<float>(quarter);
    m.m[3] = static_cast<float>(-quarter);
    m.m[4] = 0.0f;
    return m;
}

void UniteRect(RECT& into, const RECT& r, bool& first)
{
    if (first) {
        into = r;
        first = false;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// Spacing in whole units. Values from a damaged record are held where sums of them cannot wrap.
int Spacing(float v)
{
    return static_cast<int>(std::clamp<LONG>(SaturatingTrunc(v), -100000, 100000));
}

}  // namespace

CTextModel::~CTextModel() = default;

std::vector<unsigned> CTextModel::DecodeText(const CTextStyle& style)
{
    std::vector<unsigned> codes;
    if (style.symbolMode) {
        for (char c : style.text) codes.push_back(static_cast<unsigned char>(c));
        return codes;
    }
    const std::string utf8 = StoredTextToUtf8(style.text);
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow and which of its own bits count; each
        // following byte adds six bits. C3 A9 has one more byte: 3 << 6 | 0x29 = 0xE9.
        const int more = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        unsigned cp = more == 0 ? b : more == 1 ? (b & 0x1F) : more == 2 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k <= more; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        codes.push_back(cp);
        i += 1 + more;
    }
    return codes;
}

int CTextModel::GetMaxLineLength() const
{
    int most = 0;
    for (const auto& line : m_lines) most = std::max(most, line->GetCount());
    return most;
}

int CTextModel::Build()
{
    // Collecting outlines further on only appends, so a rebuild has to start from an empty set.
    Clear();
    m_lines.clear();
    BreakIntoLines();
    const TextArrangeMode mode = m_style.GetArrangeMode();
    if (mode == TextArrangeMode::Normal || mode == TextArrangeMode::Curve) {
        for (auto& line : m_lines) line->Align(m_style.alignment, Spacing(m_style.letterSpacing), m_maxLineWidth);
        StackLines();
    } else if (mode == TextArrangeMode::Circle) {
        ArrangeOnCircle();
    } else {
        ArrangeOnPath();
    }
    CollectGlyphOutlines();
    if (m_style.orientation == static_cast<std::int32_t>(TextOrientation::Vertical)) {
        const CAffineMatrix turn = QuarterTurn(1);
        ForEachPoint([&turn](CFPoint& p) { p = turn.MapPointValue(p); });
    }
    if (mode == TextArrangeMode::Curve) {
        // The glyphs bend from where they lie, so the vertical quarter turn does not survive.
        BendAlongCurve();
        Clear();
        CollectGlyphOutlines();
    }
    return 1;
}

void CTextModel::BreakIntoLines()
{
    const std::vector<unsigned> codes = DecodeText(m_style);
    CFontDesc desc = m_style.font;
    if (m_style.symbolMode) desc.width = static_cast<std::int32_t>(std::min<long long>(2LL * desc.width, 0x7FFFFFFF));
    std::unique_ptr<CFont> font = desc.CreateFont();
    GlyphFontSpec spec;
    if (font) spec = CFontDesc::SpecOf(*font);
    const GlyphFontSpec* fontSpec = font ? &spec : nullptr;
    if (codes.empty()) return;
    m_maxLineWidth = 0;

    std::vector<unsigned> buffer;
    auto endLine = [&]() {
        // A blank line becomes one space, so it has a glyph and keeps its place in the stack.
        if (buffer.empty()) buffer.push_back(' ');
        BuildLine(buffer, fontSpec);
        m_maxLineWidth = std::max(m_maxLineWidth, m_lines.back()->GetWidth(Spacing(m_style.letterSpacing)));
        buffer.clear();
    };
    const std::size_t n = codes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = codes[i];
        // A carriage return counts as a break only as the last code; before a line feed it is
        // dropped, so CR LF ends one line, not two.
        if (c == '\r') {
            if (i == n - 1) endLine();
        } else if (c == '\n') {
            endLine();
        } else {
            buffer.push_back(c);
        }
    }
    // A text that ends with its line break has no empty last line.
    if (codes.back() != '\n' && codes.back() != '\r') endLine();
}

void CTextModel::BuildLine(const std::vector<unsigned>& codes, const GlyphFontSpec* font)
{
    auto line = std::make_unique<CTextLine>();
    const bool vertical = m_style.orientation == static_cast<std::int32_t>(TextOrientation::Vertical);
    for (unsigned code : codes) {
        auto glyph = std::make_unique<CGlyphShape>();
        glyph->BuildGlyph(code, font, 0);
        if (vertical && !IsSidewaysChar(code)) {
            // Turned upright now so that the model's quarter turn stands it up; the cell keeps its
            // share below the baseline.
            const RECT c = glyph->cell;
            const int h = c.bottom - c.top;
            // k is the part of the cell's width that will lie below the baseline, in the
            // proportion bottom has to the height. A cell from (0, -80) to (50, 20) has k = 50 *
            // 20 / 100 = 10: shifted to x = -10..40 and turned, it becomes (-80, -40) to (20, 10).
            const float k = h != 0 ? static_cast<float>(c.right - c.left) * static_cast<float>(c.bottom) / static_cast<float>(h)
                                   : 0.0f;
            glyph->Offset(static_cast<float>(-c.left) - k, 0.0f);
            glyph->Transform(QuarterTurn(-1));
            const int ik = static_cast<int>(SaturatingTrunc(k));
            glyph->cell = RECT{c.top, -(c.right - c.left - ik), c.bottom, ik};
        }
        line->glyphs.push_back(std::move(glyph));
    }
    m_lines.push_back(std::move(line));
}

void CTextModel::StackLines()
{
    int down = 0;
    for (std::size_t i = 1; i < m_lines.size(); ++i) {
        int top, bottom, prevTop, prevBottom;
        m_lines[i - 1]->GetExtents(prevTop, prevBottom);
        m_lines[i]->GetExtents(top, bottom);
        // The shift adds up from line to line: with spacing 5, a bottom extent of 20 and a top
        // extent of 80, the second line goes down 105.
        down += Spacing(m_style.lineSpacing) + prevBottom + top;
        m_lines[i]->Translate(0.0f, static_cast<float>(down));
    }
}

std::vector<CGlyphShape*> CTextModel::AllGlyphs()
{
    std::vector<CGlyphShape*> all;
    for (auto& line : m_lines)
        for (auto& g : line->glyphs) all.push_back(g.get());
    return all;
}

void CTextModel::ArrangeOnCircle()
{
    if (m_style.pathNodes.GetSize() != 3) return;
    CFPoint p0 = m_style.pathNodes[0].point, p1 = m_style.pathNodes[1].point, p2 = m_style.pathNodes[2].point;
    const float cross = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
    // A negative cross product means the points run against rising angle; swapping the ends puts
    // them in the order the sweep below counts in.
    if (cross < 0) std::swap(p0, p2);
    float r = 0;
    CFPoint c;
    const RECT square = CircleThroughPoints(p0, p1, p2, &r, &c);
    if (square.right <= square.left || square.bottom <= square.top || !(r > 0)) return;

    auto angleOf = [&](const CFPoint& p) {
        const float dy = std::clamp(p.y - c.y, -r, r);
        float a = std::asin(dy / r);
        // asin covers only the right half, so a point left of the centre is mirrored: dy = r / 2
        // gives 0.524 on the right and 2.618 on the left.
        if (p.x - c.x < 0) a = dy >= 0 ? 3.1415925f - a : -3.1415925f - a;
        return a;
    };
    const float a0 = angleOf(p0), a1 = angleOf(p1), a2 = angleOf(p2);
    // When a1 is not between the ends, the arc crosses the jump from pi to -pi: for 2, 3 and -2
    // the sweep is -2 + 6.283 - 2 = 2.283.
    const float sweep = (a1 < a0 || a1 > a2) ? a2 + 6.283185f - a0 : a2 - a0;

    std::vector<CGlyphShape*> glyphs = AllGlyphs();
    const int n = static_cast<int>(glyphs.size());
    for (int k = 0; k < n; ++k) {
        const float theta = n < 2 ? a0 + sweep * 0.5f : a0 + sweep * static_cast<float>(k) / static_cast<float>(n - 1);
        CGlyphShape* g = glyphs[static_cast<std::size_t>(m_style.reverseFlag ? k : n - 1 - k)];
        const CFPoint at(c.x + r * std::cos(theta), c.y + r * std::sin(theta));
        // A quarter turn is added so the glyph stands along the tangent: at theta = -pi / 2, the
        // point of least y, it stays upright.
        const LONG degrees = SaturatingTrunc(static_cast<float>((theta + 1.5707963) * 57.29578226691561));
        const RECT b = g->GetBounds();
        // Centring comes before the turn and the move to the circle after it, so that the turn
        // does not swing the glyph off its place.
        g->Offset(static_cast<float>(-((b.left + b.right) / 2)), 0.0f);
        if (m_style.rotateChars) {
            CAffineMatrix turn;
            turn.SetRotate(static_cast<float>(degrees));
            g->Transform(turn);
        }
        g->Offset(at.x, at.y);
    }
}

void CTextModel::ArrangeOnPath()
{
    const TextArrangeMode mode = m_style.GetArrangeMode();
    CPathSampler sampler(m_style.pathNodes);
    const float len = sampler.GetTotalLength();
    RECT box;
    sampler.GetBounds(box);
    const float ty = static_cast<float>(box.top), by = static_cast<float>(box.bottom);
    const float h = static_cast<float>(m_style.font.height);
    // The font is made at least 4 wide; so is the share of the spacing taken from it.
    const float fontWidth = std::max(static_cast<float>(m_style.font.width), 4.0f);
    const float q = m_style.letterSpacing / fontWidth;

    std::vector<CGlyphShape*> glyphs = AllGlyphs();
    const int n = static_cast<int>(glyphs.size());
    for (int e = 0; e < n; ++e) {
        const float t = static_cast<float>(e) / static_cast<float>(n);
        const float u = static_cast<float>(e + 1) / static_cast<float>(n);
        // Each glyph owns 1 / n of the length, with both ends drawn in by the share q. For e = 1,
        // n = 4 and q = 0.2, t = 0.25 and u = 0.5 give m = 0.25 + 0.25 * 0.2 = 0.30 and e2 = 0.5 -
        // 0.20 * 0.2 = 0.46.
        const float m = t + (u - t) * q;
        const float e2 = u - (u - m) * q;
        CFPoint P, Q;
        sampler.GetPointAtLength(P, m * len);
        sampler.GetPointAtLength(Q, e2 * len);
        // The corners run left upper, left lower, right lower, right upper, with P on the left and
        // Q on the right.
        CFPoint corners[4];
        switch (mode) {
        case TextArrangeMode::TopCurve:
            corners[0] = P;
            corners[1] = CFPoint(P.x, by + h);
            corners[2] = CFPoint(Q.x, by + h);
            corners[3] = Q;
            break;
        case TextArrangeMode::BottomCurve:
            corners[0] = CFPoint(P.x, ty - h);
            corners[1] = P;
            corners[2] = Q;
            corners[3] = CFPoint(Q.x, ty - h);
            break;
        case TextArrangeMode::SymmetryCurve:
            // The upper edge mirrors the lower one about y = ty - h / 2: P.y = ty + 10 gives ty -
            // h - 10.
            corners[0] = CFPoint(P.x, 2 * ty - P.y - h);
            corners[1] = P;
            corners[2] = Q;
            corners[3] = CFPoint(Q.x, 2 * ty - Q.y - h);
            break;
        case TextArrangeMode::TopBottomCurve:
            corners[0] = CFPoint(P.x, P.y - h);
            corners[1] = P;
            corners[2] = Q;
            corners[3] = CFPoint(Q.x, Q.y - h);
            break;
        default:
            AfxMessageBox("error");
            continue;
        }
        CQuadMapper mapper;
        mapper.Init(glyphs[static_cast<std::size_t>(e)]->GetBounds(), corners);
        glyphs[static_cast<std::size_t>(e)]->WarpThrough(mapper);
    }
}

void CTextModel::BendAlongCurve()
{
    const int nodes = m_style.pathNodes.GetSize();
    if (nodes < 2) return;
    const CFRect fb = GetFloatBounds();
    // Grown by at least one unit on each side, so even bounds without area give a rectangle with
    // width and height.
    const RECT source{static_cast<LONG>(std::floor(fb.left - 1)), static_cast<LONG>(std::floor(fb.top - 1)),
                      static_cast<LONG>(std::ceil(fb.right + 1)), static_cast<LONG>(std::ceil(fb.bottom + 1))};
    const int count = nodes - 1;
    auto lengths = std::make_unique<float[]>(static_cast<std::size_t>(count) + 1);
    // Neighbouring pieces share a node, hence 3 * count + 1 points; seg[3] is written again, with
    // the same value, as the next piece's seg[0].
    auto points = std::make_unique<CFPoint[]>(3 * static_cast<std::size_t>(count) + 1);
    lengths[0] = 0.0f;
    for (int i = 0; i < count; ++i) {
        const CPathNode& a = m_style.pathNodes[i];
        const CPathNode& b = m_style.pathNodes[i + 1];
        CFPoint* seg = &points[3 * static_cast<std::size_t>(i)];
        seg[0] = a.point;
        seg[1] = a.control2;
        seg[2] = b.control1;
        seg[3] = b.point;
        // lengths[i] is the path length before piece i, and the last entry is the whole length.
        lengths[static_cast<std::size_t>(i) + 1] = lengths[static_cast<std::size_t>(i)] + SegmentLength(seg);
    }
    CPathMapper mapper;
    mapper.SetPath(count, std::move(lengths), std::move(points), source);
    for (CGlyphShape* g : AllGlyphs()) g->WarpThrough(mapper);
}

void CTextModel::CollectGlyphOutlines()
{
    RECT bounds{0, 0, 1, 1};
    bool first = true;
    for (auto& line : m_lines)
        for (auto& g : line->glyphs) {
            g->AppendCopiesTo(m_outlines);
            // A glyph without outlines does not widen the bounds; if no glyph has any, they stay
            // 0, 0, 1, 1.
            if (g->HasOutlines()) UniteRect(bounds, g->GetBounds(), first);
        }
    m_bounds = bounds;
}

void CTextModel::Offset(float dx, float dy)
{
    CShapeSet::Offset(dx, dy);
    for (auto& line : m_lines) line->Translate(dx, dy);
}

void CTextModel::ExportOutlines(COutlineList& list) const
{
    list.SetSize(0);
    for (const auto& line : m_lines)
        for (const auto& g : line->glyphs) {
            if (!g->GetRasterizer()) continue;
            COutlineList contours;
            g->GetRasterizer()->GetContours(contours);
            for (const COutlineArray& contour : contours) list.Add(contour);
        }
}
