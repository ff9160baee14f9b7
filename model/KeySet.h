#pragma once

// The seven key tracks of a graphic object, in their fixed list order (also the record order):
// position (with the motion path), anchor, scale, rotation, transparency, form-effect parameters,
// image-effect parameters. The anchor track is kept, stored, shifted and scaled but never
// evaluated: the anchor is not animated.

#include "model/KeyTrack.h"
#include "model/MotionKeyTrack.h"

#include <memory>
#include <vector>

class CArchive;
class CGraphObj;
class CTCItem;

// Frame counts of an effect's entrance, stay and exit.
struct InOutPattern {
    int in = 0;
    int hold = 0;
    int out = 0;
};

class CKeySet {
public:
    enum TrackIndex { kPosition = 0, kAnchor, kScale, kRotation, kTransparency, kFormEffect, kImageEffect };

    CKeySet() = default;
    ~CKeySet() { Clear(); }
    CKeySet(const CKeySet&) = delete;
    CKeySet& operator=(const CKeySet&) = delete;

    // Clears, then makes the seven tracks bound to the owner's values.
    void Build(CGraphObj* owner);
    void Clear();

    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    CKeyTrack* GetTrack(int index) const;
    CGraphObj* GetOwner() const { return m_owner; }
    CMotionKeyTrack* GetPositionTrack() const { return m_position; }
    CVectorKeyTrack* GetAnchorTrack() const { return m_anchor; }
    CVectorKeyTrack* GetScaleTrack() const { return m_scale; }
    CScalarKeyTrack* GetRotationTrack() const { return m_rotation; }
    CScalarKeyTrack* GetTransparencyTrack() const { return m_transparency; }
    CEffectKeyTrack* GetFormEffectTrack() const { return m_formEffect; }
    CEffectKeyTrack* GetImageEffectTrack() const { return m_imageEffect; }

    // Position (the motion path rebuilt after recording), then scale and rotation.
    void SetFrame(int frame, int capture);
    // The motion path drawn again from the position keys.
    void RebuildMotionPath();
    void EvaluateAlpha(int frame, int capture);
    void EvaluateFormEffect(int frame, int capture);
    void EvaluateImageEffect(int frame, int capture);
    // The tracks a record of the object keys at the frame shown (never the anchor, which frames
    // do not evaluate): those without a key yet (a new object's, an effect's just chosen), or
    // every track whose value the keys do not give there (an edit's value not keyed yet).
    enum class Keyed { kEmptyTracks, kShownValues };
    // Each such track takes its value as a key at the frame (where the keys already give that
    // value there, nothing changes).
    void KeyTracks(int frame, Keyed which);
    void Serialize(CArchive& ar);
    // On every track, then the project is modified.
    void ShiftKeys(int delta);
    void ScaleKeys(float factor);
    void MarkModified();
    // Drops the effect track's keys and binds it to the owner's present effect; with a pattern
    // writes the effect's presets as keys over the entrance, stay and exit.
    void ApplyInOutPattern(const InOutPattern* pattern);
    void ApplyImageInOutPattern(const InOutPattern* pattern);
    // The object's row with "Transform" (Position, Rotate, Scale), "Transparency" and the rows of
    // the two effects below it. The caller owns the row tree.
    CTCItem* BuildTimelineRows(CGraphObj* owner);

private:
    // The frames the owner shows on are drawn again.
    void KeysChanged();
    // After the keys moved in time, the owner shows what they give at the frame shown.
    void ShowMovedKeys();
    void ApplyPattern(CEffectKeyTrack* track, CEffectParams* params, const InOutPattern* pattern);

    std::vector<std::unique_ptr<CKeyTrack>> m_tracks;
    CGraphObj* m_owner = nullptr;
    CMotionKeyTrack* m_position = nullptr;
    CVectorKeyTrack* m_anchor = nullptr;
    CScalarKeyTrack* m_rotation = nullptr;
    CVectorKeyTrack* m_scale = nullptr;
    CScalarKeyTrack* m_transparency = nullptr;
    CEffectKeyTrack* m_imageEffect = nullptr;
    CEffectKeyTrack* m_formEffect = nullptr;
};
