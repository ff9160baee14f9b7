/*
 * Keeps a track of position keys and an editable Bezier path in agreement, in both directions.
 * Changes to the keys go through the base track and then rewrite the whole path; edits of the path
 * are copied back by index. Path coordinates are key coordinates plus the anchor, so both
 * directions must use the same anchor. The tangent query reads the keys directly and needs no
 * path.
 */
#include "model/MotionKeyTrack.h"

#include "geometry/BezierPath.h"
#include "geometry/CurveSampling.h"
#include "geometry/PathSample.h"

#include <algorithm>
#include <cstdint>

void CMotionKeyTrack::Rebuild()
{
    // Until a path is bound the keys change alone. The offset may be null, which counts as (0, 0).
    if (m_path) BuildMotionPath(*this, m_path, m_offset);
}

void CMotionKeyTrack::AddKey(std::unique_ptr<CKey> key)
{
    CVectorKeyTrack::AddKey(std::move(key));
    Rebuild();
}

std::vector<std::unique_ptr<CKey>> CMotionKeyTrack::RemoveSelectedKeys()
{
    std::vector<std::unique_ptr<CKey>> removed = CVectorKeyTrack::RemoveSelectedKeys();
    Rebuild();
    return removed;
}

CKey* CMotionKeyTrack::NewKey(int frame)
{
    CKey* key = CVectorKeyTrack::NewKey(frame);
    Rebuild();
    return key;
}

void CMotionKeyTrack::CaptureKey(CKey* key, int frame, int unused)
{
    CVectorKeyTrack::CaptureKey(key, frame, unused);
    Rebuild();
}

CFPoint CMotionKeyTrack::GetPathTangent(int frame) const
{
    const int count = GetKeyCount();
    if (count < 2) return CFPoint(-1.0f, 1.0f);
    // Finds the first key at or after the frame, which ends the segment. With keys at 0, 10 and
    // 20, frame 10 gives the end of the first segment; frame 25 runs past the last key and is
    // pulled back to frame 20 on the second.
    int i = 0;
    while (i < count && GetKey(i)->GetFrame() < frame) ++i;
    int f = frame;
    if (i > count - 1) {
        i = count - 1;
        f = GetKey(i)->GetFrame();
    } else if (i < 1) {
        i = 1;
        f = GetKey(0)->GetFrame();
    }
    const auto& a = static_cast<const CVectorKey&>(*GetKey(i - 1));
    const auto& b = static_cast<const CVectorKey&>(*GetKey(i));
    const CFPoint seg[4] = {a.value.point, a.outHandle.point, b.inHandle.point, b.value.point};
    const int span = b.GetFrame() - a.GetFrame();
    // Keys brought onto one frame by shifting leave no span: take the segment's start.
    const float u = span != 0 ? static_cast<float>(f - a.GetFrame()) / static_cast<float>(span) : 0.0f;
    float t = u;
    // With a handle off its key, t comes from the travelled length, the same way
    // CVectorKeyValue::Interpolate places the object, so the tangent belongs to the point where
    // the object is.
    if (!(seg[0] == seg[1] && seg[2] == seg[3])) {
        CPathPointArray lengths;
        SampleCurveToArray(seg, lengths);
        const float total = lengths.IsEmpty() ? 0.0f : lengths[lengths.GetSize() - 1].length;
        const CFPoint timing[4] = {CFPoint(0.0f, 0.0f), CFPoint(0.5f, total * 0.5f), CFPoint(0.5f, total * 0.5f),
                                   CFPoint(1.0f, total)};
        t = FindSampleInterval(lengths, EvaluateCurveAt(timing, u));
    }
    CFPoint tangent;
    BezierTangent(tangent, seg, t);
    return tangent;
}

void BuildMotionPath(const CKeyTrack& track, CBezierPath* path, const CFPoint* offset)
{
    if (!path) return;
    const CFPoint anchor = offset ? *offset : CFPoint(0.0f, 0.0f);
    const int n = track.GetKeyCount();
    CBezierNodeArray nodes;
    nodes.SetSize(n);
    CSegmentInfoArray infos;
    // There is one record per key but one gap fewer, so the last record gets no gap. Frames 0, 12
    // and 30 store 12 in record 0 and 18 in record 1.
    infos.SetSize(n);
    for (int i = 0; i < n; ++i) {
        const auto* key = dynamic_cast<const CVectorKey*>(track.GetKey(i));
        // A key of another type leaves its node at the initial state, so node and key indices
        // still match.
        if (!key) continue;
        CPathNode& node = nodes[i];
        node.point = key->value.point + anchor;
        node.control1 = key->inHandle.point + anchor;
        node.control2 = key->outHandle.point + anchor;
        node.smooth = key->smooth;
        // Frames read from a damaged file or the clipboard can be far apart: the span saturates.
        if (i > 0)
            infos[i - 1].words[4] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                std::int64_t{key->GetFrame()} - track.GetKey(i - 1)->GetFrame(), INT32_MIN, INT32_MAX));
    }
    path->SetNodes(nodes);
    path->SetType(kPathMotion);
    path->SetSegmentInfo(infos);
}

void UpdateKeysFromMotionPath(CKeyTrack& track, const CBezierPath& path, const CFPoint* offset)
{
    const CFPoint anchor = offset ? *offset : CFPoint(0.0f, 0.0f);
    CBezierNodeArray nodes;
    path.GetNodes(nodes);
    // The path may have gained or lost nodes; surplus nodes or keys are left alone.
    const int n = std::min(track.GetKeyCount(), nodes.GetSize());
    for (int i = 0; i < n; ++i) {
        auto* key = dynamic_cast<CVectorKey*>(track.GetKey(i));
        if (!key) continue;
        const CPathNode& node = nodes[i];
        // Takes off what BuildMotionPath added: with anchor (5, 5), a node at (25, 15) gives the
        // key (20, 10).
        key->value.point = CFPoint(node.point.x - anchor.x, node.point.y - anchor.y);
        key->inHandle.point = CFPoint(node.control1.x - anchor.x, node.control1.y - anchor.y);
        key->outHandle.point = CFPoint(node.control2.x - anchor.x, node.control2.y - anchor.y);
        key->smooth = node.smooth;
    }
}
