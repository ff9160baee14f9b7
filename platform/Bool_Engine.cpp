#include "platform/Bool_Engine.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Input coordinates are snapped to a 1e-7 grid; the clamp keeps every scaled value well inside
// the range Clipper accepts and our 128-bit cross products can hold.
constexpr double kScale = 1e7;
constexpr double kMaxCoordinate = 1e11;

cInt ToGrid(double v)
{
    v = std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
    return static_cast<cInt>(std::llround(v * kScale));
}

bool Same(const IntPoint& a, const IntPoint& b) { return a.X == b.X && a.Y == b.Y; }

// (a - o) x (b - o), exact for grid coordinates.
__int128 Cross(const IntPoint& o, const IntPoint& a, const IntPoint& b)
{
    return static_cast<__int128>(a.X - o.X) * (b.Y - o.Y) - static_cast<__int128>(a.Y - o.Y) * (b.X - o.X);
}

int Sign(__int128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Twice the signed area: the sum of x(i) y(i+1) - x(i+1) y(i).
__int128 Shoelace(const Path& path)
{
    __int128 sum = 0;
    for (size_t i = 0, n = path.size(); i < n; ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[(i + 1) % n];
        sum += static_cast<__int128>(a.X) * b.Y - static_cast<__int128>(b.X) * a.Y;
    }
    return sum;
}

// True when the bridge s0-s1 meets the edge e0-e1 anywhere but at one shared end point.
bool BridgeBlocked(const IntPoint& s0, const IntPoint& s1, const IntPoint& e0, const IntPoint& e1)
{
    if (std::max(e0.X, e1.X) < std::min(s0.X, s1.X) || std::max(s0.X, s1.X) < std::min(e0.X, e1.X) ||
        std::max(e0.Y, e1.Y) < std::min(s0.Y, s1.Y) || std::max(s0.Y, s1.Y) < std::min(e0.Y, e1.Y))
        return false;
    const bool shared = Same(s0, e0) || Same(s0, e1) || Same(s1, e0) || Same(s1, e1);
    const int o1 = Sign(Cross(s0, s1, e0));
    const int o2 = Sign(Cross(s0, s1, e1));
    if (o1 == 0 && o2 == 0) {
        // Collinear: blocked by any overlap of positive length, or by a touch that is not a
        // common end point.
        const bool useX = s0.X != s1.X;
        const cInt sa = useX ? s0.X : s0.Y, sb = useX ? s1.X : s1.Y;
        const cInt ea = useX ? e0.X : e0.Y, eb = useX ? e1.X : e1.Y;
        const cInt lo = std::max(std::min(sa, sb), std::min(ea, eb));
        const cInt hi = std::min(std::max(sa, sb), std::max(ea, eb));
        if (lo > hi)
            return false;
        return lo < hi || !shared;
    }
    const int o3 = Sign(Cross(e0, e1, s0));
    const int o4 = Sign(Cross(e0, e1, s1));
    if (o1 * o2 > 0 || o3 * o4 > 0)
        return false;
    // The lines cross in one point; a shared end point is that point.
    return !shared;
}

// Whether the direction from c towards t points into the region at the corner a-c-b of a
// boundary that keeps the region on the side given by `side` (+1 left, -1 right).
bool InsideCorner(const IntPoint& a, const IntPoint& c, const IntPoint& b, const IntPoint& t, int side)
{
    const int turn = Sign(Cross(a, c, b)) * side;
    const bool afterIn = Sign(Cross(a, c, t)) * side > 0;
    const bool beforeIn = Sign(Cross(c, b, t)) * side > 0;
    return turn >= 0 ? (afterIn && beforeIn) : (afterIn || beforeIn);
}

bool BlockedByRing(const IntPoint& s0, const IntPoint& s1, const Path& ring)
{
    for (size_t i = 0, n = ring.size(); i < n; ++i)
        if (BridgeBlocked(s0, s1, ring[i], ring[(i + 1) % n]))
            return true;
    return false;
}

// Splices the hole in through a level bridge: from its leftmost vertex straight left to the
// nearest outline edge, which gets a vertex where the bridge meets it. Scan converters see
// nothing of a level bridge, so a filled ring shows no seam. False when the nearest hit is a
// vertex or the bridge would be blocked; the caller then bridges to a vertex.
bool TryLevelBridge(Path& outline, const std::vector<Path>& holes, const std::vector<bool>& done, size_t h, size_t m)
{
    const Path& hole = holes[h];
    const IntPoint M = hole[m];
    const size_t n = outline.size();
    size_t hitEdge = n;
    long double hitX = 0;
    for (size_t i = 0; i < n; ++i) {
        const IntPoint& a = outline[i];
        const IntPoint& b = outline[(i + 1) % n];
        if (!((a.Y <= M.Y && b.Y > M.Y) || (b.Y <= M.Y && a.Y > M.Y)))
            continue;
        const long double x = static_cast<long double>(a.X) +
                              static_cast<long double>(M.Y - a.Y) * static_cast<long double>(b.X - a.X) /
                                  static_cast<long double>(b.Y - a.Y);
        if (x <= static_cast<long double>(M.X) && (hitEdge == n || x > hitX)) {
            hitEdge = i;
            hitX = x;
        }
    }
    if (hitEdge == n)
        return false;
    const IntPoint I(static_cast<cInt>(std::llround(hitX)), M.Y);
    const IntPoint& a = outline[hitEdge];
    const IntPoint& b = outline[(hitEdge + 1) % n];
    if (I.X >= M.X || Same(I, a) || Same(I, b))
        return false;

    Path joined;
    joined.reserve(n + hole.size() + 3);
    joined.insert(joined.end(), outline.begin(), outline.begin() + static_cast<long>(hitEdge) + 1);
    joined.push_back(I);
    const size_t bridgeAt = joined.size() - 1;
    joined.insert(joined.end(), outline.begin() + static_cast<long>(hitEdge) + 1, outline.end());
    if (BlockedByRing(I, M, joined))
        return false;
    for (size_t k = 0; k < holes.size(); ++k)
        if (!done[k] && BlockedByRing(I, M, holes[k]))
            return false;
    Path spliced(joined.begin(), joined.begin() + static_cast<long>(bridgeAt) + 1);
    for (size_t k = 0; k <= hole.size(); ++k)
        spliced.push_back(hole[(m + k) % hole.size()]);
    spliced.insert(spliced.end(), joined.begin() + static_cast<long>(bridgeAt), joined.end());
    outline.swap(spliced);
    return true;
}

// Joins the holes into the outer outline. The outer runs with negative shoelace, the holes
// with positive, so the region lies on the right of every edge; each hole is spliced in at a
// vertex of the outline that its leftmost vertex can see, out and back along one segment.
// A hole for which no clear bridge exists (only in degenerate touching cases) is returned as
// an outline of its own, which still reads as a hole under the even-odd rule.
void LinkHoles(Path& outline, std::vector<Path> holes, Paths& unlinked)
{
    constexpr int kRegionSide = -1;
    std::vector<IntPoint> leftmost(holes.size());
    std::vector<size_t> order(holes.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<size_t> start(holes.size());
    for (size_t h = 0; h < holes.size(); ++h) {
        size_t best = 0;
        for (size_t i = 1; i < holes[h].size(); ++i) {
            const IntPoint& p = holes[h][i];
            const IntPoint& q = holes[h][best];
            if (p.X < q.X || (p.X == q.X && p.Y < q.Y))
                best = i;
        }
        start[h] = best;
        leftmost[h] = holes[h][best];
    }
    // Left to right, so that every hole still waiting lies at or to the right of the one
    // being joined.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return leftmost[a].X < leftmost[b].X || (leftmost[a].X == leftmost[b].X && leftmost[a].Y < leftmost[b].Y);
    });
    std::vector<bool> done(holes.size(), false);

    for (size_t h : order) {
        const Path& hole = holes[h];
        const size_t hn = hole.size();
        const size_t m = start[h];
        const IntPoint M = hole[m];
        const IntPoint& mPrev = hole[(m + hn - 1) % hn];
        const IntPoint& mNext = hole[(m + 1) % hn];

        if (TryLevelBridge(outline, holes, done, h, m)) {
            done[h] = true;
            continue;
        }

        std::vector<size_t> candidates(outline.size());
        std::iota(candidates.begin(), candidates.end(), 0);
        auto dist2 = [&](size_t i) {
            const long double dx = static_cast<long double>(outline[i].X - M.X);
            const long double dy = static_cast<long double>(outline[i].Y - M.Y);
            return dx * dx + dy * dy;
        };
        std::sort(candidates.begin(), candidates.end(),
                  [&](size_t a, size_t b) { return dist2(a) < dist2(b); });

        const size_t on = outline.size();
        size_t chosen = on;
        for (size_t i : candidates) {
            const IntPoint& C = outline[i];
            const IntPoint& cPrev = outline[(i + on - 1) % on];
            const IntPoint& cNext = outline[(i + 1) % on];
            if (Same(C, M)) {
                // The hole touches the outline here: it is spliced in without a bridge.
                chosen = i;
                break;
            }
            if (!InsideCorner(cPrev, C, cNext, M, kRegionSide) || !InsideCorner(mPrev, M, mNext, C, kRegionSide))
                continue;
            bool blocked = BlockedByRing(C, M, outline);
            for (size_t k = 0; k < holes.size() && !blocked; ++k)
                if (!done[k])
                    blocked = BlockedByRing(C, M, holes[k]);
            if (!blocked) {
                chosen = i;
                break;
            }
        }
        done[h] = true;
        if (chosen == on) {
            unlinked.push_back(hole);
            continue;
        }

        Path joined;
        joined.reserve(on + hn + 2);
        joined.insert(joined.end(), outline.begin(), outline.begin() + static_cast<long>(chosen) + 1);
        const bool touching = Same(outline[chosen], M);
        for (size_t k = touching ? 1 : 0; k <= hn; ++k)
            joined.push_back(hole[(m + k) % hn]);
        if (!touching)
            joined.push_back(outline[chosen]);
        joined.insert(joined.end(), outline.begin() + static_cast<long>(chosen) + 1, outline.end());
        outline.swap(joined);
    }
}

void Orient(Path& path, bool negative)
{
    const __int128 area = Shoelace(path);
    if ((negative && area > 0) || (!negative && area < 0))
        std::reverse(path.begin(), path.end());
}

} // namespace

struct Bool_Engine::Impl
{
    bool linkHoles = false;
    bool orientationEntry = false;
    bool adding = false;
    GroupType group = GROUP_A;
    Path current;
    Paths groupA;
    Paths groupB;
    std::vector<std::vector<IntPoint>> results;
    size_t getIndex = 0;   // index of the next polygon StartPolygonGet selects
    long pointIndex = -1;  // current point of the selected polygon
    const Path* selected = nullptr;

    void CollectOuter(const ClipperLib::PolyNode& node, Paths& out)
    {
        Path outer = node.Contour;
        Orient(outer, true);
        std::vector<Path> holes;
        for (const ClipperLib::PolyNode* child : node.Childs) {
            Path hole = child->Contour;
            Orient(hole, false);
            holes.push_back(std::move(hole));
        }
        if (linkHoles) {
            Paths unlinked;
            LinkHoles(outer, holes, unlinked);
            out.push_back(std::move(outer));
            for (Path& p : unlinked)
                out.push_back(std::move(p));
        } else {
            out.push_back(std::move(outer));
            for (Path& p : holes)
                out.push_back(std::move(p));
        }
        // Islands inside the holes are result polygons of their own.
        for (const ClipperLib::PolyNode* child : node.Childs)
            for (const ClipperLib::PolyNode* island : child->Childs)
                CollectOuter(*island, out);
    }
};

Bool_Engine::Bool_Engine() : m_impl(std::make_unique<Impl>()) {}
Bool_Engine::~Bool_Engine() = default;

void Bool_Engine::SetLinkHoles(bool on) { m_impl->linkHoles = on; }
void Bool_Engine::SetOrientationEntryMode(bool on) { m_impl->orientationEntry = on; }
void Bool_Engine::SetMarge(double) {}
void Bool_Engine::SetGrid(long) {}
void Bool_Engine::SetDGrid(double) {}
void Bool_Engine::SetCorrectionFactor(double) {}
void Bool_Engine::SetCorrectionAber(double) {}
void Bool_Engine::SetSmoothAber(double) {}
void Bool_Engine::SetMaxlinemerge(double) {}
void Bool_Engine::SetRoundfactor(double) {}

bool Bool_Engine::StartPolygonAdd(GroupType group)
{
    if (m_impl->adding)
        return false;
    m_impl->adding = true;
    m_impl->group = group;
    m_impl->current.clear();
    return true;
}

bool Bool_Engine::AddPoint(double x, double y)
{
    if (!m_impl->adding || !std::isfinite(x) || !std::isfinite(y))
        return false;
    const IntPoint p(ToGrid(x), ToGrid(y));
    if (m_impl->current.empty() || !Same(m_impl->current.back(), p))
        m_impl->current.push_back(p);
    return true;
}

bool Bool_Engine::EndPolygonAdd()
{
    if (!m_impl->adding)
        return false;
    m_impl->adding = false;
    Path path;
    path.swap(m_impl->current);
    while (path.size() > 1 && Same(path.front(), path.back()))
        path.pop_back();
    if (path.size() < 3)
        return true;
    if (!m_impl->orientationEntry)
        Orient(path, false);
    (m_impl->group == GROUP_A ? m_impl->groupA : m_impl->groupB).push_back(std::move(path));
    return true;
}

void Bool_Engine::Do_Operation(BOOL_OP operation)
{
    m_impl->results.clear();
    m_impl->getIndex = 0;
    m_impl->selected = nullptr;
    ClipperLib::ClipType type;
    if (operation == BOOL_OR)
        type = ClipperLib::ctUnion;
    else if (operation == BOOL_A_SUB_B)
        type = ClipperLib::ctDifference;
    else
        return;

    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    // AddPath refuses degenerate (zero-area) polygons, which add nothing to either operation.
    for (const Path& p : m_impl->groupA)
        clipper.AddPath(p, ClipperLib::ptSubject, true);
    for (const Path& p : m_impl->groupB)
        clipper.AddPath(p, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(type, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
        return;
    for (const ClipperLib::PolyNode* node : tree.Childs)
        m_impl->CollectOuter(*node, m_impl->results);
}

bool Bool_Engine::StartPolygonGet()
{
    if (m_impl->getIndex >= m_impl->results.size()) {
        m_impl->selected = nullptr;
        return false;
    }
    m_impl->selected = &m_impl->results[m_impl->getIndex];
    m_impl->pointIndex = -1;
    return true;
}

bool Bool_Engine::PolygonHasMorePoints()
{
    if (!m_impl->selected)
        return false;
    if (m_impl->pointIndex + 1 >= static_cast<long>(m_impl->selected->size()))
        return false;
    ++m_impl->pointIndex;
    return true;
}

double Bool_Engine::GetPolygonXPoint() const
{
    if (!m_impl->selected || m_impl->pointIndex < 0)
        return 0.0;
    return static_cast<double>((*m_impl->selected)[static_cast<size_t>(m_impl->pointIndex)].X) / kScale;
}

double Bool_Engine::GetPolygonYPoint() const
{
    if (!m_impl->selected || m_impl->pointIndex < 0)
        return 0.0;
    return static_cast<double>((*m_impl->selected)[static_cast<size_t>(m_impl->pointIndex)].Y) / kScale;
}

void Bool_Engine::EndPolygonGet()
{
    if (m_impl->selected) {
        m_impl->selected = nullptr;
        ++m_impl->getIndex;
    }
}
