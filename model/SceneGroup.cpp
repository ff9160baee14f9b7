// Making and taking apart compounds, aligning objects to each other or to the canvas, and
// selecting objects by a rectangle: the scene operations that measure objects by their drawn
// extent.

#include "model/Scene.h"

#include "model/Compound.h"
#include "model/GroupComand.h"
#include "model/KeySet.h"
#include "model/TransformsComand.h"
#include "model/UngroupComand.h"
#include "panels/TCItem.h"

namespace {

// Objects whose timeline row is visible and not locked take part in grouping and aligning.
bool Qualifies(const CGraphObj* object) { return object->IsVisible() && !object->IsLocked(); }

}  // namespace

CGraphObj* CScene::GroupSelected(int record)
{
    std::unique_ptr<CGroupComand> command;
    if (record) {
        command = std::make_unique<CGroupComand>();
        command->CollectSelected(*this);
    }
    std::vector<std::unique_ptr<CGraphObj>> taken;
    int first = -1;
    for (int i = 0; i < GetObjectCount();) {
        CGraphObj* o = GetObjectAt(i);
        if (o->IsSelected() && Qualifies(o)) {
            if (first < 0) first = i;
            // Out of the array, its frames stale, its keys out of the timeline selection and its
            // row unlinked but kept.
            taken.push_back(DetachObjectAt(i));
        } else {
            ++i;
        }
    }
    if (taken.empty()) return nullptr;
    if (taken.size() == 1) {
        // A group of one is no group: the object goes back where it was.
        CGraphObj* o = taken.front().get();
        m_objects.insert(m_objects.begin() + first, std::move(taken.front()));
        if (!m_timelineRoot) CreateTimeLineRoot();
        m_timelineRoot->InsertChild(o->GetTimeLineItem(), first);
        return nullptr;
    }

    auto compound = std::make_unique<CCompound>();
    compound->SetChildren(std::move(taken));
    SelectNone();
    compound->SetSelected(1);
    compound->Invalidate(1);
    CGraphObj* raw = compound.get();
    AddObject(std::move(compound));
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    if (command) {
        // The group takes its first keys at the frame shown inside its own step, as Redo gives
        // them: drawing the frames keys nothing.
        raw->SetFrame(GetCurFrame(), 1);
        command->Record(raw);
    }
    return raw;
}

void CScene::UngroupCurrent(int record)
{
    CGraphObj* current = GetCurrentObject();
    auto* compound = dynamic_cast<CCompound*>(current);
    if (!compound || current->GetTypeName() != "Compound") return;
    const int a = IndexOfObject(compound);
    if (a >= 0) {
        std::unique_ptr<CUngroupComand> command;
        if (record) command = std::make_unique<CUngroupComand>();
        m_keySelection.RemoveObject(compound);
        if (command) {
            command->SetCompoundIndex(a);
            command->SetCompound(*compound);
        }
        std::unique_ptr<CGraphObj> owned = DetachObjectAt(a);
        std::vector<CGraphObj*> children;
        compound->GetChildren(children);
        std::vector<std::unique_ptr<CGraphObj>> detached = compound->DetachChildren();
        if (!m_timelineRoot) CreateTimeLineRoot();
        // Bottom child first, at the compound's place; the objects above move up.
        for (std::size_t k = 0; k < detached.size(); ++k) {
            CGraphObj* child = detached[k].get();
            const int index = a + static_cast<int>(k);
            m_objects.insert(m_objects.begin() + index, std::move(detached[k]));
            child->Invalidate(1);
            m_timelineRoot->InsertChild(child->GetTimeLineItem(), index);
        }
        if (command) command->Record(children);
        owned.reset();
    }
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void AlignObjects(const std::vector<CGraphObj*>& objects, int code)
{
    if (objects.empty()) return;
    CScene& scene = GetScene();
    CRect u;
    if (objects.size() == 1) {
        int w = 0, h = 0;
        scene.GetCanvasSize(w, h);
        u = CRect(RECT{0, 0, w, h});
    } else {
        u = CRect(GetFormEffectBounds(*objects.front()));
        for (std::size_t i = 1; i < objects.size(); ++i) {
            CRect sum;
            sum.UnionRect(u, GetFormEffectBounds(*objects[i]));
            u = sum;
        }
    }
    for (CGraphObj* o : objects) {
        const RECT b = GetFormEffectBounds(*o);
        CFPoint& p = o->GetTransform()->position;
        switch (code) {
        case 0: p.x -= static_cast<float>(b.left - u.left); break;
        case 1: p.x -= static_cast<float>(b.right - u.right); break;
        case 2: p.y -= static_cast<float>(b.top - u.top); break;
        case 3: p.y -= static_cast<float>(b.bottom - u.bottom); break;
        case 4:
            p.y -= static_cast<float>((b.top + b.bottom) / 2 - (u.top + u.bottom) / 2);
            p.x -= static_cast<float>((b.left + b.right) / 2 - (u.left + u.right) / 2);
            break;
        default: break;
        }
        // The new place becomes a key at the current frame.
        o->GetKeySet().SetFrame(scene.GetCurFrame(), 1);
    }
}

void CScene::AlignSelected(int code)
{
    std::vector<CGraphObj*> list;
    std::vector<int> indices;
    for (int i = 0; i < GetObjectCount(); ++i) {
        CGraphObj* o = GetObjectAt(i);
        if (!o->IsSelected()) continue;
        indices.push_back(i);
        if (Qualifies(o)) list.push_back(o);
    }
    if (list.empty()) return;
    CTransformsComand before(indices, 0);
    AlignObjects(list, code);
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    CTransformsComand after(indices, 1);
}

void CScene::SelectObjectsInRect(const RECT& rect)
{
    int selected = 0;
    for (auto& o : m_objects) {
        if (!Qualifies(o.get()) || !IsObjectInFrame(o.get())) continue;
        CRect hit;
        if (!hit.IntersectRect(GetFormEffectBounds(*o), rect)) continue;
        o->SetSelected(1);
        ++selected;
    }
    if (selected) UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
