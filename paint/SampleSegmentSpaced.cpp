/*
 * Emits a point whenever the running distance passes the spacing: a segment 25 long with spacing
 * 10 and carry 4 yields points at 6 and 16 and leaves carry 9.
 */
#include "paint/SampleSegmentSpaced.h"

void SampleSegmentSpaced(const CFPoint& from, const CFPoint& to, float spacing, std::vector<CFPoint>& out, float& carry)
{
    if (from == to || !(spacing > 0.0f)) return;
    const CFPoint d = to - from;
    const float length = d.Length();
    float t = spacing - carry;
    carry += length;
    while (carry > spacing) {
        out.push_back(from + d * (t / length));
        carry -= spacing;
        t += spacing;
    }
}
