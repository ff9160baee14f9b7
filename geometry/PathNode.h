#pragma once

// One node of a cubic Bezier path and the node array. Segment k of a path runs from node k's
// point through node k's control2 and node k+1's control1 to node k+1's point.

#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "geometry/GrowableArray.h"

#include <cstdint>

struct CPathNode {
    CFPoint point{0.0f, 0.0f};
    CFPoint control1{0.0f, 0.0f};  // incoming handle, used by the segment that ends here
    CFPoint control2{0.0f, 0.0f};  // outgoing handle, used by the segment that starts here
    std::int32_t smooth = 0;       // 1: the two handles turn together
    std::int32_t selected = 0;
};

using CBezierNodeArray = CGrowableArray<CPathNode>;

// A stored node array element: 32 bytes, the three points then the two flags.
template <>
struct ArrayElementIO<CPathNode> {
    static constexpr std::size_t size = 32;
    static void Write(CArchive& ar, const CPathNode& n)
    {
        ArrayElementIO<CFPoint>::Write(ar, n.point);
        ArrayElementIO<CFPoint>::Write(ar, n.control1);
        ArrayElementIO<CFPoint>::Write(ar, n.control2);
        ar << n.smooth << n.selected;
    }
    static void Read(CArchive& ar, CPathNode& n)
    {
        ArrayElementIO<CFPoint>::Read(ar, n.point);
        ArrayElementIO<CFPoint>::Read(ar, n.control1);
        ArrayElementIO<CFPoint>::Read(ar, n.control2);
        ar >> n.smooth >> n.selected;
    }
};

// The node record inside the path and shape-set records: smooth, point, control1, control2, then
// selected, which files before build 57 do not have.
constexpr int kPathNodeSelectedBuild = 57;

inline std::size_t PathNodeRecordSize(int build)
{
    return build >= kPathNodeSelectedBuild ? 32 : 28;
}

inline void WritePathNodeRecord(CArchive& ar, const CPathNode& n)
{
    ar << n.smooth << n.point.x << n.point.y << n.control1.x << n.control1.y << n.control2.x << n.control2.y
       << n.selected;
}

inline void ReadPathNodeRecord(CArchive& ar, CPathNode& n, int build)
{
    ar >> n.smooth >> n.point.x >> n.point.y >> n.control1.x >> n.control1.y >> n.control2.x >> n.control2.y;
    if (build >= kPathNodeSelectedBuild) ar >> n.selected;
}
