#pragma once

// Entrance and exit presets: 22 ways for an object to come into the picture (In) or leave it
// (Out) over a span of frames, each written as two keys on the tracks it touches. Every preset is
// registered once of each kind in one application-wide map; the In entry of name k has id 2k and
// the Out entry 2k + 1.

#include "geometry/FPoint.h"

#include <map>
#include <memory>
#include <string>

class CComboBox;
class CGraphObj;
class CKeyTrack;

class CInOutEffect {
public:
    enum Kind { kIn = 0, kOut = 1 };

    CInOutEffect(int id, int kind, std::string name) : id(id), kind(kind), name(std::move(name)) {}
    virtual ~CInOutEffect() = default;
    CInOutEffect(const CInOutEffect&) = delete;
    CInOutEffect& operator=(const CInOutEffect&) = delete;

    // Writes the preset's keys on the object's tracks, the first value at frame a, the second at
    // frame b.
    virtual void Apply(CGraphObj* object, int a, int b) = 0;

    int id;
    int kind;
    std::string name;
    int comboIndex = 0;  // the entry's item in the combo box it was last listed in
};

// Moves and scales from or to outside, from an edge or a corner, and the spinning scale.
class CTransformInOutEffect : public CInOutEffect {
public:
    using CInOutEffect::CInOutEffect;
    void Apply(CGraphObj* object, int a, int b) override;
};

// "Fade": the transparency from 0 to 1 (In) or back.
class CFadeInOutEffect : public CInOutEffect {
public:
    using CInOutEffect::CInOutEffect;
    void Apply(CGraphObj* object, int a, int b) override;
};

class CInOutEffectMap {
public:
    CInOutEffectMap();
    CInOutEffectMap(const CInOutEffectMap&) = delete;
    CInOutEffectMap& operator=(const CInOutEffectMap&) = delete;

    // 1 after applying the entry of id; 0, changing nothing, when there is none (-1: no preset).
    int Apply(int id, CGraphObj* object, int a, int b);
    CInOutEffect* Find(int id) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Lists the entries of a kind by descending id, each item's data its id.
    void FillComboBox(CComboBox& combo, int kind);

private:
    template <class Entry>
    void Register(const char* name);

    std::map<int, std::unique_ptr<CInOutEffect>> m_entries;
    int m_counter = 0;
};

// The map, built on first use.
CInOutEffectMap& GetInOutEffects();

// A key whose value and handles are the value and whose three frames are the frame, inserted
// with the track's AddKey (replacing a key on that frame).
void AddVectorKey(CKeyTrack* track, const CFPoint& point, int frame);
void AddScalarKey(CKeyTrack* track, float value, int frame);
