/*
 * Ties an object's position, scale, rotation, transparency and effect parameters to key tracks and
 * keeps the display in step with the keys. Build must run first, since it binds the tracks to
 * values of the owner; until then the evaluating methods do nothing. Recording goes through the
 * tracks' Evaluate, and only a reported change makes the object's frames be drawn again. Shifting
 * and scaling move the keys first and then refresh the owner from them.
 */
#include "model/KeySet.h"

#include "formfx/FormEffect.h"
#include "imagefx/ImageEffect.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/StagedRead.h"
#include "panels/TCItem.h"

CKeyTrack* CKeySet::GetTrack(int index) const
{
    if (index < 0 || index >= GetTrackCount()) return nullptr;
    return m_tracks[static_cast<std::size_t>(index)].get();
}

void CKeySet::Build(CGraphObj* owner)
{
    Clear();
    m_owner = owner;
    if (!owner) return;
    CObjectTransform& transform = owner->TransformField();
    CFormEffect* form = owner->GetFormEffect();
    CImageEffect* image = owner->GetImageEffect();

    auto position = std::make_unique<CMotionKeyTrack>(&transform.position);
    position->SetOffset(&transform.anchor);
    auto anchor = std::make_unique<CVectorKeyTrack>(&transform.anchor, 1);
    auto scale = std::make_unique<CVectorKeyTrack>(&transform.scale, 1);
    auto rotation = std::make_unique<CScalarKeyTrack>(&transform.angle, 1);
    auto transparency = std::make_unique<CScalarKeyTrack>(&owner->AlphaField(), 1);
    // Effect tracks carry no handles. Without an effect the target is null, so evaluating the
    // track does nothing until ApplyPattern binds one.
    auto formTrack =
        std::make_unique<CEffectKeyTrack>(form ? &form->GetParams() : nullptr, 0, &CreateFormEffectParams);
    auto imageTrack =
        std::make_unique<CEffectKeyTrack>(image ? &image->GetParams() : nullptr, 0, &CreateImageEffectParams);

    // The plain pointers are taken before the moves below, which leave the unique_ptrs null. The
    // push order must match TrackIndex, because GetTrack and KeyTracks pick tracks by position.
    m_position = position.get();
    m_anchor = anchor.get();
    m_scale = scale.get();
    m_rotation = rotation.get();
    m_transparency = transparency.get();
    m_formEffect = formTrack.get();
    m_imageEffect = imageTrack.get();
    m_tracks.push_back(std::move(position));
    m_tracks.push_back(std::move(anchor));
    m_tracks.push_back(std::move(scale));
    m_tracks.push_back(std::move(rotation));
    m_tracks.push_back(std::move(transparency));
    m_tracks.push_back(std::move(formTrack));
    m_tracks.push_back(std::move(imageTrack));
}

void CKeySet::Clear()
{
    for (auto& track : m_tracks) track->DeleteAllKeys();
    m_tracks.clear();
    m_position = nullptr;
    m_anchor = nullptr;
    m_scale = nullptr;
    m_rotation = nullptr;
    m_transparency = nullptr;
    m_formEffect = nullptr;
    m_imageEffect = nullptr;
}

void CKeySet::SetFrame(int frame, int capture)
{
    if (!m_position) return;
    bool changed = m_position->Evaluate(frame, capture);
    if (capture) RebuildMotionPath();
    // Evaluate has to run whatever changed already holds; skipping it once changed is true would
    // leave scale or rotation unrecorded.
    changed = m_scale->Evaluate(frame, capture) | changed;
    changed = m_rotation->Evaluate(frame, capture) | changed;
    if (changed) KeysChanged();
}

void CKeySet::RebuildMotionPath()
{
    if (m_position) BuildMotionPath(*m_position, m_position->GetPath(), m_position->GetOffset());
}

void CKeySet::KeyTracks(int frame, Keyed which)
{
    bool shownElsewhere = false;
    for (int t = 0; t < GetTrackCount(); ++t) {
        CKeyTrack* track = GetTrack(t);
        if (t == kAnchor || !track) continue;
        // Read before Evaluate, which may add the first key and so change the count.
        const bool hadKeys = track->GetKeyCount() != 0;
        if (hadKeys && which == Keyed::kEmptyTracks) continue;
        if (!track->Evaluate(frame, 1)) continue;
        if (t == kPosition) RebuildMotionPath();
        // A first key gives its value on every frame, as the track did without keys; a key among
        // others changes what the frames around it show.
        shownElsewhere = shownElsewhere || hadKeys;
    }
    if (shownElsewhere) KeysChanged();
}

void CKeySet::EvaluateAlpha(int frame, int capture)
{
    // With capture 0 Evaluate returns false, so merely showing a frame does not invalidate any.
    if (m_transparency && m_transparency->Evaluate(frame, capture)) KeysChanged();
}

void CKeySet::EvaluateFormEffect(int frame, int capture)
{
    if (m_formEffect && m_formEffect->Evaluate(frame, capture)) KeysChanged();
}

void CKeySet::EvaluateImageEffect(int frame, int capture)
{
    if (m_imageEffect && m_imageEffect->Evaluate(frame, capture)) KeysChanged();
}

void CKeySet::KeysChanged()
{
    // A key changes what the object shows on every frame it is on, interpolated or held, whatever
    // command recorded it. A staged object is not the project's yet: no frame shows it.
    if (!m_owner || IsReadingStagedProject()) return;
    if (CScene* scene = FindScene())
        if (CFrameList* frames = scene->GetFrameList()) frames->InvalidateObjectFrames(m_owner);
}

void CKeySet::Serialize(CArchive& ar)
{
    // No track count or kind is written here, so a set must be built before it is read, and
    // changing the track order in Build changes the record.
    for (auto& track : m_tracks) track->Serialize(ar);
}

void CKeySet::ShiftKeys(int delta)
{
    for (auto& track : m_tracks) track->ShiftKeys(delta);
    ShowMovedKeys();
    GetScene().SetModifiedFlag(1);
}

void CKeySet::ScaleKeys(float factor)
{
    for (auto& track : m_tracks) track->ScaleKeys(factor);
    ShowMovedKeys();
    GetScene().SetModifiedFlag(1);
}

void CKeySet::ShowMovedKeys()
{
    // The values shown are what the moved keys give at the frame shown: left as the old keys gave
    // them, the next edit's record would key them there as if the user had set them.
    if (m_owner && !IsReadingStagedProject())
        if (CScene* scene = FindScene()) m_owner->UpdateAtFrame(scene->GetCurFrame());
}

void CKeySet::MarkModified()
{
    // m_formEffect is non-null only while the tracks exist, so a cleared set does not mark the
    // project.
    if (m_formEffect && m_owner) GetScene().SetModifiedFlag(1);
}

void CKeySet::ApplyPattern(CEffectKeyTrack* track, CEffectParams* params, const InOutPattern* pattern)
{
    if (!track) return;
    track->DeleteAllKeys();
    track->SetTarget(params);
    if (pattern && params && m_owner) {
        const int start = m_owner->GetStartFrame();
        // NewKey captures from the track's target, so the preset must first be put into params,
        // the same record SetTarget bound above. Evaluate would not do here: it leaves out a key
        // equal to what the track already gives, and the second key of preset 2 would be lost.
        auto key = [&](int preset, int frame) {
            params->SetPreset(preset);
            track->NewKey(frame);
        };
        key(0, start);
        // With start 10, in 5, hold 20 and out 5 the keys are preset 0 at 10, preset 2 at 15 and
        // 35, and preset 1 at 40. A length of 0 leaves out its key.
        if (pattern->in > 0) key(2, start + pattern->in);
        if (pattern->hold > 0) key(2, start + pattern->in + pattern->hold);
        if (pattern->out > 0) key(1, start + pattern->in + pattern->hold + pattern->out);
    }
    GetScene().SetModifiedFlag(1);
}

void CKeySet::ApplyInOutPattern(const InOutPattern* pattern)
{
    // The effect is looked up at each call, since the owner may have a different one than when
    // Build bound the track.
    CFormEffect* effect = m_owner ? m_owner->GetFormEffect() : nullptr;
    ApplyPattern(m_formEffect, effect ? &effect->GetParams() : nullptr, pattern);
}

void CKeySet::ApplyImageInOutPattern(const InOutPattern* pattern)
{
    CImageEffect* effect = m_owner ? m_owner->GetImageEffect() : nullptr;
    ApplyPattern(m_imageEffect, effect ? &effect->GetParams() : nullptr, pattern);
}

// Captions come from the given owner but the tracks from this set, so both must belong to the same
// object. The anchor gets no row, while a missing effect still gets one with an empty caption.
CTCItem* CKeySet::BuildTimelineRows(CGraphObj* owner)
{
    auto* row = new CTCItem();
    row->object = owner;
    row->rowType = owner ? owner->GetRowKind() : CTCItem::kObjectRow;
    row->caption = owner ? owner->GetTypeName() : std::string();
    row->SetupButtons();

    auto* transform = new CTCItem("Transform", 0, nullptr, CTCItem::kGroupRow);
    row->AppendChild(transform);
    row->AppendChild(new CTCItem("Transparency", 1, m_transparency, CTCItem::kKeyRow));
    CFormEffect* form = owner ? owner->GetFormEffect() : nullptr;
    CImageEffect* image = owner ? owner->GetImageEffect() : nullptr;
    row->AppendChild(new CTCItem(form ? form->GetName() : std::string(), 1, m_formEffect, CTCItem::kKeyRow));
    row->AppendChild(new CTCItem(image ? image->GetName() : std::string(), 1, m_imageEffect, CTCItem::kKeyRow));
    transform->AppendChild(new CTCItem("Position", 1, m_position, CTCItem::kKeyRow));
    transform->AppendChild(new CTCItem("Rotate", 1, m_rotation, CTCItem::kKeyRow));
    transform->AppendChild(new CTCItem("Scale", 1, m_scale, CTCItem::kKeyRow));
    return row;
}
