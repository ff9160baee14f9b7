#pragma once

// The position track: a vector key track that keeps the object's motion path in step with its
// keys. Each node of the path is one key (plus the object's anchor), the node's controls are the
// key's handles, and each segment carries the number of frames between its two keys.

#include "model/KeyTrack.h"

class CBezierPath;

class CMotionKeyTrack : public CVectorKeyTrack {
public:
    explicit CMotionKeyTrack(CFPoint* target) : CVectorKeyTrack(target, 1) {}

    // The path of the motion-path editor in the object's edit handles (not owned); null until
    // the handles bind it.
    void SetPath(CBezierPath* path) { m_path = path; }
    CBezierPath* GetPath() const { return m_path; }
    // The anchor of the object's transform (not owned).
    void SetOffset(CFPoint* anchor) { m_offset = anchor; }
    CFPoint* GetOffset() const { return m_offset; }

    // Each of these rebuilds the path after the base work.
    void AddKey(std::unique_ptr<CKey> key) override;
    std::vector<std::unique_ptr<CKey>> RemoveSelectedKeys() override;
    CKey* NewKey(int frame) override;
    void CaptureKey(CKey* key, int frame, int unused) override;

    // The direction of motion at the frame, not normalised: the tangent of the segment the frame
    // falls in, at the parameter the object has reached on it. Frames outside the keys take the
    // end segments' ends; fewer than two keys give (-1, 1).
    CFPoint GetPathTangent(int frame) const;

private:
    void Rebuild();

    CBezierPath* m_path = nullptr;
    CFPoint* m_offset = nullptr;
};

// Rewrites the path from the track's keys: one node per key (anchor added), type 11, and the
// frame gap of segment i in the last word of segment record i. Nothing without a path.
void BuildMotionPath(const CKeyTrack& track, CBezierPath* path, const CFPoint* offset);
// The reverse after the path was edited: each key's value, handles and smooth flag from its
// node (anchor taken off); frames stay. Only the indices both have are updated.
void UpdateKeysFromMotionPath(CKeyTrack& track, const CBezierPath& path, const CFPoint* offset);
