/*
 * Builds a star's closed outline from its fields and keeps those fields in the record. SetShape
 * stores new values and calls BuildPath only on request; SetRadius never does, so the radius
 * should be set first.
 */
#include "model/Star.h"

#include "geometry/BezierPath.h"
#include "geometry/FileVersion.h"
#include "platform/Archive.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
}

CStar::CStar()
{
    m_typeName = "star";
}

CStar::CStar(const CBezierPath& path) : CCurver(path, 1, nullptr)
{
    m_typeName = "star";
}

void CStar::SetShape(float r, int n, float round, float dir, int rebuild)
{
    ratio = r;
    points = n;
    roundness = round;
    direction = dir;
    if (rebuild) {
        BuildPath();
        m_rebuild = 1;
    }
}

void CStar::BuildPath()
{
    // A star needs at least one point; a damaged record may hold anything.
    const int n = points;
    CBezierNodeArray nodes;
    if (n > 0 && n <= 100000) {
        // With ratio 1 the inner nodes lie midway on the straight lines between outer ones, giving
        // a regular polygon: for 5 points, about 0.809 of the radius.
        const float inner = std::cos(kPi / static_cast<float>(n)) * ratio * radius;
        nodes.SetSize(2 * n);
        for (int i = 0; i < 2 * n; ++i) {
            // Nodes are pi / n apart, and the direction is turned from degrees into half turns.
            // With 5 points and direction 0, inner node 0 is at 90 degrees and outer node 1 at
            // 126.
            const float a = (static_cast<float>(i) / static_cast<float>(n) + direction * 0.0055555557f + 0.5f) * kPi;
            const float r = i % 2 == 0 ? inner : radius;
            const float c = std::cos(a), s = std::sin(a);
            CPathNode& node = nodes[i];
            node.point = CFPoint(c * r, s * r);
            if (roundness != 0.0f) {
                // The handles lie at right angles to the node's radius, one each way; at roundness
                // 1 each is as long as the arc of that radius over one step.
                const float h = r * kPi / static_cast<float>(n) * roundness;
                node.control1 = CFPoint(node.point.x + h * s, node.point.y - h * c);
                node.control2 = CFPoint(node.point.x - h * s, node.point.y + h * c);
            } else {
                node.control1 = node.control2 = node.point;
            }
        }
    }
    CBezierPath path;
    path.SetNodes(nodes);
    path.SetClosed(1);
    ReplaceOutline(path);
}

void CStar::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << storedPoint.x << storedPoint.y << radius << ratio << points << roundness << direction;
    } else {
        // Locals keep the star intact if a read throws here, and hold the present shape values for
        // files older than kStarShapeBuild.
        CFPoint p;
        float r, q;
        std::int32_t n = points;
        float round = roundness, dir = direction;
        ar >> p.x >> p.y >> r >> q;
        if (GetFileBuild() >= kStarShapeBuild) ar >> n >> round >> dir;
        storedPoint = p;
        radius = r;
        ratio = q;
        points = n;
        roundness = round;
        direction = dir;
    }
    CGraphObj::Serialize(ar);
}
