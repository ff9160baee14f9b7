#pragma once

// The values objects' key tracks drive, kept while the objects are evaluated at other frames for
// a look (a thumbnail, a frame of the strip, an export) and put back after it. A look at a frame
// draws what the tracks give there and never writes into the project: no track is keyed by being
// drawn, and the frame shown keeps the values it had, whichever frame was drawn last.

#include "model/Key.h"

#include <memory>
#include <utility>
#include <vector>

class CGraphObj;
class CKeyTrack;
class CScene;

class CKeptTrackValues {
public:
    // The tracks a visit to a frame sets: the placement (position, scale, rotation), or every
    // evaluated track (the placement, the transparency and both effects).
    enum class Tracks { kPlacement, kEvaluated };

    CKeptTrackValues() = default;
    CKeptTrackValues(const CKeptTrackValues&) = delete;
    CKeptTrackValues& operator=(const CKeptTrackValues&) = delete;
    ~CKeptTrackValues() { PutBack(); }

    // Only tracks with keys: a visit leaves a track without keys as it is.
    void Keep(CGraphObj& object, Tracks tracks);
    // In the reverse order of keeping, so that a value kept twice ends as it began; afterwards
    // nothing is kept.
    void PutBack();

private:
    std::vector<std::pair<CKeyTrack*, std::unique_ptr<CKey>>> m_values;
};

// The objects the frame shown visits, as it has them, while frames are drawn one after another.
class CShownFrameKept {
public:
    explicit CShownFrameKept(CScene& scene);
    CShownFrameKept(const CShownFrameKept&) = delete;
    CShownFrameKept& operator=(const CShownFrameKept&) = delete;
    ~CShownFrameKept() { Restore(); }

    // The objects are evaluated at the frame shown again (what a visit sets beside the tracks'
    // values, a movie's picture, an effect to build again), then their values put back as they
    // stood. Once only; the destructor does it when no one did.
    void Restore();

private:
    CScene* m_scene;
    CKeptTrackValues m_values;
};
