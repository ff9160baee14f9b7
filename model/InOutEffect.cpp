/*
 * Turns a preset id into pairs of keys, one at frame a and one at frame b, on the tracks the
 * preset touches. The map's constructor registers each name as an In and an Out entry, and the
 * map's Apply finds the entry and hands the object on to it. The transform presets share one class
 * and are told apart by comparing their name with the rule tables and the literals in Apply, so a
 * registered name has to match one of those exactly to write anything. Moves and edge scales work
 * from the object's position and outline at the moment of applying.
 */
#include "model/InOutEffect.h"

#include "geometry/ShapeSet.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/ComboBox.h"

#include <algorithm>
#include <vector>

void AddVectorKey(CKeyTrack* track, const CFPoint& point, int frame)
{
    // A null track is skipped, so a preset that writes several tracks still gets its keys onto the
    // others.
    if (!track) return;
    auto key = std::make_unique<CVectorKey>();
    key->value.point = key->inHandle.point = key->outHandle.point = point;
    key->SetFrame(frame);
    track->AddKey(std::move(key));
}

void AddScalarKey(CKeyTrack* track, float value, int frame)
{
    if (!track) return;
    auto key = std::make_unique<CScalarKey>();
    key->value.value = key->inHandle.value = key->outHandle.value = value;
    key->SetFrame(frame);
    track->AddKey(std::move(key));
}

namespace {

// The moves: the point just outside the canvas that an In move starts from and an Out move
// leaves to.
struct MoveRule {
    const char* name;
    // Factors of the away point: in units of (-w/2 | x | cw + w/2) chosen per axis.
    int inX, inY, outX, outY;  // 0 the object's own coordinate, -1 before the canvas, 1 after it
};

// The constructor registers the rows in this order, so adding, removing or moving one shifts the
// ids of the entries after it.
const MoveRule kMoves[] = {
    {"Left to right move", -1, 0, 1, 0},
    {"Right to left move", 1, 0, -1, 0},
    {"Top to bottom move", 0, -1, 0, 1},
    {"Bottom to top move", 0, 1, 0, -1},
    {"Left top to right bottom move", -1, -1, 1, 1},
    {"Right bottom to left top move", 1, 1, -1, -1},
    {"Right top to left bottom move", 1, -1, -1, 1},
    {"Left bottom to right top move", -1, 1, 1, -1},
};

// The scales from an edge or a corner: the point kept in place, as offsets in half sizes, and
// the collapsed scale.
struct EdgeScaleRule {
    const char* name;
    int dx, dy;
    CFPoint collapsed;
};

const EdgeScaleRule kEdgeScales[] = {
    {"Left to Right Scale", -1, 0, {0.0f, 1.0f}},
    {"Right to Left Scale", 1, 0, {0.0f, 1.0f}},
    {"Top to Bottom Scale", 0, -1, {1.0f, 0.0f}},
    {"Bottom to Top Scale", 0, 1, {1.0f, 0.0f}},
    {"Left Top to Right Bottom Scale", -1, -1, {0.0f, 0.0f}},
    {"Right Bottom to Left Top Scale", 1, 1, {0.0f, 0.0f}},
    {"Right Top to Left Bottom Scale", 1, -1, {0.0f, 0.0f}},
    {"Left Bottom to Right Top Scale", -1, 1, {0.0f, 0.0f}},
};

// Gives one coordinate of the object's centre so that the object lies just outside the canvas.
// With a canvas of 400 and a half size of 50, side -1 gives -50, side 1 gives 450, and side 0
// keeps the object's own coordinate.
float Away(int side, float own, float half, float canvas)
{
    if (side < 0) return -half;
    if (side > 0) return canvas + half;
    return own;
}

}  // namespace

void CTransformInOutEffect::Apply(CGraphObj* object, int a, int b)
{
    if (!object) return;
    CKeySet& keys = object->GetKeySet();
    const CObjectTransform& t = object->TransformField();
    const CFPoint present = t.position;
    int cw = 0, ch = 0;
    GetScene().GetCanvasSize(cw, ch);
    // Without an outline the half sizes stay 0: a move then starts or ends with the centre right
    // on the canvas border, and an edge scale does not shift the position.
    RECT bounds{0, 0, 0, 0};
    if (CShapeSet* outline = object->GetOutline()) bounds = outline->GetBounds();
    const float hw = static_cast<float>(bounds.right - bounds.left) / 2.0f;
    const float hh = static_cast<float>(bounds.bottom - bounds.top) / 2.0f;
    const bool in = kind == kIn;

    // A pair of values: In goes from the away value to the present one, Out the other way.
    auto vectorPair = [&](CKeyTrack* track, const CFPoint& away, const CFPoint& here) {
        AddVectorKey(track, in ? away : here, a);
        AddVectorKey(track, in ? here : away, b);
    };

    for (const MoveRule& m : kMoves) {
        if (name != m.name) continue;
        // For "Left to right move" at (200, 150), half width 50, canvas width 400: In keys (-50,
        // 150) at a and (200, 150) at b, while Out keys (200, 150) at a and (450, 150) at b.
        const int sx = in ? m.inX : m.outX, sy = in ? m.inY : m.outY;
        const CFPoint away(Away(sx, present.x, hw, static_cast<float>(cw)),
                           Away(sy, present.y, hh, static_cast<float>(ch)));
        vectorPair(keys.GetPositionTrack(), away, present);
        return;
    }
    for (const EdgeScaleRule& e : kEdgeScales) {
        if (name != e.name) continue;
        // Position and scale have to change together to hold the edge still. With the centre at x
        // 200, half width 50 and dx -1, the edge is at 150; halfway through, a centre of 175 and a
        // half width of 25 still put the left side at 150.
        const CFPoint edge(present.x + static_cast<float>(e.dx) * hw, present.y + static_cast<float>(e.dy) * hh);
        vectorPair(keys.GetPositionTrack(), edge, present);
        vectorPair(keys.GetScaleTrack(), e.collapsed, CFPoint(1.0f, 1.0f));
        return;
    }
    const CFPoint one(1.0f, 1.0f);
    if (name == "Center Scale") {
        if (in)
            vectorPair(keys.GetScaleTrack(), CFPoint(0.01f, 0.01f), one);
        else
            vectorPair(keys.GetScaleTrack(), CFPoint(0.0f, 0.0f), one);
    } else if (name == "Left to Right Center Scale") {
        vectorPair(keys.GetScaleTrack(), CFPoint(0.0f, 1.0f), one);
    } else if (name == "Top to Bottom Center Scale") {
        vectorPair(keys.GetScaleTrack(), CFPoint(1.0f, 0.0f), one);
    } else if (name == "Scale Rotate") {
        // Both kinds use 0.01 at the small end, unlike "Center Scale", whose Out goes down to 0.
        // The rotation is 0 at the full-size end of either kind, so the object stands upright
        // there.
        vectorPair(keys.GetScaleTrack(), CFPoint(0.01f, 0.01f), one);
        AddScalarKey(keys.GetRotationTrack(), in ? 360.0f : 0.0f, a);
        AddScalarKey(keys.GetRotationTrack(), in ? 0.0f : 360.0f, b);
    }
    // "No Effect" writes nothing.
}

void CFadeInOutEffect::Apply(CGraphObj* object, int a, int b)
{
    if (!object) return;
    CKeyTrack* track = object->GetKeySet().GetTransparencyTrack();
    // The two kinds mirror each other: In ends at 1, the value Out starts from.
    AddScalarKey(track, kind == kIn ? 0.0f : 1.0f, a);
    AddScalarKey(track, kind == kIn ? 1.0f : 0.0f, b);
}

template <class Entry>
void CInOutEffectMap::Register(const char* name)
{
    for (int kind : {CInOutEffect::kIn, CInOutEffect::kOut}) {
        const int id = m_counter++;
        m_entries[id] = std::make_unique<Entry>(id, kind, name);
    }
}

CInOutEffectMap::CInOutEffectMap()
{
    // The order of these calls decides the ids: "No Effect" takes 0 and 1, "Fade" 2 and 3, the
    // moves 6 to 21, and the last call 42 and 43. A preset added at the end leaves the existing
    // ids alone.
    Register<CTransformInOutEffect>("No Effect");
    Register<CFadeInOutEffect>("Fade");
    Register<CTransformInOutEffect>("Scale Rotate");
    for (const MoveRule& m : kMoves) Register<CTransformInOutEffect>(m.name);
    Register<CTransformInOutEffect>("Center Scale");
    for (const EdgeScaleRule& e : kEdgeScales) Register<CTransformInOutEffect>(e.name);
    Register<CTransformInOutEffect>("Left to Right Center Scale");
    Register<CTransformInOutEffect>("Top to Bottom Center Scale");
}

int CInOutEffectMap::Apply(int id, CGraphObj* object, int a, int b)
{
    CInOutEffect* entry = Find(id);
    if (!entry) return 0;
    entry->Apply(object, a, b);
    return 1;
}

// The map keeps ownership; the pointer returned is only borrowed, and null for an unknown id.
CInOutEffect* CInOutEffectMap::Find(int id) const
{
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : found->second.get();
}

void CInOutEffectMap::FillComboBox(CComboBox& combo, int kind)
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        CInOutEffect& entry = *it->second;
        if (entry.kind != kind) continue;
        // Taken before the string is added, the count is the index the new item gets when the box
        // appends it.
        entry.comboIndex = combo.GetCount();
        const int item = combo.AddString(entry.name);
        combo.SetItemData(item, static_cast<UINT_PTR>(entry.id));
    }
}

CInOutEffectMap& GetInOutEffects()
{
    static CInOutEffectMap map;
    return map;
}
